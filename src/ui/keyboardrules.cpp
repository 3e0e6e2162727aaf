#include "ui/keyboardrules.h"

#include "platform/enternext.h"
#include "ui/tabwalk.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <utility>
#include <vector>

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

bool reachable(const QWidget *w)
{
    return !w->isWindow() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
           && w->isVisible() && !isCovered(w);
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
        if (w->window() == window && reachable(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    window->setFocus(Qt::OtherFocusReason);
}

// A focus left on a control that a panel now lies over wholly: moved into
// that panel, to its first control the user can reach, or onto the panel
// itself, so that no key reaches what cannot be seen.
void rescueCoveredFocus()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *cover = focus ? wholeCoverOf(focus) : nullptr;
    if (!cover)
        return;
    for (QWidget *w = cover; w;) {
        if ((w == cover || cover->isAncestorOf(w)) && reachable(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        w = w->nextInFocusChain();
        if (w == cover)
            break;
    }
    cover->setFocus(Qt::OtherFocusReason);
}

// While a key is handled: what is covered loses its place in the Tab
// chain, a tab that is not shown cannot be chosen. Put back afterwards.
class Unreachable
{
public:
    Unreachable() = default;
    Unreachable(const Unreachable &) = delete;
    Unreachable &operator=(const Unreachable &) = delete;
    ~Unreachable() { putBack(); }

    void putBack()
    {
        for (const auto &[w, policy] : m_policies)
            if (w)
                w->setFocusPolicy(policy);
        for (const auto &[bar, index] : m_tabs)
            if (bar && index < bar->count())
                bar->setTabEnabled(index, true);
        m_policies.clear();
        m_tabs.clear();
    }

    void coveredIn(QWidget *window)
    {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && isCovered(w)) {
                m_policies.emplace_back(w, w->focusPolicy());
                w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
            }
        }
    }
    void hiddenTabsOf(QTabBar *bar)
    {
        // The current tab keeps its state: disabling it would turn the page.
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i) && bar->isTabEnabled(i) && i != bar->currentIndex()) {
                bar->setTabEnabled(i, false);
                m_tabs.emplace_back(bar, i);
            }
        }
    }
    bool any() const { return !m_policies.empty() || !m_tabs.empty(); }

private:
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> m_policies;
    std::vector<std::pair<QPointer<QTabBar>, int>> m_tabs;
};

// Enter on a push or tool button presses it, as Space does, in every
// window and not only in dialogs. A held Enter presses it once.
bool pressedByEnter(QObject *watched, QKeyEvent *key)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
        return false;
    if (!isEnterKey(key) || (key->modifiers() & ~Qt::KeypadModifier) || !button->isEnabled() || !button->isVisible())
        return false;
    // Not a key passed up from a control inside the button.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != button && button->isAncestorOf(focus))
        return false;
    key->accept();
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

QTabBar *barOf(QObject *watched)
{
    if (auto *bar = qobject_cast<QTabBar *>(watched))
        return bar;
    if (auto *pages = qobject_cast<QTabWidget *>(watched))
        return pages->tabBar();
    return nullptr;
}

// The list or grid whose area `o` is.
QAbstractItemView *viewOfArea(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    auto *view = w ? qobject_cast<QAbstractItemView *>(w->parentWidget()) : nullptr;
    return view && view->viewport() == w ? view : nullptr;
}

// A list with the keys and no current row draws no cell with the focus:
// nothing would show where the keys are.
bool showsNoFocus(const QAbstractItemView *view)
{
    return view->hasFocus() && !view->currentIndex().isValid();
}

void drawFocusFrame(QAbstractItemView *view)
{
    QWidget *area = view->viewport();
    QPainter painter(area);
    QStyleOptionFocusRect frame;
    frame.initFrom(area);
    // Shown whether the keys or the mouse brought the focus.
    frame.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    frame.rect = area->rect().adjusted(1, 1, -1, -1);
    frame.backgroundColor = area->palette().color(area->backgroundRole());
    view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, view);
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
        case QEvent::Wheel:
            return event != m_resending && handleInput(watched, event);
        case QEvent::InputMethod:
            return takenFromCovered(watched);
        case QEvent::FocusIn:
            if (auto *w = qobject_cast<QWidget *>(watched);
                w && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                scrollIntoView(w);
            [[fallthrough]];
        case QEvent::FocusOut:
            if (auto *view = qobject_cast<QAbstractItemView *>(watched))
                view->viewport()->update();
            break;
        case QEvent::Paint:
            // An empty list with the keys is framed round its area, drawn
            // over what the list draws.
            if (QAbstractItemView *view = viewOfArea(watched); view && event != m_painting && showsNoFocus(view)) {
                const QEvent *outer = std::exchange(m_painting, event);
                QCoreApplication::sendEvent(watched, event);
                m_painting = outer;
                drawFocusFrame(view);
                return true;
            }
            break;
        case QEvent::Show:
        case QEvent::ZOrderChange:
            // A panel shown or raised over the control holding the focus.
            if (auto *w = qobject_cast<QWidget *>(watched); w && !w->isWindow() && !m_checkQueued) {
                m_checkQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_checkQueued = false;
                    rescueCoveredFocus();
                });
            }
            break;
        case QEvent::Hide:
            // A list or panel closed by the key being handled (Enter taking
            // a pick and moving on) uncovers what lay under it.
            if (m_off && qobject_cast<QWidget *>(watched))
                m_off->putBack();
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

private:
    // A key or the wheel. When something on the way of its handling must not
    // be reached, the event is handled here, from start to end, with that
    // made unreachable for as long.
    bool handleInput(QObject *watched, QEvent *event)
    {
        if (event->type() == QEvent::KeyPress && takenFromCovered(watched))
            return true;
        if (event->type() == QEvent::KeyPress && pressedByEnter(watched, static_cast<QKeyEvent *>(event)))
            return true;
        Unreachable off;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A list's own Tab walk steps from cell to cell and wraps round,
            // so Tab would never leave it: off before the key is handled.
            if (auto *view = qobject_cast<QAbstractItemView *>(watched);
                view && view->tabKeyNavigation() && isTabKey(key))
                view->setTabKeyNavigation(false);
            // Tab, and Enter where it moves on to the next field as Tab does.
            if ((isTabKey(key) || isEnterKey(key)) && watched == QApplication::focusWidget())
                off.coveredIn(static_cast<QWidget *>(watched)->window());
            // Left and Right on a tab bar, Ctrl+Tab on its pages.
            if (QTabBar *bar = barOf(watched))
                off.hiddenTabsOf(bar);
        } else if (auto *bar = qobject_cast<QTabBar *>(watched)) {
            off.hiddenTabsOf(bar);
        }
        if (!off.any())
            return false;
        // A box opened while it is handled runs events of its own meanwhile.
        const QEvent *outer = std::exchange(m_resending, event);
        Unreachable *outerOff = std::exchange(m_off, &off);
        QCoreApplication::sendEvent(watched, event);
        m_resending = outer;
        m_off = outerOff;
        // Handled whole, parents included: not again.
        event->accept();
        return true;
    }

    // A key or typed text aimed at a control a panel lies over wholly: not
    // taken; the focus goes to the panel.
    bool takenFromCovered(QObject *watched)
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w != QApplication::focusWidget() || !wholeCoverOf(w))
            return false;
        rescueCoveredFocus();
        return true;
    }

    // A field given the focus by a key or by the program is scrolled into
    // view in every scroll area it lies in.
    static void scrollIntoView(QWidget *w)
    {
        QWidget *inner = w;
        for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget()
                && area->widget()->isAncestorOf(inner)) {
                area->ensureWidgetVisible(inner);
                inner = area;
            }
        }
    }

    const QEvent *m_resending = nullptr;   // handled here, passed through unchanged
    const QEvent *m_painting = nullptr;    // drawn by the list before its frame
    Unreachable *m_off = nullptr;          // what is out of reach meanwhile
    bool m_checkQueued = false;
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
