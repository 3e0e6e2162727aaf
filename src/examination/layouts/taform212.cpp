#include "examination/layouts/taform212.h"

#include "examination/certificatelayout.h"

#include <algorithm>

using namespace report;

namespace {
// Text heights of the tables are pixels; the report's fonts are points.
double points(double px) { return px * 0.75; }
// Blank kept between a fixed text and what follows it on its row.
constexpr double kGap = 4;

// The room a fixed text has before the next field or text on its row, or 0
// when nothing follows it there.
double roomOnRow(const std::vector<certificate::Item> &items, const certificate::Item &fixed)
{
    using K = certificate::Item::Kind;
    double room = 0;
    for (const certificate::Item &j : items) {
        if ((j.kind != K::Field && j.kind != K::Fixed) || j.left <= fixed.left)
            continue;
        const double overlap = std::min(fixed.top + fixed.height, j.top + j.height) - std::max(fixed.top, j.top);
        if (overlap <= 0.5 * std::min(fixed.height, j.height))
            continue;
        const double r = j.left - fixed.left - kGap;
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
            // An English subtitle sits below the field's text and keeps its size.
            if (!i.small)
                fitBeforeNext(l, roomOnRow(certificate::items(style), i));
            break;
        }
        case K::Header:
        case K::Field: {
            Label *l = m_band->addLabel(i.name, i.left, i.top, {}, i.width);
            l->setFont(base.withSize(points(i.height)).withBold(i.kind == K::Header && i.name == QStringLiteral("La01")));
            if (i.width <= 0)
                l->setAutoSize(true);
            else
                l->setWordWrap(true);
            m_labels.insert(i.name, l);
            m_sourceOf.insert(i.name, i.source);
            if (i.name == QStringLiteral("La01"))
                La01 = l;
            break;
        }
        }
    }
}

void CertificateReport::fitBeforeNext(Label *label, double room)
{
    // The printing face sets Latin wider than the face the table was drawn
    // for: a caption that would run into the field after it prints smaller.
    if (room <= 0)
        return;
    const FontSpec f = label->font();
    double size = f.pointSize;
    while (label->printedWidth() > room && size > f.pointSize * kSmallestFit) {
        size -= 0.25;
        label->setFont(f.withSize(size));
    }
}

void CertificateReport::fill(const QHash<QString, QString> &editorTexts, const QImage &logo,
                             std::optional<report::Paper> paper)
{
    if (paper)
        setPaper(*paper);
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it)
        it.value()->setText(editorTexts.value(m_sourceOf.value(it.key())));
    // The rule under the practice name is as wide as the name prints.
    if (Sh01 && La01) {
        Sh01->setLeft(La01->left());
        Sh01->setWidth(La01->printedWidth());
    }
    if (QRImage1)
        QRImage1->setPicture(logo);
}
