#pragma once
#include "report/placeditem.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

// Checks laid-out pages the way a reader sees the paper. Every text is
// measured with the font and lines it prints with (the engine's own layout);
// the check reports, one message per fault naming the element, its band and
// the page:
//  - inks of two different texts (or a text and a bar code) that touch;
//  - a text whose letters run out of the box it was given;
//  - anything that lies outside the printable area.
namespace layoutcheck {

// The printable part of a sheet, in layout pixels: 5 mm inside every sheet
// of paper (A4, A5, continuous paper, either way round), the whole of a label
// or card (smaller than any sheet).
QRectF printableArea(const QSizeF &pageMm);

// Where the ink of a text item lies, one rectangle per printed line, and
// the extent of each line by its advance (what must stay inside the box).
struct TextInk
{
    std::vector<QRectF> ink;
    std::vector<QRectF> extent;
};
TextInk textInk(const report::PlacedItem &item);

// Each page is also painted once (report::renderPage), so a layout that
// cannot be painted fails here too.
QStringList check(const report::ReportPages &pages);
QStringList check(const report::ReportPages &pages, const QRectF &printable);

// Whether each item of `element` prints `text` whole: every letter, in
// order, on its lines (blanks and line breaks aside). One message per item
// that prints something else (cut, shortened), or one when none printed.
QStringList printedWhole(const report::ReportPages &pages, const QString &element, const QString &text);

// Each rule or frame edge that runs through the letters of `element`,
// one message each.
QStringList ruledThrough(const report::ReportPages &pages, const QString &element);

// Every text that prints something at less than `paperPt` points on
// paper: one message each.
QStringList smallerThan(const report::ReportPages &pages, double paperPt = 7);

// The letters `element` prints over all its items, in order (blanks and
// line breaks aside), e.g. a text that runs on onto another page.
QString printedLetters(const report::ReportPages &pages, const QString &element);

} // namespace layoutcheck
