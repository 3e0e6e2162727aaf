/*
 * Checks the cashier's printouts: the A4 or continuous receipt, four A5 bill layouts, drug label
 * stickers, the prescription with Code 39 bars, and the OPD card. Most tests fill a layout from
 * rows seeded in a test database, call layOut(), and inspect the placed items by element name,
 * text, rectangle and font. One database and one seeded visit serve the whole run. A fresh
 * CashierLayouts and the desk-A workstation id are set before each test function, so label lists
 * land in desk-A's rows unless a test switches desks. Several tests fill the same layout twice to
 * prove that a later print drops what an earlier one left.
 */
#include "cashier/cashierprints.h"
#include "cashier/labelstore.h"
#include "cashier/layouts/cashierlayouts.h"
#include "cashier/printrules.h"
#include "cashierseed.h"
#include "common/error.h"
#include "common/fieldcheck.h"
#include "platform/workstation.h"
#include "report/fonts.h"
#include "report/output.h"
#include "report/units.h"
#include "support/barcodedecode.h"
#include "support/layoutcheck.h"
#include "support/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using namespace cashier;
using session::PracticeProfile;
using report::Paper;
using report::PlacedItem;
using report::ReportPages;

namespace {

// A fixed print date, so date texts compare exactly; the prints give its year in the Buddhist era,
// 2026 + 543 = 2569.
const QDate kToday(2026, 3, 5);

// Practice details shared by every print; the phone line of the A4 receipt and the A5 address
// block are expected to carry the tax number.
PracticeProfile profile()
{
    PracticeProfile p;
    p.thaiName = QStringLiteral("คลินิกหมอใจดี");
    p.englishName = QStringLiteral("Jaidee Clinic");
    p.address = QStringLiteral("12 ถนนสุขุมวิท กรุงเทพฯ");
    p.phone = QStringLiteral("02-123-4567");
    p.hours = QStringLiteral("08:00-20:00");
    p.taxNumber = QStringLiteral("0105555000111");
    return p;
}

// The window's amounts; `typed` is the discount box.
BillTexts amounts(const QString &typed = QStringLiteral("0"))
{
    // The amounts go in as the window's texts, not numbers, and the prints show these strings.
    // They agree with each other: total 770.00 = 120 + 150 + 300 + 200, net 700.00 = 770 − 70, and
    // change 300.00 = 1,000 − 700.
    BillTexts t;
    t.drugs = QStringLiteral("120.00");
    t.lab = QStringLiteral("150.00");
    t.other = QStringLiteral("300.00");
    t.fee = QStringLiteral("200.00");
    t.total = QStringLiteral("770.00");
    t.discount = QStringLiteral("70.00");
    t.typedDiscount = typed;
    t.net = QStringLiteral("700.00");
    t.cash = QStringLiteral("1,000.00");
    t.change = QStringLiteral("300.00");
    return t;
}

// Collects the text of every placed copy of an element across all pages, in the order itemsOf
// returns them; an element that was not placed gives an empty list.
QStringList textsOf(const ReportPages &pages, const QString &element)
{
    QStringList out;
    for (const PlacedItem *i : pages.itemsOf(element))
        out << i->text;
    return out;
}

// A missing element yields a sentinel text rather than an empty string, so a check that expects an
// empty text cannot pass just because nothing was printed.
QString textOf(const ReportPages &pages, const QString &element)
{
    const PlacedItem *i = pages.firstOf(element);
    return i ? i->text : QStringLiteral("<not printed>");
}

// A solid-colour image of the given size, used both as the logo file and as the practice logo;
// only its dimensions matter to the fitting checks.
QImage picture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    return img;
}

// Left of an item from the band's left edge.
double leftIn(const ReportPages &pages, const QString &element, double marginMm)
{
    // Subtracts the page margin, converted from millimetres to layout pixels, so the result is
    // measured from the band's left edge; an element that was not placed gives -1 so position
    // checks fail.
    const PlacedItem *i = pages.firstOf(element);
    return i ? i->rect.x() - report::mmToPx(marginMm) : -1;
}

} // namespace

// The cashier's printouts filled from a visit and laid out by the report
// engine: what each places, where, and the rows they read.
class TestCashierPrints : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Replaced in init, so every test function and data row starts with untouched layouts.
    std::unique_ptr<CashierLayouts> layouts;
    // Holds the logo file and the sticker options file for the whole run.
    QTemporaryDir dir;
    // The visit seeded in initTestCase with four lines; most tests print from it.
    qint64 visit = 0;

    db::Connection &conn() { return tdb->conn(); }
    // Written once as a JPEG in initTestCase, so this path exists in every later test.
    QString logoFile() { return dir.filePath(QStringLiteral("ComLogo.jpeg")); }
    // Code, title, first name and last name as the window passes them; they match the patient
    // seeded for the shared visit.
    BillPatient patient() { return {"HN-0007", QStringLiteral("นาย"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี")}; }

    // The looks of a printout, written on request (CASHIER_PRINTS_PDF=folder).
    void keepPdf(report::Report &r, const QString &name)
    {
        // Nothing is written unless the environment variable names a folder; the file name is the
        // given name plus ".pdf".
        const QString folder = qEnvironmentVariable("CASHIER_PRINTS_PDF");
        if (!folder.isEmpty())
            r.writePdf(folder + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    }

    // Fills aForm312 with the itemising choices, paper, amounts and logo tick, then lays it out.
    // Every call reuses the same layout object, so a second call in one test sees whatever the
    // first fill left behind.
    ReportPages receipt(bool drugs, bool lab, bool other, std::optional<Paper> paper = Paper::Continuous,
                        const BillTexts &t = amounts(), bool logo = true)
    {
        // Only the three itemising flags and the logo tick are set; everything else keeps its
        // default.
        ReceiptA4Options o;
        o.drugs = drugs;
        o.lab = lab;
        o.other = other;
        o.showLogo = logo;
        fillReceiptA4(layouts->aForm312, conn(), profile(), paper, patient(), visit, t, o, logoFile(), kToday);
        return layouts->aForm312.layOut();
    }

private slots:
    // Seeds the shared patient and visit and creates the temporary folder; the checks that follow
    // depend on the exact rows added here.
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        QVERIFY(dir.isValid());
        seed::patient(conn(), "HN-0007", QStringLiteral("สมชาย"), QStringLiteral("ใจดี"));
        visit = seed::visit(conn(), "HN-0007", QStringLiteral("นพ.ปรีชา"), 1, 200);
        // Key order: a drug, a lab test, another drug, a procedure.
        seed::line(conn(), visit, 1, 2, 30, 0, QStringLiteral("พาราเซตามอล 500 มก."), QStringLiteral("ครั้งละ 1 เม็ด"));
        // The drug lines are 2 × 30 and 3 × 20, which gives the 120.00 drug total; the lab line is
        // 150 and the procedure is 300.
        seed::line(conn(), visit, 0, 1, 150, 0, QStringLiteral("CBC"));
        seed::line(conn(), visit, 1, 3, 20, 0, QStringLiteral("ยาแก้ไอ"));
        seed::line(conn(), visit, 2, 1, 300, 0, QStringLiteral("ทำแผล"));
        // The logo file must exist before any receipt asks for the right-hand picture.
        QVERIFY(picture(200, 100).save(logoFile(), "JPEG"));
    }
    void init()
    {
        // Runs before each test function and each data row: new layouts, and workstation desk-A
        // for the label lists.
        layouts = std::make_unique<CashierLayouts>();
        setWorkstationId(QStringLiteral("desk-A"));
    }
    // Clears the workstation id set by init and by the two-desk test.
    void cleanupTestCase() { setWorkstationId(QString()); }

    // ---- A4 receipt

    void itemising_data()
    {
        // Each row says which groups are itemised. Every group that is not itemised prints one
        // summary line (L16..L18) with its total (L19, L20, L26). For example, the "drugs" row
        // leaves lab and procedures as summaries reading 150.00 and 300.00, and it prints only the
        // two drug lines as items.
        QTest::addColumn<bool>("drugs");
        QTest::addColumn<bool>("lab");
        QTest::addColumn<bool>("other");
        QTest::addColumn<QStringList>("summary");    // L16..L18 as printed
        QTest::addColumn<QStringList>("totals");     // L19, L20, L26 as printed
        QTest::addColumn<QStringList>("items");      // item lines, key order
        const QString d = QStringLiteral("ค่ายา (MEDICINES)"), l = QStringLiteral("ค่าแล็บเทคนิค (LABORATORY)"),
                      o = QStringLiteral("ค่าหัตถการและอื่นๆ");
        const QString para = QStringLiteral("พาราเซตามอล 500 มก."), cbc = QStringLiteral("CBC"),
                      cough = QStringLiteral("ยาแก้ไอ"), wound = QStringLiteral("ทำแผล");
        // With all three groups itemised there are no summary lines, and all four lines print in
        // key order.
        QTest::newRow("all three") << true << true << true << QStringList{} << QStringList{}
                                   << QStringList{para, cbc, cough, wound};
        QTest::newRow("drugs") << true << false << false << QStringList{l, o} << QStringList{"150.00", "300.00"}
                               << QStringList{para, cough};
        QTest::newRow("lab") << false << true << false << QStringList{d, o} << QStringList{"120.00", "300.00"}
                             << QStringList{cbc};
        QTest::newRow("procedures") << false << false << true << QStringList{d, l}
                                    << QStringList{"120.00", "150.00"} << QStringList{wound};
        QTest::newRow("drugs and lab") << true << true << false << QStringList{o} << QStringList{"300.00"}
                                       << QStringList{para, cbc, cough};
        QTest::newRow("drugs and procedures") << true << false << true << QStringList{l} << QStringList{"150.00"}
                                              << QStringList{para, cough, wound};
        QTest::newRow("lab and procedures") << false << true << true << QStringList{d} << QStringList{"120.00"}
                                            << QStringList{cbc, wound};
        // With nothing itemised all three summaries print with 120.00, 150.00 and 300.00, and
        // there are no item lines.
        QTest::newRow("none") << false << false << false << QStringList{d, l, o}
                              << QStringList{"120.00", "150.00", "300.00"} << QStringList{};
    }
    void itemising()
    {
        QFETCH(bool, drugs);
        QFETCH(bool, lab);
        QFETCH(bool, other);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, items);
        // An earlier print with every summary line, so that what a shorter
        // title band hides has a text it must not show.
        receipt(false, false, false);
        const ReportPages pages = receipt(drugs, lab, other);
        QStringList printedSummary, printedTotals;
        // Copies are collected element by element, so their order must match the expected lists
        // exactly.
        for (const char *e : {"L16", "L17", "L18"})
            printedSummary << textsOf(pages, QLatin1String(e));
        for (const char *e : {"L19", "L20", "L26"})
            printedTotals << textsOf(pages, QLatin1String(e));
        QCOMPARE(printedSummary, summary);
        QCOMPARE(printedTotals, totals);
        QCOMPARE(textsOf(pages, "L22"), items);
        // Each item line has one amount beside it.
        QCOMPARE(pages.itemsOf("L23").size(), size_t(items.size()));
        // Header, patient and amounts print whatever is itemised.
        QCOMPARE(textOf(pages, "L14"), QStringLiteral("รหัส   HN-0007        ชื่อ   นายสมชาย   ใจดี"));
        QCOMPARE(textOf(pages, "LTotalNet"), QStringLiteral("700.00"));
        QCOMPARE(pages.pageCount, 1);
    }

    // Checks the receipt's date, phone line, an item amount and the rule under the practice name.
    void receiptHeader()
    {
        const ReportPages pages = receipt(true, false, false);
        // Thai month name and Buddhist-era year of the fixed date.
        QCOMPARE(textOf(pages, "LDate"), QStringLiteral("วันที่  5 มีนาคม 2569"));
        QCOMPARE(textOf(pages, "La04"),
                 QStringLiteral("02-123-4567 หมายเลขประจำตัวผู้เสียภาษี 0105555000111"));
        // The first drug line's amount, 2 × 30 = 60.00.
        QCOMPARE(textOf(pages, "L23"), QStringLiteral("60.00"));
        // The rule under the Thai name is as wide as the name.
        const PlacedItem *name = pages.firstOf("La01"), *rule = pages.firstOf("Sh01");
        QVERIFY(name && rule);
        QCOMPARE(rule->rect.width(), name->rect.width());
        // A second print keeps one tax number on the phone line.
        QCOMPARE(textOf(receipt(true, false, false), "La04"), textOf(pages, "La04"));
    }

    // The A4 receipt and the A5 layouts print total, discount and net as the
    // window gives them (the booked ones, printedTotals), whatever was typed.
    void totalsPrintedAsBooked()
    {
        // The typed discount of 12.5 does not match the booked amounts; the prints must show
        // 445.50, 415.50 and 30.00 regardless.
        BillTexts t = amounts(QStringLiteral("12.5"));
        t.total = QStringLiteral("445.50");
        t.discount = QStringLiteral("415.50");
        t.net = QStringLiteral("30.00");
        // BillA5Form_3 is the landscape receipt, the third entry in the list used by a5Layouts.
        fillBillA5(layouts->BillA5Form_3, conn(), profile(), visit, t, logoFile(), kToday);
        const ReportPages a5 = layouts->BillA5Form_3.layOut();
        const ReportPages a4 = receipt(false, false, false, Paper::A4, t);
        const QStringList printed{"445.50", "415.50", "30.00"};
        // price5 to price7 are the total, discount and net places, the fifth to seventh of the
        // nine A5 amounts.
        QCOMPARE((QStringList{textOf(a5, "price5"), textOf(a5, "price6"), textOf(a5, "price7")}), printed);
        QCOMPARE((QStringList{textOf(a4, "LTotal"), textOf(a4, "LDiscount"), textOf(a4, "LTotalNet")}), printed);
    }

    // A discount box that does not parse as a number must raise ConversionError in both the A4 and
    // the A5 fill.
    void discountThatIsNoNumberStopsThePrint()
    {
        // A normal print first, so the failing fill runs on a layout that already holds a receipt.
        receipt(false, false, false);
        QVERIFY_THROWS_EXCEPTION(ConversionError, receipt(false, false, false, Paper::A4, amounts("1.2.3")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, fillBillA5(layouts->BillA5Form, conn(), profile(), visit,
                                                             amounts("1.2.3"), logoFile(), kToday));
    }

    // On A4 the receipt's elements sit 41 px further left than on continuous paper, and the
    // prescription's sit 38 px further left (76 → 38, 531 → 493).
    void paperPositions()
    {
        // Continuous, then A4 41 px left, then neither option: as last printed.
        const ReportPages cont = receipt(true, false, false, Paper::Continuous);
        // Continuous sheets are 229 × 278 mm; A4 is 210 × 297 mm.
        QCOMPARE(cont.pageSizeMm, QSizeF(229, 278));
        // The margin here is the receipt's 2 mm; the prescription checks use 10 mm.
        QCOMPARE(leftIn(cont, "L14", 2), 108.0);
        QCOMPARE(leftIn(cont, "L19", 2), 668.0 - 0);
        QCOMPARE(leftIn(cont, "L22", 2), 108.0);
        const ReportPages a4 = receipt(true, false, false, Paper::A4);
        QCOMPARE(a4.pageSizeMm, QSizeF(210, 297));
        // Each of these elements moves by the same 41 px between the two papers.
        for (const char *e : {"L14", "L22", "QRLabel2", "QRLabel1", "LDate", "Ho1", "LChange"})
            QCOMPARE(leftIn(a4, QLatin1String(e), 2), leftIn(cont, QLatin1String(e), 2) - 41);
        // The right-hand picture stays where its width puts it on both papers.
        QCOMPARE(leftIn(a4, "imComLogo", 2), 649.0);
        QCOMPARE(leftIn(cont, "imComLogo", 2), 649.0);
        // No paper choice after an A4 print keeps the A4 sheet and positions: L14 at 67 = 108 −
        // 41.
        const ReportPages neither = receipt(true, false, false, std::nullopt);
        QCOMPARE(neither.pageSizeMm, QSizeF(210, 297));
        QCOMPARE(leftIn(neither, "L14", 2), 67.0);

        // The prescription: 38 px.
        TaForm313 &p = layouts->aForm313;
        // fillPrescription returns how many drug rows it found; the shared visit has two.
        QVERIFY(fillPrescription(p, conn(), profile(), Paper::Continuous, visit, kToday) > 0);
        const ReportPages pc = p.layOut();
        QCOMPARE(leftIn(pc, "QRLabel1", 10), 76.0);
        QCOMPARE(leftIn(pc, "QRShape1", 10), 76.0);
        QCOMPARE(leftIn(pc, "LaDate", 10), 531.0);
        QVERIFY(fillPrescription(p, conn(), profile(), Paper::A4, visit, kToday) > 0);
        const ReportPages pa = p.layOut();
        QCOMPARE(leftIn(pa, "QRLabel1", 10), 38.0);
        QCOMPARE(leftIn(pa, "QRShape1", 10), 38.0);
        QCOMPARE(leftIn(pa, "LaDate", 10), 493.0);
        // QRDBText1 sits at 230 on continuous paper, so on A4 it is at 192.
        QCOMPARE(leftIn(pa, "QRDBText1", 10), 230.0 - 38);
        QVERIFY(fillPrescription(p, conn(), profile(), std::nullopt, visit, kToday) > 0);
        // No paper choice after A4 keeps the A4 offset.
        QCOMPARE(leftIn(p.layOut(), "QRLabel1", 10), 38.0);
    }

    // Covers the right-hand picture from the logo file and the practice logo on the left.
    void rightHandPicture()
    {
        // Ticked with the file: printed 101 x 101 at 649.
        const ReportPages on = receipt(false, false, false);
        const PlacedItem *logo = on.firstOf("imComLogo");
        QVERIFY(logo);
        // With the box ticked and the file present, the picture is placed at 101 × 101.
        QCOMPARE(logo->rect.size(), QSizeF(101, 101));
        // Unticked: not printed although the file is there.
        QVERIFY(QFile::exists(logoFile()));
        // Unticked, nothing is placed even though the file exists.
        QVERIFY(!receipt(false, false, false, Paper::A4, amounts(), false).firstOf("imComLogo"));
        // No file on a fresh layout: nothing to print, and no failure.
        layouts = std::make_unique<CashierLayouts>();
        ReceiptA4Options o;
        // Default options and a path with no file behind it; the fill must not throw.
        fillReceiptA4(layouts->aForm312, conn(), profile(), Paper::A4, patient(), visit, amounts(), o,
                      dir.filePath("missing.jpeg"), kToday);
        QVERIFY(!layouts->aForm312.layOut().firstOf("imComLogo"));
        // The practice logo prints stretched into its box.
        PracticeProfile p = profile();
        p.logo = picture(300, 100);
        fillReceiptA4(layouts->aForm312, conn(), p, Paper::A4, patient(), visit, amounts(), o, logoFile(), kToday);
        keepPdf(layouts->aForm312, "receipt-a4");
        const ReportPages withLogo = layouts->aForm312.layOut();
        const PlacedItem *left = withLogo.firstOf("QRImage1");
        QVERIFY(left);
        // A 300 × 100 logo fills the 76 × 49 box, although 3:1 and 76:49 differ, so its aspect
        // ratio is not kept.
        QCOMPARE(left->rect.size(), QSizeF(76, 49));
    }

    // A visit with no lines, printed with all three groups itemised.
    void visitWithoutLines()
    {
        seed::patient(conn(), "HN-0008", QStringLiteral("สมหญิง"), QStringLiteral("ดีใจ"));
        const qint64 empty = seed::visit(conn(), "HN-0008", QStringLiteral("นพ.ปรีชา"), 1, 100);
        ReceiptA4Options o;
        o.drugs = o.lab = o.other = true;
        fillReceiptA4(layouts->aForm312, conn(), profile(), Paper::A4, patient(), empty, amounts(), o, logoFile(),
                      kToday);
        const ReportPages pages = layouts->aForm312.layOut();
        // Itemising an empty visit still gives one page with no item lines; the amounts come from
        // the window's texts.
        QCOMPARE(pages.pageCount, 1);
        QVERIFY(pages.itemsOf("L22").empty());
        QCOMPARE(textOf(pages, "LChange"), QStringLiteral("300.00"));
        QCOMPARE(textOf(pages, "La01"), QStringLiteral("คลินิกหมอใจดี"));
    }

    // ---- A5

    void logoFit_data()
    {
        // fittedBox scales the picture so its longer side equals the box side and keeps its aspect
        // ratio, truncating the other side: 300 × 200 in 168 gives 168 × 112, and 70 × 100 in 108
        // gives 70 × 108 / 100 = 75.6, cut to 75. Smaller pictures are scaled up (50 → 108). An
        // invalid size gives no result.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("box");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("wider") << QSize(200, 100) << 108 << QSize(108, 54);
        QTest::newRow("taller") << QSize(100, 300) << 108 << QSize(36, 108);
        QTest::newRow("square") << QSize(50, 50) << 108 << QSize(108, 108);
        QTest::newRow("cut towards zero") << QSize(300, 200) << 168 << QSize(168, 112);
        QTest::newRow("cut towards zero, tall") << QSize(70, 100) << 108 << QSize(75, 108);
        QTest::newRow("no picture") << QSize() << 108 << QSize();
    }
    void logoFit()
    {
        QFETCH(QSize, picture);
        QFETCH(int, box);
        QFETCH(QSize, fitted);
        const std::optional<QSize> got = fittedBox(picture, box);
        QCOMPARE(got.value_or(QSize()), fitted);

        // The practice logo on the portrait receipt; with no logo the box
        // keeps the size an earlier print gave it.
        TBillA5Form &r = layouts->BillA5Form;
        PracticeProfile p = profile();
        p.logo = ::picture(200, 100);
        fillBillA5(r, conn(), p, visit, amounts(), logoFile(), kToday);
        // The row's QSize is named picture, so the helper has to be called as ::picture.
        p.logo = picture.isValid() ? ::picture(picture.width(), picture.height()) : QImage();
        fillBillA5(r, conn(), p, visit, amounts(), logoFile(), kToday);
        // Only rows with a 108 box and a picture expect their fitted width here; the 168 row and
        // the no-picture row expect the 108 left by the first fill.
        QCOMPARE(r.imKavrinLogo->width(), double(box == 108 && picture.isValid() ? fitted.width() : 108));
        const ReportPages pages = r.layOut();
        // The logo is placed only when the row gives a picture.
        QCOMPARE(pages.firstOf("imKavrinLogo") != nullptr, picture.isValid());
    }

    void a5Layouts_data()
    {
        // which indexes the four A5 layouts; sheet is portrait 148 × 210 or landscape 210 × 148
        // mm; pictures says whether both logos print (receipts do, statements do not); priceRight
        // is where the amounts end, measured from the band's left edge.
        QTest::addColumn<int>("which");
        QTest::addColumn<QSizeF>("sheet");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<double>("priceRight");
        QTest::newRow("receipt portrait") << 0 << QSizeF(148, 210) << true << 488.0;
        QTest::newRow("statement portrait") << 1 << QSizeF(148, 210) << false << 488.0;
        QTest::newRow("receipt landscape") << 2 << QSizeF(210, 148) << true << 724.0;
        QTest::newRow("statement landscape") << 3 << QSizeF(210, 148) << false << 724.0;
    }
    void a5Layouts()
    {
        QFETCH(int, which);
        QFETCH(QSizeF, sheet);
        QFETCH(bool, pictures);
        QFETCH(double, priceRight);
        // Index order matches the data rows: two portrait layouts, then two landscape ones.
        BillA5Layout *forms[] = {&layouts->BillA5Form, &layouts->BillA5Form_2, &layouts->BillA5Form_3,
                                 &layouts->BillA5Form_4};
        BillA5Layout &r = *forms[which];
        PracticeProfile p = profile();
        p.logo = picture(100, 100);
        // A typed discount of "10" is given, but the booked 70.00 is still expected.
        fillBillA5(r, conn(), p, visit, amounts("10"), logoFile(), kToday);
        keepPdf(r, QStringLiteral("a5-%1").arg(which));
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageCount, 1);
        QCOMPARE(pages.pageSizeMm, sheet);
        QCOMPARE(textOf(pages, "lbCusName"), QStringLiteral("นายสมชาย ใจดี"));
        QCOMPARE(textOf(pages, "lbDate"), QStringLiteral("วันที่ 5 เดือน มีนาคม พ.ศ.2569"));
        // Address, phone and tax number print as one block separated by newlines.
        QCOMPARE(textsOf(pages, "rmmAddress"),
                 QStringList{"12 ถนนสุขุมวิท กรุงเทพฯ\n02-123-4567\nหมายเลขผู้เสียภาษี 0105555000111"});
        const QStringList expected = {"120.00", "150.00", "300.00", "200.00", "770.00", "70.00",
                                      "700.00", "1,000.00", "300.00"};
        // The nine amounts in order: drugs, lab, other, fee, total, discount, net, cash and
        // change. Each must end at priceRight once the 5 mm margin is taken off.
        for (int i = 0; i < 9; ++i) {
            const PlacedItem *price = pages.firstOf(QStringLiteral("price%1").arg(i + 1));
            QVERIFY(price);
            QCOMPARE(price->text, expected.at(i));
            QCOMPARE(price->rect.right() - report::mmToPx(5), priceRight);
        }
        QCOMPARE(pages.firstOf("imKavrinLogo") != nullptr, pictures);
        QCOMPARE(pages.firstOf("imCompanyLogo") != nullptr, pictures);
        if (pictures) {
            // 200 x 100 in 168: 168 x 84, flush with the band's right edge.
            const PlacedItem *com = pages.firstOf("imCompanyLogo");
            // The 200 × 100 logo file, fitted to 168, is 168 × 84.
            QCOMPARE(com->rect.size(), QSizeF(168, 84));
            QCOMPARE(com->rect.right() - report::mmToPx(5), r.bandWidth());
        } else {
            // The statement's header stands at the right.
            const PlacedItem *name = pages.firstOf("lbKavrinThaiName");
            // With no pictures, the Thai name ends at 754 in landscape and at 518 in portrait.
            QCOMPARE(name->rect.right() - report::mmToPx(5), r.isLandscape() ? 754.0 : 518.0);
        }
        // Everything lies on the page.
        const double bottom = report::mmToPx(sheet.height() - 5);
        for (const PlacedItem &i : pages.items)
            QVERIFY2(i.rect.bottom() <= bottom + 0.5, qPrintable(i.element));
    }

    void a5NameOfTheVisit()
    {
        // The name comes from the visit's rows, not from a patient passed in.
        TBillA5Form &r = layouts->BillA5Form;
        fillBillA5(r, conn(), profile(), visit, amounts(), logoFile(), kToday);
        QCOMPARE(textOf(r.layOut(), "lbCusName"), QStringLiteral("นายสมชาย ใจดี"));
        // A visit that is not there: no name rather than the last patient's.
        fillBillA5(r, conn(), profile(), visit + 1000, amounts(), logoFile(), kToday);
        // After a fill that did find a name, a missing visit must clear it.
        QCOMPARE(textOf(r.layOut(), "lbCusName"), QString());
        fillBillA5(r, conn(), profile(), std::nullopt, amounts(), logoFile(), kToday);
        QCOMPARE(textOf(r.layOut(), "lbCusName"), QString());
        // A visit whose patient row is gone: a single blank.
        const qint64 orphan = seed::visit(conn(), "HN-GONE", QStringLiteral("นพ.ปรีชา"), 1, 0);
        fillBillA5(r, conn(), profile(), orphan, amounts(), logoFile(), kToday);
        QCOMPARE(textOf(r.layOut(), "lbCusName"), QStringLiteral(" "));
    }

    // Long names print whole at the report's size: the patient's name and
    // the practice's names wrap onto a second line, what lies below moves
    // down, nothing overprints and everything stays on the page.
    void a5LongNamesWrap_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("receipt portrait") << 0;
        QTest::newRow("statement portrait") << 1;
        QTest::newRow("receipt landscape") << 2;
        QTest::newRow("statement landscape") << 3;
    }
    void a5LongNamesWrap()
    {
        QFETCH(int, which);
        // QString sizes count UTF-16 units, so each Thai letter, vowel and tone mark counts once;
        // the checks pin the names' lengths.
        const QString first = QStringLiteral("ปริญญาภรณ์ศรีสุวรรณวงศ์ษา"), last = QStringLiteral("เจริญรุ่งเรืองศักดิ์สิทธิ์กุล");
        QCOMPARE(first.size(), 25);
        QCOMPARE(last.size(), 29);
        // One code per data row, since all rows write to the same database.
        const QString hn = QStringLiteral("HN-009%1").arg(which);
        seed::patient(conn(), hn, first, last, 30, QStringLiteral("นางสาว"));
        const qint64 v = seed::visit(conn(), hn, QStringLiteral("นพ.ปรีชา"), 1, 200);
        PracticeProfile p = profile();
        p.thaiName = QStringLiteral("คลินิกเวชกรรมนายแพทย์สมชาย ใจดี สาขาบางนา-ตราด");
        p.englishName = QStringLiteral("Dr. Somchai Jaidee Medical Clinic, Bangna-Trad");
        p.logo = picture(100, 100);
        BillA5Layout *forms[] = {&layouts->BillA5Form, &layouts->BillA5Form_2, &layouts->BillA5Form_3,
                                 &layouts->BillA5Form_4};
        BillA5Layout &r = *forms[which];
        fillBillA5(r, conn(), p, v, amounts(), logoFile(), kToday);
        keepPdf(r, QStringLiteral("a5-long-names-%1").arg(which));
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageCount, 1);
        // The report's own font is the lower bound: long names must wrap, not shrink.
        const QFont full = report::printFont(r.font());
        // Wrapping may add or drop spaces and line breaks, so both are removed before comparing.
        const auto blanksOut = [](QString t) { return t.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')); };
        // The name is expected as title and first name run together, then a space and the last
        // name.
        const QStringList names{QStringLiteral("นางสาว") + first + QLatin1Char(' ') + last, p.thaiName, p.englishName};
        const char *elements[] = {"lbCusName", "lbKavrinThaiName", "lbKavrinEngName"};
        for (int i = 0; i < 3; ++i) {
            const PlacedItem *name = pages.firstOf(QLatin1String(elements[i]));
            QVERIFY2(name, elements[i]);
            QVERIFY2(name->font.pointSizeF() >= full.pointSizeF() - 0.01, elements[i]);
            QCOMPARE(blanksOut(name->text), blanksOut(names.at(i)));
        }
        // The long patient name must take no more than two lines.
        QVERIFY(pages.firstOf("lbCusName")->lines.size() <= 2);
        // layoutcheck::check lists every overlap or overflow it finds; the list is joined into the
        // failure message.
        const QStringList problems = layoutcheck::check(pages);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The amounts keep their order under the name.
        const PlacedItem *heading = pages.firstOf("QRLabel8"), *name = pages.firstOf("lbCusName");
        QVERIFY(heading && name);
        // The amounts' heading must start no higher than the wrapped name's bottom edge.
        QVERIFY(heading->rect.top() >= name->rect.bottom());
    }

    // ---- Drug labels

    void labelList()
    {
        // fill builds this desk's list from the visit's drug lines only, two of the four, and
        // returns how many it added; both rows start with the print mark.
        QCOMPARE(labels::fill(conn(), visit), 2);
        const QList<labels::LabelRow> rows = labels::list(conn());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).name, QStringLiteral("พาราเซตามอล 500 มก."));
        QCOMPARE(rows.at(0).quantity, 2);
        // The first use line comes from the seeded line's usage text.
        QCOMPARE(rows.at(0).uses[0], QStringLiteral("ครั้งละ 1 เม็ด"));
        QCOMPARE(rows.at(1).name, QStringLiteral("ยาแก้ไอ"));
        for (const auto &r : rows)
            QCOMPARE(r.mark, kPrintMark);

        // Toggle twice brings the mark back; another mark becomes "พิมพ์".
        labels::toggle(conn(), rows.at(1).id);
        QCOMPARE(labels::list(conn()).at(1).mark, kNoPrintMark);
        QCOMPARE(labels::marked(conn()).size(), 1);
        labels::toggle(conn(), rows.at(1).id);
        QCOMPARE(labels::list(conn()).at(1).mark, kPrintMark);
        // A PRINT value other than the two marks is set directly in the table, and a toggle still
        // gives the print mark; NULL behaves the same.
        conn().exec("update temp_label set PRINT = 'x' where ID = :id", {{":id", rows.at(1).id}});
        labels::toggle(conn(), rows.at(1).id);
        QCOMPARE(labels::list(conn()).at(1).mark, kPrintMark);
        conn().exec("update temp_label set PRINT = NULL where ID = :id", {{":id", rows.at(1).id}});
        labels::toggle(conn(), rows.at(1).id);
        QCOMPARE(labels::list(conn()).at(1).mark, kPrintMark);

        // A save writes the texts as typed, a quote and Thai included.
        const std::array<QString, 4> uses{QStringLiteral("ครั้งละ 2 ช้อนชา"), QStringLiteral("วันละ 3 ครั้ง"),
                                          QStringLiteral("หลังอาหาร"), QStringLiteral("5 o'clock")};
        labels::save(conn(), rows.at(1), QStringLiteral("ยาแก้ไอ 'น้ำดำ'"), uses);
        const labels::LabelRow saved = labels::list(conn()).at(1);
        QCOMPARE(saved.name, QStringLiteral("ยาแก้ไอ 'น้ำดำ'"));
        QCOMPARE(saved.uses, uses);
        // A save leaves the quantity unchanged.
        QCOMPARE(saved.quantity, 3);
        // Text the columns cannot hold is refused and nothing is written.
        QVERIFY_THROWS_EXCEPTION(FieldRefused, labels::save(conn(), saved, QStringLiteral("ยา 漢"), uses));
        QVERIFY_THROWS_EXCEPTION(FieldRefused,
                                 labels::save(conn(), saved, saved.name, {QString(51, 'x'), {}, {}, {}}));
        // The refused saves did not change the stored row.
        QCOMPARE(labels::list(conn()).at(1).name, saved.name);
    }

    void labelsOfTwoWorkstations()
    {
        // A second connection stands for another desk. The workstation id set just before each
        // call decides whose rows the call reads or changes.
        db::Connection &a = conn();
        std::unique_ptr<db::Connection> b = tdb->newConnection();
        seed::patient(a, "HN-0100", QStringLiteral("ก"), QStringLiteral("ข"));
        const qint64 other = seed::visit(a, "HN-0100", QStringLiteral("นพ.ปรีชา"), 1, 0);
        // The other visit has a single drug line.
        seed::line(a, other, 1, 20, 5, 0, QStringLiteral("ยา B"));

        setWorkstationId("desk-A");
        QCOMPARE(labels::fill(a, visit), 2);
        setWorkstationId("desk-B");
        QCOMPARE(labels::fill(*b, other), 1);
        // Each desk sees, toggles, prints and clears only its own list.
        QCOMPARE(labels::list(*b).size(), 1);
        // B unmarks its only row.
        labels::toggle(*b, labels::list(*b).at(0).id);
        setWorkstationId("desk-A");
        QCOMPARE(labels::list(a).size(), 2);
        // A's two rows are still marked, so B's toggle reached only B's row.
        QCOMPARE(labels::marked(a).size(), 2);
        labels::toggle(a, labels::list(a).at(0).id);   // not B's row
        // cancel clears A's list, while B's row is still there and still unmarked.
        labels::cancel(a);
        QCOMPARE(labels::list(a).size(), 0);
        setWorkstationId("desk-B");
        QCOMPARE(labels::list(*b).size(), 1);
        QCOMPARE(labels::list(*b).at(0).mark, kNoPrintMark);
        // A visit without drug lines empties the list.
        const qint64 noDrugs = seed::visit(a, "HN-0100", QStringLiteral("นพ.ปรีชา"), 1, 0);
        // A visit with no drug lines gives 0 and leaves B's list empty.
        QCOMPARE(labels::fill(*b, noDrugs), 0);
        QCOMPARE(labels::list(*b).size(), 0);
    }

    void labelsPrinted_data()
    {
        // font 0, 1 and 2 choose 12, 13 and 14 pt; practice shows the practice name and its frame;
        // drugName shows the drug name line.
        QTest::addColumn<int>("font");
        QTest::addColumn<bool>("practice");
        QTest::addColumn<bool>("drugName");
        QTest::newRow("standard, both") << 0 << true << true;
        QTest::newRow("13, no practice") << 1 << false << true;
        QTest::newRow("14, no drug name") << 2 << true << false;
    }
    void labelsPrinted()
    {
        QFETCH(int, font);
        QFETCH(bool, practice);
        QFETCH(bool, drugName);
        TaForm322 &r = layouts->aForm322;
        // Both drug rows are marked after fill, so two stickers print, one per page.
        labels::fill(conn(), visit);
        fillLabelHeader(r, profile(), patient(), kToday);
        // Only the marked rows are passed in, together with the font choice and the two display
        // options.
        setLabelRows(r, labels::marked(conn()), font, {practice, drugName});
        keepPdf(r, QStringLiteral("labels-%1").arg(font));
        const ReportPages pages = r.layOut();
        // One 120 × 38 mm sticker per page.
        QCOMPARE(pages.pageSizeMm, QSizeF(120, 38));
        QCOMPARE(pages.pageCount, 2);
        QCOMPARE(textsOf(pages, "La8"), QStringList(2, QStringLiteral("ชื่อ  นายสมชาย   ใจดี")));
        // The day is not zero-padded, the month is, and the year is Buddhist-era.
        QCOMPARE(textsOf(pages, "La10"), QStringList(2, QStringLiteral("5/03/2569")));
        // The trailing spaces are part of the printed use text.
        QCOMPARE(textsOf(pages, "QRExpr1").value(0), QStringLiteral("ครั้งละ 1 เม็ด     "));
        QCOMPARE(pages.itemsOf("La1").size(), size_t(practice ? 2 : 0));
        QCOMPARE(pages.itemsOf("QRShape1").size(), size_t(practice ? 2 : 0));
        if (drugName)
            QCOMPARE(textsOf(pages, "QRDBText1"),
                     (QStringList{QStringLiteral("พาราเซตามอล 500 มก. (2 เม็ด)"), QStringLiteral("ยาแก้ไอ (3 เม็ด)")}));
        else
            QVERIFY(pages.itemsOf("QRDBText1").empty());
        // The band's size follows the choice; name and drug keep 12 pt.
        const double pt[] = {12, 13, 14};
        // The font size follows the chosen setting.
        QCOMPARE(pages.firstOf("La8")->font, report::printFont({QStringLiteral("AngsanaUPC"), pt[font]}));
        if (drugName)
            QCOMPARE(pages.firstOf("QRDBText1")->font, report::printFont({QStringLiteral("AngsanaUPC"), 12}));
        // Every label lies on its own sticker.
        for (const PlacedItem &i : pages.items)
            QVERIFY2(i.rect.bottom() <= report::mmToPx(38), qPrintable(i.element));
    }

    void labelNameText()
    {
        // The label name is the drug name followed by the quantity and unit in brackets.
        QCOMPARE(cashier::labelNameText(QStringLiteral("N"), 20, QStringLiteral("U")), QStringLiteral("N (20 U)"));
        // All unmarked: an empty page.
        TaForm322 &r = layouts->aForm322;
        // With no marked rows the report still lays out one page, with nothing on it.
        setLabelRows(r, {}, 0, {});
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageCount, 1);
        QVERIFY(pages.items.empty());
    }

    void stickerOptionsFile()
    {
        // The file name is written as the program spells it; the file is removed first so the read
        // starts with no file.
        const QString path = dir.filePath("StickerStlye.txt");
        QFile::remove(path);
        // Missing: both on, and written so.
        QCOMPARE(readStickerOptions(path), (StickerOptions{true, true}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One line per option, "1" or "0", each ending in CRLF.
        QCOMPARE(f.readAll(), QByteArray("1\r\n1\r\n"));
        f.close();
        writeStickerOptions(path, {false, true});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("0\r\n1\r\n"));
        f.close();
        QCOMPARE(readStickerOptions(path), (StickerOptions{false, true}));
        // Anything but "1" clears its box.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "1 " with a trailing space is not "1", so the first box is cleared as well as the
        // second.
        f.write("1 \r\nyes\r\n");
        f.close();
        QCOMPARE(readStickerOptions(path), (StickerOptions{false, false}));
    }

    // ---- Prescription

    void prescription()
    {
        // Three drug rows are inserted straight into sell, with an upper-case code, a lower-case
        // code and a Thai code; the lab and procedure lines must not appear.
        seed::patient(conn(), "HN-0200", QStringLiteral("ค"), QStringLiteral("ง"));
        const qint64 v = seed::visit(conn(), "HN-0200", QStringLiteral("นพ.ปรีชา"), 1, 0);
        for (const char *code : {"PARA500", "amox", "ยา01"})
            conn().exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT) values (:t, 1, :c, :n, 10, 'เม็ด')",
                        {{":t", v}, {":c", QString::fromUtf8(code)}, {":n", QStringLiteral("ยา ") + QString::fromUtf8(code)}});
        seed::line(conn(), v, 0, 1, 100, 0, QStringLiteral("CBC"));
        seed::line(conn(), v, 2, 1, 100, 0, QStringLiteral("ฉีดยา"));
        TaForm313 &r = layouts->aForm313;
        // The return value counts the drug rows only.
        QCOMPARE(fillPrescription(r, conn(), profile(), Paper::A4, v, kToday), 3);
        keepPdf(r, "prescription");
        const ReportPages pages = r.layOut();
        // QRExpr1 numbers the drug rows from 1.
        QCOMPARE(textsOf(pages, "QRExpr1"), (QStringList{"1", "2", "3"}));
        QCOMPARE(textsOf(pages, "QRDBText1"), (QStringList{"ยา PARA500", "ยา amox", "ยา ยา01"}));
        QCOMPARE(textsOf(pages, "QRDBText5"), (QStringList{"PARA500", "amox", "ยา01"}));
        // Bars only for the code Code 39 carries as it stands.
        QCOMPARE(textsOf(pages, "QRDBText3"), QStringList{"PARA500"});
        QCOMPARE(pages.itemsOf("QRLabel6").size(), size_t(1));
        QCOMPARE(textOf(pages, "LaDate"), QStringLiteral("5 มีนาคม 2569"));
        QCOMPARE(textOf(pages, "La3"), QStringLiteral("02-123-4567   เวลาทำการ 08:00-20:00"));
        // Laid out again (preview, then print): numbered from 1 again.
        QCOMPARE(textsOf(r.layOut(), "QRExpr1"), (QStringList{"1", "2", "3"}));

        // No drug lines: nothing to print.
        const qint64 none = seed::visit(conn(), "HN-0200", QStringLiteral("นพ.ปรีชา"), 1, 0);
        seed::line(conn(), none, 0, 1, 100, 0, QStringLiteral("CBC"));
        // A visit with only a lab line returns 0.
        QCOMPARE(fillPrescription(r, conn(), profile(), Paper::A4, none, kToday), 0);
    }

    void code39Codes_data()
    {
        // Code 39 covers digits, capital letters, space and - . $ / + %. The asterisk is its start
        // and stop character, so codes containing it are refused, and so are empty codes.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("bars");
        QTest::newRow("digits and capitals") << "AB-12.5" << true;
        QTest::newRow("specials") << "A $/+%" << true;
        QTest::newRow("lower case") << "ab1" << false;
        QTest::newRow("Thai") << "ยา1" << false;
        QTest::newRow("asterisk") << "A*B" << false;
        QTest::newRow("empty") << "" << false;
    }
    void code39Codes()
    {
        QFETCH(QString, code);
        QFETCH(bool, bars);
        QCOMPARE(code39Carries(code), bars);
    }

    // A reader reads every code that fits the code column off the printed
    // sheet, on both papers; a code too long for the column prints as text
    // alone, with no bars cut short or crossing the column's rules.
    void prescriptionCodesScan_data()
    {
        // The paper goes in as an int column and is turned back into Paper in the test. Each row
        // gets its own patient code, since the database is shared.
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("hn");
        QTest::newRow("A4") << int(Paper::A4) << "HN-0210";
        QTest::newRow("continuous") << int(Paper::Continuous) << "HN-0211";
    }
    void prescriptionCodesScan()
    {
        QFETCH(int, paper);
        QFETCH(QString, hn);
        seed::patient(conn(), hn, QStringLiteral("ค"), QStringLiteral("ง"));
        const qint64 v = seed::visit(conn(), hn, QStringLiteral("นพ.ปรีชา"), 1, 0);
        // All four codes use Code 39 characters, but only X333 and PARA500 fit the code column;
        // AMOX1000 and the 20 W's print as text only.
        const QStringList codes{"X333", "PARA500", "AMOX1000", QString(20, QLatin1Char('W'))};
        for (const QString &code : codes)
            conn().exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT) values (:t, 1, :c, :n, 10, 'เม็ด')",
                        {{":t", v}, {":c", code}, {":n", QStringLiteral("ยาพาราเซตามอล 500 มก.")}});
        TaForm313 &r = layouts->aForm313;
        QCOMPARE(fillPrescription(r, conn(), profile(), Paper(paper), v, kToday), 4);
        keepPdf(r, QStringLiteral("prescription-codes-%1").arg(QTest::currentDataTag()));
        const ReportPages pages = r.layOut();
        QCOMPARE(textsOf(pages, "QRDBText3"), (QStringList{"X333", "PARA500"}));
        // Every code prints whole as text; a long one goes on to a second line.
        QCOMPARE(textsOf(pages, "QRDBText5").join(QString()).remove(QLatin1Char('\n')), codes.join(QString()));
        // Scale from layout pixels to a 300 dpi render.
        const double dpi300 = 300 / report::kLayoutDpi;
        const QImage sheet = report::renderPage(pages, 0, dpi300);
        // Decoding the whole rendered sheet finds exactly the two barcoded codes.
        QCOMPARE(code39Texts(sheet), (QStringList{"X333", "PARA500"}));
        for (const PlacedItem *bars : pages.itemsOf("QRDBText3"))
            QCOMPARE(code39TextsInBox(sheet, bars->rect, dpi300), QStringList{bars->text});
    }

    // ---- OPD card

    void opdCard()
    {
        seed::patient(conn(), "HN-0300", QStringLiteral("มานี"), QStringLiteral("มีนา"), 30, QStringLiteral("นางสาว"));
        const qint64 v = seed::visit(conn(), "HN-0300", QStringLiteral("นพ.ปรีชา"), 1, 0);
        // The visit's date is set, the first note gets a line break, and the second note gets a
        // 40-character run and a 200-character run separated by a space.
        conn().exec("update treat set TREATDATE = '2026-03-04', TREATDETAIL = :a, TREATDETAIL2 = :d where TREATID = :t",
                    {{":t", v}, {":a", QStringLiteral("ไข้\nไอ")}, {":d", QString(40, QChar(0x0E01)) + " " + QString(200, QChar(0x0E02))}});
        const QString longName = QStringLiteral("ยาแก้อักเสบชนิดออกฤทธิ์นานพิเศษสำหรับผู้ใหญ่ 500 มิลลิกรัม");
        seed::line(conn(), v, 1, 10, 5, 0, longName);
        seed::line(conn(), v, 1, 20, 5, 0, QStringLiteral("พารา"));
        TaOPDCardForm &r = layouts->aOPDCardForm;
        // fillOpdCard returns true when the visit exists.
        QVERIFY(fillOpdCard(r, conn(), v));
        keepPdf(r, "opd");
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageSizeMm, QSizeF(210, 148));
        QCOMPARE(pages.pageCount, 1);
        QCOMPARE(textOf(pages, "HN"), QStringLiteral("HN-0300"));
        QCOMPARE(textOf(pages, "Name"), QStringLiteral("นางสาวมานี มีนา"));
        QCOMPARE(textOf(pages, "Doctor"), QStringLiteral("นพ.ปรีชา"));
        // The visit date prints as day/month/Buddhist year, 04/03/2569.
        QCOMPARE(textOf(pages, "TreatDate"), QStringLiteral("04/03/2569"));
        // The print date is today's, formatted by opdDateText, so the expected value is not fixed.
        QCOMPARE(textOf(pages, "qrPrintDate"), opdDateText(QDate::currentDate()));
        QCOMPARE(textOf(pages, "rmm1"), QStringLiteral("ไข้\nไอ"));
        // A long note wraps and is cut at its box.
        const PlacedItem *note = pages.firstOf("rmm3");
        QVERIFY(note->lines.size() > 1);
        // The wrapped note must fit a 65 px box, with 0.5 px for rounding.
        QVERIFY(note->lines.size() * note->lineHeight <= 65 + 0.5);
        // The drug boxes in step: the long name wraps onto a second line
        // inside its column, the quantity and unit blank beside it.
        const PlacedItem *names = pages.firstOf("rmmD");
        // Two lines hold the long name and the third holds the second drug; quantity and unit
        // leave a blank on the second line so the rows stay level.
        QCOMPARE(names->lines.size(), 3);
        QCOMPARE(QString(names->lines.at(0) + names->lines.at(1)).remove(QLatin1Char(' ')),
                 QString(longName).remove(QLatin1Char(' ')));
        for (const QString &line : names->lines)
            QVERIFY(r.rmmD->textWidth(line) <= 167);
        QCOMPARE(names->lines.at(2), QStringLiteral("พารา"));
        QCOMPARE(pages.firstOf("rmmV")->lines, (QStringList{"10", "", "20"}));
        QCOMPARE(pages.firstOf("rmmU")->lines, (QStringList{"เม็ด", "", "เม็ด"}));
        // No lab test, no procedure: empty boxes.
        QVERIFY(!pages.firstOf("rmmL") || pages.firstOf("rmmL")->text.isEmpty());
        QVERIFY(!pages.firstOf("rmmH") || pages.firstOf("rmmH")->text.isEmpty());

        // No patient row: a single blank. No visit: nothing filled.
        const qint64 orphan = seed::visit(conn(), "HN-NONE", QStringLiteral("นพ.ปรีชา"), 1, 0);
        // A visit whose patient row is missing still fills, and the name becomes a single blank.
        QVERIFY(fillOpdCard(r, conn(), orphan));
        QCOMPARE(textOf(r.layOut(), "Name"), QStringLiteral(" "));
        // The orphan visit has no lines, so the drug box is either not placed or empty.
        QVERIFY(r.layOut().itemsOf("rmmD").empty() || textOf(r.layOut(), "rmmD").isEmpty());
        // A missing visit returns false and leaves the earlier fill's patient code on the card.
        QVERIFY(!fillOpdCard(r, conn(), orphan + 1000));
        QCOMPARE(textOf(r.layOut(), "HN"), QStringLiteral("HN-NONE"));
    }

    void cutToWidth_data()
    {
        // One row where the text fits, one that cuts Thai text containing combining marks at 40
        // px, and one where not even a single character fits in 0.5 px.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::newRow("fits") << "abc" << 500.0;
        QTest::newRow("Thai clusters") << QStringLiteral("ที่นี่มีน้ำใส่ใจกันทุกคน") << 40.0;
        QTest::newRow("nothing fits") << "W" << 0.5;
    }
    void cutToWidth()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        const QFont f = report::printFont({QStringLiteral("MS Sans Serif"), 10});
        const QString cut = cashier::cutToWidth(text, f, width);
        // The cut is always a leading part of the text.
        QVERIFY(text.startsWith(cut));
        // The width is measured on the same layout device that the report lays out for.
        QVERIFY(QFontMetricsF(f, report::layoutDevice()).horizontalAdvance(cut) <= width);
        // Never ends inside a cluster: the next character starts one.
        if (cut.size() < text.size())
            QVERIFY(!text.at(cut.size()).isMark());
    }
};

// QTEST_MAIN creates the application object that font metrics, images and rendering need, then
// runs every private slot, with data rows for those that have a _data function.
QTEST_MAIN(TestCashierPrints)
#include "tst_cashierprints.moc"
