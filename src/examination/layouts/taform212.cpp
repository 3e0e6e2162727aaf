#include "examination/layouts/taform212.h"

#include "examination/certificatelayout.h"
#include "report/fonts.h"
#include "report/units.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {
// Text heights of the tables are pixels; the report's fonts are points.
double points(double px) { return px * 0.75; }
// Blank kept between a fixed text and what follows it on its row.
constexpr double kGap = 4;
// What the printer leaves blank at the paper's foot.
constexpr double kMarginMm = 5;

// The room a text has before the next field or text on its row, or 0 when
// nothing follows it there.
double roomOnRow(const std::vector<certificate::Item> &items, const certificate::Item &text)
{
    using K = certificate::Item::Kind;
    double room = 0;
    for (const certificate::Item &j : items) {
        if ((j.kind != K::Field && j.kind != K::Fixed) || j.left <= text.left)
            continue;
        const double overlap = std::min(text.top + text.height, j.top + j.height) - std::max(text.top, j.top);
        if (overlap <= 0.5 * std::min(text.height, j.height))
            continue;
        const double r = j.left - text.left - kGap;
        if (room == 0 || r < room)
            room = r;
    }
    return room;
}
}

CertificateReport::CertificateReport(int style) : m_style(style)
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(0);
    setFont({QStringLiteral("AngsanaUPC"), points(21)});
    setPrintIfEmpty(true);
    setA4Shift(certificate::a4Shift(style));
    setTitle(QStringLiteral("ใบรับรองแพทย์"));

    m_band = addBand(BandKind::Detail, style == 2 ? QStringLiteral("QRBand1") : QStringLiteral("z"),
                     certificate::bandHeight(style));
    const FontSpec base{QStringLiteral("AngsanaUPC"), points(21)};
    // The practice lines and the texts end where the title's box ends.
    double headerEnd = 0;
    for (const certificate::Item &i : certificate::items(style))
        if (i.kind == certificate::Item::Kind::Title)
            headerEnd = i.left + i.width;
    for (const certificate::Item &i : certificate::items(style)) {
        using K = certificate::Item::Kind;
        switch (i.kind) {
        case K::Logo:
            QRImage1 = m_band->addImage(i.name, i.left, i.top, i.width, i.height);
            QRImage1->setFit(Image::Fit::Stretch);
            break;
        case K::Underline:
            Sh01 = m_band->addHLine(i.name, i.left, i.top, 0, 1);
            break;
        case K::Line:
            m_band->addHLine(i.name, i.left, i.top, i.width, 1);
            break;
        case K::Title: {
            Label *l = m_band->addLabel(i.name, i.left, i.top, i.text, i.width);
            l->setAlignment(Align::Center);
            l->setFont(base.withSize(points(i.height)).withBold());
            break;
        }
        case K::Fixed: {
            Label *l = m_band->addLabel(i.name, i.left, i.top, i.text);
            l->setFont(base.withSize(points(i.height)));
            if (style == 2)
                l->setBackground(Qt::white);
            // An English subtitle keeps its size; a caption ends before what
            // follows it on its row, a text with nothing after it within the
            // title's width, which keeps it inside the paper's margins.
            if (!i.small) {
                const double room = roomOnRow(certificate::items(style), i);
                fitBeforeNext(l, room > 0 ? room : headerEnd - i.left);
            }
            break;
        }
        case K::Header:
        case K::Field: {
            Label *l = m_band->addLabel(i.name, i.left, i.top, {}, i.width);
            l->setFont(base.withSize(points(i.height)).withBold(i.kind == K::Header && i.name == QStringLiteral("La01")));
            // A field runs to its line's end or to the caption that follows it there.
            const bool grows = i.width <= 0;
            double room = grows ? headerEnd - i.left : i.width;
            if (i.kind == K::Field) {
                const double next = roomOnRow(certificate::items(style), i);
                if (next > 0 && next < room)
                    room = next;
            }
            m_fits.insert(i.name, {room, i.height, l->font(), grows, i.personName});
            m_labels.insert(i.name, l);
            m_sourceOf.insert(i.name, i.source);
            if (i.name == QStringLiteral("La01"))
                La01 = l;
            break;
        }
        }
    }
    m_drawn = std::make_unique<DrawnPlaces>(m_band);
}

void CertificateReport::fitBeforeNext(Label *label, double room)
{
    // The printing face sets Latin wider than the face the table was drawn
    // for: a caption that would run into the field after it prints smaller.
    if (room > 0)
        shrinkToFit(label, label->font(), room);
}

void CertificateReport::shrinkToFit(Label *label, const FontSpec &font, double room, double floorPt)
{
    label->setFont(font);
    double size = font.pointSize;
    const double smallest = std::max(font.pointSize * kSmallestFit, std::min(floorPt, font.pointSize));
    while (label->textWidth(label->text()) > room && size > smallest) {
        size -= 0.25;
        label->setFont(font.withSize(size));
    }
}

void CertificateReport::fitOneLine(Label *label, const Fit &fit)
{
    // A text longer than its line prints smaller, down to a floor; what
    // still does not fit is cut at the line's end rather than wrapped over
    // the rows below.
    label->setWordWrap(false);
    // A line is shortened rather than printed smaller than reads on paper,
    // and its box holds a line at that size.
    const double floor = layoutPointsFor(fit.font.family, kLegiblePaperPt);
    const double legibleLine =
        std::ceil(QFontMetricsF(printFont(fit.font.withSize(std::min(floor, fit.font.pointSize))), layoutDevice())
                      .lineSpacing());
    label->setHeight(std::max(fit.height, legibleLine));
    shrinkToFit(label, fit.font, fit.room, floor);
    // A growing text's box is as wide as it prints, up to its room. The
    // text also shrinks to the line's height, and what still does not fit
    // at the floor is cut at the line's end.
    label->setAutoSize(false);
    label->setWidth(fit.grows ? std::min(label->textWidth(label->text()), fit.room) : fit.room);
    label->setShrinkFloor(std::min(floor, label->font().pointSize));
}

void CertificateReport::makeRoomForNames()
{
    std::vector<Label *> names;
    for (auto it = m_fits.cbegin(); it != m_fits.cend(); ++it)
        if (it.value().personName)
            names.push_back(m_labels.value(it.key()));
    std::sort(names.begin(), names.end(), [](const Label *a, const Label *b) { return a->top() < b->top(); });
    // The room the page has under what it holds, short of its margin.
    double bottom = 0;
    for (const auto &e : m_band->elements())
        bottom = std::max(bottom, e->top() + e->fitHeight());
    double room = mmToPx(page().sizeMm().height() - page().topMarginMm() - kMarginMm) - bottom;
    for (Label *name : names) {
        // Its own size on its line while the name fits there, else wrapped
        // and smaller, never below what reads on paper; every line below it
        // moves down for the lines it adds. A text longer than any name,
        // typed into the editor, takes what room the page has and shrinks
        // into it as the other fields do.
        const Fit &fit = m_fits[name->name()];
        name->setFont(fit.font);
        name->setWidth(fit.room);
        name->setPersonName();
        name->setHeight(fit.height);
        if (name->wholeHeight(name->text()) - fit.height > room) {
            const double below = name->top() + fit.height / 2;
            const double extra = std::max(0.0, room);
            name->setHeight(fit.height + extra);
            name->setKeepWhole(false);
            name->setShrinkFloor(std::min(layoutPointsFor(fit.font.family, kLegiblePaperPt), fit.font.pointSize));
            m_drawn->pushDown(below, extra);
            room -= extra;
        } else {
            room -= m_drawn->makeRoomFor(name);
        }
    }
}

void CertificateReport::fill(const QHash<QString, QString> &editorTexts, const QImage &logo,
                             std::optional<report::Paper> paper)
{
    if (paper)
        setPaper(*paper);
    m_drawn->restore();
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        it.value()->setText(editorTexts.value(m_sourceOf.value(it.key())));
        fitOneLine(it.value(), m_fits.value(it.key()));
    }
    makeRoomForNames();
    // The rule under the practice name is as wide as the name prints.
    if (Sh01 && La01) {
        Sh01->setLeft(La01->left());
        Sh01->setWidth(La01->printedWidth());
    }
    if (QRImage1)
        QRImage1->setPicture(logo);
}
