#include "visit/layouts/taform133.h"

#include "report/units.h"

#include <QFontMetricsF>

#include <algorithm>

using namespace report;

namespace {

// The patient's name: the smallest size it takes on its one line before it
// wraps.
constexpr double kNameOneLinePt = 10;
// What the card keeps clear at its edges, as the other labels do: the
// label printer puts no ink at the very edge of its stock.
constexpr double kEdgeMm = 1.5;

} // namespace

TaForm133::TaForm133()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(120);
    page().setLength(38);
    page().setMargins(10, 0, 10, 0);
    setFont({QStringLiteral("AngsanaUPC"), 11});
    setTitle(QStringLiteral("บัตรคนไข้"));

    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 0);
    // The card's rows keep its margin at the foot too.
    QRBand2 = addBand(BandKind::Detail, QStringLiteral("QRBand2"), mmToPx(38 - kEdgeMm));
    const FontSpec caption{QStringLiteral("AngsanaUPC"), 12, true};

    La1 = QRBand2->addLabel(QStringLiteral("La1"), mmToPx(10.5), mmToPx(7.5));
    La1->setFont(caption);
    // The practice's name keeps to its room: it shrinks, then is cut.
    La1->setAutoSize(false);
    La1->setShrinkToLegible();
    La3 = QRBand2->addLabel(QStringLiteral("La3"), mmToPx(76), mmToPx(7.5));
    La3->setAlignment(Align::Right);
    La2 = QRBand2->addLabel(QStringLiteral("La2"), mmToPx(10.5), mmToPx(11.5), {}, mmToPx(66));
    La2->setWordWrap(true);
    La2->setAutoStretch(true);
    QRShape1 = QRBand2->addHLine(QStringLiteral("QRShape1"), mmToPx(10.5), mmToPx(17), mmToPx(66));

    La4 = QRBand2->addLabel(QStringLiteral("La4"), mmToPx(10.5), mmToPx(17.5), QStringLiteral("ชื่อ (Name)"));
    La4->setFont(caption);
    La5 = QRBand2->addLabel(QStringLiteral("La5"), mmToPx(25.5), mmToPx(17.5), {}, mmToPx(51));
    La5->setFontSize(13);
    La5->setPersonName();
    La8 = QRBand2->addLabel(QStringLiteral("La8"), mmToPx(10), mmToPx(22.5), QStringLiteral("เลขที่ (HN)"));
    La8->setFont(caption);
    La9 = QRBand2->addLabel(QStringLiteral("La9"), mmToPx(26), mmToPx(22.5));
    La9->setFontSize(13);
    La6 = QRBand2->addLabel(QStringLiteral("La6"), mmToPx(50), mmToPx(22.5), QStringLiteral("อายุ (Ages)"));
    La6->setFont(caption);
    La7 = QRBand2->addLabel(QStringLiteral("La7"), mmToPx(65), mmToPx(22.5));
    La7->setFontSize(13);

    // 18 pt of the bar-code face: about 6 mm of bars.
    La10 = QRBand2->addBarcode(QStringLiteral("La10"), mmToPx(10), mmToPx(28.5), 0, mmToPx(6));
    La10->setOpaque(true);
}

namespace {

// The height the element's present text prints with.
double printedHeight(Report &r, const Element *e)
{
    const ReportPages pages = r.layOut();
    const PlacedItem *item = pages.firstOf(e->name());
    return item ? item->rect.height() : 0;
}

double lineHeightOf(const TextElement *e)
{
    return e->fitHeight();
}

} // namespace

void TaForm133::arrange()
{
    const double gap = mmToPx(0.1);
    const double captionGap = mmToPx(1.5);

    La1->setHeight(0);
    La3->setHeight(0);
    // Across: each value clear of its caption, the age pair clear of the
    // number; never left of where the card was designed.
    La5->setLeft(std::max(mmToPx(25.5), La4->left() + La4->printedWidth() + captionGap));
    La5->setWidth(mmToPx(76) - La5->left());
    // The phone keeps its right edge and takes no more than two fifths of
    // the practice's row, shortened at its end when longer.
    La3->setAutoSize(false);
    La3->setShrinkToLegible();
    const double phone = std::min(La3->textWidth(La3->text()), std::floor((mmToPx(76) - La1->left()) * 0.4));
    La3->setLeft(mmToPx(76) - phone);
    La3->setWidth(phone);
    La1->setWidth(La3->left() - captionGap - La1->left());
    La9->setLeft(std::max(mmToPx(26), La8->left() + La8->printedWidth() + captionGap));
    La9->setAutoSize(true);
    La6->setLeft(std::max(mmToPx(50), La9->left() + La9->printedWidth() + 2 * captionGap));
    La7->setLeft(std::max(mmToPx(65), La6->left() + La6->printedWidth() + captionGap));

    // The patient's name prints whole: on its one line, shrinking a little,
    // else on two lines, shrinking as far as reads on paper, else on as many
    // lines as it takes at that size.
    La5->setHeight(0);
    const double nameLine = lineHeightOf(La5);
    double name = nameLine;
    if (fitText(La5->text(), La5->font(), QSizeF(La5->width(), nameLine), kNameOneLinePt, false).cut) {
        const FittedText two = fitText(La5->text(), La5->font(), QSizeF(La5->width(), 2 * nameLine),
                                       La5->shrinkFloor(), true);
        name = two.lines.size() * two.lineHeight;
        if (two.cut) {
            // Longer still: it runs on across the label, which has room to
            // the right of the card's texts, in as many lines as it takes.
            La5->setWidth(QRBand2->width() - La5->left());
            La5->setHeight(2 * nameLine);
            name = La5->wholeHeight(La5->text());
        }
    }
    La5->setHeight(name);

    // Down: the address in at most two lines, shrinking when it must.
    La2->setGeometry(mmToPx(10.5), La2->top(), mmToPx(66), 0);
    La2->setWordWrap(true);
    La2->setAutoStretch(true);
    La2->setShrinkFloor(0);
    La2->setFontSize(11);
    const double addressLine = lineHeightOf(La2);
    const double legible = layoutPointsFor(La2->font().family, kLegiblePaperPt);
    for (double pt = 11;; pt = std::max(legible, pt - 1)) {
        La2->setFontSize(pt);
        if (La2->text().isEmpty() || printedHeight(*this, La2) <= 2 * lineHeightOf(La2) + gap || pt <= legible)
            break;
    }
    double address = La2->text().isEmpty() ? addressLine : printedHeight(*this, La2);

    // Up from the bottom of the band, one row after another.
    double bottom = QRBand2->height();
    auto rowAbove = [&](std::initializer_list<Element *> row, double height) {
        const double top = bottom - height;
        for (Element *e : row)
            e->setTop(top);
        bottom = top - gap;
    };
    const double valueRow = std::max(nameLine, lineHeightOf(La4));
    rowAbove({La10}, La10->height());
    rowAbove({La8, La9, La6, La7}, valueRow);
    rowAbove({La4, La5}, std::max(valueRow, name));
    QRShape1->setTop(bottom - QRShape1->height());
    bottom = QRShape1->top() - mmToPx(0.3);
    // The address gives way to the name: it keeps to the room left under
    // the practice's line, shrinking and only then cut, but keeps one line
    // that reads on paper. When even that has no room, the practice's line
    // shrinks too, as far as reads on paper, so that it stays on the card
    // inside its margin, and the address moves up beside it.
    const double line = std::ceil(QFontMetricsF(printFont(La2->font().withSize(legible)), layoutDevice()).lineSpacing());
    const double addressLeast = std::min(address, line);
    const double ownRow = std::max(lineHeightOf(La1), lineHeightOf(La3));
    double practiceRow = ownRow;
    const double top = mmToPx(kEdgeMm);
    const auto legibleRow = [](const TextElement *e) {
        const FontSpec f = e->font();
        return QFontMetricsF(printFont(f.withSize(layoutPointsFor(f.family, kLegiblePaperPt))), layoutDevice())
            .lineSpacing();
    };
    if (bottom - top - gap - practiceRow < addressLeast) {
        practiceRow = std::max({std::floor(bottom - top - gap - addressLeast), legibleRow(La1), legibleRow(La3)});
        La1->setHeight(practiceRow);
        La3->setHeight(practiceRow);
    }
    const double room = std::floor(bottom - top - gap - practiceRow);
    if (!La2->text().isEmpty() && room < line - 0.5) {
        // No room for a line of its own inside the card's margin: the
        // address follows the practice's name on its row, each shortened
        // with an ellipsis; the name gives way to the address down to half
        // the row.
        practiceRow = std::max({std::min(ownRow, std::floor(bottom - top - gap)), legibleRow(La1), legibleRow(La3)});
        La1->setHeight(practiceRow);
        La3->setHeight(practiceRow);
        const double row = La1->width();   // up to the phone
        La1->setWidth(std::min(La1->textWidth(La1->text()),
                               std::max(std::floor(row / 2), row - captionGap - La2->textWidth(La2->text()))));
        La2->setLeft(La1->left() + La1->width() + captionGap);
        La2->setWidth(La3->left() - captionGap - La2->left());
        La2->setWordWrap(false);
        La2->setAutoStretch(false);
        La2->setShrinkFloor(legible);
        La2->setHeight(practiceRow);
        rowAbove({La1, La2, La3}, practiceRow);
        return;
    }
    const bool squeezed = address > room;
    La2->setAutoStretch(!squeezed);
    La2->setShrinkFloor(squeezed ? legible : 0);
    if (squeezed)
        address = std::max(room, line);
    La2->setHeight(address);
    rowAbove({La2}, address);
    rowAbove({La1, La3}, practiceRow);
}
