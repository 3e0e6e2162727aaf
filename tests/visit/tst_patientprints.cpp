/*
 * Tests the patient prints: the patient card, the exam card and the lab sheet from TaForm133,
 * TaForm122 and TaFormLab, plus their preview windows and printedPatientFrom. Each test fills a
 * layout, lays it out into ReportPages and checks placed items by element name, text and position
 * in millimetres or layout pixels; several also write a PDF through pdfPath. One TestDatabase is
 * made in initTestCase and shared by the tests, so the visits and lines seeded there serve the
 * exam card and the lab sheet. The barcode test renders the card and reads the Code 39 back at
 * printer resolutions.
 */
#include "common/columnwidths.h"
#include "db/query.h"
#include "platform/messages.h"
#include "visit/layouts/taform122.h"
#include "visit/layouts/taform133.h"
#include "visit/layouts/taformlab.h"
#include "visit/patientprints.h"
#include "report/output.h"
#include "report/preview.h"
#include "report/units.h"
#include "support/barcodedecode.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

const session::PracticeProfile kPractice{.thaiName = "คลินิกหมอสมศักดิ์",
                                         .address = "99/1 ถ.พหลโยธิน ต.ในเมือง อ.เมือง จ.ลำปาง 52000",
                                         .phone = "054-123456", .hours = "17.00-20.00 น."};
// Number, title, first name, last name and age, in that order; the number matches the patient the
// seeded visits belong to.
const PrintedPatient kPatient{"HN-0042", "นาง", "สมหญิง", "ใจดี", "42"};

// Returns the nth placed item of an element. A missing item stops the whole run with qFatal rather
// than reading past the list.
const PlacedItem &item(const ReportPages &pages, const QString &element, size_t nth = 0)
{
    const auto items = pages.itemsOf(element);
    if (items.size() <= nth)
        qFatal("no item %zu of %s", nth, qPrintable(element));
    return *items[nth];
}

// Inserts a visit with the patient number, visit date and symptoms, plus fixed values in DAY1 and
// DAY6, and returns its key.
qint64 addVisit(db::Connection &c, const QString &hn, const QString &date, const QString &symptoms = {})
{
    return c.exec("insert into treat (NUMBER, TREATDATE, TREATDETAIL, DAY1, DAY6) values (:n, :d, :s, '170', '120/80')",
                  {{":n", hn}, {":d", date}, {":s", symptoms}}).lastInsertId;
}

// Inserts one order line of the given type and quantity, with a fixed unit and lab detail for lab
// rows.
void addLine(db::Connection &c, qint64 treatId, int type, const QString &name, int qty,
             const QString &labDetail = {})
{
    c.exec("insert into sell (TREATID, TYPE, NAME, QUANTITY, UNIT, LABDETAIL) values (:t, :y, :n, :q, 'เม็ด', :l)",
           {{":t", treatId}, {":y", type}, {":n", name}, {":q", qty}, {":l", labDetail}});
}

// Where a look at the pages is wanted: TOLVARO_PRINT_DIR keeps the PDFs.
QString pdfPath(const QTemporaryDir &tmp, const QString &name)
{
    const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR");
    return (keep.isEmpty() ? tmp.path() : keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

} // namespace

class TestPatientPrints : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    // Key of the first seeded visit, the one whose two type-0 lines the lab sheet prints.
    qint64 labVisit = 0;
    QTemporaryDir tmp;

private slots:
    // Seeds the shared database once for all tests. The patient gets two visits on one day, one
    // earlier visit and one visit without lines. Another patient gets a line on that same day.
    void initTestCase()
    {
        tdb = new TestDatabase;
        db::Connection &c = tdb->conn();
        // Two visits on one date, one on another, one without order lines.
        const qint64 a = addVisit(c, "HN-0042", "2026-12-09", "ไข้ ไอ เจ็บคอ");
        const qint64 b = addVisit(c, "HN-0042", "2026-12-09", "มาซ้ำ");
        const qint64 e = addVisit(c, "HN-0042", "2026-11-01", "ปวดหัว");
        addVisit(c, "HN-0042", "2026-12-20", "ไม่มีรายการ");
        addLine(c, a, 1, "พาราเซตามอล 500 มก.", 20);
        addLine(c, a, 0, "ตรวจเลือด CBC", 1, "ปกติ ไม่พบความผิดปกติ");
        addLine(c, a, 0, "น้ำตาลในเลือด", 1, "95 mg/dL");
        addLine(c, b, 2, "ทำแผล", 1);
        addLine(c, e, 1, "ยาแก้ไอ", 1);
        // The other patient's line, which must not reach HN-0042's exam card.
        addLine(c, addVisit(c, "HN-0043", "2026-12-09"), 1, "ของคนอื่น", 9);
        labVisit = a;
    }
    void cleanupTestCase() { delete tdb; }

    void patientCard()
    {
        TaForm133 r;
        fillPatientCard(r, kPractice, kPatient);
        const ReportPages pages = r.layOut();
        // One card page of 120 × 38 mm; La3's right edge is checked within 0.1 mm.
        QCOMPARE(pages.pageCount, 1);
        QCOMPARE(pages.pageSizeMm, QSizeF(120, 38));
        QCOMPARE(item(pages, "La1").text, kPractice.thaiName);
        QCOMPARE(item(pages, "La3").text, kPractice.phone);
        QVERIFY(qAbs(item(pages, "La3").rectMm().right() - (10 + 76)) < 0.1);   // right edge at 76 mm
        // The name prints as title, one space, first name, three spaces, last name; the age is
        // followed by a unit word.
        QCOMPARE(item(pages, "La5").text, QStringLiteral("นาง สมหญิง   ใจดี"));
        QCOMPARE(item(pages, "La7").text, QStringLiteral("42 ปี"));
        QCOMPARE(item(pages, "La9").text, kPatient.number);
        const PlacedItem &bars = item(pages, "La10");
        QCOMPARE(bars.kind, PlacedItem::Kind::Barcode);
        // The barcode text wraps the number in asterisks, Code 39's start and stop character.
        QCOMPARE(bars.text, QStringLiteral("*HN-0042*"));
        QVERIFY(!bars.bars.empty());
        QVERIFY(bars.rectMm().bottom() <= 38 - 1.5);   // the bars keep the card's margin
        r.writePdf(pdfPath(tmp, "patient_card"));
    }

    // Whatever the texts, no two printed things of the card cross: the
    // address may take two lines and the values stand clear of their bold
    // captions, in the fonts the card actually prints with.
    void patientCardNothingOverlaps_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::newRow("one address line") << kPractice.address << kPatient.firstName << kPatient.number;
        QTest::newRow("two address lines")
            << QStringLiteral("999/99 หมู่ 12 ถ.พหลโยธิน ต.สบตุ๋ย อ.เมืองลำปาง จ.ลำปาง 52100 ใกล้ตลาดอัศวิน")
            << kPatient.firstName << kPatient.number;
        QTest::newRow("long name and number")
            << kPractice.address << QStringLiteral("สมหญิงเฉลิมพระเกียรติ") << QStringLiteral("HN-000012345");
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void patientCardNothingOverlaps()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QFETCH(QString, number);
        session::PracticeProfile practice = kPractice;
        practice.address = address;
        PrintedPatient patient = kPatient;
        patient.firstName = name;
        patient.number = number;
        TaForm133 r;
        fillPatientCard(r, practice, patient);
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageCount, 1);
        std::vector<const PlacedItem *> printed;
        // Only items that print something are compared: lines, non-empty text, or bars. Empty
        // boxes may overlap.
        for (const PlacedItem &i : pages.items) {
            if (i.kind == PlacedItem::Kind::Line || !i.text.isEmpty() || !i.bars.empty())
                printed.push_back(&i);
        }
        for (size_t a = 0; a < printed.size(); ++a) {
            for (size_t b = a + 1; b < printed.size(); ++b) {
                const QRectF x = printed[a]->rectMm(), y = printed[b]->rectMm();
                // Each pair is checked once, and a failure names both elements.
                QVERIFY2(!x.intersects(y), qPrintable(printed[a]->element + " / " + printed[b]->element));
            }
            // Everything within the card.
            QVERIFY(printed[a]->rectMm().bottom() <= 38);
            QVERIFY(printed[a]->rectMm().right() <= 120);
        }
        // The address prints whole, as many lines as it needs.
        QCOMPARE(QString(item(pages, "La2").text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
                 QString(address).remove(QLatin1Char(' ')));
        // The data tag gives each row its own PDF name.
        r.writePdf(pdfPath(tmp, QStringLiteral("patient_card_") + QTest::currentDataTag()));
    }

    // The card's number reads off the printed label at the resolutions of a
    // label printer and an office printer, up to the longest number kept.
    void patientCardNumberScans_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("dpi");
        // A number as long as the patience NUMBER column holds: HN- padded with zeros to one less
        // than the width, then a final 9. With a width of 12, that is HN-, eight zeros and 9.
        const QString longest = QStringLiteral("HN-").leftJustified(columnWidth("patience", "NUMBER") - 1, '0') + '9';
        for (int dpi : {203, 300}) {
            QTest::addRow("short, %d dpi", dpi) << QStringLiteral("X333") << dpi;
            QTest::addRow("usual, %d dpi", dpi) << kPatient.number << dpi;
            QTest::addRow("longest, %d dpi", dpi) << longest << dpi;
        }
    }
    void patientCardNumberScans()
    {
        QFETCH(QString, number);
        QFETCH(int, dpi);
        PrintedPatient patient = kPatient;
        patient.number = number;
        TaForm133 r;
        fillPatientCard(r, kPractice, patient);
        const ReportPages pages = r.layOut();
        // Scales the layout's resolution to the printer's dots per inch. The whole card must
        // decode to exactly this one number, and so must La10's box alone.
        const double zoom = dpi / kLayoutDpi;
        const QImage card = renderPage(pages, 0, zoom);
        QCOMPARE(code39Texts(card), QStringList{number});
        QCOMPARE(code39TextsInBox(card, item(pages, "La10").rect, zoom), QStringList{number});
    }

    void examCard_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QSizeF>("size");
        // Each row gives the paper, how far the form moves right in layout pixels, and the page
        // size in mm. On continuous paper the form sits 37 pixels further right.
        QTest::newRow("A4") << int(Paper::A4) << 0.0 << QSizeF(210, 297);
        QTest::newRow("continuous") << int(Paper::Continuous) << 37.0 << QSizeF(229, 278);
    }
    void examCard()
    {
        QFETCH(int, paper);
        QFETCH(double, shift);
        QFETCH(QSizeF, size);
        TaForm122 r(tdb->conn());
        // The returned 5 matches HN-0042's seeded lines: 3 + 1 + 1. The visit without lines and
        // the other patient's line add none.
        QCOMPARE(fillExamCard(r, kPractice, kPatient, Paper(paper)), 5);
        const ReportPages pages = r.layOut();
        QCOMPARE(pages.pageSizeMm, size);
        QCOMPARE(item(pages, "La3").text, QStringLiteral("เลขที่  HN-0042"));
        QCOMPARE(item(pages, "La5").text, QStringLiteral("นางสมหญิง   ใจดี"));
        QCOMPARE(item(pages, "La7").text, QStringLiteral("42 ปี"));
        QCOMPARE(item(pages, "LaB").text, QStringLiteral("054-123456     เวลาทำการ  17.00-20.00 น."));
        QVERIFY(qAbs(item(pages, "La1").rect.x() - (77 + shift)) < 0.5);
        QVERIFY(qAbs(item(pages, "QRDBText7").rect.x() - (mmToPx(160) + shift)) < 0.5);
        QVERIFY(qAbs(item(pages, "La3").rect.right() - (mmToPx(190) + shift)) < 0.5);
        // Groups by date, oldest first; two visits of 9 December share one.
        const auto dates = pages.itemsOf("QRDBText1");
        QCOMPARE(dates.size(), size_t(2));
        // Dates print as day/month/year, with the year 543 ahead of the stored one.
        QCOMPARE(dates[0]->text, QStringLiteral("01/11/2569"));
        QCOMPARE(dates[1]->text, QStringLiteral("09/12/2569"));
        QStringList names;
        // Line names follow the date groups: the earlier visit's line first, then the same-day
        // visits' lines in the order they were inserted.
        for (const PlacedItem *i : pages.itemsOf("QRDBText6"))
            names << i->text;
        QCOMPARE(names, (QStringList{"ยาแก้ไอ", "พาราเซตามอล 500 มก.", "ตรวจเลือด CBC", "น้ำตาลในเลือด", "ทำแผล"}));
        // Index 1 is the first same-day visit's symptoms, after the earlier visit's at index 0.
        QCOMPARE(item(pages, "QRDBText2", 1).text, QStringLiteral("ไข้ ไอ เจ็บคอ"));
        QCOMPARE(item(pages, "day1").text, QStringLiteral("170"));
        r.writePdf(pdfPath(tmp, paper == int(Paper::A4) ? "exam_card_a4" : "exam_card_continuous"));
    }

    void examCardRefusedWithoutLines()
    {
        MessageSpy spy;
        PrintedPatient nobody = kPatient;
        nobody.number = "HN-9999";
        // HN-9999 has no lines, so the print is refused, returns false and shows
        // kNoTreatmentMessage once.
        QVERIFY(!printExamCard(tdb->conn(), kPractice, nobody, Paper::A4));
        QCOMPARE(spy.texts(), QStringList{kNoTreatmentMessage});
        // Never a neighbour's lines by prefix.
        TaForm122 r(tdb->conn());
        PrintedPatient prefix = kPatient;
        // HN-004 is a prefix of both HN-0042 and HN-0043, so a count of 0 shows the number is
        // matched whole.
        prefix.number = "HN-004";
        QCOMPARE(fillExamCard(r, kPractice, prefix, Paper::A4), 0);
    }

    void labSheet_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("shift");
        // Each row gives the paper and the shift in layout pixels. Here A4 sits 37 pixels left of
        // continuous paper, the reverse of the exam card.
        QTest::newRow("continuous") << int(Paper::Continuous) << 0.0;
        QTest::newRow("A4") << int(Paper::A4) << -37.0;
    }
    void labSheet()
    {
        QFETCH(int, paper);
        QFETCH(double, shift);
        TaFormLab r(tdb->conn());
        fillLabSheet(r, kPractice, kPatient, labVisit, QDate(2026, 12, 9), Paper(paper));
        const ReportPages pages = r.layOut();
        QCOMPARE(item(pages, "La10").text, QStringLiteral("9 ธันวาคม 2569"));
        QCOMPARE(item(pages, "La3").text, QStringLiteral("เลขที่  HN-0042"));
        QCOMPARE(item(pages, "La5").text, QStringLiteral("นางสมหญิง   ใจดี"));
        // Each position is 10 mm plus the form's pixel offset plus the shift, checked within half
        // a pixel.
        QVERIFY(qAbs(item(pages, "La1").rect.x() - (mmToPx(10) + 77 + shift)) < 0.5);
        QVERIFY(qAbs(item(pages, "QRDBText2").rect.x() - (mmToPx(10) + 160 + shift)) < 0.5);
        QCOMPARE(pages.itemsOf("QRDBText2").size(), size_t(2));   // lab lines of this visit only
        // The second lab line's detail prints in QRDBText3.
        QCOMPARE(item(pages, "QRDBText3", 1).text, QStringLiteral("95 mg/dL"));
        r.writePdf(pdfPath(tmp, paper == int(Paper::A4) ? "lab_sheet_a4" : "lab_sheet_continuous"));

        // A visit without lab lines: the header alone.
        fillLabSheet(r, kPractice, kPatient, labVisit + 1, QDate(2026, 12, 9), std::nullopt);
        QVERIFY(r.layOut().itemsOf("QRDBText2").empty());
    }

    void previewsOpen()
    {
        // Each print function returns its preview window. Closing it keeps a window from outliving
        // the test.
        auto *w = printPatientCard(kPractice, kPatient, QString());
        QVERIFY(w);
        QCOMPARE(w->pages().pageCount, 1);
        w->close();
        auto *lab = printLabSheet(tdb->conn(), kPractice, kPatient, labVisit, QDate(2026, 12, 9), std::nullopt);
        QVERIFY(lab);
        lab->close();
    }

    // Number, name and age of one patient; the age as the record shows it,
    // from the birth year when there is one.
    void patientFromOneRow_data()
    {
        QTest::addColumn<QVariant>("birthday");
        QTest::addColumn<QString>("age");
        // The current year plus 543, the era the birth year is written in, so a birth year of 2520
        // gives now − 2520.
        const int now = QDate::currentDate().year() + 543;
        // Without a birth year that parses, the age is the stored SOCSEC value, 61.
        QTest::newRow("no birth date") << QVariant() << "61";
        QTest::newRow("empty birth date") << QVariant(QString()) << "61";
        QTest::newRow("birth year") << QVariant(QStringLiteral("5/มีนาคม/2520")) << QString::number(now - 2520);
        QTest::newRow("birth year no number") << QVariant(QStringLiteral("5/มีนาคม/25x")) << "61";
    }
    void patientFromOneRow()
    {
        QFETCH(QVariant, birthday);
        QFETCH(QString, age);
        db::Connection &c = tdb->conn();
        // The shared database keeps rows between data rows, so the patient is deleted before being
        // inserted again.
        c.exec("delete from patience where NUMBER = 'HN-7'");
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, BIRTHDAY)"
               " values ('HN-7', 'นาย', 'ก', 'ข', 61, :b)",
               {{":b", birthday}});
        db::Query q(c);
        q.setSql("select * from patience where NUMBER = :n");
        q.bind(":n", QStringLiteral("HN-7"));
        q.open();
        // Reads number, name parts and age from the query's current row after open.
        const PrintedPatient p = printedPatientFrom(q);
        QCOMPARE(p.number, QStringLiteral("HN-7"));
        QCOMPARE(p.title + p.firstName + p.lastName, QStringLiteral("นายกข"));
        QCOMPARE(p.age, age);
    }
};

QTEST_MAIN(TestPatientPrints)
#include "tst_patientprints.moc"
