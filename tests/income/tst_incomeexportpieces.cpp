// The income exports read their rows piece by piece: the file is the same
// byte for byte as the one statement of the export gives, and the pieces
// are bounded.
#include "common/csv.h"
#include "db/statementwatch.h"
#include "income/incomeexports.h"
#include "platform/messages.h"
#include "support/testdb.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace incomeexports;

namespace {

// The file of the export's whole statement read in one go, written as the
// export writes a row.
QByteArray oneStatementFile(db::Connection &conn, const Plan &plan, const QString &path)
{
    QSqlQuery q = conn.run(plan.sql, plan.params);
    const QSqlRecord rec = q.record();
    CsvFileWriter out(path, QLatin1Char(','));
    out.writeLine({plan.title});
    out.writeLine(plan.headings);
    while (q.next()) {
        QStringList fields;
        for (const Column &c : plan.columns) {
            const int i = rec.indexOf(c.field);
            if (c.isName())
                fields << q.value(i).toString() + q.value(c.firstName).toString() + QStringLiteral("  ")
                              + q.value(c.lastName).toString();
            else
                fields << valueText(q.value(i), rec.field(i).metaType());
        }
        out.writeLine(fields);
    }
    out.commit();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using PlanOf = Plan (*)(const DateRange &);

Plan stockAll(const DateRange &) { return currentStock(StockType::All, QDate(2026, 12, 9)); }
Plan stockPsychotropic(const DateRange &) { return currentStock(StockType::Psychotropic, QDate(2026, 12, 9)); }

} // namespace

Q_DECLARE_METATYPE(PlanOf)

class TestIncomeExportPieces : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    QTemporaryDir dir;
    QString path;

    QByteArray exported(const Plan &plan, const PieceSize &size)
    {
        QFile::remove(path);
        setSavePathHook([this](QWidget *, const QString &) { return path; });
        run(tdb->conn(), plan, nullptr, size);
        setSavePathHook({});
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        path = dir.filePath("out.csv");
        db::Connection &c = tdb->conn();
        // Codes that tie in the sort (D1 and d1 compare equal), rows without
        // a code, Thai codes, NULL prices.
        c.exec("insert into drug (I, CODE, NAMETRADE, NAMECHEM, TYPE, UNIT, PRICEBUY, PRICE, NUM, BJ) values"
               " (1, 'D1', 'พาราเซตามอล', 'Tylenol', 'ยาเม็ด', 'เม็ด', 1.5, 2.5, 100, '0'),"
               " (2, 'd1', 'พารา ซ้ำ', 'Dup', 'ยาเม็ด', 'เม็ด', null, 2, 5, '1'),"
               " (3, null, 'ไม่มีรหัส', 'None', 'ยาน้ำ', 'ขวด', 1, null, 1, '1'),"
               " (4, 'ยา1', 'ยาไทย', 'Thai', 'ยาน้ำ', 'ขวด', 0.00001, 1250, 0, '0'),"
               " (5, 'D1', 'พาราอีก', 'Again', 'ยาเม็ด', 'เม็ด', 1, 2, 7, '1'),"
               " (6, null, 'ไม่มีรหัสอีก', 'None2', 'ยาน้ำ', 'ขวด', 2, 3, 4, '1'),"
               " (7, 'D2', 'ไดอะซีแพม', 'Valium', 'ยาเม็ด', 'เม็ด', 3, 12.3, 3, '1'),"
               " (8, 'D3', 'วิตามิน, ซี', 'Vit \"C\"', 'ยาน้ำ', 'ขวด', 1, 1, 1, '1')");
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values"
               " ('A', 'นาย', 'สมชาย', 'ใจดี'), ('B', null, 'สมหญิง', 'รักไทย'), ('C', 'นาง', 'มาลี', null)");
        // 20 visits a day over 1..20 January 2026 but none on the 10th, one
        // visit without a date; four order lines a visit, every third visit
        // unpaid.
        c.exec("insert into treat (TREATID, TREATDATE, NUMBER, DOCTORNAME, NAMET, NAMEF, NAMEL)"
               " with recursive n(i) as (select 1 union all select i + 1 from n where i < 400)"
               " select i, if(i = 400, null, date_add('2026-01-01', interval (i - 1) div 20 day)),"
               " elt(i % 3 + 1, 'A', 'B', 'C'), elt(i % 2 + 1, 'หมอ ก', 'หมอ ข, ค'),"
               " if(i % 5 = 0, null, 'นาย'), 'สมชาย', if(i % 7 = 0, null, 'ใจดี') from n"
               " where (i - 1) div 20 <> 9");
        c.exec("insert into sell_person"
               " (TREATID, NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
               " select TREATID, NUMBER, TREATDATE, TREATID * 1.5, 100, if(TREATID % 4 = 0, null, 200), 300,"
               " if(TREATID % 5 = 0, null, 10), 590 + TREATID from treat where TREATID % 3 <> 0");
        // Lines of a later visit entered first on the same day, so entry
        // order and visit order differ. Read from a copy of the visits: a
        // line's insert renews its visit's stamp, and a statement may not
        // write a table it reads.
        c.exec("create temporary table visits as select TREATID, TREATDATE from treat");
        c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE, PRICEBUY, PRICETOTAL, DRUGI)"
               " with recursive n(k) as (select 1 union all select k + 1 from n where k < 4)"
               " select t.TREATID, elt(n.k, 0, 1, 1, 2), elt(n.k, '', elt(t.TREATID % 6 + 1, 'D1', 'd1', 'D2', 'ยา1',"
               " 'D3', 'ZZZ'), 'D2', ''), elt(n.k, 'CBC', 'ยา', 'ไดอะ', 'ทำแผล, เล็ก'), n.k, 2.5,"
               " if(t.TREATID % 7 = 0, null, 1), n.k * 2.5, if(t.TREATID % 2 = 0, 5, null)"
               " from visits t join n order by t.TREATDATE, 400 - t.TREATID, n.k");
        QVERIFY(c.scalar("select count(*) from sell").toInt() > 1000);
    }
    void cleanupTestCase() { delete tdb; }

    // Small pieces give the file of the one statement, byte for byte.
    void sameFileAsOneStatement_data()
    {
        QTest::addColumn<PlanOf>("planOf");
        QTest::addColumn<QDate>("low");
        QTest::addColumn<QDate>("high");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("linesAtLeast");   // so that an empty file cannot pass
        const QDate jan1(2026, 1, 1), jan20(2026, 1, 20), jan5(2026, 1, 5), jan10(2026, 1, 10);
        const struct
        {
            const char *name;
            PlanOf plan;
            int wholeLines, dayLines;
        } dated[] = {{"per drug", dispensedPerDrug, 2 + 4, 2 + 4},
                     {"procedures", procedures, 2 + 300, 2 + 20},
                     {"laboratory", laboratoryTests, 2 + 300, 2 + 20},
                     {"itemised", itemisedDispensing, 2 + 600, 2 + 30},
                     {"examinations", examinations, 2 + 200, 2 + 10}};
        for (const auto &e : dated) {
            QTest::addRow("%s: whole range, a day a piece, two rows a piece", e.name)
                << e.plan << jan1 << jan20 << 1 << 2 << e.wholeLines;
            QTest::addRow("%s: windows that end inside the range", e.name)
                << e.plan << jan1 << jan20 << 3 << 1 << e.wholeLines;
            QTest::addRow("%s: one day", e.name) << e.plan << jan5 << jan5 << 1 << 1 << e.dayLines;
            QTest::addRow("%s: the day without visits", e.name) << e.plan << jan10 << jan10 << 1 << 1 << 2;
            QTest::addRow("%s: empty range", e.name)
                << e.plan << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 7 << 1 << 2;
        }
        for (int rows : {1, 2, 3, 100}) {
            QTest::addRow("stock, all: %d rows a piece", rows)
                << PlanOf(stockAll) << jan1 << jan1 << 1 << rows << 2 + 8;
            QTest::addRow("stock, psychotropic: %d rows a piece", rows)
                << PlanOf(stockPsychotropic) << jan1 << jan1 << 1 << rows << 2 + 5;
        }
    }
    void sameFileAsOneStatement()
    {
        QFETCH(PlanOf, planOf);
        QFETCH(QDate, low);
        QFETCH(QDate, high);
        QFETCH(int, days);
        QFETCH(int, rows);
        QFETCH(int, linesAtLeast);
        const Plan plan = planOf(dateRange(low, high));
        const QByteArray expected = oneStatementFile(tdb->conn(), plan, dir.filePath("whole.csv"));
        QVERIFY2(expected.count("\r\n") >= linesAtLeast, QByteArray::number(expected.count("\r\n")));
        const QByteArray got = exported(plan, {days, rows});
        if (got != expected)
            QCOMPARE(QString::fromLatin1(got.toHex()), QString::fromLatin1(expected.toHex()));
        QCOMPARE(got, expected);
    }

    // The server runs one bounded statement a piece: a window of days for
    // the dated lines, a number of rows for the keyed ones.
    void readsInPieces()
    {
        db::Connection &c = tdb->conn();
        const DateRange range = dateRange(QDate(2026, 1, 1), QDate(2026, 1, 20));
        const int codes = c.scalar("select count(distinct CODE) from sell join drug using (CODE)"
                                   " where CODE <> ''")
                              .toInt();
        const int drugs = c.scalar("select count(*) from drug").toInt();
        const struct
        {
            Plan plan;
            PieceSize size;
            int statements;
        } cases[] = {
            {itemisedDispensing(range), {3, 5000}, 7},   // 1-3, 4-6, ..., 19-20
            {examinations(range), {7, 5000}, 3},
            {procedures(range), {1, 5000}, 20},
            {laboratoryTests(range), {20, 5000}, 1},
            {dispensedPerDrug(range), {1, 2}, (codes + 1) / 2},
            {currentStock(StockType::All, QDate(2026, 12, 9)), {1, 3}, (drugs + 2) / 3},
            {currentStock(StockType::All, QDate(2026, 12, 9)), {1, drugs}, 1},
        };
        // The rows are read on a connection of the export's own.
        std::atomic<int> pieces{0};
        const Plan *plan = nullptr;
        db::watchStatements([&](const db::RanStatement &s) {
            if (s.sql == plan->sql || s.sql == plan->pieces.sql)
                ++pieces;
        });
        for (const auto &e : cases) {
            pieces = 0;
            plan = &e.plan;
            QVERIFY(!exported(e.plan, e.size).isEmpty());
            QCOMPARE(pieces.load(), e.statements);
        }
        db::watchStatements({});
    }
};

QTEST_MAIN(TestIncomeExportPieces)
#include "tst_incomeexportpieces.moc"
