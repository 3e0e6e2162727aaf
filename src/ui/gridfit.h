#pragma once
#include <QStringList>

class QLabel;
class QTableView;

// Column widths of a list that must show whole without a horizontal scroll
// bar: each column as wide as the longer of its caption and its sample (the
// longest value the list usually holds), in the grid's own fonts; the last
// column, or `stretchColumn` when given, takes what is left of the grid's
// width.
void fitColumns(QTableView *grid, const QStringList &samples, int stretchColumn = -1);

// The width a list needs for `samples` without a horizontal scroll bar,
// a vertical scroll bar and the frame included.
int widthForColumns(const QTableView *grid, const QStringList &samples);

// Sets a one-line label's text, its font made smaller (down to
// `smallestPointSize`) when the text would not fit the label's width at the
// label's own size; the whole text is also its tool tip.
void setFittedText(QLabel *label, const QString &text, qreal smallestPointSize = 8);
