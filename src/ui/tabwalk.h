#pragma once

class QWidget;

// Tab and Shift+Tab kept within `scope`: the focus moves along the focus
// chain to the next (or previous) control of `scope` that is shown, enabled
// and takes Tab. With `skipCovered`, a control covered by another widget
// (see isCovered) is passed over.
// Returns false, moving nothing, when the focus is not inside `scope` or
// `scope` is not shown (its parent then moves the focus on); when
// no other control qualifies the focus stays where it is.
bool tabWithin(QWidget *scope, bool next, bool skipCovered);

// Whether the middle of `w` lies under another widget of its window: a list
// or panel shown over it. A label laid over part of it does not count, nor
// does a part scrolled or clipped out of view (that is scrolled back in).
bool isCovered(const QWidget *w);

// The widget of its window shown over the middle of `w` when it is covered,
// else null.
QWidget *coverOf(const QWidget *w);

// A widget laid over `w` when nothing of `w` shows at all (a part clipped
// out of view does not show, but takes no cover either), else null. A
// control that shows in part may have been clicked there and keeps its keys.
QWidget *wholeCoverOf(const QWidget *w);
