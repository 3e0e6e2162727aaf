#include "ui/tabwalk.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {

enum class Seen { Shown, Clipped, Covered };

// What the user sees at `point` of `w`: `w` itself, nothing (the point lies
// outside one of its frames), or another widget laid over it, whose branch
// (the child of the lowest widget holding both) goes to `cover`. A point
// outside a frame is judged where it would scroll in, at that frame's edge:
// a widget laid over the frame there covers it too.
Seen seenAt(const QWidget *w, QPoint point, QWidget **cover)
{
    QWidget *window = w->window();
    QPoint at = w->mapTo(window, point);
    const QWidget *clip = nullptr;   // the outermost frame the point lies outside
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QRect frame(p->mapTo(window, QPoint(0, 0)), p->size());
        if (!frame.contains(at)) {
            clip = p;
            at = QPoint(std::clamp(at.x(), frame.left(), frame.right()),
                        std::clamp(at.y(), frame.top(), frame.bottom()));
        }
    }
    QWidget *top = window->childAt(at);
    if (!top || top == w || w->isAncestorOf(top) || top->isAncestorOf(w))
        return clip ? Seen::Clipped : Seen::Shown;
    if (clip && (top == clip || clip->isAncestorOf(top)))
        return Seen::Clipped;
    QWidget *branch = top;
    while (branch->parentWidget() && !branch->parentWidget()->isAncestorOf(w))
        branch = branch->parentWidget();
    // A caption reaching over a box is part of the form, not a panel over it.
    if (qobject_cast<QLabel *>(branch))
        return clip ? Seen::Clipped : Seen::Shown;
    *cover = branch;
    return Seen::Covered;
}

bool placed(const QWidget *w)
{
    return w && !w->isWindow() && w->isVisible() && !w->rect().isEmpty();
}

} // namespace

QWidget *coverOf(const QWidget *w)
{
    QWidget *cover = nullptr;
    if (placed(w) && seenAt(w, w->rect().center(), &cover) == Seen::Covered)
        return cover;
    return nullptr;
}

QWidget *wholeCoverOf(const QWidget *w)
{
    if (!placed(w))
        return nullptr;
    // Its corners, the middles of its sides and its middle.
    QWidget *cover = nullptr;
    const QRect r = w->rect();
    for (const int x : {r.left(), r.center().x(), r.right()}) {
        for (const int y : {r.top(), r.center().y(), r.bottom()}) {
            QWidget *over = nullptr;
            switch (seenAt(w, QPoint(x, y), &over)) {
            case Seen::Shown: return nullptr;
            case Seen::Covered: cover = cover ? cover : over; break;
            case Seen::Clipped: break;
            }
        }
    }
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
