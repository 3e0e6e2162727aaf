/*
 * Checks the takings helpers against a test database: day-first date parsing, turning an Option
 * plus today and the entered from, to and picked dates into a Period, and the subtitles and money
 * texts shown for that period. It also checks the SQL statement that builds each income list. Each
 * statement is opened on a reused db::Query through openStatement, and its rows are read back with
 * column and sumSatang. Money is always compared as totalText of a whole-satang sum, so float
 * rounding cannot make a check pass or fail. cleanup empties the five tables after every run, so
 * each test inserts its own rows into empty tables.
 */
#include "common/numbers.h"
#include "db/query.h"
#include "income/takings.h"
#include "income/takingsgrid.h"
#include "support/testdb.h"

#include <QtTest>

using namespace takings;

// Registering Option as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(takings::Option)

namespace {

// The rows' own sum of a money column, to hold the listed amounts to.
qint64 sumSatang(const db::Query &q, const QString &field)
{
    // The column index is looked up once by name. Each row's value is then converted to whole
    // satang before adding, so the running sum stays an integer; seven values of 100000.05 give 7
    // × 10000005 = 70000035 satang.
    const int col = q.fieldIndex(field);
    qint64 sum = 0;
    for (int row = 0; row < q.recordCount(); ++row)
        sum += satangFromValue(q.value(row, col));
    return sum;
}

QStringList column(db::Query &q, const QString &field)
{
    // Returns every row's field as text in row order, so dates, names, ids and amounts are
    // compared as strings.
    QStringList out;
    for (int row = 0; row < q.recordCount(); ++row)
        out << q.fieldAt(row, field).asString();
    return out;
}

void openStatement(db::Query &q, const Statement &s)
{
    // Rebinds the same query to a Statement's SQL and bound parameters, so one db::Query serves
    // several statements within a test.
    q.reopen(s.sql, s.params);
}

} // namespace

// Each `_data` slot supplies the rows for the test slot of the same name. The TestDatabase is
// created once for the whole run and deleted at its end.
class TestTakings : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;

private slots:
    void initTestCase() { tdb = new TestDatabase; }
    void cleanupTestCase() { delete tdb; }
    // QtTest calls cleanup after each data row, not only after each test function.
    // searchBoundaries and staffFilter insert the same fixtures for every row, so they rely on
    // this emptying to start from empty tables.
    void cleanup()
    {
        for (const char *t : {"login", "sell_person", "treat", "patience", "patiencecredit"})
            tdb->conn().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // The rows show that parsing is day first, accepts '/' or '.' and one-digit day or month, and
    // returns an invalid QDate for an impossible calendar day or a wrong shape. In "2001/05/01"
    // the 2001 lands in the day position, so it is rejected.
    void dateFromDmyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("slashes") << "30/04/2026" << QDate(2026, 4, 30);
        QTest::newRow("dots") << "30.04.2026" << QDate(2026, 4, 30);
        QTest::newRow("no 31 April") << "31/04/2026" << QDate();
        QTest::newRow("short dots") << "1.5.2001" << QDate(2001, 5, 1);
        QTest::newRow("year first reads 2001 as the day") << "2001/05/01" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("one separator") << "30/04" << QDate();
        QTest::newRow("not digits") << "3a/04/2026" << QDate();
        QTest::newRow("29 February of a leap year") << "29/02/2028" << QDate(2028, 2, 29);
        // 2100 is divisible by 100 but not by 400, so it is not a leap year, unlike 2028.
        QTest::newRow("no 29 February 2100") << "29/02/2100" << QDate();
    }
    void dateFromDmyText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateFromDmyText(text), date);
    }

    void periodRule_data()
    {
        QTest::addColumn<Option>("option");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("low");    // invalid: no date condition
        QTest::addColumn<QDate>("high");
        // `none` is an invalid QDate, passed where an option ignores that input or where no bound
        // is expected.
        const QDate t(2026, 12, 5), none;
        QTest::newRow("today") << Option::Today << t << none << none << none << t << t;
        QTest::newRow("range") << Option::Range << t << QDate(2026, 12, 1) << QDate(2026, 12, 9) << none
                               << QDate(2026, 12, 1) << QDate(2026, 12, 9);
        QTest::newRow("reversed range") << Option::Range << t << QDate(2026, 12, 9) << QDate(2026, 12, 1) << none
                                        << QDate(2026, 12, 1) << QDate(2026, 12, 9);
        QTest::newRow("one-day range") << Option::Range << t << t << t << none << t << t;
        QTest::newRow("this month") << Option::ThisMonth << t << none << none << none << QDate(2026, 12, 1) << t;
        QTest::newRow("this month on the 1st") << Option::ThisMonth << QDate(2026, 12, 1) << none << none << none
                                               << QDate(2026, 12, 1) << QDate(2026, 12, 1);
        QTest::newRow("April") << Option::PickedMonth << t << none << none << QDate(2026, 4, 17)
                               << QDate(2026, 4, 1) << QDate(2026, 4, 30);
        QTest::newRow("December") << Option::PickedMonth << t << none << none << QDate(2026, 12, 31)
                                  << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("February 2028") << Option::PickedMonth << t << none << none << QDate(2028, 2, 3)
                                       << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("February 2027") << Option::PickedMonth << QDate(2028, 1, 1) << none << none
                                       << QDate(2027, 2, 3) << QDate(2027, 2, 1) << QDate(2027, 2, 28);
        QTest::newRow("February 2100") << Option::PickedMonth << t << none << none << QDate(2100, 2, 10)
                                       << QDate(2100, 2, 1) << QDate(2100, 2, 28);
        // All receives a valid date in every input yet still yields a period with no bounds.
        QTest::newRow("all") << Option::All << t << t << t << t << none << none;
    }
    void periodRule()
    {
        QFETCH(Option, option);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, picked);
        QFETCH(QDate, low);
        QFETCH(QDate, high);
        const Period p = periodOf(option, today, from, to, picked);
        // The bounds are dereferenced only when the period is not All, so an All period is never
        // read for dates.
        QCOMPARE(p.isAll(), !low.isValid());
        if (low.isValid()) {
            QCOMPARE(*p.low, low);
            QCOMPARE(*p.high, high);
        }
    }

    void subtitles_data()
    {
        QTest::addColumn<Option>("option");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<QString>("paidVisits");
        const QDate t(2026, 12, 5);
        QTest::newRow("today") << Option::Today << t << t << t << "แสดงรายรับวันที่ 5 ธันวาคม 2569"
                               << "แสดงรายรับวันที่ 5 ธันวาคม 2569";
        QTest::newRow("reversed range") << Option::Range << QDate(2026, 12, 9) << QDate(2026, 12, 1) << t
                                        << "แสดงรายรับของวันที่ 1 ธ.ค. 69 ถึงวันที่ 9 ธ.ค. 69"
                                        << "แสดงรายรับของวันที่ 1 ธ.ค. 69 ถึงวันที่ 9 ธ.ค. 69";
        QTest::newRow("this month") << Option::ThisMonth << t << t << QDate(2020, 1, 1)
                                    << "แสดงรายรับเดือน  ธันวาคม 2569" << "แสดงรายรับเดือน  ธันวาคม 2569";
        QTest::newRow("picked month") << Option::PickedMonth << t << t << QDate(2028, 2, 3)
                                      << "แสดงรายรับเดือน  กุมภาพันธ์ 2571" << "แสดงรายรับเดือน  กุมภาพันธ์ 2571";
        QTest::newRow("all") << Option::All << t << t << t << "แสดงรายรับทั้งหมด" << "แสดงรายรับทั้งหมด ";
    }
    void subtitles()
    {
        QFETCH(Option, option);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, picked);
        QFETCH(QString, sessions);
        QFETCH(QString, paidVisits);
        const QDate today(2026, 12, 5);
        const Period p = periodOf(option, today, from, to, picked);
        // With no staff name the session subtitle equals the plain text. With a name it gains the
        // parenthesised suffix carrying that name. paidVisitSubtitle takes no staff argument.
        QCOMPARE(sessionSubtitle(option, p, today, picked, std::nullopt), sessions);
        QCOMPARE(sessionSubtitle(option, p, today, picked, QStringLiteral("หมอ ใจดี")),
                 sessions + " (เฉพาะพนักงาน หมอ ใจดี)");
        QCOMPARE(paidVisitSubtitle(option, p, today, picked), paidVisits);
    }

    void totalTexts_data()
    {
        QTest::addColumn<qint64>("satang");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("millions") << qint64(123456750) << "1,234,567.50";
        QTest::newRow("one satang") << qint64(1) << "0.01";
        QTest::newRow("seven 30-baht visits") << thirtyBahtSatang(7) << "210.00";
    }
    void totalTexts()
    {
        QFETCH(qint64, satang);
        QFETCH(QString, text);
        QCOMPARE(totalText(satang), text);
    }

    // Session takings are floating point in the table: summed in satang,
    // never in a float, so cents do not drift.
    void sessionTotalsAreExact()
    {
        db::Connection &c = tdb->conn();
        const QDate d(2026, 3, 10);
        // All seven rows fall on the one day, so a Today period over that day lists them all.
        for (int i = 0; i < 7; ++i)
            c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values ('ก', :d, 100000.05)", {{":d", d}});
        db::Query q(c);
        openStatement(q, sessionsStatement(periodOf(Option::Today, d, d, d, d), std::nullopt));
        QCOMPARE(totalText(sumSatang(q, "NET")), QStringLiteral("700,000.35"));

        c.exec("delete from login");
        // A single value of 1234567.5 checks that the half baht keeps its trailing zero and its
        // separators.
        c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values ('ก', :d, 1234567.5)", {{":d", d}});
        openStatement(q, sessionsStatement(periodOf(Option::Today, d, d, d, d), std::nullopt));
        QCOMPARE(totalText(sumSatang(q, "NET")), QStringLiteral("1,234,567.50"));

        c.exec("delete from login");
        QStringList rows;
        // The thousand rows go in as one multi-row insert. 1000 × 1 satang gives 10.00.
        for (int i = 0; i < 1000; ++i)
            rows << "('ข', '2026-03-10', 0.01)";
        c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values " + rows.join(','));
        c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values ('ข', '2026-03-10', NULL)");
        openStatement(q, sessionsStatement(periodOf(Option::Today, d, d, d, d), std::nullopt));
        // The NULL row is still listed, which makes 1001 rows, but it adds nothing to the total.
        QCOMPARE(q.recordCount(), 1001);
        QCOMPARE(totalText(sumSatang(q, "NET")), QStringLiteral("10.00"));
    }

    // Each search lists the rows of its period's first and last day and
    // nothing outside, in date order, then by key.
    void searchBoundaries_data()
    {
        QTest::addColumn<Option>("option");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QStringList>("days");   // listed dates, in order
        const QDate t(2026, 4, 15);
        // 2026-04-15 is inserted twice, so one day can hold two rows and show the order by key.
        QTest::newRow("today") << Option::Today << t << t << t << QStringList{"2026-04-15", "2026-04-15"};
        QTest::newRow("reversed range") << Option::Range << QDate(2026, 4, 30) << QDate(2026, 4, 1) << t
                                        << QStringList{"2026-04-01", "2026-04-15", "2026-04-15", "2026-04-30"};
        QTest::newRow("this month") << Option::ThisMonth << t << t << t
                                    << QStringList{"2026-04-01", "2026-04-15", "2026-04-15"};
        QTest::newRow("picked April") << Option::PickedMonth << t << t << QDate(2026, 4, 2)
                                      << QStringList{"2026-04-01", "2026-04-15", "2026-04-15", "2026-04-30"};
        // PickedMonth follows picked's year, so a picked April 2025 lists only 2025-04-30 and none
        // of the 2026 rows.
        QTest::newRow("picked April a year back") << Option::PickedMonth << t << t << QDate(2025, 4, 2)
                                                  << QStringList{"2025-04-30"};
        QTest::newRow("all") << Option::All << t << t << t
                             << QStringList{"2025-04-30", "2026-03-31", "2026-04-01", "2026-04-15", "2026-04-15",
                                            "2026-04-30", "2026-05-01"};
    }
    void searchBoundaries()
    {
        QFETCH(Option, option);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, picked);
        QFETCH(QStringList, days);
        db::Connection &c = tdb->conn();
        const QDate today(2026, 4, 15);
        // Every statement under test must find patient P1, so that joined lists can keep its rows.
        c.exec("insert into patience (NUMBER, NAMEF, SOCSECMONEY) values ('P1', 'สมชาย', 700)");
        // Inserted out of order: the lists order them.
        const QStringList dates = {"2026-04-30", "2026-04-15", "2026-05-01", "2026-04-01", "2026-03-31",
                                   "2026-04-15", "2025-04-30"};
        // Each date gets one session row, one payment row and three visits with CREDIT 2, 3 and 4.
        // The same `days` list is therefore expected from every statement. 03-31 and 05-01 sit
        // just outside April to test the month's edges.
        for (const QString &d : dates) {
            c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values ('ก', :d, 1)", {{":d", d}});
            c.exec("insert into sell_person (NUMBER, LOGINDATE, NET) values ('P1', :d, 1)", {{":d", d}});
            for (int credit : {2, 3, 4})
                c.exec("insert into treat (NUMBER, TREATDATE, CREDIT, TOTAL1) values ('P1', :d, :c, 1)",
                       {{":d", d}, {":c", credit}});
        }
        const Period p = periodOf(option, today, from, to, picked);
        db::Query q(c);
        openStatement(q, sessionsStatement(p, std::nullopt));
        QCOMPARE(column(q, "LOGINDATE"), days);
        const QStringList ids = column(q, "LOGINID");
        // Where two neighbouring rows share a date, the later row must have the larger LOGINID, so
        // ties are listed by key in ascending order.
        for (int i = 1; i < ids.size(); ++i)
            if (days[i] == days[i - 1])
                QVERIFY2(ids[i].toInt() > ids[i - 1].toInt(), "one day's rows by key");
        openStatement(q, paidVisitsStatement(p));
        QCOMPARE(column(q, "LOGINDATE"), days);
        // The paid-visits list must start with the payment's NUMBER, and the joined patient number
        // must appear as the separate field NUMBER_1.
        QCOMPARE(q.fieldNames().first(), QStringLiteral("NUMBER"));
        QVERIFY(q.hasField("NUMBER_1"));
        // Schemes 2 and 3 each list only their own CREDIT, once per day row, with the patient's
        // fields joined.
        for (int credit : {2, 3}) {
            openStatement(q, schemeVisitsStatement(credit, p));
            QCOMPARE(column(q, "TREATDATE"), days);
            QCOMPARE(column(q, "CREDIT"), QStringList(days.size(), QString::number(credit)));
            QVERIFY(q.hasField("NUMBER_1") && q.hasField("NAMEF_1"));
        }
        openStatement(q, cardVisitsStatement(p));
        QCOMPARE(column(q, "TREATDATE"), days);
        // Each card visit has TOTAL1 = 1 and no TOTAL2 or DISCOUNT, so TT is 1 baht (100 satang)
        // per listed day.
        QCOMPARE(totalText(sumSatang(q, "TT")), totalText(days.size() * 100));
    }

    // The staff filter matches the typed name exactly and only as a value.
    void staffFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("Thai name") << "หมอ สมชาย ใจดี" << QStringList{"หมอ สมชาย ใจดี"};
        QTest::newRow("quote") << "O'Neil" << QStringList{"O'Neil"};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("SQL text") << "x' or '1'='1" << QStringList{};
        QTest::newRow("prefix only") << "หมอ" << QStringList{};
    }
    void staffFilter()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, listed);
        db::Connection &c = tdb->conn();
        const QDate d(2026, 1, 2);
        for (const QString n : {"หมอ สมชาย ใจดี", "O'Neil", "", "พยาบาล"})
            c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values (:n, :d, 5)", {{":n", n}, {":d", d}});
        c.exec("insert into login (LOGINNAME, LOGINDATE, NET) values (NULL, :d, 5)", {{":d", d}});
        db::Query q(c);
        openStatement(q, sessionsStatement(periodOf(Option::All, d, d, d, d), name));
        QCOMPARE(column(q, "LOGINNAME"), listed);
        // Without a staff name all five rows are listed, the NULL-named one included.
        openStatement(q, sessionsStatement(periodOf(Option::Today, d, d, d, d), std::nullopt));
        QCOMPARE(q.recordCount(), 5);
    }

    void paidVisits()
    {
        db::Connection &c = tdb->conn();
        const QDate d(2026, 6, 1);
        c.exec("insert into patience (NUMBER, NAMEF) values ('A', 'ก'), ('B', 'ข')");
        // Patient A's payments add 100 + 250 + 1234567 = 1234917 baht. Patient B has no payment
        // and adds nothing.
        for (int net : {100, 250, 1234567})
            c.exec("insert into sell_person (NUMBER, LOGINDATE, NET) values ('A', :d, :n)", {{":d", d}, {":n", net}});
        // A payment whose patient row is gone drops out of the list.
        c.exec("insert into sell_person (NUMBER, LOGINDATE, NET) values ('GONE', :d, 9)", {{":d", d}});
        db::Query q(c);
        openStatement(q, paidVisitsStatement(periodOf(Option::Today, d, d, d, d)));
        QCOMPARE(column(q, "NUMBER"), (QStringList{"A", "A", "A"}));
        QCOMPARE(totalText(sumSatang(q, "NET")), QStringLiteral("1,234,917.00"));
    }

    void socialSecurityCountsPerVisit()
    {
        db::Connection &c = tdb->conn();
        const QDate d(2026, 6, 1);
        // The social-security amount comes from the patient row and counts once per CREDIT 2
        // visit. A's two visits give 700 + 700, B adds 250 and C's NULL adds 0, totalling
        // 1,650.00. The CREDIT 1 and 4 visits are not listed.
        c.exec("insert into patience (NUMBER, SOCSECMONEY) values ('A', 700), ('B', 250), ('C', NULL)");
        for (const char *hn : {"A", "A", "B", "C"})
            c.exec("insert into treat (NUMBER, TREATDATE, CREDIT) values (:n, :d, 2)", {{":n", hn}, {":d", d}});
        c.exec("insert into treat (NUMBER, TREATDATE, CREDIT) values ('A', :d, 1), ('A', :d, 4)", {{":d", d}});
        db::Query q(c);
        openStatement(q, schemeVisitsStatement(2, periodOf(Option::Today, d, d, d, d)));
        QCOMPARE(q.recordCount(), 4);
        QCOMPARE(totalText(sumSatang(q, "SOCSECMONEY")), QStringLiteral("1,650.00"));
    }

    void thirtyBahtToday()
    {
        db::Connection &c = tdb->conn();
        const QDate d(2026, 6, 1);
        c.exec("insert into patience (NUMBER) values ('A')");
        for (int i = 0; i < 7; ++i)
            c.exec("insert into treat (NUMBER, TREATDATE, CREDIT) values ('A', :d, 3)", {{":d", d}});
        // The visit on the next day falls outside Today, giving 7 × 30 = 210 baht, but it is
        // counted under All, making 8 rows.
        c.exec("insert into treat (NUMBER, TREATDATE, CREDIT) values ('A', :d, 3)", {{":d", d.addDays(1)}});
        db::Query q(c);
        openStatement(q, schemeVisitsStatement(3, periodOf(Option::Today, d, d, d, d)));
        QCOMPARE(totalText(thirtyBahtSatang(q.recordCount())), QStringLiteral("210.00"));
        openStatement(q, schemeVisitsStatement(3, periodOf(Option::All, d, d, d, d)));
        QCOMPARE(q.recordCount(), 8);
    }

    void creditCards()
    {
        db::Connection &c = tdb->conn();
        c.exec("insert into patience (NUMBER, NAMEF) values ('A', 'มีบัตร'), ('B', 'ไม่มีบัตร')");
        c.exec("insert into patiencecredit (Number, CardType, CardNumber, expMount, expYear)"
               " values ('A', 'VISA', 'XXXX-XXXX-XXXX-4242', '03', '2572')");
        auto visit = [&](const char *hn, const char *date, const QVariant &t1, const QVariant &t2, const QVariant &disc) {
            c.exec("insert into treat (NUMBER, TREATDATE, CREDIT, TOTAL1, TOTAL2, DISCOUNT) values (:n, :d, 4, :a, :b, :c)",
                   {{":n", hn}, {":d", date}, {":a", t1}, {":b", t2}, {":c", disc}});
        };
        // A null QVariant of a long-long type binds as SQL NULL for a missing total or discount.
        const QVariant null(QMetaType::fromType<qlonglong>());
        visit("A", "2026-03-20", 500, 200, 50);     // 650
        visit("B", "2026-03-02", null, 200, null);  // no items, no discount: 200
        visit("A", "2025-03-10", 100, 0, 0);        // the same month a year back
        visit("A", "2026-04-01", null, null, null); // nothing written: 0
        db::Query q(c);
        const QDate today(2026, 4, 1);
        // March 2026 is picked, so the March 2025 and April visits drop out. TT is TOTAL1 + TOTAL2
        // − DISCOUNT with a NULL read as 0: 500 + 200 − 50 = 650, and null + 200 − null = 200. B
        // has no card row, so its CardNumber is empty.
        openStatement(q, cardVisitsStatement(periodOf(Option::PickedMonth, today, today, today, QDate(2026, 3, 9))));
        QCOMPARE(column(q, "TREATDATE"), (QStringList{"2026-03-02", "2026-03-20"}));
        QCOMPARE(column(q, "TT"), (QStringList{"200", "650"}));
        QCOMPARE(column(q, "CardNumber"), (QStringList{"", "XXXX-XXXX-XXXX-4242"}));
        QCOMPARE(totalText(sumSatang(q, "TT")), QStringLiteral("850.00"));
        openStatement(q, cardVisitsStatement(periodOf(Option::All, today, today, today, today)));
        // All lists all four visits: 650 + 200 + 100 + 0 = 950.
        QCOMPARE(column(q, "TREATDATE"), (QStringList{"2025-03-10", "2026-03-02", "2026-03-20", "2026-04-01"}));
        QCOMPARE(totalText(sumSatang(q, "TT")), QStringLiteral("950.00"));
        // A reversed range from 31 to 2 March still keeps both March visits, so the 2 March
        // endpoint is included.
        openStatement(q, cardVisitsStatement(periodOf(Option::Range, today, QDate(2026, 3, 31), QDate(2026, 3, 2), today)));
        QCOMPARE(q.recordCount(), 2);
    }

    void shownCells_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("money double") << QVariant(100000.05) << int(TakingsModel::Kind::Money) << "100,000.05";
        QTest::newRow("money bigint") << QVariant(qlonglong(1234567)) << int(TakingsModel::Kind::Money)
                                      << "1,234,567.00";
        QTest::newRow("null money") << QVariant(QMetaType::fromType<double>()) << int(TakingsModel::Kind::Money) << "";
        QTest::newRow("date in Buddhist era") << QVariant(QDate(2026, 3, 5)) << int(TakingsModel::Kind::Date)
                                              << "05/03/2569";
        QTest::newRow("full card number") << QVariant("4111111111111111") << int(TakingsModel::Kind::Card)
                                          << "XXXX-XXXX-XXXX-1111";
        QTest::newRow("masked card number") << QVariant("XXXX-XXXX-XXXX-4242") << int(TakingsModel::Kind::Card)
                                            << "XXXX-XXXX-XXXX-4242";
        QTest::newRow("whole") << QVariant(700) << int(TakingsModel::Kind::Whole) << "700";
    }
    void shownCells()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(TakingsModel::shownText(value, TakingsModel::Kind(kind)), text);
    }
};

// No widget is created in these tests, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTakings)
#include "tst_takings.moc"
