#pragma once
#include <QDateTime>
#include <QString>

namespace report {

class RowSource;

// The state of one run of a layout that elements read while they are placed.
struct LayoutContext
{
    const RowSource *source = nullptr;
    int row = -1;              // current row of the source, -1 for none
    int page = 0;              // 0-based page being filled
    int detailCount = 0;       // detail lines printed so far, this one included
    QDateTime printTime = QDateTime::currentDateTime();
};

} // namespace report
