#pragma once

class QWidget;

// Tab and Shift+Tab kept within `scope`: the focus moves along the focus
// chain to the next (or previous) control of `scope` that is shown, enabled
// and takes Tab. With `skipCovered`, a control whose middle lies under
// another widget of `scope` (a list or panel shown over it) is passed over.
// Returns false, moving nothing, when the focus is not inside `scope` or
// `scope` is not shown (its parent then moves the focus on); when
// no other control qualifies the focus stays where it is.
bool tabWithin(QWidget *scope, bool next, bool skipCovered);
