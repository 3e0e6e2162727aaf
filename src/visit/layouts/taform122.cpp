/*
 * Lays out the examination card report on A4 with no margins, fed row by row from m_rows over
 * Query1. A title band holds the practice's lines and the patient's name and age. One group header
 * per TREATDATE shows the six measurements, four note texts and the heading row of the drug table.
 * A detail band prints one order line per row, with name, quantity, unit and the table's rules.
 * Every element gets a continuous-paper position shifted by kContinuousShift, and beforePrint
 * rearranges the title band around the patient's name before each print.
 */
#include "visit/layouts/taform122.h"

#include "report/units.h"

#include <algorithm>

using namespace report;

namespace {
// Lets positions read in millimetres; bare numbers such as 77 are pixels as they stand.
double mm(double v) { return mmToPx(v); }
}

// m_rows is built from Query1, so Query1 must be declared before m_rows to be constructed first.
TaForm122::TaForm122(db::Connection &conn) : Query1(conn), m_rows(Query1)
{
    page().setPaperSize(PaperSize::A4);
    page().setMargins(0);
    setFont({QStringLiteral("AngsanaUPC"), 12});
    setTitle(QStringLiteral("บัตรตรวจ"));
    setDataSource(&m_rows);

    const FontSpec f12{QStringLiteral("AngsanaUPC"), 12};
    const FontSpec f14 = f12.withSize(14);
    const double left = mm(20), right = mm(190), width = right - left;

    // Title
    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), mm(49));
    // Starting 90 pixels left of 190 mm with a width of 90 puts the label's right edge at 190 mm.
    La3 = QRBand1->addLabel(QStringLiteral("La3"), right - 90, mm(10), {}, 90);
    La3->setAutoSize(true);   // keeps its right edge at 190 mm
    La3->setAlignment(Align::Right);
    La3->setFont(f12.withSize(18));
    La1 = QRBand1->addLabel(QStringLiteral("La1"), 77, mm(17), {}, width);
    La1->setAlignment(Align::Center);
    La1->setFont(f12.withSize(20).withBold());
    La9 = QRBand1->addLabel(QStringLiteral("La9"), 77, mm(26), {}, width);
    La9->setAlignment(Align::Center);
    La9->setFont(f14);
    LaB = QRBand1->addLabel(QStringLiteral("LaB"), 77, mm(32.5), {}, width);
    LaB->setAlignment(Align::Center);
    LaB->setFont(f14);
    // The practice's lines keep to their rows above the patient's: they
    // wrap and shrink as far as reads on paper, and only then are shortened.
    const double headingRows[] = {mm(26) - mm(17), mm(32.5) - mm(26), mm(40) - mm(32.5)};
    // The rows are the gaps between the labels' tops: La1 gets 26 − 17 = 9 mm, La9 gets 6.5 mm and
    // LaB gets 7.5 mm, the last ending where the name row starts at 40 mm.
    int headingRow = 0;
    for (Label *l : {La1, La9, LaB}) {
        // At least the one line it was drawn with.
        l->setHeight(std::max(headingRows[headingRow++], l->fitHeight()));
        // Wrapping and shrinking are set after the height, so they work inside at least that row.
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }
    La4 = QRBand1->addLabel(QStringLiteral("La4"), 77, mm(40), QStringLiteral("ชื่อ"));
    La4->setFont(f14.withBold());
    // The name runs from 29 mm, 102 mm wide, ending at 131 mm, short of the age caption at 150 mm.
    La5 = QRBand1->addLabel(QStringLiteral("La5"), mm(29), mm(40), {}, mm(102));
    La5->setFont(f14);
    La6 = QRBand1->addLabel(QStringLiteral("La6"), mm(150), mm(40), QStringLiteral("อายุ"));
    La6->setFont(f14.withBold());
    La7 = QRBand1->addLabel(QStringLiteral("La7"), mm(159), mm(40));
    La7->setFont(f14);

    // One group per visit date: two visits on one date share it.
    QRGroup1 = addGroupHeader(QStringLiteral("QRGroup1"), QStringLiteral("Query1.TREATDATE"), mm(78.5));
    // The group is 78.5 mm high, and the table heading's bottom rule sits one pixel inside it.
    QRLabel1 = QRGroup1->addLabel(QStringLiteral("QRLabel1"), 77, mm(6), QStringLiteral("วันที่"));
    QRLabel1->setFont(f14.withBold());
    QRDBText1 = QRGroup1->addDbText(QStringLiteral("QRDBText1"), mm(29), mm(6), QStringLiteral("TREATDATE"));
    QRDBText1->setFont(f14);

    // target points at the member that keeps the created value text.
    struct Vital { const char *caption, *field, *unit; DbText **target; };
    const Vital vitals[] = {
        {"ส่วนสูง", "DAY1", "ซม.", &day1},       {"น้ำหนัก", "DAY2", "กก.", &day2},
        {"ชีพจร", "DAY3", "ครั้ง/นาที", &day3},    {"การหายใจ", "DAY4", "ครั้ง/นาที", &day4},
        {"อุณหภูมิ", "DAY5", "'c", &day5},        {"ความดัน", "DAY6", "มม.ปรอท", &day6},
    };
    // Values are millimetres. The first three measurements take the left column at 78 mm and the
    // rest the right column at 134 mm, with i % 3 picking the row: DAY5 (i = 4) lands at 134 mm,
    // 12 mm down.
    const double rows[] = {5.5, 12, 18};
    for (int i = 0; i < 6; ++i) {
        const double x = i < 3 ? mm(78) : mm(134);
        const double y = mm(rows[i % 3]);
        // The value text is named after its field in lower case, so DAY3 gives "day3".
        const QString n = QString::fromLatin1(vitals[i].field).toLower();
        QRGroup1->addLabel(QStringLiteral("Lv%1").arg(i + 1), x, y, QString::fromUtf8(vitals[i].caption));
        *vitals[i].target = QRGroup1->addDbText(n, x + mm(18), y, QString::fromLatin1(vitals[i].field),
                                                mm(16), 0);
        (*vitals[i].target)->setAlignment(Align::Center);
        QRGroup1->addLabel(QStringLiteral("Ll%1").arg(i + 1), x + mm(18), y + mm(2.5),
                           QStringLiteral("--------"), mm(16))
            ->setAlignment(Align::Center);
        QRGroup1->addLabel(QStringLiteral("Lu%1").arg(i + 1), x + mm(36), y, QString::fromUtf8(vitals[i].unit));
    }

    struct Note { const char *caption, *field; double top; DbText **target; };
    const Note notes[] = {
        {"อาการ", "TREATDETAIL", 25, &QRDBText2},   {"ตรวจร่างกาย", "TREATDETAIL1", 36, &QRDBText3},
        {"วินิจฉัยโรค", "TREATDETAIL2", 48, &QRDBText4}, {"รักษา", "TREATDETAIL3", 59, &QRDBText5},
    };
    // The notes' tops are 25, 36, 48 and 59 mm. Each caption sits at 92 pixels, and each text
    // wraps inside 137 × 12 mm from 51.5 mm. The texts are named QRDBText2..5 after i + 2.
    for (int i = 0; i < 4; ++i) {
        QRGroup1->addLabel(QStringLiteral("Ln%1").arg(i + 1), 77 + 15, mm(notes[i].top),
                           QString::fromUtf8(notes[i].caption))
            ->setBold(true);
        *notes[i].target = QRGroup1->addDbText(QStringLiteral("QRDBText%1").arg(i + 2), mm(51.5),
                                               mm(notes[i].top), QString::fromLatin1(notes[i].field),
                                               mm(137), mm(12));
        (*notes[i].target)->setWordWrap(true);
    }

    // Heading row of the line table.
    const double headTop = mm(71.5), headBottom = mm(78.5) - 1;
    // The heading's rules run 20 to 190 mm at 71.5 mm and one pixel above the group's bottom.
    QRGroup1->addHLine(QStringLiteral("Lh1"), left, headTop, width);
    QRGroup1->addHLine(QStringLiteral("Lh2"), left, headBottom, width);
    // The rules sit at 20, 159 and 190 mm, moved half a pixel left and made one pixel longer so
    // they meet both horizontal rules. Each is named after its x in whole pixels.
    for (const double x : {mm(20), mm(159), mm(190)})
        QRGroup1->addVLine(QStringLiteral("Lv_%1").arg(int(x)), x - 0.5, headTop, headBottom - headTop + 1);
    QRGroup1->addLabel(QStringLiteral("Lhd1"), left, mm(72.2), QStringLiteral("รายการยา"), mm(139))
        ->setAlignment(Align::Center);
    QRGroup1->addLabel(QStringLiteral("Lhd2"), mm(159), mm(72.2), QStringLiteral("จำนวน  (หน่วย)"), mm(31))
        ->setAlignment(Align::Center);

    // One line per order line.
    QRBand3 = addBand(BandKind::Detail, QStringLiteral("QRBand3"), mm(6));
    // The drug name runs 38 to 158 mm, inside the first column, which ends at the 159 mm rule.
    QRDBText6 = QRBand3->addDbText(QStringLiteral("QRDBText6"), mm(38), 0, QStringLiteral("NAME"), mm(120), 0);
    // A long name wraps inside its column at its size; the line grows down
    // with its rules rather than run into the quantity.
    QRDBText6->setWordWrap(true);
    QRDBText6->setAutoStretch(true);
    QRBand3->setStretches(true);
    // The quantity ends where the unit begins, which wraps inside the column.
    QRDBText7 = QRBand3->addDbText(QStringLiteral("QRDBText7"), mm(160), 0, QStringLiteral("QUANTITY"), mm(12.5), 0);
    QRDBText7->setAlignment(Align::Right);
    QRDBText7->setShrinkToLegible();
    QRDBText8 = QRBand3->addDbText(QStringLiteral("QRDBText8"), mm(173.5), 0, QStringLiteral("UNIT"), mm(16), 0);
    QRDBText8->setWordWrap(true);
    QRDBText8->setAutoStretch(true);
    // The same x positions as the heading's rules, so the columns line up from heading to lines.
    for (const double x : {mm(20), mm(159), mm(190)})
        QRBand3->addVLine(QStringLiteral("Ld_%1").arg(int(x)), x - 0.5, 0, mm(6));
    // The bottom rule sits one pixel above the band's 6 mm bottom, as in the heading.
    QRBand3->addHLine(QStringLiteral("Ldb"), left, mm(6) - 1, width);

    // Designed at the A4 positions; continuous paper moves everything right.
    for (const auto &b : bands())
        for (const auto &e : b->elements())
            e->setPaperLefts(e->left() + kContinuousShift, e->left());
    // The patient's name prints whole, never smaller than reads on paper.
    La5->setHeight(La5->fitHeight());
    // Set after the continuous-paper shift, on a height that fits the name's text.
    La5->setPersonName();
    // Made after every element is created and placed, over the title band alone.
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    // Each print first restores the recorded places, then makes room for the name, so every print
    // starts from the same layout.
    beforePrint = [this] {
        m_drawn->restore();
        m_drawn->makeRoomFor(La5);
    };
}
