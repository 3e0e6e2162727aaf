/*
 * Drives the income window's CSV exports from end to end against a test database. Each test builds
 * a fresh TaFormLogin through the Window helper. Window pins today's date and replaces the save
 * dialog with a hook that records the proposed name and returns a scripted path. The test then
 * replays short text steps: set the date pickers, choose the stock type, set the dialog's answer,
 * and click an export button. The written bytes are compared with expected lines encoded as
 * Windows-874 with CR LF endings. initTestCase points the main connection at the test database and
 * seeds the rows whose edge cases the data rows name; cleanupTestCase restores the earlier target.
 */
#include "common/codepage.h"
#include "common/csv.h"
#include "income/formlogin.h"
#include "income/incomeexports.h"
#include "platform/messages.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace incomeexports;

namespace {

// Fixed so that the stock export names and the empty-day case do not depend on the clock; 9
// December 2026 shows in file names as 09122569, the day, the month and the year plus 543.
const QDate kToday(2026, 12, 9);

// The file's bytes for these lines: Windows-874, CR LF after every line.
QByteArray fileBytes(const QStringList &lines)
{
    // Every line gets its own terminator, so the last line also ends with CR LF; for {"a", "b"}
    // the text is "a\r\nb\r\n" before encoding.
    QString all;
    for (const QString &l : lines)
        all += l + QStringLiteral("\r\n");
    return encodeWindows874(all).bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker cannot equal any encoded expected file, so a missing or unreadable file fails the
    // comparison with readable bytes instead of an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// The window with the save dialog answered by the test: each export's
// proposed name is kept, and the dialog returns `answer` (empty: cancel).
struct Window
{
    std::unique_ptr<TaFormLogin> w;
    QString proposed;
    QString answer;
    // Counts hook calls; it tells whether an export got as far as asking for a path (0 when a
    // statement failed first).
    int dialogs = 0;

    Window() : w(std::make_unique<TaFormLogin>())
    {
        // Pins the window's date so the stock export's name suffix is always _09122569.
        w->today = [] { return kToday; };
        // The hook captures this, so the Window must outlive every export it runs; the destructor
        // below clears it.
        setSavePathHook([this](QWidget *, const QString &name) {
            proposed = name;
            ++dialogs;
            return answer;
        });
    }
    // Resets the global hook to an empty function so it no longer refers to this destroyed Window.
    ~Window() { setSavePathHook({}); }

    // A step is a verb and its argument; "date dtpS1 2026-03-10" finds the QDateEdit whose object
    // name is dtpS1 and sets it to 10 March 2026 from the ISO text.
    void run(const QString &command)
    {
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        if (verb == "date") {
            auto *d = w->findChild<QDateEdit *>(arg.section(' ', 0, 0));
            // QVERIFY returns only from this helper; the failure is recorded, but the remaining
            // steps of the list still run.
            QVERIFY(d);
            d->setDate(QDate::fromString(arg.section(' ', 1), Qt::ISODate));
        } else if (verb == "type") {
            w->cbBJType->setCurrentText(arg);
        } else if (verb == "save") {
            // The answer is read by the hook when the export asks; "save " with nothing after it
            // leaves answer empty, which the hook returns as a cancel.
            answer = arg;
        } else if (verb == "click") {
            auto *b = w->findChild<QToolButton *>(arg);
            QVERIFY(b);
            b->click();
        } else {
            // Any misspelt verb fails the test instead of being silently skipped.
            QFAIL(qPrintable("unknown step " + command));
        }
    }
    void run(const QStringList &steps)
    {
        for (const QString &s : steps)
            run(s);
    }
};

// The picker pair and button of each dated export.
struct Dated
{
    // Object names used with findChild: the export button, then the start and end pickers.
    const char *button, *start, *end;
};
const Dated kPerDrug{"btnExport1", "dtpS1", "dtpE1"};
const Dated kProcedures{"btnExport2", "dtpS2", "dtpE2"};
const Dated kLab{"btnExport3", "dtpS3", "dtpE3"};
const Dated kItemised{"btnExport5", "dtpS5", "dtpE5"};
// The stock export (btnExport4) has no pickers, so it has no entry here; its data rows drive it
// through the type box instead.
const Dated kExams{"btnExport6", "dtpS6", "dtpE6"};

// The answer must be set before the click, because the hook reads it while the click runs the
// export.
QStringList steps(const Dated &d, const QString &start, const QString &end, const QString &path)
{
    return {QStringLiteral("date %1 %2").arg(QLatin1String(d.start), start),
            QStringLiteral("date %1 %2").arg(QLatin1String(d.end), end), "save " + path,
            QStringLiteral("click %1").arg(QLatin1String(d.button))};
}

// The header lines are shared by several rows; in the empty-result rows the header is the last
// line of the file.
const QString kItemisedHeader = QStringLiteral(
    "วันที่สั่งจ่ายยา,รหัสยา,ชื่อสามัญทางยา,ชื่อทางการค้า,จำนวนที่จ่าย,ราคาขายต่อหน่วย,รวมราคาขาย,ราคาซื้อต่อหน่วย,"
    "รวมต้นทุน,รวมกำไร,รหัสคนไข้ที่รับยา,ชื่อคนไข้ที่รับยา");
const QString kExamsHeader =
    QStringLiteral("วันที่รักษา,ชื่อแพทย์ผู้รักษา,ชื่อผู้ป่วย,ค่ายา,ค่าแล็บ,ค่าหัตถการ,ค่า DF,ส่วนลด,รวมสุทธิ");
const QString kStockHeader = QStringLiteral(
    "รหัสยา,ชื่อสามัญทางยา,ชื่อทางการค้า,ประเภทยา,หน่วยยา,ราคาซื้อต่อหน่วย,ราคาขายต่อหน่วย,จำนวนที่เหลือ,"
    "ต้นทุนรวมปัจจุบัน,มูลค่ารวมเมื่อขายหมด,กำไรที่จะเกิดขึ้นในอนาคต");

} // namespace

class TestIncomeExports : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    // The main connection's target before the tests, put back in cleanupTestCase.
    db::Target saved;
    // One temporary directory for all tests; datedExports removes out.csv before each row so a
    // file left by an earlier row cannot pass.
    QTemporaryDir dir;

private slots:
    // The window works through db::Connection::main(), so it is retargeted and connected before
    // any window is built; seeding goes through tdb->conn().
    void initTestCase()
    {
        tdb = new TestDatabase;
        saved = db::Connection::main().target();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        db::Connection &c = tdb->conn();
        // Two drug rows share the code D1; D3's type mark is neither "1" nor "0".
        c.exec("insert into drug (I, CODE, NAMETRADE, NAMECHEM, TYPE, UNIT, PRICEBUY, PRICE, NUM, BJ) values"
               " (1, 'D1', 'พาราเซตามอล, 500', 'Tylenol', 'ยาเม็ด', 'เม็ด', 1.5, 2.5, 100, '0'),"
               " (2, 'D2', 'ไดอะซีแพม', 'Valium', 'ยาเม็ด', 'เม็ด', null, 12.3, 3, '1'),"
               " (3, 'D3', 'วิตามิน', 'Vit \"C\"', 'ยาน้ำ', 'ขวด', 0.00001, 1250, 0, ''),"
               " (4, 'D1', 'ซ้ำ', 'Dup', 'ยาเม็ด', 'เม็ด', 1, 2, 5, '0')");
        // Patient B's empty title is why B's names in the expected lines have no prefix.
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values"
               " ('A', 'นาย', 'สมชาย', 'ใจดี'), ('B', '', 'สมหญิง', 'รักไทย')");
        // Visits 1-3 lie in 10..14 March 2026, 4 and 5 just outside; 6's
        // patient row is gone. 2 is not paid.
        c.exec("insert into treat (TREATID, TREATDATE, NUMBER, DOCTORNAME, NAMET, NAMEF, NAMEL) values"
               " (1, '2026-03-10', 'A', 'หมอ ก, ข', 'นาย', 'สมชาย', 'ใจดี'),"
               " (2, '2026-03-12', 'B', 'หมอ ข', '', 'สมหญิง', 'รักไทย'),"
               " (3, '2026-03-14', 'A', 'หมอ ข', null, 'สมชาย', 'ใจดี'),"
               " (4, '2026-03-15', 'B', 'หมอ ข', '', 'สมหญิง', 'รักไทย'),"
               " (5, '2026-03-09', 'A', 'หมอ ข', 'นาย', 'สมชาย', 'ใจดี'),"
               " (6, '2026-03-12', 'GONE', 'หมอ ข', '', 'ไม่มี', 'ทะเบียน')");
        // Visit 1 is paid on 20 March, outside the range, yet the examination export lists it on
        // 10/03, while visit 5 (treated 9 March, paid 10 March) is left out; so that export
        // filters and dates by the visit's date. Visits 2 and 6 have no payment row.
        c.exec("insert into sell_person (TREATID, NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
               " values (1, 'A', '2026-03-20', 50, 100, 200, 300, 10, 640),"
               " (3, 'A', '2026-03-14', 1250, 0, 0, 200, null, 1450),"
               " (4, 'B', '2026-03-15', 1, 1, 1, 1, 0, 4),"
               " (5, 'A', '2026-03-10', 1, 1, 1, 1, 0, 4)");
        // In the expected outputs TYPE 1 lines are drugs, 2 procedures and 0 lab tests. Sale 5
        // stores 999 as its total against 2 x 2.5, and sale 2 has no purchase price. Sale 11's
        // code is not in stock and sale 12 has no code; neither appears in any expected line.
        c.exec("insert into sell (SELLID, TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICEBUY, PRICETOTAL, DRUGI) values"
               " (1, 1, 1, 'D1', 'พารา', 3, 12.5, 10, 37.5, null),"
               " (2, 1, 1, 'D2', 'ไดอะ', 1, 12.3, null, 12.3, 2),"
               " (3, 1, 2, '', 'ทำแผล, เล็ก', 1, 200, 0, 200, null),"
               " (4, 1, 0, '', 'CBC', 1, 100, 0, 100, null),"
               " (5, 2, 1, 'D1', 'ซ้ำ', 2, 2.5, 1.25, 999, 4),"
               " (6, 2, 2, '', 'ค่าบริการ', 1, 50, 0, 50, null),"
               " (7, 3, 1, 'D3', 'วิตามิน', 1, 1250, 0, 1250, 3),"
               " (8, 4, 1, 'D1', 'พารา', 7, 2.5, 1, 17.5, 1),"
               " (9, 5, 1, 'D1', 'พารา', 11, 2.5, 1, 27.5, 1),"
               " (10, 6, 1, 'D1', 'พารา', 5, 2.5, 1, 12.5, 1),"
               " (11, 1, 1, 'ZZZ', 'ไม่มีในคลัง', 1, 1, 1, 1, null),"
               " (12, 3, 1, '', 'ไม่มีรหัส', 1, 1, 1, 1, null)");
    }
    void cleanupTestCase()
    {
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(saved);
        delete tdb;
    }

    // Each dated export over 10..14 March 2026, and over a day, byte for byte.
    void datedExports_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QStringList>("lines");

        // Every row writes to the same path, and datedExports reads it back from there.
        const QString file = dir.filePath("out.csv");
        // D1 totals 10 = 3 (sale 1) + 2 (sale 5) + 5 (sale 10 on patient-less visit 6), in one
        // line with drug row 1's names, although two drug rows carry D1. A comma or quote in a
        // field makes the field quoted, with inner quotes doubled.
        QTest::newRow("dispensed per drug: range, both ends, unpaid and patient-less visits counted")
            << steps(kPerDrug, "2026-03-10", "2026-03-14", file) << "ข้อมูลการจ่ายยาให้คนไข้_10032569_to_14032569"
            << QStringList{"ข้อมูลการจ่ายยาให้คนไข้วันที่ 10 มีนาคม 2569 ถึงวันที่ 14 มีนาคม 2569",
                           "รหัสยา,ชื่อสามัญทางยา,ชื่อทางการค้า,รวมจำนวนที่จ่ายยานี้ออกไป",
                           "D1,\"พาราเซตามอล, 500\",Tylenol,10", "D2,ไดอะซีแพม,Valium,1",
                           "D3,วิตามิน,\"Vit \"\"C\"\"\",1"};
        // A single day gives one date in the name and the title; D1 is 7 = 2 (sale 5) + 5 (sale
        // 10).
        QTest::newRow("dispensed per drug: one day")
            << steps(kPerDrug, "2026-03-12", "2026-03-12", file) << "ข้อมูลการจ่ายยาให้คนไข้_12032569"
            << QStringList{"ข้อมูลการจ่ายยาให้คนไข้วันที่ 12 มีนาคม 2569",
                           "รหัสยา,ชื่อสามัญทางยา,ชื่อทางการค้า,รวมจำนวนที่จ่ายยานี้ออกไป",
                           "D1,\"พาราเซตามอล, 500\",Tylenol,7"};
        QTest::newRow("procedures: range, unpaid visit too, the prefix as spelled")
            << steps(kProcedures, "2026-03-10", "2026-03-14", file) << "การสั่งทำรายการหัถการ_10032569_to_14032569"
            << QStringList{"การสั่งทำรายการหัถการวันที่ 10 มีนาคม 2569 ถึงวันที่ 14 มีนาคม 2569",
                           "วันที่สั่งทำรายการ,รายการหัตถการ,ราคา,รหัสคนไข้,ชื่อคนไข้",
                           "10/03/2026,\"ทำแผล, เล็ก\",200,A,นายสมชาย  ใจดี", "12/03/2026,ค่าบริการ,50,B,สมหญิง  รักไทย"};
        QTest::newRow("laboratory tests: range")
            << steps(kLab, "2026-03-10", "2026-03-14", file) << "การสั่งรายการแล็บ_10032569_to_14032569"
            << QStringList{"การสั่งรายการแล็บวันที่ 10 มีนาคม 2569 ถึงวันที่ 14 มีนาคม 2569",
                           "วันที่สั่งทำรายการ,รายการแล็บ,ราคา,รหัสคนไข้,ชื่อคนไข้", "10/03/2026,CBC,100,A,นายสมชาย  ใจดี"};
        // In sale 5's line, cost 2.5 = 2 x 1.25 and profit 2.5 = 2 x (2.5 - 1.25): the profit
        // comes from quantity and unit prices, not from the stored 999. Sale 2's missing purchase
        // price leaves cost and profit empty. Sale 10 (visit 6, no patient row) is absent here.
        QTest::newRow("itemised: one drug row per line, stored total beside computed profit, NULL price empty")
            << steps(kItemised, "2026-03-10", "2026-03-14", file)
            << "ข้อมูลการจ่ายยาให้คนไข้แบบแจกแจง_10032569_to_14032569"
            << QStringList{"ข้อมูลการจ่ายยาให้คนไข้แบบแจกแจงของวันที่ 10 มีนาคม 2569 ถึงวันที่ 14 มีนาคม 2569",
                           kItemisedHeader,
                           "10/03/2026,D1,\"พาราเซตามอล, 500\",Tylenol,3,12.5,37.5,10,30,7.5,A,นายสมชาย  ใจดี",
                           "10/03/2026,D2,ไดอะซีแพม,Valium,1,12.3,12.3,,,,A,นายสมชาย  ใจดี",
                           "12/03/2026,D1,ซ้ำ,Dup,2,2.5,999,1.25,2.5,2.5,B,สมหญิง  รักไทย",
                           "14/03/2026,D3,วิตามิน,\"Vit \"\"C\"\"\",1,1250,1250,0,0,1250,A,นายสมชาย  ใจดี"};
        // Visit 3 has a NULL title, so its name starts at the first name, and its NULL discount
        // prints as an empty field.
        QTest::newRow("examinations: paid visits only, names from the visit")
            << steps(kExams, "2026-03-10", "2026-03-14", file)
            << "ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่าน_10032569_to_14032569"
            << QStringList{"ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่านระหว่างวันที่ 10 มีนาคม 2569 ถึงวันที่ 14 มีนาคม 2569",
                           kExamsHeader, "10/03/2026,\"หมอ ก, ข\",นายสมชาย  ใจดี,50,100,200,300,10,640",
                           "14/03/2026,หมอ ข,สมชาย  ใจดี,1250,0,0,200,,1450"};
        // The one-day title uses different wording from the range title, and visit 2, the only
        // visit that day, has no payment row.
        QTest::newRow("examinations: one day, unpaid visit left out")
            << steps(kExams, "2026-03-12", "2026-03-12", file) << "ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่าน_12032569"
            << QStringList{"ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่านในวันที่ 12 มีนาคม 2569", kExamsHeader};
        // The day is printed without a leading zero in the title (9) but with one in the name
        // (09122569).
        QTest::newRow("examinations: an empty day still writes two lines")
            << steps(kExams, "2026-12-09", "2026-12-09", file) << "ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่าน_09122569"
            << QStringList{"ข้อมูลการรับตรวจไข้ของแพทย์ทุกท่านในวันที่ 9 ธันวาคม 2569", kExamsHeader};
        QTest::newRow("itemised: an empty range")
            << steps(kItemised, "2025-01-01", "2025-01-31", file) << "ข้อมูลการจ่ายยาให้คนไข้แบบแจกแจง_01012568_to_31012568"
            << QStringList{"ข้อมูลการจ่ายยาให้คนไข้แบบแจกแจงของวันที่ 1 มกราคม 2568 ถึงวันที่ 31 มกราคม 2568",
                           kItemisedHeader};
        // No dates are involved; the title has no date and only the name carries today. D2's
        // missing purchase price empties its total cost and future profit, while its sale value is
        // 3 x 12.3 = 36.9.
        QTest::newRow("stock: all types, today in the name only")
            << QStringList{"type ทั้งหมด", "save " + file, "click btnExport4"} << "ข้อมูลยาคงเหลือ ณ ปัจจุบันทั้งหมด_09122569"
            << QStringList{"ข้อมูลยาคงเหลือ ณ ปัจจุบันทั้งหมด", kStockHeader,
                           "D1,\"พาราเซตามอล, 500\",Tylenol,ยาเม็ด,เม็ด,1.5,2.5,100,150,250,100",
                           "D1,ซ้ำ,Dup,ยาเม็ด,เม็ด,1,2,5,5,10,5", "D2,ไดอะซีแพม,Valium,ยาเม็ด,เม็ด,,12.3,3,,36.9,",
                           "D3,วิตามิน,\"Vit \"\"C\"\"\",ยาน้ำ,ขวด,0.00001,1250,0,0,0,0"};
        QTest::newRow("stock: psychotropic")
            << QStringList{"type วัตถุออกฤทธิ์", "save " + file, "click btnExport4"}
            << "ข้อมูลยาที่เป็นวัตถุออกฤทธิ์ที่คงเหลือ ณ ปัจจุบัน_09122569"
            << QStringList{"ข้อมูลยาที่เป็นวัตถุออกฤทธิ์ที่คงเหลือ ณ ปัจจุบัน", kStockHeader,
                           "D2,ไดอะซีแพม,Valium,ยาเม็ด,เม็ด,,12.3,3,,36.9,"};
        // D3's mark is '', so it falls into neither the psychotropic list nor this one, only into
        // the full list.
        QTest::newRow("stock: non-psychotropic leaves out an unmarked drug")
            << QStringList{"type วัตถุไม่ออกฤทธิ์", "save " + file, "click btnExport4"}
            << "ข้อมูลยาที่เป็นวัตถุไม่ออกฤทธิ์ที่คงเหลือ ณ ปัจจุบัน_09122569"
            << QStringList{"ข้อมูลยาที่เป็นวัตถุไม่ออกฤทธิ์ที่คงเหลือ ณ ปัจจุบัน", kStockHeader,
                           "D1,\"พาราเซตามอล, 500\",Tylenol,ยาเม็ด,เม็ด,1.5,2.5,100,150,250,100",
                           "D1,ซ้ำ,Dup,ยาเม็ด,เม็ด,1,2,5,5,10,5"};
    }
    void datedExports()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, proposed);
        QFETCH(QStringList, lines);
        // Removes the previous row's output so that a failed export cannot be judged on an old
        // file.
        QFile::remove(dir.filePath("out.csv"));
        Window win;
        MessageSpy spy;
        win.run(steps);
        // The empty list means no message at any point, including a confirmation after writing.
        QCOMPARE(spy.texts(), QStringList());   // no message, not even after the file
        QCOMPARE(win.dialogs, 1);
        QCOMPARE(win.proposed, proposed);
        const QByteArray got = readAll(dir.filePath("out.csv"));
        // On a mismatch the decoded lines are compared first, for a readable diff; splitting on CR
        // LF leaves an empty last element, hence the empty string added to the expected list.
        if (got != fileBytes(lines))
            QCOMPARE(decodeWindows874(got).split("\r\n"), lines + QStringList{QString()});
        // Bytes are still compared, so text that decodes alike but is encoded differently also
        // fails.
        QCOMPARE(got, fileBytes(lines));
    }

    // The end picker before the start picker gives the same name and file.
    void reversedRangeGivesTheSameFile()
    {
        // Each export gets a fresh Window, and both directions run in it; the second run swaps the
        // pickers, so the name and the file must not depend on which picker holds the earlier
        // date.
        for (const Dated &d : {kPerDrug, kProcedures, kLab, kItemised, kExams}) {
            Window win;
            win.run(steps(d, "2026-03-10", "2026-03-14", dir.filePath("forward.csv")));
            const QString forwardName = win.proposed;
            win.run(steps(d, "2026-03-14", "2026-03-10", dir.filePath("backward.csv")));
            QCOMPARE(win.proposed, forwardName);
            QCOMPARE(readAll(dir.filePath("backward.csv")), readAll(dir.filePath("forward.csv")));
        }
    }

    // What the dialog returns decides the file: cancel writes nothing, and
    // ".csv" is added only when missing.
    void savedName_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");   // empty: no file
        // "" for the answer sends the step "save " with no path, which the hook returns as a
        // cancel.
        QTest::newRow("cancel") << "" << "";
        QTest::newRow("bare name") << "a" << "a.csv";
        QTest::newRow("with .csv") << "a.csv" << "a.csv";
        // The extension check ignores case: b.CSV is kept as it is, while c.txt gets .csv added
        // after .txt.
        QTest::newRow("with .CSV") << "b.CSV" << "b.CSV";
        QTest::newRow("other extension") << "c.txt" << "c.txt.csv";
    }
    void savedName()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        // A fresh directory for each row, so the listing shows only this export's file.
        QTemporaryDir out;
        Window win;
        MessageSpy spy;
        // One day of lab tests keeps the export small; the empty answer stays empty instead of
        // becoming the directory path.
        win.run(steps(kLab, "2026-03-10", "2026-03-10", answer.isEmpty() ? QString() : out.filePath(answer)));
        QCOMPARE(win.dialogs, 1);
        QCOMPARE(spy.texts(), QStringList());
        const QStringList files = QDir(out.path()).entryList(QDir::Files);
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    }

    // A failing statement ends the export before the dialog; a file that
    // cannot be made shows the error and leaves no file.
    void failures()
    {
        // Renaming drug makes the itemised statement fail; exactly one error must show, no dialog
        // may open, and no file may appear.
        db::Connection &c = tdb->conn();
        {
            Window win;
            MessageSpy spy;
            c.exec("rename table drug to drug_away");
            win.run(steps(kItemised, "2026-03-10", "2026-03-14", dir.filePath("failed.csv")));
            // The table is renamed back before any check, because a failing QCOMPARE returns at
            // once and would leave drug missing for every later test.
            c.exec("rename table drug_away to drug");
            QCOMPARE(win.dialogs, 0);
            QCOMPARE(spy.shown().size(), 1);
            QCOMPARE(spy.shown()[0].kind, MessageKind::Error);
            QVERIFY(!QFile::exists(dir.filePath("failed.csv")));
        }
        {
            Window win;
            MessageSpy spy;
            // The dialog is answered, but the folders do not exist, so the failure comes when the
            // file is made and shows one error.
            win.run(steps(kExams, "2026-03-10", "2026-03-14", dir.filePath("no/such/folder/x.csv")));
            QCOMPARE(win.dialogs, 1);
            QCOMPARE(spy.shown().size(), 1);
            QCOMPARE(spy.shown()[0].kind, MessageKind::Error);
        }
        {
            // An old file of the same name is kept whole when the export fails.
            const QString path = dir.filePath("kept.csv");
            // An existing file with known content; the failed export must leave its bytes exactly
            // as written.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old\r\n");
            f.close();
            Window win;
            MessageSpy spy;
            c.exec("rename table sell_person to sell_person_away");
            win.run(steps(kExams, "2026-03-10", "2026-03-14", path));
            // Restored before the check for the same reason as drug above.
            c.exec("rename table sell_person_away to sell_person");
            QCOMPARE(readAll(path), QByteArray("old\r\n"));
        }
    }

    // The summed export runs where the server insists that every selected
    // column be grouped.
    void dispensedPerDrugUnderFullGroupBy()
    {
        // MySQL/MariaDB's ONLY_FULL_GROUP_BY rejects a grouped select whose plain columns are not
        // grouped; it is set on the main connection's session, the one the window queries through.
        db::Connection::main().exec("set session sql_mode = concat(@@sql_mode, ',ONLY_FULL_GROUP_BY')");
        Window win;
        MessageSpy spy;
        win.run(steps(kPerDrug, "2026-03-10", "2026-03-14", dir.filePath("grouped.csv")));
        // Mode is reset before the checks so that a failing check cannot leave the strict mode on
        // for later tests.
        db::Connection::main().exec("set session sql_mode = replace(@@sql_mode, 'ONLY_FULL_GROUP_BY', '')");
        QCOMPARE(spy.texts(), QStringList());
        // Reaching D2's line shows the grouped statement returned rows instead of failing.
        QVERIFY(readAll(dir.filePath("grouped.csv")).contains("D2,"));
    }

    // The type box takes no typing; the pickers read as the staff write dates.
    void controls()
    {
        Window win;
        // A non-editable combo box means only the listed type texts can be chosen.
        QVERIFY(!win.w->cbBJType->isEditable());
        QCOMPARE(win.w->cbBJType->currentText(), QStringLiteral("ทั้งหมด"));
        win.run("date dtpS6 2026-12-09");
        // The picker shows a day, a month name and a year plus 543, and parse reads the same form
        // back.
        QCOMPARE(win.w->dtpS6->text(), QStringLiteral("วันที่ 9 ธันวาคม พ.ศ.2569"));
        QCOMPARE(ExportDatePicker::parse("วันที่ 9 ธันวาคม พ.ศ.2569"), QDate(2026, 12, 9));
        // 2568 - 543 = 2025, not a leap year, so 29 February is rejected with an invalid QDate
        // instead of being moved to another day.
        QCOMPARE(ExportDatePicker::parse("29 กุมภาพันธ์ 2568"), QDate());   // no such day
        // A month name outside the Thai list is not accepted.
        QCOMPARE(ExportDatePicker::parse("วันที่ 9 December พ.ศ.2569"), QDate());
    }

    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        // Most rows pass the value with the column type Double, the type the server reports for
        // these columns.
        const int d = QMetaType::Double;
        QTest::newRow("whole float") << QVariant(1250.0) << d << "1250";
        QTest::newRow("half") << QVariant(12.5) << d << "12.5";
        // 3 * 12.3 in double arithmetic is 36.900000000000006; the expected "36.9" requires that
        // digit noise to be dropped.
        QTest::newRow("3 x 12.3") << QVariant(3 * 12.3) << d << "36.9";
        // A text value with a Double type is formatted as a number, so the server's long text
        // gives the same 36.9.
        QTest::newRow("float from the server's text") << QVariant("36.900000000000006") << d << "36.9";
        QTest::newRow("0.00001 stays plain") << QVariant(0.00001) << d << "0.00001";
        QTest::newRow("-0.000015 stays plain") << QVariant(-0.000015) << d << "-0.000015";
        // Below 0.00001 in size, and past 15 digits, the expected text turns to exponent form with
        // a capital E.
        QTest::newRow("below 0.00001") << QVariant(0.000001) << d << "1E-6";
        QTest::newRow("past 15 digits") << QVariant(1e20) << d << "1E20";
        QTest::newRow("negative whole") << QVariant(qlonglong(-5)) << int(QMetaType::LongLong) << "-5";
        // A null QVariant of the double or string type gives an empty field, as seen for the
        // missing purchase prices above.
        QTest::newRow("NULL float") << QVariant(QMetaType::fromType<double>()) << d << "";
        QTest::newRow("NULL text") << QVariant(QMetaType::fromType<QString>()) << int(QMetaType::QString) << "";
        QTest::newRow("date") << QVariant(QDate(2026, 12, 9)) << int(QMetaType::QDate) << "09/12/2026";
        // Text keeps its spaces and leading zeros; it is not trimmed or read as a number.
        QTest::newRow("text as stored") << QVariant(" 007 ") << int(QMetaType::QString) << " 007 ";
    }
    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(valueText(value, QMetaType(type)), text);
    }
};

QTEST_MAIN(TestIncomeExports)
#include "tst_incomeexports.moc"
