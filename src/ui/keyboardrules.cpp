#include "ui/keyboardrules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

bool isTabKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool holdsFocus(const QWidget *w)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
}

// A focus left on a control that is no longer shown, in a window that is:
// moved on to the next control of that window the user can reach.
void rescueHiddenFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->isVisible())
        return;
    QWidget *window = focus->window();
    if (!window->isVisible())
        return;
    for (QWidget *w = focus->nextInFocusChain(); w && w != focus; w = w->nextInFocusChain()) {
        if (w->window() == window && !w->isWindow() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus)
            && w->isEnabled() && w->isVisible()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    window->setFocus(Qt::OtherFocusReason);
}

class KeyboardRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A list's own Tab walk steps from cell to cell and wraps round,
            // so Tab would never leave it: off before the key is handled.
            if (auto *view = qobject_cast<QAbstractItemView *>(watched);
                view && view->tabKeyNavigation() && isTabKey(static_cast<QKeyEvent *>(event)))
                view->setTabKeyNavigation(false);
            break;
        case QEvent::Hide:
            // The window's own rules move the focus first; whatever they
            // left on a hidden control is moved on once they are done.
            if (auto *w = qobject_cast<QWidget *>(watched); w && holdsFocus(w))
                QTimer::singleShot(0, qApp, rescueHiddenFocus);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installKeyboardRules()
{
    static QPointer<KeyboardRules> rules;
    if (rules || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    rules = new KeyboardRules(qApp);
    qApp->installEventFilter(rules);
}

Q_COREAPP_STARTUP_FUNCTION(installKeyboardRules)
