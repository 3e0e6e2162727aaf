#include "ui/tabwalk.h"

#include <QLabel>
#include <QWidget>

QWidget *coverOf(const QWidget *w)
{
    if (!w || w->isWindow() || !w->isVisible())
        return nullptr;
    QWidget *window = w->window();
    const QPoint middle = w->mapTo(window, w->rect().center());
    // A middle outside one of its frames is clipped, not covered.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!p->rect().contains(p->mapFrom(window, middle)))
            return nullptr;
    QWidget *top = window->childAt(middle);
    if (!top || top == w || w->isAncestorOf(top) || top->isAncestorOf(w))
        return nullptr;
    // The branch laid over `w`: the child, of the lowest widget holding both,
    // that holds what lies on top.
    QWidget *cover = top;
    while (cover->parentWidget() && !cover->parentWidget()->isAncestorOf(w))
        cover = cover->parentWidget();
    // A caption reaching over a box is part of the form, not a panel over it.
    if (qobject_cast<QLabel *>(cover))
        return nullptr;
    return cover;
}

bool isCovered(const QWidget *w)
{
    return coverOf(w) != nullptr;
}

bool tabWithin(QWidget *scope, bool next, bool skipCovered)
{
    // A scope that is no longer shown (a panel just closed) keeps nothing:
    // its window takes the focus on.
    QWidget *from = scope->focusWidget();
    if (!from || !scope->isAncestorOf(from) || !scope->isVisible())
        return false;
    const auto reachable = [scope, skipCovered](QWidget *w) {
        if (!scope->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || w->focusProxy())
            return false;
        return !skipCovered || !isCovered(w);
    };
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (reachable(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}
