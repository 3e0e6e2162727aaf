#include "ui/panelfocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class EscapeCloses : public QObject
{
public:
    EscapeCloses(QWidget *panel, std::function<void()> close) : QObject(panel), m_close(std::move(close))
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The key comes here only when the control holding the focus left it.
        if (watched == parent() && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                m_close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_close;
};

bool canTakePanelFocus(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

PanelFocus::PanelFocus(QWidget *panel) : QObject(panel), m_panel(panel)
{
    panel->installEventFilter(this);
}

void closeOnEscape(QWidget *panel, std::function<void()> close)
{
    new EscapeCloses(panel, std::move(close));
}

PanelFocus *PanelFocus::watch(QWidget *panel, QWidget *first)
{
    auto *watcher = new PanelFocus(panel);
    if (first) {
        QPointer<QWidget> box(first);
        watcher->setFirst([box] { return box.data(); });
    }
    return watcher;
}

bool PanelFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Only the panel's own showing and hiding: its window shown, hidden or
    // minimised leaves the focus to the window.
    if (watched == m_panel && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            opened();
        else if (event->type() == QEvent::Hide && m_panel->isHidden())
            closed();
    }
    return QObject::eventFilter(watched, event);
}

void PanelFocus::opened()
{
    QWidget *focus = m_panel->window()->focusWidget();
    // Shown again with its window, the focus still inside: left where it is.
    if (focus && (focus == m_panel || m_panel->isAncestorOf(focus)))
        return;
    m_cameFrom = focus;
    QWidget *box = m_first ? m_first() : nullptr;
    for (QWidget *w = m_panel->nextInFocusChain(); !box && w && w != m_panel; w = w->nextInFocusChain()) {
        if (m_panel->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && canTakePanelFocus(w))
            box = w;
    }
    if (canTakePanelFocus(box))
        box->setFocus(Qt::TabFocusReason);
}

void PanelFocus::closed()
{
    QWidget *focus = m_panel->window()->focusWidget();
    // The user may have moved on: then the focus stays where it is. A pick
    // list's first box may lie outside it (the name box that steers it).
    QWidget *first = m_first ? m_first() : nullptr;
    const bool inside = focus && (focus == m_panel || m_panel->isAncestorOf(focus) || focus == first);
    QWidget *back = inside ? (m_back ? m_back() : m_cameFrom.data()) : nullptr;
    if (m_onClose)
        m_onClose();
    if (canTakePanelFocus(back) && back->window() == m_panel->window())
        back->setFocus(Qt::OtherFocusReason);
}
