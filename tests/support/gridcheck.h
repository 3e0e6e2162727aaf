#pragma once
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QDir>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "platform/paths.h"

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

// The texts the grid's columns cut, whether or not it scrolls sideways.
inline QStringList cutTexts(const QTableView *grid, const QList<int> &free = {})
{
    QStringList cut = cutCells(grid, free);
    cut.removeAll(QStringLiteral("scrolls sideways"));
    return cut;
}

// A double click on the right edge of `column`'s caption, as the user fits
// a column to its texts.
inline void fitColumnByHand(QTableView *grid, int column)
{
    QHeaderView *h = grid->horizontalHeader();
    const QPoint edge(h->sectionViewportPosition(column) + h->sectionSize(column) - 1, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, edge);
}

// The widths the user gives a list's columns are kept in the program
// folder's Items: `dir` becomes a program folder of its own.
inline void keepListWidthsIn(const QString &dir)
{
    QVERIFY(QDir(dir).mkpath(QStringLiteral("Items")));
    setProgramFolder(dir + QLatin1Char('/'));
}

// Names no list is fitted to: a first name of 25 letters and a surname of
// 29 in wide letters, and names as long as the register's columns hold (30
// letters) in the widest letters of Thai.
inline const QString kWideFirstName = QStringLiteral("ภัทรวรรณพัชรมณฑ์ฌญาณิศฐ์ณ");
inline const QString kWideSurname = QStringLiteral("วงศ์ศรีวัฒนาพงษ์ไพศาลฤทธิ์กุล");
inline const QString kWidestFirstName = QString(30, QChar(0x0E12));   // ฒ
inline const QString kWidestSurname = QString(30, QChar(0x0E13));     // ณ
