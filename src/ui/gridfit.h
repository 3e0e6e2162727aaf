#pragma once
#include <QList>
#include <QStringList>

class QFontMetrics;
class QLabel;
class QTableView;

// Every list of the program shows one line a row: a text wider than its
// column is shortened where the column ends, with "…", never broken at a
// word into lines the row has no room for. Kept by one filter over the whole
// application, so lists made later follow too. Installed when the
// application starts (any program with a list); calling it again does
// nothing.
void installOneLineRows();

// Column widths of a list that must show whole without a horizontal scroll
// bar: each column as wide as the longer of its caption and its sample (the
// longest value the list usually holds), in the grid's own fonts; the last
// column, or `stretchColumn` when given, takes what is left of the grid's
// width.
void fitColumns(QTableView *grid, const QStringList &samples, int stretchColumn = -1);

// The width a list needs for `samples` without a horizontal scroll bar,
// a vertical scroll bar and the frame included.
int widthForColumns(const QTableView *grid, const QStringList &samples);

// A column of a list whose texts come from the database: fitted to
// `sample`, a usual value, or, when `letters` is given, to the widest text a
// database column of that many letters can hold.
struct ListColumn
{
    QString sample;
    int letters = 0;
};

// The four columns a list of patients shows: number, title, first name and
// surname. The names are fitted to the widest their register columns hold.
const QList<ListColumn> &patientListColumns();

// The width of the widest text of `letters` letters: that many of the
// widest Thai letter of the font (a vowel or tone mark above or below its
// letter takes no room of its own).
int widestTextWidth(const QFontMetrics &fm, int letters);

// Column widths of a list the user may widen. The columns of `letters` are
// as wide as the widest text they can hold where the grid has room for
// that; where it has not, they share what the other columns leave, in
// proportion, so every column still shows without a sideways scroll. The
// user widens a column by dragging the edge of its caption, or fits it to
// the texts it shows by a double click on that edge; from then on every
// column keeps the width it shows (widening one takes no room from the
// others: the list scrolls sideways), those widths are kept on this
// workstation under `key` and the list opens with them. A kept width is
// used only between room for a letter and "…" and the screen's width, as a
// hand could set it.
void fitKeptColumns(QTableView *grid, const QList<ListColumn> &columns, const QString &key);

// Sets a one-line label's text, its font made smaller (down to
// `smallestPointSize`) when the text would not fit the label's width at the
// label's own size; what still does not fit is shortened at its end with
// "…". The whole text is also its tool tip and what it tells assistive
// technology.
void setFittedText(QLabel *label, const QString &text, qreal smallestPointSize = 8);

// The same for a line whose `kept` end must show whole (a payer after a
// name): only `shortened` gives way, with "…" where it is cut.
void setFittedText(QLabel *label, const QString &shortened, const QString &kept, qreal smallestPointSize = 8);
