#include "ui/tabwalk.h"

#include <QWidget>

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
        if (!skipCovered)
            return true;
        // What lies at its middle is the control itself, not a list or panel over it.
        QWidget *top = scope->childAt(w->mapTo(scope, w->rect().center()));
        return top && (top == w || w->isAncestorOf(top));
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
