#pragma once
#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QObject;

namespace db {

// Shows `model` in `view` with whole rows selected one at a time, and keeps
// the view's selected row and a list's current row in step: a click in the
// view moves the list (`moveTo`), and a reset of the model selects the
// list's row again. `current` gives the list's row, -1 for none, below -1
// while the list is closed. Returns the function that selects a row in the
// view and scrolls to it (-1 clears the selection); connect it to the
// list's row changes.
std::function<void(int)> linkCurrentRow(QAbstractItemView *view, QAbstractItemModel *model, QObject *list,
                                        std::function<int()> current, std::function<void(int)> moveTo);

} // namespace db
