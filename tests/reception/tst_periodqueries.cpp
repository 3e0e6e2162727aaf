#include "common/error.h"
#include "db/query.h"
#include "reception/patientexport.h"
#include "reception/periodqueries.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace periodlists;

namespace {

void addPatient(db::Connection &c, const QString &hn, const QString &namef)
{
    c.exec(QStringLiteral("insert into patience (NUMBER, NAMET, NAMEF, NAMEL) values (:n, 'นาย', :f, 'ใจดี')"),
           {{":n", hn}, {":f", namef}});
}

qint64 addVisit(db::Connection &c, const QString &hn, const QDate &d)
{
    // The visit's own copy of the name differs, to show whose columns the list reads.
    return c.exec(QStringLiteral("insert into treat (NUMBER, NAMEF, TREATDATE) values (:n, 'ชื่อในใบตรวจ', :d)"),
                  {{":n", hn}, {":d", d}}).lastInsertId;
}

QStringList listed(db::Query &q)
{
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.fieldAt(r, "NUMBER").asString() + QLatin1Char('@') + q.fieldAt(r, "TREATDATE").asString();
    return out;
}

} // namespace

class TestPeriodQueries : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        db::Connection &c = tdb->conn();
        addPatient(c, "12", "สมชาย");
        addPatient(c, "123", "สมหญิง");
        // Inserted out of date order on purpose.
        for (const auto &[hn, d] : QList<QPair<QString, QDate>>{
                 {"12", {2026, 12, 10}}, {"12", {2026, 12, 9}}, {"123", {2026, 12, 8}},
                 {"12", {2026, 12, 9}}, {"123", {2026, 12, 31}}, {"123", {2027, 1, 1}},
                 {"12", {2025, 1, 31}}, {"12", {2025, 2, 1}}, {"123", {2025, 2, 28}},
                 {"12", {2025, 3, 1}}, {"123", {2024, 2, 15}}, {"123", {2024, 12, 31}},
                 {"12", {2025, 1, 1}}, {"123", {2025, 12, 31}}, {"12", {2026, 1, 1}}})
            addVisit(c, hn, d);
    }
    void cleanupTestCase() { delete tdb; }

    void periods_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("expected");
        // A patient seen twice on one day is listed twice.
        QTest::newRow("day") << QDate(2026, 12, 9) << QDate(2026, 12, 9)
                             << QStringList{"12@2026-12-09", "12@2026-12-09"};
        QTest::newRow("February 2568")
            << monthPeriod(commonEraYearOfBox("2568").value(), monthFromBox(-1, "กุมภาพันธ์")).first
            << monthPeriod(2025, 2).last << QStringList{"12@2025-02-01", "123@2025-02-28"};
        QTest::newRow("December 2569, not January of the next year")
            << monthPeriod(2026, 12).first << monthPeriod(2026, 12).last
            << QStringList{"123@2026-12-08", "12@2026-12-09", "12@2026-12-09", "12@2026-12-10",
                           "123@2026-12-31"};
        QTest::newRow("year 2568, both ends in")
            << yearPeriod(2025).first << yearPeriod(2025).last
            << QStringList{"12@2025-01-01", "12@2025-01-31", "12@2025-02-01", "123@2025-02-28",
                           "12@2025-03-01", "123@2025-12-31"};
    }
    void periods()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, expected);
        db::Query q(tdb->conn());
        openPeriodList(q, {first, last});
        QCOMPARE(listed(q), expected);
        // The register's columns, not the visit's copy.
        if (!q.isEmpty())
            QVERIFY(q.fieldAt(0, "NAMEF").asString() != QStringLiteral("ชื่อในใบตรวจ"));
    }

    void invalidPeriodListsNothing()
    {
        db::Query q(tdb->conn());
        openPeriodList(q, monthPeriod(0, 2));   // no year
        QVERIFY(q.isOpen());
        QCOMPARE(q.recordCount(), 0);
        openPeriodList(q, monthPeriod(2026, monthFromBox(-1, "ธันวา")));   // no month name
        QCOMPARE(q.recordCount(), 0);
    }

    void monthBox_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("month");
        QTest::newRow("picked") << 0 << "มกราคม" << 1;
        QTest::newRow("typed name") << -1 << "ธันวาคม" << 12;
        QTest::newRow("index wins over a later name") << 2 << "ธันวาคม" << 3;
        QTest::newRow("name wins over a later index") << 11 << "กุมภาพันธ์" << 2;
        QTest::newRow("nothing") << -1 << "ธ.ค." << 0;
    }
    void monthBox()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, month);
        QCOMPARE(monthFromBox(index, text), month);
    }

    // A year box gives a year only for a whole four-digit Buddhist year;
    // a year being typed, or anything else, gives none.
    void yearBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");   // common era; 0: none
        QTest::newRow("from the list") << "2569" << 2026;
        QTest::newRow("oldest in the list") << "2440" << 1897;
        QTest::newRow("blanks around") << " 2568 " << 2025;
        QTest::newRow("Thai digits") << "๒๕๖๘" << 2025;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("first digit") << "2" << 0;
        QTest::newRow("two digits") << "25" << 0;
        QTest::newRow("three digits") << "256" << 0;
        QTest::newRow("five digits") << "25680" << 0;
        QTest::newRow("letters") << "25x8" << 0;
        QTest::newRow("words around") << "ปี 2568" << 0;
        QTest::newRow("fraction") << "25.6" << 0;
        QTest::newRow("signed") << "-541" << 0;
        QTest::newRow("leading zero") << "0568" << 0;
    }
    void yearBox()
    {
        QFETCH(QString, text);
        QFETCH(int, year);
        const std::optional<int> got = commonEraYearOfBox(text);
        QCOMPARE(got.value_or(0), year);
        if (got) {
            // The range never goes through the machine's date format.
            QCOMPARE(yearPeriod(*got).first, QDate(year, 1, 1));
            QCOMPARE(yearPeriod(*got).last, QDate(year, 12, 31));
        }
    }

    // A long period: the grid's rows come a page at a time, in visit order
    // (same-day visits by key), the same rows the whole list holds; the
    // pages kept stay bounded however far the grid scrolls; and the export
    // written chunk by chunk is byte for byte the file of the whole list.
    void longPeriodPagedAndStreamed()
    {
        TestDatabase local;
        db::Connection &c = local.conn();
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, ADDRESS, SOCSECMONEY)"
               " select concat('P', s.seq), 'นาง', concat('สมศรี', s.seq), 'มีสุข',"
               "  if(s.seq mod 3 = 0, 'บ้าน, ซอย \"ก\"', 'ลำปาง'), s.seq from seq_1_to_60 s");
        // 4,500 visits on a few days of March 2025: many share a day.
        c.exec("insert into treat (NUMBER, NAMEF, TREATDATE)"
               " select concat('P', 1 + s.seq mod 60), 'สำเนา', date_add('2025-03-01', interval s.seq mod 7 day)"
               " from seq_1_to_4500 s");
        c.exec("insert into treat (NUMBER, TREATDATE) values ('P1', '2025-02-28'), ('P1', '2025-04-01')");
        // A visit whose patient row is gone lists with the visit's own copies.
        c.exec("insert into treat (NUMBER, NAMET, NAMEF, NAMEL, TREATDATE) values ('GONE', 'นาย', 'เก่า', 'ลบแล้ว', '2025-03-02')");

        const Period march = monthPeriod(2025, 3);
        db::Query whole(c);
        openPeriodList(whole, march);
        QCOMPARE(whole.recordCount(), 4501);

        PeriodRows rows(c);
        testModel(&rows);
        rows.open(march);
        QCOMPARE(rows.count(), 4501);
        QCOMPARE(rows.rowCount(), 4501);
        QCOMPARE(rows.pagesRead(), 1);   // the first screen reads one page
        for (int r : {0, 1, PeriodRows::kPageRows - 1, PeriodRows::kPageRows, 2500, 4500, 17}) {
            for (const char *col : {"NUMBER", "NAMEF", "TREATID"})
                QCOMPARE(rows.value(r, col).toString(), whole.fieldAt(r, col).asString());
        }
        for (int r = 0; r < rows.count(); ++r)
            QCOMPARE(rows.number(r), whole.fieldAt(r, "NUMBER").asString());
        QVERIFY(rows.pagesKept() <= PeriodRows::kPagesKept);
        const int gone = whole.locateExact("NUMBER", QStringLiteral("GONE")) ? whole.recNo() : -1;
        QVERIFY(gone >= 0);
        QCOMPARE(rows.index(gone, 2).data().toString(), QStringLiteral("เก่า"));
        QCOMPARE(rows.value(rows.count(), "NUMBER"), QVariant());   // past the end: nothing

        QTemporaryDir dir;
        for (const QChar sep : {QLatin1Char(','), QLatin1Char('\t')}) {
            const QString path = dir.filePath(sep == QLatin1Char(',') ? "march.csv" : "march.txt");
            QCOMPARE(writePeriodExport(c, march, path, sep), qint64(4501));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), patientexport::exportBytes(whole, sep));
        }

        // No period, no statement: nothing listed, an export of the heading alone.
        rows.open(monthPeriod(2025, 0));
        QCOMPARE(rows.count(), 0);
        QCOMPARE(rows.pagesRead(), 0);
        QCOMPARE(writePeriodExport(c, monthPeriod(2025, 0), dir.filePath("none.csv"), QLatin1Char(',')), qint64(0));
    }

    void captionsAndNames()
    {
        const QDate d(2026, 12, 9);
        QCOMPARE(dayCaption(d, 2), QStringLiteral("รายชื่อคนไข้วันที่ 09 ธันวาคม 2569 เป็นจำนวน 2 รายชื่อ"));
        QCOMPARE(monthCaption(0), QStringLiteral("รายชื่อคนไข้ทั้งหมด 0 รายชื่อ"));
        QCOMPARE(yearCaption("2569", 7), QStringLiteral("รายชื่อคนไข้ พ.ศ.2569 เป็นจำนวน 7 รายชื่อ"));
        QCOMPARE(dayExportName(d), QStringLiteral("patience_09-12-2569"));
        QCOMPARE(monthExportName("ธันวาคม", "2569"), QStringLiteral("patience_ธันวาคม_2569"));
        QCOMPARE(yearExportName("2569"), QStringLiteral("patience_2569"));
    }
};

QTEST_GUILESS_MAIN(TestPeriodQueries)
#include "tst_periodqueries.moc"
