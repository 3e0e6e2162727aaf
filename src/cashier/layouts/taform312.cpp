/*
 * Builds the receipt layout for continuous paper or A4, using a title band, a detail band and a
 * summary band. The title band holds the practice's lines, the date, the patient and the summary
 * lines. The detail band prints one item name and total per data row, and the summary band the
 * totals and two signature lines. The constructor places all elements. It then hands the finished
 * title band to a DrawnPlaces object, and beforePrint uses that object on every print.
 */
#include "cashier/layouts/taform312.h"

#include "cashier/printrules.h"
#include "common/numbers.h"
#include "report/fonts.h"

#include <QFontMetricsF>

#include <cmath>

using namespace report;

TaForm312::TaForm312()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(2);
    setFont({QStringLiteral("AngsanaUPC"), 14});
    setPrintIfEmpty(true);
    setA4Shift(41);
    setTitle(QStringLiteral("ใบเสร็จรับเงิน"));

    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 305);
    QRBand2 = addBand(BandKind::Detail, QStringLiteral("QRBand2"), 30);
    QRBand3 = addBand(BandKind::Summary, QStringLiteral("QRBand3"), 338);

    auto sized = [](Label *l) { l->setAutoSize(true); return l; };
    auto amount = [](Label *l) { l->setAlignment(Align::Right); return l; };

    QRImage1 = QRBand1->addImage(QStringLiteral("QRImage1"), 108, 33, 76, 49);
    // The practice's lines end before the company logo however long they
    // are: they wrap, shrink as far as reads on paper and only then are
    // shortened; the tax number after the phone prints whole.
    La01 = QRBand1->addLabel(QStringLiteral("La01"), 189, 32, {}, kNameRoom, 26);
    Sh01 = QRBand1->addHLine(QStringLiteral("Sh01"), 189, 58, 1);
    La02 = QRBand1->addLabel(QStringLiteral("La02"), 189, 59, {}, 645 - 189, 24);
    La03 = QRBand1->addLabel(QStringLiteral("La03"), 108, 83, {}, 645 - 108, 17);
    La03->setFontSize(12);
    La04 = QRBand1->addLabel(QStringLiteral("La04"), 108, 100, {}, 645 - 108, 30);
    La04->setFontSize(12);
    for (Label *l : {La01, La02, La03, La04}) {
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }
    La04->setWholeTail(cashier::kA4TaxCaption);
    // The address's row holds a line at that size: the phone's starts below it.
    const double legibleLine = std::ceil(
        QFontMetricsF(printFont(La03->font().withSize(La03->shrinkFloor())), layoutDevice()).lineSpacing());
    // When the 17-pixel address row cannot hold a line at that size, it grows and the phone line
    // starts lower but keeps its bottom at 130: a 20-pixel line gives dy 3, address height 20,
    // phone top 103 and phone height 27.
    if (La03->height() < legibleLine) {
        const double dy = legibleLine - La03->height();
        La03->setHeight(legibleLine);
        La04->setTop(La04->top() + dy);
        La04->setHeight(La04->height() - dy);
    }
    imComLogo = QRBand1->addImage(QStringLiteral("imComLogo"), 649, 28, 101, 101);
    imComLogo->setFollowsPaper(false);
    QRLabel1 = QRBand1->addLabel(QStringLiteral("QRLabel1"), 108, 132, QStringLiteral("ใบเสร็จรับเงิน"), 641, 30);
    QRLabel1->setFont(font().withSize(16).withBold().withUnderline());
    QRLabel1->setAlignment(Align::Center);
    LDate = QRBand1->addLabel(QStringLiteral("LDate"), 108, 162, {}, 197, 27);
    L14 = QRBand1->addLabel(QStringLiteral("L14"), 108, 189, {}, 641, 27);
    L14->setPersonName();
    Ho1 = QRBand1->addHLine(QStringLiteral("Ho1"), 108, 215, 640, 5);
    L16 = QRBand1->addLabel(QStringLiteral("L16"), 108, 218, {}, 117, 27);
    // Amounts are right aligned in 80-pixel boxes from 668, so they all end at 748.
    L19 = amount(QRBand1->addLabel(QStringLiteral("L19"), 668, 219, {}, 80, 27));
    L17 = QRBand1->addLabel(QStringLiteral("L17"), 108, 247, {}, 197, 27);
    L20 = amount(QRBand1->addLabel(QStringLiteral("L20"), 668, 247, {}, 80, 27));
    L18 = QRBand1->addLabel(QStringLiteral("L18"), 108, 276, {}, 197, 27);
    L26 = amount(QRBand1->addLabel(QStringLiteral("L26"), 668, 275, {}, 80, 27));

    // A long item name stays left of its amount.
    L22 = QRBand2->addDbText(QStringLiteral("L22"), 108, 1, QStringLiteral("NAME"), 664 - 108, 27);
    L22->setWordWrap(true);
    L22->setShrinkFloor(7);
    L23 = QRBand2->addDbText(QStringLiteral("L23"), 668, 0, QStringLiteral("PRICETOTAL"), 81, 27);
    L23->setAlignment(Align::Right);
    // A null total prints nothing; any other value is formatted as money.
    L23->format = [](const QVariant &v) {
        return v.isNull() ? QString() : formatAmount(v.toDouble(), AmountFormat::Money);
    };

    L24 = QRBand3->addLabel(QStringLiteral("L24"), 108, 0, QStringLiteral("ค่ารักษา"), 100, 27);
    L25 = amount(QRBand3->addLabel(QStringLiteral("L25"), 668, 0, {}, 80, 27));
    Ho2 = QRBand3->addHLine(QStringLiteral("Ho2"), 108, 26, 640, 5);
    L31 = QRBand3->addLabel(QStringLiteral("L31"), 108, 32, QStringLiteral("รวม"), 100, 27);
    LTotal = amount(QRBand3->addLabel(QStringLiteral("LTotal"), 668, 31, {}, 80, 27));
    L33 = QRBand3->addLabel(QStringLiteral("L33"), 108, 59, QStringLiteral("ส่วนลด"), 100, 27);
    LDiscount = amount(QRBand3->addLabel(QStringLiteral("LDiscount"), 668, 58, {}, 80, 27));
    L35 = QRBand3->addLabel(QStringLiteral("L35"), 108, 86, QStringLiteral("เป็นเงินทั้งสิ้น"), 100, 27);
    LTotalNet = amount(QRBand3->addLabel(QStringLiteral("LTotalNet"), 668, 85, {}, 80, 27));
    LTotalNet->setBold(true);
    L37 = QRBand3->addLabel(QStringLiteral("L37"), 108, 113, QStringLiteral("รับเงินสด"), 100, 27);
    LCash = amount(QRBand3->addLabel(QStringLiteral("LCash"), 668, 112, {}, 80, 27));
    Ho3 = QRBand3->addHLine(QStringLiteral("Ho3"), 108, 139, 639, 5);
    L39 = QRBand3->addLabel(QStringLiteral("L39"), 108, 144, QStringLiteral("เงินทอน"), 100, 27);
    LChange = amount(QRBand3->addLabel(QStringLiteral("LChange"), 668, 143, {}, 80, 27));
    LChange->setBold(true);
    EndDot = QRBand3->addLabel(QStringLiteral("EndDot"), 108, 171, QStringLiteral("."), 297, 0);
    EndDot->setFont({QStringLiteral("MS Sans Serif"), 10});
    EndDot->setAlignment(Align::Center);

    const FontSpec sign = font().withSize(16);
    // The parentheses stand at the ends of the 161-pixel line in the face
    // that prints them.
    const QString parens = cashier::parensToWidth(printFont(sign), 161);
    QRLabel2 = sized(QRBand3->addLabel(QStringLiteral("QRLabel2"), 108, 224, QStringLiteral("ลงชื่อ")));
    QRLabel6 = sized(QRBand3->addLabel(QStringLiteral("QRLabel6"), 545, 224, QStringLiteral("ลงชื่อ")));
    QRLabel3 = QRBand3->addLabel(QStringLiteral("QRLabel3"), 139, 256, parens, 161, 30);
    QRLabel7 = QRBand3->addLabel(QStringLiteral("QRLabel7"), 577, 256, parens, 161, 30);
    QRLabel4 = sized(QRBand3->addLabel(QStringLiteral("QRLabel4"), 177, 288, QStringLiteral("ผู้รับการรักษา")));
    QRLabel5 = sized(QRBand3->addLabel(QStringLiteral("QRLabel5"), 625, 288, QStringLiteral("ผู้รับเงิน")));
    for (Label *l : {QRLabel2, QRLabel6, QRLabel3, QRLabel7, QRLabel4, QRLabel5})
        l->setFont(sign);
    // Made after the title band's last element is added, so the band it gets is complete.
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    // This layout is reused across prints, so each print first restores the title band's places
    // and only then lets the patient's line L14 take the lines its name needs, pushing what lies
    // below it down.
    beforePrint = [this] {
        m_drawn->restore();
        m_drawn->makeRoomFor(L14);
    };
}
