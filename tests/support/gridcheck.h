#pragma once
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

// The cells of a shown grid whose text its column cuts ("row,column: text"),
// and a "scrolls sideways" entry when the columns reach past the grid's
// visible width. Empty when the grid shows every text whole. Columns in
// `free` may cut their text (a column that takes what is left).
inline QStringList cutCells(const QTableView *grid, const QList<int> &free = {})
{
    QStringList cut;
    if (grid->horizontalHeader()->length() > grid->viewport()->width())
        cut << QStringLiteral("scrolls sideways");
    const QAbstractItemModel *m = grid->model();
    const QFontMetrics fm(grid->font());
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || free.contains(c))
                continue;
            const QString text = m->index(r, c).data().toString();
            // The style's text margins take a few pixels of every cell.
            if (fm.horizontalAdvance(text) + 8 > grid->columnWidth(c))
                cut << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(text);
        }
    return cut;
}

// Fails the test naming the cells a grid cuts.
#define VERIFY_SHOWN_WHOLE(grid)                                                                \
    do {                                                                                        \
        const QStringList cut_ = cutCells(grid);                                                \
        QVERIFY2(cut_.isEmpty(), qPrintable(cut_.join(QStringLiteral(" | "))));                 \
    } while (false)
