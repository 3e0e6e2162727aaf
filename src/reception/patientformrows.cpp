#include "reception/patientformrows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>

#include <algorithm>

namespace patientform {

QWidget *addPage(QTabWidget *tabs, const QString &caption)
{
    auto *w = new QWidget(tabs);
    tabs->addTab(w, caption);
    return w;
}

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets) {
        x->setParent(w);
        l->addWidget(x);
    }
    l->addStretch();
    return w;
}

QLabel *label(const QString &text) { return new QLabel(text); }

QLineEdit *digitEdit(int maxLen, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLen);
    e->setFixedWidth(14 + 11 * maxLen);
    return e;
}

QComboBox *editableCombo(QWidget *parent, const QStringList &items, int width)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setEditText(QString());
    if (width)
        c->setFixedWidth(width);
    return c;
}

QStringList dayItems()
{
    QStringList days;
    for (int i = 1; i <= 31; ++i)
        days << QString::number(i);
    return days;
}

void limitPlainText(QPlainTextEdit *memo, int width, int perLine)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width, perLine] {
        const QString text = memo->toPlainText();
        const qsizetype lines = text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1;
        const qsizetype over = text.size() + lines * perLine - width;
        if (over <= 0)
            return;
        // Whatever was just typed or pasted beyond the width is taken back.
        QTextCursor c = memo->textCursor();
        const int at = c.position();
        c.setPosition(std::max(0, at - int(over)));
        c.setPosition(at, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        memo->setTextCursor(c);
    });
}

} // namespace patientform
