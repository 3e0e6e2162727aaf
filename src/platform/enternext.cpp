#include "platform/enternext.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

EnterMovesFocus::EnterMovesFocus(QObject *parent)
    : QObject(parent)
{
}

void EnterMovesFocus::watch(QWidget *field)
{
    if (!field || m_fields.contains(field))
        return;
    m_fields.insert(field);
    field->installEventFilter(this);
    connect(field, &QObject::destroyed, this, [this, field] { m_fields.remove(field); });
    // An editable combo box may hand its keys to its own line edit.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        watch(combo->lineEdit());
}

EnterMovesFocus *EnterMovesFocus::install(const QList<QWidget *> &fields, QObject *parent)
{
    auto *filter = new EnterMovesFocus(parent);
    for (QWidget *w : fields)
        filter->watch(w);
    return filter;
}

EnterMovesFocus *EnterMovesFocus::installOnWindow(QWidget *window, const QList<QWidget *> &except)
{
    QList<QWidget *> fields;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (except.contains(w))
            continue;
        // The line edit inside a combo or spin box belongs to its owner.
        if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            fields << w;
    }
    return install(fields, window);
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_fields.contains(watched)) {
        if (isEnterKey(static_cast<QKeyEvent *>(event))) {
            QWidget *field = static_cast<QWidget *>(watched);
            // For a combo's line edit, the field in the tab order is the combo.
            if (auto *combo = qobject_cast<QComboBox *>(field->parentWidget()); combo && combo->lineEdit() == field)
                field = combo;
            focusNextField(field);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// A box that only shows a value (a result worked out from others) is read,
// not filled in: Enter passes it, Tab still stops on it.
bool onlyShows(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QAbstractSpinBox *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return e->isReadOnly();
    return false;
}

} // namespace

QWidget *focusNextField(QWidget *from)
{
    if (!from)
        return nullptr;
    QWidget *window = from->window();
    QWidget *w = from->nextInFocusChain();
    while (w && w != from) {
        if (w->window() == window && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus)
            && w->isEnabled() && w->isVisibleTo(window) && !w->isWindow() && !onlyShows(w)) {
            w->setFocus(Qt::TabFocusReason);
            return w;
        }
        w = w->nextInFocusChain();
    }
    return nullptr;
}
