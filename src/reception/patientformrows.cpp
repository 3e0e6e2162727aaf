/*
 * Small factories for the patient window's tabs, each creating a widget parented where given and
 * sized for its use.
 */
#include "reception/patientformrows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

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
        // Reparents each widget onto the row, so it leaves any earlier parent; the trailing
        // stretch keeps the row left-aligned.
        x->setParent(w);
        l->addWidget(x);
    }
    l->addStretch();
    return w;
}

QLabel *label(const QString &text) { return new QLabel(text); }

QLineEdit *digitEdit(int length, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // Allows 11 pixels a digit plus 14: a four-digit box is 58 wide.
    e->setFixedWidth(14 + 11 * length);
    return e;
}

QComboBox *editableCombo(QWidget *parent, const QStringList &items, int width)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    // Typed text is never added to the list; the edit text is then cleared so no item shows as
    // chosen at first.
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

} // namespace patientform
