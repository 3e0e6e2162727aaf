/*
 * Checks laid-out report pages by geometry and turns each fault into a message. textInk rebuilds
 * every printed text line from the item's font, alignment and line height on the layout device,
 * and inkOf reduces any item to rectangles. check walks the pages one by one: it tests ink against
 * the printable area, each text line against its own box, and the ink of texts and bar codes
 * against each other in pairs. The other functions compare letters, crossing rules and font sizes
 * for a named element.
 */
#include "support/layoutcheck.h"

#include "report/fonts.h"
#include "report/output.h"
#include "report/units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

using report::PlacedItem;

namespace layoutcheck {
namespace {

// Rounding of layout pixels and anti-aliased edges: half a pixel is no fault.
constexpr double kSlack = 0.5;

QString where(const PlacedItem &item)
{
    return QStringLiteral("%1 (%2)").arg(item.element, item.band);
}

// Containment with kSlack on every side: an edge 0.4 px past the outer box still counts as inside,
// 0.6 px past does not.
bool inside(const QRectF &inner, const QRectF &outer)
{
    return inner.left() >= outer.left() - kSlack && inner.right() <= outer.right() + kSlack
           && inner.top() >= outer.top() - kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

// Rectangles that only share an edge have a zero-width intersection, so they do not touch; the
// common part must exceed half a pixel both across and down.
bool touches(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > kSlack && common.height() > kSlack;
}

// What an item puts on the paper: text ink, bars, or its rectangle.
std::vector<QRectF> inkOf(const PlacedItem &item)
{
    switch (item.kind) {
    case PlacedItem::Kind::Text:
        return textInk(item).ink;
    // All bars merge into one bounding rectangle, so the gaps between bars count as ink; an item
    // without bars gives one empty rectangle at the origin.
    case PlacedItem::Kind::Barcode: {
        QRectF all;
        for (const QRectF &bar : item.bars)
            all = all.united(bar);
        return {all};
    }
    // Only a horizontal or vertical line is widened across its direction, e.g. a rule from (10,20)
    // to (50,20) with pen 2 becomes 10..50 by 19..21; a slanted line keeps its bare bounding box.
    case PlacedItem::Kind::Line: {
        const double half = item.penWidth / 2;
        const QRectF r = QRectF(item.line.p1(), item.line.p2()).normalized();
        return {r.adjusted(item.line.dx() == 0 ? -half : 0, item.line.dy() == 0 ? -half : 0,
                           item.line.dx() == 0 ? half : 0, item.line.dy() == 0 ? half : 0)};
    }
    case PlacedItem::Kind::Frame:
    case PlacedItem::Kind::Picture:
        return {item.rect};
    }
    // Reached only for a kind outside the listed ones, which then gives no ink.
    return {};
}

} // namespace

QRectF printableArea(const QSizeF &pageMm)
{
    const QRectF sheet(0, 0, report::mmToPx(pageMm.width()), report::mmToPx(pageMm.height()));
    // A label or card is smaller than any sheet a printer feeds.
    constexpr double kSmallestSheetMm = 140;
    // e.g. a 100 × 150 mm card (shorter side 100 < 140) prints to its edges, while A4 at 210 × 297
    // mm gets 5 mm inside every edge.
    if (std::min(pageMm.width(), pageMm.height()) < kSmallestSheetMm)
        return sheet;
    const double m = report::mmToPx(5);
    return sheet.adjusted(m, m, -m, -m);
}

TextInk textInk(const PlacedItem &item)
{
    TextInk out;
    const QFontMetricsF fm(item.font, report::layoutDevice());
    for (int i = 0; i < item.lines.size(); ++i) {
        const QString &line = item.lines.at(i);
        // Blank lines are skipped, so ink and extent stay parallel to each other but their indexes
        // fall behind item.lines once a blank line has been skipped.
        if (line.trimmed().isEmpty())
            continue;
        const double advance = fm.horizontalAdvance(line);
        // Right-aligned lines end at the box's right edge and centred ones split the spare width,
        // e.g. a 40 px line in a 100 px box starting at 10 begins at 40.
        double x = item.rect.left();
        if (item.align == report::Align::Right)
            x = item.rect.right() - advance;
        else if (item.align == report::Align::Center)
            x = item.rect.left() + (item.rect.width() - advance) / 2;
        // Line i starts i line heights below the box top; tightBoundingRect is measured from the
        // base line, hence the move to x and the base line.
        const double top = item.rect.top() + i * item.lineHeight;
        const double baseline = top + fm.ascent();
        QRectF ink = fm.tightBoundingRect(line).translated(x, baseline);
        // An underline stretches the ink down to the underline position plus its thickness, so an
        // underline that meets another text or a bar counts.
        if (item.font.underline())
            ink.setBottom(std::max(ink.bottom(), baseline + fm.underlinePos() + fm.lineWidth()));
        out.ink.push_back(ink);
        // Across, the box holds the line's advance (a glyph's overhang is
        // no clipping); down, the line and any mark reaching past it.
        const double inkTop = std::min(top, ink.top());
        out.extent.push_back(QRectF(x, inkTop, advance, std::max(top + fm.height(), ink.bottom()) - inkTop));
    }
    return out;
}

// Uses the printable area derived from the pages' own paper size.
QStringList check(const report::ReportPages &pages)
{
    return check(pages, printableArea(pages.pageSizeMm));
}

QStringList check(const report::ReportPages &pages, const QRectF &printable)
{
    QStringList problems;
    std::set<QString> seen;
    // Each distinct message is kept once, in the order first found; the same fault on two pages
    // still differs by its page prefix.
    const auto report = [&](const QString &message) {
        if (seen.insert(message).second)
            problems.append(message);
    };

    for (int page = 0; page < pages.pageCount; ++page) {
        // Painting must work; what it paints is what the items say.
        if (report::renderPage(pages, page).isNull())
            report(QStringLiteral("page %1: cannot be painted").arg(page + 1));

        // Only texts and bar codes join the overlap test; lines, frames and pictures may lie under
        // text but must still lie within the printable area.
        std::vector<std::pair<const PlacedItem *, std::vector<QRectF>>> inks;
        for (const PlacedItem &item : pages.items) {
            if (item.page != page)
                continue;
            const QString at = QStringLiteral("page %1: %2").arg(page + 1).arg(where(item));
            const std::vector<QRectF> ink = inkOf(item);
            // One message per item, at its first ink rectangle outside.
            for (const QRectF &r : ink) {
                if (!inside(r, printable)) {
                    report(QStringLiteral("%1 lies outside the printable area").arg(at));
                    break;
                }
            }
            if (item.kind == PlacedItem::Kind::Text) {
                const TextInk text = textInk(item);
                // Stops at the first line whose extent leaves the item's rect; the message quotes
                // item.lines at that same index.
                for (std::size_t i = 0; i < text.extent.size(); ++i) {
                    if (!inside(text.extent[i], item.rect)) {
                        report(QStringLiteral("%1: \"%2\" is clipped by its box").arg(at, item.lines.value(int(i))));
                        break;
                    }
                }
            }
            if (item.kind == PlacedItem::Kind::Text || item.kind == PlacedItem::Kind::Barcode)
                inks.emplace_back(&item, ink);
        }

        // Each unordered pair is compared once (b after a); a pair clashes when any ink rectangle
        // of one touches any of the other, and lines of one item are never compared with each
        // other.
        for (std::size_t a = 0; a < inks.size(); ++a) {
            for (std::size_t b = a + 1; b < inks.size(); ++b) {
                const bool clash = std::any_of(inks[a].second.begin(), inks[a].second.end(), [&](const QRectF &ra) {
                    return std::any_of(inks[b].second.begin(), inks[b].second.end(),
                                       [&](const QRectF &rb) { return touches(ra, rb); });
                });
                if (clash)
                    report(QStringLiteral("page %1: %2 overlaps %3")
                               .arg(page + 1)
                               .arg(where(*inks[a].first), where(*inks[b].first)));
            }
        }
    }
    return problems;
}

QStringList printedWhole(const report::ReportPages &pages, const QString &element, const QString &text)
{
    // Whitespace is stripped from both texts, so a name wrapped at other spaces still matches,
    // while a dropped letter or an added "…" does not; every item must hold the whole text on its
    // own.
    const auto letters = [](QString t) {
        t.remove(QRegularExpression(QStringLiteral("\\s")));
        return t;
    };
    const QString want = letters(text);
    QStringList problems;
    const std::vector<const PlacedItem *> items = pages.itemsOf(element);
    if (items.empty())
        problems.append(QStringLiteral("%1 does not print").arg(element));
    for (const PlacedItem *item : items) {
        if (letters(item->lines.join(QString())) != want)
            problems.append(QStringLiteral("page %1: %2 prints \"%3\", not all of \"%4\"")
                                .arg(item->page + 1)
                                .arg(where(*item), item->lines.join(QLatin1Char('|')), text));
    }
    return problems;
}

QStringList ruledThrough(const report::ReportPages &pages, const QString &element)
{
    QStringList problems;
    for (const PlacedItem *item : pages.itemsOf(element))
        for (const PlacedItem &other : pages.items) {
            if (other.page != item->page)
                continue;
            // Lines and the four frame edges are the only rules; each is widened into a 1 px strip
            // and tested against the item's text ink, and one message goes out per crossing item,
            // however many edges cross.
            std::vector<QLineF> edges;
            if (other.kind == PlacedItem::Kind::Line)
                edges.push_back(other.line);
            else if (other.kind == PlacedItem::Kind::Frame)
                edges = {QLineF(other.rect.topLeft(), other.rect.topRight()),
                         QLineF(other.rect.bottomLeft(), other.rect.bottomRight()),
                         QLineF(other.rect.topLeft(), other.rect.bottomLeft()),
                         QLineF(other.rect.topRight(), other.rect.bottomRight())};
            const bool crossed = std::any_of(edges.begin(), edges.end(), [&](const QLineF &edge) {
                const QRectF rule = QRectF(edge.p1(), edge.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
                const std::vector<QRectF> ink = textInk(*item).ink;
                return std::any_of(ink.begin(), ink.end(), [&](const QRectF &r) { return r.intersects(rule); });
            });
            if (crossed)
                problems.append(QStringLiteral("page %1: %2 runs through %3")
                                    .arg(item->page + 1)
                                    .arg(where(other), where(*item)));
        }
    return problems;
}

QStringList smallerThan(const report::ReportPages &pages, double paperPt)
{
    QStringList problems;
    // Blank texts are skipped; the 1e-6 tolerance keeps a size such as 6.9999999 pt from being
    // reported against 7.
    for (const PlacedItem &item : pages.items)
        if (item.kind == PlacedItem::Kind::Text && !item.text.trimmed().isEmpty()
            && item.font.pointSizeF() < paperPt - 1e-6)
            problems.append(QStringLiteral("page %1: %2 prints at %3 pt")
                                .arg(item.page + 1)
                                .arg(where(item))
                                .arg(item.font.pointSizeF()));
    return problems;
}

QString printedLetters(const report::ReportPages &pages, const QString &element)
{
    QString out;
    // Items are joined in the order itemsOf gives, with no separator, before whitespace goes.
    for (const PlacedItem *item : pages.itemsOf(element))
        out += item->lines.join(QString());
    return out.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace layoutcheck
