#include "common/error.h"
#include "db/query.h"
#include "reception/periodqueries.h"
#include "support/testdb.h"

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
