#pragma once
#include <functional>

class QAbstractItemView;

// A list whose row opens by a double click opens it by Enter too, so the
// keyboard reaches what the mouse does: Enter on the current row runs
// `open` (a guarded handler, as the double click's), and goes no further.
// Nothing happens on a list without a current row.
void openOnEnter(QAbstractItemView *view, std::function<void()> open);

// Both at once: a double click on a row and Enter on the current row run
// `open`, so no list opens its rows by the mouse alone.
void openOnDoubleClickOrEnter(QAbstractItemView *view, std::function<void()> open);
