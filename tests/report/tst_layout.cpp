// The layout step: where bands and elements land on the pages, what is cut
// off or left out, page breaks and what carries across them.
#include "common/error.h"
#include "report/barcode.h"
#include "report/expressionparser.h"
#include "report/layoutcontext.h"
#include "report/report.h"
#include "report/samplelayouts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace report;
using samples::LabSheetLayout;
using samples::PatientCardLayout;
using samples::TakingsListLayout;

namespace {

// Returns the nth placed item (counting from 0) of the named element, in the order itemsOf gives
// them. If there are too few, qFatal aborts the whole test run rather than failing one case. At
// 459 it is called on a temporary from r.layOut(), which stays alive only until the end of that
// full expression.
const PlacedItem &only(const ReportPages &pages, const QString &element, size_t nth = 0)
{
    const auto items = pages.itemsOf(element);
    if (items.size() <= nth)
        qFatal("no item %zu of %s", nth, qPrintable(element));
    return *items[nth];
}

// Builds count detail rows numbered from 1, all with the same LABDETAIL. For example, count 2
// gives "ตรวจเลือด 1" and "ตรวจเลือด 2", the two texts the first test expects.
TableRowSource labLines(int count, const QString &detail = QStringLiteral("ปกติ"))
{
    TableRowSource rows({"NAME", "LABDETAIL"});
    for (int i = 1; i <= count; ++i)
        rows.addRow({QStringLiteral("ตรวจเลือด %1").arg(i), detail});
    return rows;
}

TableRowSource socsecRows(int count)
{
    // Row i has NUMBER zero-padded to four digits and SOCSECMONEY 100*i. So 30 rows run from
    // "HN-0001" to "HN-0030", the last row's money is 3000, and the column sums to 100*(1+…+30) =
    // 46,500, the total the takings test sets by hand.
    TableRowSource rows({"NUMBER", "NAMET", "NAMEF", "NAMEL", "SOCSECMONEY"});
    for (int i = 1; i <= count; ++i)
        rows.addRow({QStringLiteral("HN-%1").arg(i, 4, 10, QLatin1Char('0')), "นาย", "สมชาย",
                     QStringLiteral("ใจดี%1").arg(i), 100 * i});
    return rows;
}

// Fills only the sample's header labels, so that text positions can be checked against known
// strings.
void fillLabSheet(LabSheetLayout &r)
{
    r.La1->setText("คลินิกหมอสมศักดิ์");
    r.La3->setText("เลขที่  HN-0042");
    r.La5->setText("นางสมหญิง   ใจดี");
    r.La7->setText("42 ปี");
    r.La10->setText("9 ธันวาคม 2569");
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows that its
// same-named test reads with QFETCH.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void labSheetPlacesBandsOnThePage()
    {
        LabSheetLayout r;
        fillLabSheet(r);
        r.setRows(labLines(2));
        const ReportPages pages = r.layOut();

        QCOMPARE(pages.pageCount, 1);
        // 229 × 278 mm is the continuous paper size, as the paper tests below confirm.
        QCOMPARE(pages.pageSizeMm, QSizeF(229, 278));
        // Title band at the top margin, elements from the band's corner.
        const PlacedItem &la1 = only(pages, "La1");
        QCOMPARE(la1.text, QString("คลินิกหมอสมศักดิ์"));
        // rectMm() gives millimetres and rect gives pixels. So x is the 10 mm margin plus the
        // element's 77 px left, converted to mm.
        QVERIFY(qAbs(la1.rectMm().x() - (10 + pxToMm(77))) < 0.01);
        QVERIFY(qAbs(la1.rectMm().y() - (10 + pxToMm(64))) < 0.01);
        // The centred label keeps its designed width of 641 px instead of shrinking to its text.
        QVERIFY(qAbs(la1.rect.width() - 641) < 0.01);     // centred over its fixed width
        QCOMPARE(la1.align, Align::Center);
        // Detail lines follow the title band, one band height apart.
        const PlacedItem &first = only(pages, "QRDBText2", 0);
        const PlacedItem &second = only(pages, "QRDBText2", 1);
        QCOMPARE(first.text, QString("ตรวจเลือด 1"));
        QCOMPARE(second.text, QString("ตรวจเลือด 2"));
        // The first detail line starts below the top margin by 215 + 9 px from the sample layout's
        // design, so changing the title band or the element's top moves this value.
        QVERIFY(qAbs(first.rect.y() - (mmToPx(10) + 215 + 9)) < 0.01);
        // Consecutive detail lines are exactly 165 px apart.
        QVERIFY(qAbs(second.rect.y() - first.rect.y() - 165) < 0.01);
        // La11 prints once per detail line, so two rows give two copies.
        QCOMPARE(pages.itemsOf("La11").size(), size_t(2));
    }

    void paperOptionMovesEveryElementAndSetsThePage()
    {
        LabSheetLayout r;
        fillLabSheet(r);
        // Three rows make sure detail elements are compared as well as the header.
        r.setRows(labLines(3));
        r.setPaper(Paper::Continuous);
        const ReportPages cont = r.layOut();
        r.setPaper(Paper::A4);
        const ReportPages a4 = r.layOut();

        QCOMPARE(cont.pageSizeMm, QSizeF(229, 278));
        QCOMPARE(a4.pageSizeMm, QSizeF(210, 297));
        // Both layouts give the same items in the same order, which lets the loop compare them
        // index by index.
        QCOMPARE(a4.items.size(), cont.items.size());
        for (size_t i = 0; i < cont.items.size(); ++i) {
            QCOMPARE(a4.items[i].element, cont.items[i].element);
            // On A4 every element sits 37 px further left than on continuous paper, and its
            // vertical position is unchanged.
            QVERIFY2(qAbs(cont.items[i].rect.x() - a4.items[i].rect.x() - 37) < 0.01,
                     qPrintable(cont.items[i].element));
            QCOMPARE(a4.items[i].rect.y(), cont.items[i].rect.y());
        }
        // Back to continuous paper: every element where it was.
        r.setPaper(Paper::Continuous);
        // Switching back must undo the shift exactly rather than add to it, so every rect matches
        // the first layout again.
        const ReportPages again = r.layOut();
        for (size_t i = 0; i < cont.items.size(); ++i)
            QCOMPARE(again.items[i].rect, cont.items[i].rect);
    }

    void paperOptionKeepsOwnPositionsAndPlacedElements()
    {
        Report r;
        r.page().setOrientation(Orientation::Landscape);
        // The A4 shift is 41 px, so the plain label moves from 108 to 67.
        r.setA4Shift(41);
        Band *b = r.addBand(BandKind::Title, "T", 100);
        Label *moved = b->addLabel("moved", 108, 0, "a");
        Label *own = b->addLabel("own", 54, 0, "b");
        // Explicit lefts per paper, 56 on continuous and 18 on A4, replace the shift for this
        // label.
        own->setPaperLefts(56, 18);
        Image *logo = b->addImage("logo", 649, 0, 101, 101);
        // An image that does not follow the paper keeps 649 on both papers.
        logo->setFollowsPaper(false);

        r.setPaper(Paper::A4);
        // A4 is 210 × 297 mm; landscape swaps it to 297 × 210.
        QCOMPARE(r.page().sizeMm(), QSizeF(297, 210));   // A4 in the layout's orientation
        QCOMPARE(moved->left(), 67.0);
        QCOMPARE(own->left(), 18.0);
        QCOMPARE(logo->left(), 649.0);
        r.setPaper(Paper::Continuous);
        // Continuous paper across is 229 × 278 mm swapped to 278 × 229.
        QCOMPARE(r.page().sizeMm(), QSizeF(278, 229));   // continuous paper across
        QCOMPARE(moved->left(), 108.0);
        QCOMPARE(own->left(), 56.0);
        QCOMPARE(logo->left(), 649.0);
    }

    void fixedBoxPrintsTheWholeLinesThatFit()
    {
        LabSheetLayout r;
        QString longText;
        // Sixty copies make the text far longer than the box can hold.
        for (int i = 0; i < 60; ++i)
            longText += QStringLiteral("ผลตรวจน้ำตาลในเลือดสูงกว่าปกติ ");
        TableRowSource rows({"NAME", "LABDETAIL"});
        rows.addRow({"น้ำตาล", longText});
        rows.addRow({"ไขมัน", "ปกติ"});
        r.setRows(rows);
        const ReportPages pages = r.layOut();

        const PlacedItem &cut = only(pages, "QRDBText3", 0);
        // The box keeps its designed size of 555 × 115 px whatever the text length.
        QCOMPARE(cut.rect.size(), QSizeF(555, 115));
        QVERIFY(cut.lines.size() > 1);
        // Only whole lines are kept: their total height stays within 115 px, allowing half a pixel
        // of rounding.
        QVERIFY(cut.lines.size() * cut.lineHeight <= 115 + 0.5);
        QVERIFY(cut.text.size() < longText.size());
        // The kept lines come from the start of the text, so the cut falls at the end.
        QVERIFY(longText.startsWith(cut.lines.first()));
        const PlacedItem &whole = only(pages, "QRDBText3", 1);
        // Cutting one row's box does not affect the next row, which prints its short text whole.
        QCOMPARE(whole.text, QString("ปกติ"));
    }

    // The A4 receipt's title band shows as many summary lines as its height
    // reaches: 220 none, 247 one, 276 two, 305 three.
    void elementsPastTheBandHeightDoNotPrint_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("220") << 220.0 << QStringList{};
        // An element prints when its top plus height is within the band. At 247, L16 (218 + 27 =
        // 245) and L19 (246) fit, but L17 (247 + 27 = 274) does not.
        QTest::newRow("247") << 247.0 << QStringList{"L16", "L19"};
        QTest::newRow("276") << 276.0 << QStringList{"L16", "L19", "L17", "L20"};
        // At 305, L18 ends at 303 and L26 at 302, so all six print. At 220 even L16 ends at 245,
        // so none does.
        QTest::newRow("305") << 305.0 << QStringList{"L16", "L19", "L17", "L20", "L18", "L26"};
    }
    void elementsPastTheBandHeightDoNotPrint()
    {
        QFETCH(double, height);
        QFETCH(QStringList, shown);
        Report r;
        // Ho1, at 189 + 27 = 216, fits every tested height, so the loop below leaves it out of the
        // comparison.
        Band *title = r.addBand(BandKind::Title, "QRBand1", 305);
        title->addLabel("Ho1", 108, 189, "รหัส", 641, 27);
        title->addLabel("L16", 108, 218, "ค่ายา (MEDICINES)", 117, 27);
        title->addLabel("L19", 668, 219, "120.00", 80, 27)->setAlignment(Align::Right);
        title->addLabel("L17", 108, 247, "ค่าแล็บเทคนิค (LABORATORY)", 197, 27);
        title->addLabel("L20", 668, 247, "80.00", 80, 27)->setAlignment(Align::Right);
        title->addLabel("L18", 108, 276, "ค่าหัตถการและอื่นๆ", 197, 27);
        title->addLabel("L26", 668, 275, "0.00", 80, 27)->setAlignment(Align::Right);
        Band *summary = r.addBand(BandKind::Summary, "QRBand3", 40);
        summary->addLabel("L24", 108, 0, "ค่ารักษา", 100, 27);

        // The height is set after the elements are added, so the elements keep their designed
        // tops.
        title->setHeight(height);
        const ReportPages pages = r.layOut();
        QStringList printed;
        for (const PlacedItem &i : pages.items)
            if (i.band == "QRBand1" && i.element != "Ho1")
                printed << i.element;
        QCOMPARE(printed, shown);
        // The next band starts where the shortened band ends.
        QVERIFY(qAbs(only(pages, "L24").rect.y() - (mmToPx(10) + height)) < 0.01);
    }

    void switchedOffElementsAndBandsDoNotPrint()
    {
        LabSheetLayout r;
        fillLabSheet(r);
        r.setRows(labLines(2));
        // La6 is switched off through its enabled flag and La7 through its beforePrint hook,
        // covering both ways an element can be left out.
        r.La6->setEnabled(false);
        r.La7->beforePrint = [](Element &, bool &print) { print = false; };
        int detailCalls = 0;
        // The counter makes the hook refuse only its first call: ++detailCalls is 1 then, and the
        // test is false.
        r.detail->beforePrint = [&](Band &, bool &print) { print = ++detailCalls != 1; };
        const ReportPages pages = r.layOut();

        QVERIFY(pages.itemsOf("La6").empty());
        QVERIFY(pages.itemsOf("La7").empty());
        QCOMPARE(pages.itemsOf("QRDBText2").size(), size_t(1));   // first line left out
        QCOMPARE(only(pages, "QRDBText2").text, QString("ตรวจเลือด 2"));
        // Where the left-out line would have been, the next one prints.
        QVERIFY(qAbs(only(pages, "QRDBText2").rect.y() - (mmToPx(10) + 215 + 9)) < 0.01);
        // Re-enabling La6 brings it back, so disabling leaves no lasting state in the layout.
        r.La6->setEnabled(true);
        QCOMPARE(r.layOut().itemsOf("La6").size(), size_t(1));
    }

    void autoSizedTextsKeepTheirAnchor()
    {
        PatientCardLayout r;
        r.La3->setText("02-123-4567");
        r.La1->setText("คลินิกหมอสมศักดิ์");
        const ReportPages pages = r.layOut();

        const PlacedItem &phone = only(pages, "La3");   // right edge stays at 76 mm
        // The phone text grows to the left, keeping its right edge at the 10 mm margin plus 76 mm.
        QVERIFY(qAbs(phone.rectMm().right() - (10 + 76)) < 0.01);
        QVERIFY(phone.rect.width() > 20);
        const PlacedItem &name = only(pages, "La1");
        // The placed width equals what printedWidth() reports, so the two measurements agree.
        QCOMPARE(name.rect.width(), r.La1->printedWidth());
        QVERIFY(qAbs(name.rectMm().x() - 20.5) < 0.01);

        Report c;
        Band *b = c.addBand(BandKind::Title, "T", 50);
        Label *centred = b->addLabel("C", 100, 0, "ใบนัด");
        // For a centred auto-sized label, the designed left of 100 px acts as the centre the text
        // grows around.
        centred->setAlignment(Align::Center);
        const ReportPages centredPages = c.layOut();
        const PlacedItem &item = only(centredPages, "C");
        QVERIFY(qAbs(item.rect.center().x() - (mmToPx(10) + 100)) < 0.01);
    }

    void wrappingLabelStretchesDownwards()
    {
        PatientCardLayout r;
        r.La2->setText("123/45 หมู่ 6 ถนนพหลโยธิน ตำบลคลองหนึ่ง อำเภอคลองหลวง จังหวัดปทุมธานี 12120");
        const ReportPages pages = r.layOut();
        const PlacedItem &addr = only(pages, "La2");
        QVERIFY(addr.lines.size() >= 2);
        // The address keeps its 66 mm width and grows only in height.
        QCOMPARE(addr.rect.width(), mmToPx(66));
        QVERIFY(addr.rect.height() >= addr.lines.size() * addr.lineHeight - 0.01);
        // Breaks can drop spaces, so the check compares the lines and the text with spaces
        // removed; no letter may be lost.
        QCOMPARE(addr.lines.join(QString()).remove(' '), QString(r.La2->text()).remove(' '));
    }

    // A stretching detail band: a row whose text wraps prints as tall as its
    // lines with the designed room under them, its cell frame and rules
    // keep to its foot, and the next row follows it; short rows keep the
    // designed height.
    void stretchingBandGrowsWithItsRow()
    {
        Report r;
        r.page().setPaperSize(PaperSize::A5);
        r.page().setMargins(10);
        // Room for one line of the font, 2 pixels above it and 4 below.
        const double line = std::ceil(QFontMetricsF(printFont(r.font()), layoutDevice()).lineSpacing());
        const double designed = line + 6;
        Band *row = r.addBand(BandKind::Detail, "Row", designed);
        row->setStretches(true);
        row->addFrame("Cell", 0, 0, 120, designed);
        row->addVLine("Rule", 120, 0, designed);
        // The foot rule lies on the band's last pixel row, designed − 1, so that it follows the
        // foot when the row stretches.
        row->addHLine("Foot", 0, designed - 1, 200);
        DbText *name = row->addDbText("Name", 3, 2, "NAME", 114, line);
        name->setWordWrap(true);
        name->setAutoStretch(true);
        TableRowSource rows({"NAME"});
        const QString longName = QStringLiteral("นางสาวสมหญิงรักษ์ไทยมากมายยิ่ง  ศรีสุขสวัสดิ์วัฒนาถาวรยั่งยืนตลอดไป");
        // Short, long and short rows show both that the tall row grows and that the row after it
        // moves down.
        for (const QString &n : {QStringLiteral("นายสมชาย"), longName, QStringLiteral("นางสมศรี")})
            rows.addRow({n});
        r.setDataSource(&rows);
        const ReportPages pages = r.layOut();

        const double top = mmToPx(10);
        const PlacedItem &tall = only(pages, "Name", 1);
        QVERIFY(tall.lines.size() >= 3);
        QCOMPARE(tall.lines.join(QString()).remove(' '), QString(longName).remove(' '));
        // The tall row is 2 px above its lines, the lines themselves, and 4 px below, as designed.
        // For example, 3 lines of 20 px give 66.
        const double tallHeight = 2 + tall.lines.size() * tall.lineHeight + 4;
        QVERIFY(tallHeight > designed);
        // Each row starts where the previous row ended: designed, then tallHeight, then designed
        // again.
        const double rowTops[] = {top, top + designed, top + designed + tallHeight};
        const double rowHeights[] = {designed, tallHeight, designed};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(qAbs(only(pages, "Name", i).rect.top() - (rowTops[i] + 2)) < 0.01);
            const QRectF cell = only(pages, "Cell", i).rect;
            QVERIFY(qAbs(cell.top() - rowTops[i]) < 0.01);
            QVERIFY2(qAbs(cell.height() - rowHeights[i]) < 0.01, qPrintable(QString::number(cell.height())));
            const QLineF rule = only(pages, "Rule", i).line;
            QVERIFY(qAbs(rule.p1().y() - rowTops[i]) < 0.01);
            QVERIFY(qAbs(rule.p2().y() - (rowTops[i] + rowHeights[i])) < 0.01);
            // Placed lines are reported at the middle of their pixel row. A rule at designed − 1
            // therefore appears at the row's foot minus 0.5.
            QVERIFY(qAbs(only(pages, "Foot", i).line.p1().y() - (rowTops[i] + rowHeights[i] - 0.5)) < 0.01);
        }
        // A band that does not stretch keeps its height and its lines that fit.
        row->setStretches(false);
        const ReportPages fixed = r.layOut();
        QCOMPARE(only(fixed, "Cell", 1).rect.height(), designed);
        QVERIFY(qAbs(only(fixed, "Cell", 2).rect.top() - (top + 2 * designed)) < 0.01);
    }

    // A person's name never loses a letter: it wraps at its size, shrinks no
    // further than 7 points on paper and then takes the lines it needs; what
    // lies below the middle of its row moves down as far as it grew (a rule
    // drawn just under it too), a frame across the row grows, and the next
    // fill starts from the drawing again, keeping a band height the fill set.
    void personNameTakesTheRoomItNeeds()
    {
        Report r;
        r.page().setPaperSize(PaperSize::A5);
        r.page().setMargins(10);
        Band *b = r.addBand(BandKind::Title, "Head", 120);
        Shape *box = b->addFrame("Box", 0, 0, 300, 60);
        Label *name = b->addLabel("Name", 10, 10, {}, 120);
        // The label's height is fixed from fitHeight() before it is marked as a person name. drawn
        // records that height so the rule below can sit just under it.
        name->setHeight(name->fitHeight());
        name->setPersonName();
        const double drawn = name->height();
        // The rule's top pixel row is the name's last one, which is what makes it count as drawn
        // just under the name.
        b->addHLine("Under", 0, 10 + drawn - 1, 300);
        Label *next = b->addLabel("Next", 10, 70, QStringLiteral("ถัดไป"));
        next->setHeight(20);
        // DrawnPlaces keeps the band's drawn positions. restore() puts them back, so each fill
        // measures from the drawing rather than from the previous fill.
        DrawnPlaces places(b);
        // The order restore, setText, makeRoomFor matters: the room is worked out for the new text
        // from the drawn places. The returned value is the extra height in pixels.
        const auto fill = [&](const QString &text, DrawnPlaces::Room room = DrawnPlaces::Room::Grows) {
            places.restore();
            name->setText(text);
            return places.makeRoomFor(name, room);
        };

        // Two runs of 30 repeated characters joined by one space give a name that cannot fit 120
        // px on one line at any allowed size.
        const QString longName = QStringLiteral("นางสาว") + QString(30, QChar(0x0E12)) + QLatin1Char(' ')
                                 + QString(30, QChar(0x0E2C));
        const double extra = fill(longName);
        QVERIFY(extra > 0);
        const ReportPages pages = r.layOut();
        const PlacedItem &printed = only(pages, "Name");
        QCOMPARE(printed.lines.join(QString()).remove(' '), QString(longName).remove(' '));
        // The font may shrink to no less than 7 points, with a small tolerance for floating point.
        QVERIFY(printed.font.pointSizeF() >= 7 - 1e-9);
        QVERIFY(printed.lines.size() * printed.lineHeight <= printed.rect.height() + 0.5);
        const double top = mmToPx(10);
        // The rule moves down by exactly the extra height. The 0.5 is the mid-pixel position of a
        // placed line.
        QVERIFY(qAbs(only(pages, "Under").line.p1().y() - (top + 10 + drawn - 0.5 + extra)) < 0.01);
        QVERIFY(only(pages, "Under").rect.top() >= printed.rect.bottom() - 1);
        // Next lies below the middle of the name's row (70 against 10), so it moves down by the
        // same extra height.
        QVERIFY(qAbs(only(pages, "Next").rect.top() - (top + 70 + extra)) < 0.01);
        // The frame spans the row, so it grows by extra rather than moving.
        QVERIFY(qAbs(only(pages, "Box").rect.height() - (60 + extra)) < 0.01);
        // With Room::Grows the band itself gets taller by the extra height.
        QCOMPARE(b->height(), 120 + extra);

        // A short name keeps the drawing; a height the fill sets stays.
        b->setHeight(150);
        // A name that fits needs no extra room and returns exactly 0.
        QCOMPARE(fill(QStringLiteral("นายก ข")), 0.0);
        // The fill does not put the band back to 120; the 150 set before it stays.
        QCOMPARE(b->height(), 150.0);
        const ReportPages again = r.layOut();
        QVERIFY(qAbs(only(again, "Next").rect.top() - (top + 70)) < 0.01);
        QCOMPARE(box->height(), 60.0);

        // On a band that cannot grow (a label) the band keeps its height and
        // what is pushed past its foot is shortened there.
        b->setHeight(120);
        places.restore();
        // Within measures the same long name to the same extra as before, but keeps the band at
        // 120.
        QCOMPARE(fill(longName, DrawnPlaces::Room::Within), extra);
        QCOMPARE(b->height(), 120.0);
        QCOMPARE(next->top(), 70 + extra);
        // Next moves down by extra and is cut off at the band's foot, never below 0 px. For
        // example, extra 40 leaves 120 − 70 − 40 = 10 px, and extra 50 or more leaves 0.
        QCOMPARE(next->height(), std::max(0.0, std::min(20.0, 120 - 70 - extra)));
    }

    // A level rule drawn under a stretching text, short of the band's foot,
    // moves down with the text's further lines.
    void ruleUnderAStretchingTextMovesDown()
    {
        Report r;
        r.page().setPaperSize(PaperSize::A5);
        r.page().setMargins(10);
        const double line = std::ceil(QFontMetricsF(printFont(r.font()), layoutDevice()).lineSpacing());
        Band *row = r.addBand(BandKind::Detail, "Row", line + 6);
        row->setStretches(true);
        DbText *name = row->addDbText("Name", 3, 0, "NAME", 114, line);
        name->setWordWrap(true);
        name->setAutoStretch(true);
        // The rule starts on the line just below the text's first line, above the band's foot at
        // line + 6.
        row->addHLine("Under", 0, line, 200, 2);
        TableRowSource rows({"NAME"});
        rows.addRow({QStringLiteral("นางสาวสมหญิงรักษ์ไทยมากมายยิ่ง  ศรีสุขสวัสดิ์วัฒนาถาวรยั่งยืนตลอดไป")});
        r.setDataSource(&rows);
        const ReportPages pages = r.layOut();
        const PlacedItem &text = only(pages, "Name");
        QVERIFY(text.lines.size() >= 2);
        // After stretching, the rule lies at or below the bottom of the text's last line.
        QVERIFY(only(pages, "Under").line.p1().y() >= text.rect.top() + text.lines.size() * text.lineHeight - 0.01);
    }

    void patientCardCarriesTheNumberAsCode39()
    {
        PatientCardLayout r;
        r.La9->setText("HN-0001");
        r.La10->setText("*HN-0001*");
        const ReportPages pages = r.layOut();

        // With no data source rows, the detail band still prints once, on one page.
        QCOMPARE(pages.pageCount, 1);   // no rows: the detail band prints once
        // The card page is 120 × 38 mm.
        QCOMPARE(pages.pageSizeMm, QSizeF(120, 38));
        const PlacedItem &code = only(pages, "La10");
        QCOMPARE(code.kind, PlacedItem::Kind::Barcode);
        QCOMPARE(code.background, QColor(Qt::white));
        // Nine characters (start, seven, stop) of five bars each.
        QCOMPARE(code.bars.size(), size_t(45));
        // The box at 20 mm, the bars a quiet zone inside it.
        QVERIFY(qAbs(code.rectMm().left() - 20) < 0.01);
        // The first bar starts at least 2.5 mm inside the box's left edge.
        QVERIFY(pxToMm(code.bars.front().x()) - 20 >= 2.5);
        QVERIFY(code.rectMm().right() < 120);
        QVERIFY(code.rectMm().bottom() <= 38);
        // Every bar's centre lies inside the placed box.
        for (const QRectF &bar : code.bars)
            QVERIFY(code.rect.contains(bar.center()));
    }

    void code39Bars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bars");
        // Asterisks are added when missing, so text with or without them gives the same 45 bars.
        QTest::newRow("with start and stop") << "*HN-0001*" << 45;
        QTest::newRow("without") << "HN-0001" << 45;
        // Lower case is accepted and gives the same count as upper case.
        QTest::newRow("lower case") << "hn-0001" << 45;
        // "**" and "" both reduce to start and stop alone: 2 × 5 = 10 bars.
        QTest::newRow("asterisks alone") << "**" << 10;
        QTest::newRow("empty") << "" << 10;
        // Thai text gives no bars from code39Bars.
        QTest::newRow("Thai") << "เลขที่1" << 0;
    }
    void code39Bars()
    {
        QFETCH(QString, text);
        QFETCH(int, bars);
        const Code39Bars code = report::code39Bars(text);
        QCOMPARE(int(code.bars.size()), bars);
        if (bars) {
            // Each bar is a pair (start, width) in modules, and the last bar ends within
            // totalModules.
            QVERIFY(code.bars.back().first + code.bars.back().second <= code.totalModules + 1e-6);
            // Start and stop are the same character.
            const auto &b = code.bars;
            // The first five and last five widths match because start and stop are the same
            // character.
            for (int i = 0; i < 5; ++i)
                QCOMPARE(b[i].second, b[b.size() - 5 + i].second);
        }
    }

    // The card's number as typed: what Code 39 cannot carry stops the print
    // with a message naming it; an empty number prints start and stop alone.
    void barcodeTextsCode39CannotCarryFailTheLayout_data()
    {
        QTest::addColumn<QString>("number");
        // A row with 0 bars expects layOut to throw; otherwise it expects that many bars.
        QTest::addColumn<int>("bars");   // 0: the layout fails
        QTest::newRow("empty") << "" << 10;
        QTest::newRow("plain") << "HN-0001" << 45;
        QTest::newRow("Thai") << "ก-0001" << 0;
        QTest::newRow("hash") << "HN#1" << 0;
        QTest::newRow("asterisk inside") << "A*B" << 0;
    }
    void barcodeTextsCode39CannotCarryFailTheLayout()
    {
        QFETCH(QString, number);
        QFETCH(int, bars);
        PatientCardLayout r;
        // The number is wrapped in asterisks, as typed on the card, so "A*B" puts an asterisk
        // inside the code.
        r.La10->setText("*" + number + "*");
        if (bars) {
            QCOMPARE(int(only(r.layOut(), "La10").bars.size()), bars);
            return;
        }
        try {
            r.layOut();
            QFAIL("the layout printed a bar code without bars");
        } catch (const AppError &e) {
            // The message must contain the refused number so the user can find it.
            QVERIFY2(e.message().contains(number), qPrintable(e.message()));
        }
    }

    void barcodeNarrowsToItsBox()
    {
        Report r;
        Band *b = r.addBand(BandKind::Detail, "D", 42);
        Barcode *code = b->addBarcode("QRDBText3", 107, 5, 121, 30);
        code->setField("CODE");
        TableRowSource rows({"CODE"});
        rows.addRow({"PARA500"});
        r.setRows(rows);
        const ReportPages pages = r.layOut();
        const PlacedItem &item = only(pages, "QRDBText3");
        QCOMPARE(item.text, QString("PARA500"));
        const double left = item.bars.front().left(), right = item.bars.back().right();
        // The bars narrow to fit within the box's 121 px width.
        QVERIFY(right - left <= 121 + 0.01);
        // The bars are centred in the box: margin + 107 + 121/2 = margin + 167.5 px.
        QVERIFY(qAbs((left + right) / 2 - (mmToPx(10) + 107 + 60.5)) < 0.01);   // centred
    }

    void runningCountAndHeadingsCarryAcrossPages()
    {
        TakingsListLayout r;
        r.La1->setText("คลินิกหมอสมศักดิ์");
        // The total is set by hand. 46,500.00 is the sum of socsecRows(30)'s money column.
        r.LaSumNet->setText("46,500.00");
        const TableRowSource rows = socsecRows(30);
        r.setDataSource(&rows);
        const ReportPages pages = r.layOut();

        // Page 1: page header 30, title 195 and headings 35 leave room for
        // 20 lines of 35; the next pages hold 26.
        QCOMPARE(pages.pageCount, 2);
        QCOMPARE(pages.itemsOf("La1").size(), size_t(1));
        QCOMPARE(only(pages, "La1").page, 0);
        const auto pageNos = pages.itemsOf("PageNo");
        QCOMPARE(pageNos.size(), size_t(2));
        QCOMPARE(pageNos[0]->text, QString("หน้า  1"));
        QCOMPARE(pageNos[1]->text, QString("หน้า  2"));
        QCOMPARE(pageNos[1]->page, 1);
        QVERIFY(qAbs(pageNos[1]->rect.y() - mmToPx(10)) < 0.01);   // top of the page
        const auto headings = pages.itemsOf("H1");
        QCOMPARE(headings.size(), size_t(2));
        // On page 2 the headings follow the 30 px page header directly, with no title band.
        QVERIFY(qAbs(headings[1]->rect.y() - (mmToPx(10) + 30 + 3)) < 0.01);

        const auto numbers = pages.itemsOf("RowNo");
        QCOMPARE(numbers.size(), size_t(30));
        // Index 19 is the 20th line, the last on page 0.
        QCOMPARE(numbers[19]->text, QString("20"));
        QCOMPARE(numbers[19]->page, 0);
        QCOMPARE(numbers[20]->text, QString("21"));   // not reset on the new page
        QCOMPARE(numbers[20]->page, 1);
        QVERIFY(qAbs(numbers[20]->rect.y() - (mmToPx(10) + 30 + 35 + 3)) < 0.01);
        // PatientName is built from the title, first name and last name columns.
        QCOMPARE(only(pages, "PatientName").text, QString("นายสมชาย   ใจดี1"));
        // The 30th row's money is 100 × 30.
        QCOMPARE(only(pages, "Money", 29).text, QString("3000"));

        const PlacedItem &total = only(pages, "LaSumNet");
        QCOMPARE(total.page, 1);
        // The summary prints after the last detail line, on the same page.
        QVERIFY(total.rect.y() > numbers.back()->rect.y());
        QCOMPARE(total.text, QString("46,500.00"));
    }

    void emptyDatasetPrintsHeadersOnlyWhenAsked()
    {
        TakingsListLayout r;
        // A table with columns but no rows.
        const TableRowSource none({"NUMBER"});
        r.setDataSource(&none);
        const ReportPages pages = r.layOut();
        // The default prints one page with page header, headings and summary, but no detail lines.
        QCOMPARE(pages.pageCount, 1);
        QCOMPARE(pages.itemsOf("QRLabel1").size(), size_t(1));
        QCOMPARE(pages.itemsOf("H1").size(), size_t(1));
        QCOMPARE(pages.itemsOf("LaSumNet").size(), size_t(1));
        QVERIFY(pages.itemsOf("RowNo").empty());

        r.setPrintIfEmpty(false);
        // With printing on empty turned off, an empty dataset gives no pages at all.
        QCOMPARE(r.layOut().pageCount, 0);
    }

    void needDataHookGivesTheSameResultWhenRunAgain()
    {
        Report r;
        Band *title = r.addBand(BandKind::Title, "T", 30);
        Label *subtitle = title->addLabel("La4", 0, 0);
        Band *detail = r.addBand(BandKind::Detail, "D", 30);
        SysData *no = detail->addSysData("QRSysData1", 0, 0, SysData::Kind::DetailNumber);
        Label *name = detail->addLabel("Name", 50, 0);
        const QStringList data = {"ก", "ข", "ค"};
        int next = 0;
        // beforePrint runs at the start of each layout and resets the row counter. Without it, the
        // second layOut would find the data used up and print no names.
        r.beforePrint = [&] { next = 0; subtitle->setText("ข้อมูลประจำเดือน  ธันวาคม 2569"); };
        // Each call moves one entry into the Name label. Returning false ends the detail rows.
        r.needData = [&] {
            if (next >= data.size())
                return false;
            name->setText(data.at(next++));
            return true;
        };
        // The pointer is not needed; the detail numbers are read from the placed items.
        Q_UNUSED(no);

        const ReportPages once = r.layOut();
        const ReportPages twice = r.layOut();
        // Two runs must match item for item, in both text and position.
        QCOMPARE(twice.items.size(), once.items.size());
        for (size_t i = 0; i < once.items.size(); ++i) {
            QCOMPARE(twice.items[i].text, once.items[i].text);
            QCOMPARE(twice.items[i].rect, once.items[i].rect);
        }
        QStringList names, numbers;
        for (const PlacedItem *i : once.itemsOf("Name"))
            names << i->text;
        for (const PlacedItem *i : once.itemsOf("QRSysData1"))
            numbers << i->text;
        QCOMPARE(names, data);
        // DetailNumber counts 1, 2, 3, one per row fed by needData.
        QCOMPARE(numbers, QStringList({"1", "2", "3"}));
    }

    void groupHeaderStartsWhenTheFieldChanges()
    {
        Report r;
        r.setFont({"AngsanaUPC", 12});
        // The group header is keyed on the TREATDATE field, given with a table prefix.
        Band *group = r.addGroupHeader("QRGroup1", "Query1.TREATDATE", 40);
        group->addDbText("QRDBText1", 0, 6, "TREATDATE");
        Band *footer = r.addGroupFooter(group, "QRBand5", 23);
        footer->addExpression("Last", 0, 0, "'ถึง '+NAME");
        Band *detail = r.addBand(BandKind::Detail, "QRBand3", 23);
        detail->addDbText("Name", 144, 0, "NAME");
        TableRowSource rows({"TREATDATE", "NAME"});
        // Dates print in the Buddhist era as day/month/year, so 2026 shows as 2569.
        rows.addRow({QDate(2026, 3, 1), "พาราเซตามอล"});
        rows.addRow({QDate(2026, 3, 1), "ตรวจเลือด"});
        rows.addRow({QDate(2026, 3, 9), "ล้างแผล"});
        r.setDataSource(&rows);
        const ReportPages pages = r.layOut();

        QStringList order;
        for (const PlacedItem &i : pages.items)
            order << i.element + "=" + i.text;
        // The footer closes each group and shows the group's last row, before the next header
        // starts.
        QCOMPARE(order, QStringList({"QRDBText1=01/03/2569", "Name=พาราเซตามอล", "Name=ตรวจเลือด",
                                     "Last=ถึง ตรวจเลือด", "QRDBText1=09/03/2569", "Name=ล้างแผล",
                                     "Last=ถึง ล้างแผล"}));
    }

    // Drug labels: a band taller than the label's printable height prints
    // one label a page, none of them blank.
    void oversizedBandPrintsOneAPage()
    {
        Report r;
        r.page().setPaperSize(PaperSize::Default);
        r.page().setWidth(120);
        r.page().setLength(38);
        // One of the margins is 10 mm at the top, as the name's y below shows.
        r.page().setMargins(0, 10, 10, 0);
        r.setPrintIfEmpty(true);
        // A zero-height title band takes no room on the page.
        r.addBand(BandKind::Title, "QRBand2", 0);
        // The 141 px detail band is taller than the label's printable height.
        Band *label = r.addBand(BandKind::Detail, "QRBand1", 141);
        label->addDbText("QRDBText1", 39, 113, "NAME");
        label->addLabel("La1", 39, 24, "คลินิกหมอสมศักดิ์");
        TableRowSource rows({"NAME"});
        for (const char *name : {"พาราเซตามอล (20 เม็ด)", "อะม็อกซีซิลลิน (21 แคปซูล)", "ยาแก้ไอ (1 ขวด)"})
            rows.addRow({QString::fromUtf8(name)});
        r.setDataSource(&rows);
        const ReportPages pages = r.layOut();

        // Three rows give exactly three pages, so no page is left blank between labels.
        QCOMPARE(pages.pageCount, 3);
        const auto names = pages.itemsOf("QRDBText1");
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(names[p]->page, p);
            // Every name sits at the same place on its own page: top margin plus 113 px.
            QVERIFY(qAbs(names[p]->rect.y() - (mmToPx(10) + 113)) < 0.01);
        }
    }

    void pageFooterSitsAtTheFootOfEveryPage()
    {
        Report r;
        r.page().setPaperSize(PaperSize::A5);
        r.page().setMargins(10);
        Band *detail = r.addBand(BandKind::Detail, "D", 100);
        detail->addDbText("N", 0, 0, "NUMBER");
        Band *foot = r.addBand(BandKind::PageFooter, "F", 30);
        foot->addSysData("P", 0, 0, SysData::Kind::PageNumber, "หน้า ");
        const TableRowSource rows = socsecRows(12);
        r.setDataSource(&rows);
        const ReportPages pages = r.layOut();

        // The bottom of the printable area is A5's long side of 210 mm minus the 10 mm margin.
        const double bottom = mmToPx(210 - 10);
        const auto footers = pages.itemsOf("P");
        // There is exactly one footer per page, and 12 rows of 100 px need at least two pages.
        QCOMPARE(int(footers.size()), pages.pageCount);
        QVERIFY(pages.pageCount >= 2);
        for (const PlacedItem *f : footers)
            QVERIFY(qAbs(f->rect.y() - (bottom - 30)) < 0.01);
        for (const PlacedItem *n : pages.itemsOf("N"))
            QVERIFY(n->rect.y() + 100 <= bottom - 30 + 0.01);
    }

    void imagesFillTheirBox()
    {
        QTemporaryDir dir;
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        const QString path = dir.filePath("logo.jpeg");
        // The save must succeed, or the loads below would test nothing.
        QVERIFY(logo.save(path, "JPEG"));

        Report r;
        Band *b = r.addBand(BandKind::Title, "QRBand1", 120);
        Image *stretched = b->addImage("QRImage1", 108, 33, 76, 49);
        Image *kept = b->addImage("imComLogo", 649, 0, 101, 101);
        kept->setFit(Image::Fit::KeepAspect);
        Image *empty = b->addImage("none", 0, 0, 50, 50);
        Q_UNUSED(empty);
        QVERIFY(stretched->loadFile(path));
        kept->setPicture(logo);
        // A failed load leaves the picture set just before it in place.
        QVERIFY(!kept->loadFile(dir.filePath("missing.jpeg")));   // keeps its picture
        QFile corrupt(dir.filePath("ComLogo.jpeg"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        // A JPEG start marker followed by text: the length comes from the literal.
        static const char notAPicture[] = "\xFF\xD8\xFF\xE0 not really a picture";
        corrupt.write(notAPicture, sizeof notAPicture - 1);
        corrupt.close();
        // A file that starts like a JPEG but holds no image is refused.
        QVERIFY(!kept->loadFile(corrupt.fileName()));
        const ReportPages pages = r.layOut();

        QCOMPARE(only(pages, "QRImage1").rect.size(), QSizeF(76, 49));
        const PlacedItem &k = only(pages, "imComLogo");
        // KeepAspect fits the 200 × 100 picture into 101 × 101 as 101 × 50.5.
        QCOMPARE(k.rect.size(), QSizeF(101, 50.5));
        // The kept picture is centred vertically in its box: 101 / 2 = 50.5 below the box's top.
        QVERIFY(qAbs(k.rect.center().y() - (mmToPx(10) + 50.5)) < 0.01);
        QVERIFY(pages.itemsOf("none").empty());   // no picture, nothing printed
    }

    // The OPD card's boxes: fixed size, filled line by line, cut at the foot.
    void memoBoxesCutAtTheirFoot()
    {
        Report r;
        r.setFont({"MS Sans Serif", 10});
        Band *b = r.addBand(BandKind::Title, "QRBand1", 483);
        b->addFrame("QRShape5", 268, 72, 261, 385);
        b->addHLine("Line1", 272, 90, 253);
        b->addVLine("Rule", 440, 116, 335);
        Memo *names = b->addMemo("rmmD", 272, 116, 167, 335);
        Memo *units = b->addMemo("rmmU", 475, 116, 50, 335);
        // Forty lines in each memo are more than 335 px can hold.
        for (int i = 1; i <= 40; ++i) {
            names->addLine(QStringLiteral("ยาที่ %1").arg(i));
            units->addLine(QStringLiteral("เม็ด"));
        }
        const ReportPages pages = r.layOut();

        const PlacedItem &d = only(pages, "rmmD");
        QVERIFY(d.lines.size() < 40);
        QCOMPARE(d.lines.first(), QString("ยาที่ 1"));
        QCOMPARE(d.lines.last(), QStringLiteral("ยาที่ %1").arg(d.lines.size()));
        QVERIFY(d.lines.size() * d.lineHeight <= 335 + 0.5);
        // Both memos are cut after the same number of lines, so names and units stay side by side.
        QCOMPARE(only(pages, "rmmU").lines.size(), d.lines.size());   // lines stay in step

        const double x0 = mmToPx(10), y0 = mmToPx(10);
        QCOMPARE(only(pages, "QRShape5").kind, PlacedItem::Kind::Frame);
        QCOMPARE(only(pages, "QRShape5").rect, QRectF(x0 + 268, y0 + 72, 261, 385));
        // The horizontal rule runs from 272 to 272 + 253 = 525, centred on pixel row 90.
        QCOMPARE(only(pages, "Line1").line, QLineF(x0 + 272, y0 + 90.5, x0 + 525, y0 + 90.5));
        // The vertical rule is centred on pixel column 440 and runs from 116 to 116 + 335 = 451.
        QCOMPARE(only(pages, "Rule").line, QLineF(x0 + 440.5, y0 + 116, x0 + 440.5, y0 + 451));
    }

    // Every Windows face of the layouts prints in an installed Thai face.
    void windowsFacesMapToInstalledThaiFonts_data()
    {
        QTest::addColumn<QString>("family");
        for (const char *f : {"AngsanaUPC", "Angsana New", "DilleniaUPC", "MS Sans Serif", "Tahoma", "Arial"})
            QTest::newRow(f) << QString(f);
    }
    void windowsFacesMapToInstalledThaiFonts()
    {
        QFETCH(QString, family);
        // The mapping gives the installed family and the factor its size is scaled by.
        const FontMapping m = mapFontFamily(family);
        const QFont f = printFont({family, 16, true});
        // QFontInfo reports the family actually resolved, so this fails if the mapped font is not
        // installed.
        QCOMPARE(QFontInfo(f).family(), m.family);
        QVERIFY(QFontMetricsF(f).inFontUcs4(0x0E49));   // a tone mark
        // The point size is the designed 16 times the mapping's factor, and bold carries through.
        QCOMPARE(f.pointSizeF(), 16 * m.sizeFactor);
        QVERIFY(f.bold());
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        // The table prefix "Query3a." is dropped and the field read from the row, and quoted text
        // joins the fields unchanged.
        QTest::newRow("fields joined") << "Query3a.USE1+'     '+Query3a.USE2"
                                       << "ครั้งละ 1 เม็ด     หลังอาหาร";
        // COUNT, with or without parentheses, gives ctx.detailCount.
        QTest::newRow("count") << "COUNT" << "7";
        QTest::newRow("caption and count") << "'ที่ '+COUNT()" << "ที่ 7";
        // A doubled quote inside quoted text stands for one quote.
        QTest::newRow("quote in text") << "'it''s'" << "it's";
        // A numeric field plus a number adds, 10 + 2, instead of joining text.
        QTest::newRow("numbers add") << "QTY+2" << "12";
        // A field the row lacks evaluates to empty text.
        QTest::newRow("unknown field is empty") << "'['+NOPE+']'" << "[]";
    }
    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        TableRowSource rows({"USE1", "USE2", "QTY"});
        rows.addRow({"ครั้งละ 1 เม็ด", "หลังอาหาร", 10});
        // The context points at row 0 of the table and sets the detail count to 7.
        LayoutContext ctx;
        ctx.source = &rows;
        ctx.row = 0;
        ctx.detailCount = 7;
        QCOMPARE(plainText(evaluateExpression(parseExpression(expression), ctx)), result);
    }

    void malformedExpressionsAreRefused_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("open text") << "'abc";
        QTest::newRow("trailing plus") << "USE1+";
        QTest::newRow("no operator") << "USE1 USE2";
        QTest::newRow("other operator") << "USE1*2";
    }
    void malformedExpressionsAreRefused()
    {
        QFETCH(QString, expression);
        // Each malformed expression must be refused when parsed, before any evaluation.
        QVERIFY_THROWS_EXCEPTION(AppError, parseExpression(expression));
    }
};

// QTEST_MAIN supplies main() for the test class. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
