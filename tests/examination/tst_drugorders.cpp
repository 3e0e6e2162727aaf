/*
 * Checks the drug orders of a visit against a real database: adding a line takes its units from
 * stock and, for a drug whose BJ flag marks it and when a patient is given, writes a bj8 register
 * row tied to the line through BJ8COVERER. Changing a quantity, removing a line, copying one or
 * all lines of an earlier visit and saving usage lines are each expected to succeed or fail as one
 * step, with stock, lines and register rows left consistent and no open transaction. Each slot
 * builds its own TestDatabase; the helpers in the anonymous namespace insert drugs and visits and
 * read stock, row counts and register rows back as text. Two slots order from two connections on
 * threads released together by a latch, so stock and register stay right under concurrent orders.
 */
#include "cashier/cashierstore.h"
#include "common/fieldcheck.h"
#include "db/connection.h"
#include "db/query.h"
#include "visit/orderlines.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

#include <atomic>
#include <latch>
#include <thread>

// Drug orders of a visit with the psychotropic register: ordering, quantity
// changes, copies of earlier lines and usage lines, each one step.

namespace {

// Writes of lines record this author; copies show 99 and the name as LOGINID and LOGINNAME.
const orders::LineAuthor kAuthor{99, QStringLiteral("นพ.ปรีชา รักษา")};
// Name parts, age, address and ID number that register rows record; "TF", "" and "L" give the
// register name "TF  L".
const orders::RegisterPatient kPatient{QStringLiteral("TF"), QString(), QStringLiteral("L"), QStringLiteral("45"),
                                       QStringLiteral("12 ถ.สุขุมวิท"), QStringLiteral("3100100123456")};

// The trade argument goes into NAMECHEM, which the register and the line's NAME show, while
// NAMETRADE is always 'Diazepam' and shows as GNAME; bj "0" leaves the drug out of the register,
// and made fills BJCODE. Returns the drug key I.
qint64 addDrug(db::Connection &c, const QString &trade, qint64 stock, const QString &bj = QStringLiteral("0"),
               const QVariant &made = QVariant(), const QString &code = QStringLiteral("D-01"), double price = 12.5)
{
    return c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM, BJ, BJCODE, "
                  "USE1, USE2, USE3, USE4) values (:code, 'Diazepam', :n, 'เม็ด', :p, 7.5, :num, :bj, :made, "
                  "'ครั้งละ 1 เม็ด', 'ก่อนนอน', '', '')",
                  {{":code", code}, {":n", trade}, {":p", price}, {":num", stock}, {":bj", bj}, {":made", made}})
        .lastInsertId;
}

// Every visit gets DOCTORID 3; returns the treat key.
qint64 addVisit(db::Connection &c, const QString &hn = QStringLiteral("HN-1"))
{
    return c.exec("insert into treat (NUMBER, DOCTORID, DOCTORNAME) values (:hn, 3, 'หมอวิภา')", {{":hn", hn}})
        .lastInsertId;
}

qint64 stockOf(db::Connection &c, qint64 drug)
{
    return c.scalar("select NUM from drug where I = :i", {{":i", drug}}).toLongLong();
}

int count(db::Connection &c, const QString &table)
{
    // The table name is formatted into the SQL; only fixed names are passed.
    return c.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// A register row as text, the columns in the order they are written.
QString registerRow(db::Connection &c, qint64 sellId)
{
    // concat_ws skips NULL columns, so the expected texts rely on every listed column being set.
    return c.scalar("select concat_ws('|', BJ8IN, BJ8OUT, BJ8REMAIN, CODE, BJ8DRUG, BJ8CODE, BJ8FROM, BJ8NAME, "
                    "BJ8AGE, BJ8ADDRESS, BJ8PEOPLEID, UNIT) from bj8 where BJ8COVERER = :s",
                    {{":s", sellId}})
        .toString();
}

} // namespace

class TestDrugOrders : public QObject
{
    Q_OBJECT

private slots:
    // Of these rows, only "0", an empty text and a text starting with a blank are not flagged;
    // "00" and a letter are.
    void psychotropicFlag_data()
    {
        QTest::addColumn<QString>("bj");
        QTest::addColumn<bool>("registered");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("00") << "00" << true;
        QTest::newRow("a letter") << "Y" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank first") << " 1" << false;
    }
    void psychotropicFlag()
    {
        QFETCH(QString, bj);
        QFETCH(bool, registered);
        QCOMPARE(orders::isPsychotropicFlag(bj), registered);

        // The order writes a register row exactly for those drugs.
        TestDatabase tdb;
        auto &c = tdb.conn();
        // The stock falls from 30 to 28 whether or not a register row is written.
        const qint64 drug = addDrug(c, "Valium", 30, bj);
        const qint64 id = orders::addDrugLine(c, addVisit(c), drug, 2, kAuthor, &kPatient);
        QVERIFY(id > 0);
        QCOMPARE(count(c, "bj8"), registered ? 1 : 0);
        QCOMPARE(stockOf(c, drug), qint64(28));
    }

    // 2 of 30: in 30, out 2, remain 28, the loaded patient, today and now.
    void registerRowValues()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        // The manufacture date 7 March 2025 appears as 7/3/2568, day/month/Buddhist year (2025 +
        // 543).
        const qint64 drug = addDrug(c, "Valium", 30, "1", QDate(2025, 3, 7));
        const qint64 visit = addVisit(c);
        const qint64 id = orders::addDrugLine(c, visit, drug, 2, kAuthor, &kPatient);
        QCOMPARE(registerRow(c, id),
                 QStringLiteral("30|2|28|D-01|Valium|7/3/2568|อย.|TF  L|45|12 ถ.สุขุมวิท|3100100123456|เม็ด"));
        // The row's date is today and its time within 60 seconds of now.
        QCOMPARE(c.scalar("select BJ8DATE = CURDATE() and abs(timediff(BJ8TIME, CURTIME())) < 60 from bj8")
                     .toInt(), 1);
        // No manufacture date: an empty text, never a time of day.
        const qint64 undated = addDrug(c, "Xanax", 10, "1");
        const qint64 id2 = orders::addDrugLine(c, visit, undated, 1, kAuthor, &kPatient);
        QCOMPARE(c.scalar("select BJ8CODE from bj8 where BJ8COVERER = :s", {{":s", id2}}).toString(), QString());
        // Without a patient to record (earlier visits) no register row.
        orders::addDrugLine(c, visit, drug, 1, kAuthor);
        QCOMPARE(count(c, "bj8"), 2);
    }

    // The name is title and first name, two blanks, surname, even when parts are empty; the age
    // rounds ("2.6" gives "3") and an empty age gives "0".
    void registerTexts_data()
    {
        QTest::addColumn<QString>("namet");
        QTest::addColumn<QString>("namef");
        QTest::addColumn<QString>("namel");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ageText");
        QTest::newRow("thai") << "นาง" << "สมศรี" << "ใจดี" << "61" << "นางสมศรี  ใจดี" << "61";
        QTest::newRow("no age") << "T" << "F" << "L" << "" << "TF  L" << "0";
        QTest::newRow("fraction") << "" << "F" << "" << "2.6" << "F  " << "3";
    }
    void registerTexts()
    {
        QFETCH(QString, namet);
        QFETCH(QString, namef);
        QFETCH(QString, namel);
        QFETCH(QString, age);
        QFETCH(QString, name);
        QFETCH(QString, ageText);
        QCOMPARE(orders::registerNameText(namet, namef, namel), name);
        QCOMPARE(orders::registerAgeText(age), ageText);
    }

    // Line, stock and register row are one step: a register row that cannot
    // be written leaves neither line nor stock change.
    void failedRegisterRowWritesNothing()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Valium", 30, "1");
        const qint64 visit = addVisit(c);
        // Dropping a register column makes the register insert fail inside the order.
        c.exec("alter table bj8 drop column BJ8FROM");
        QVERIFY_THROWS_EXCEPTION(db::DbError, orders::addDrugLine(c, visit, drug, 2, kAuthor, &kPatient));
        QCOMPARE(stockOf(c, drug), qint64(30));
        QCOMPARE(count(c, "sell"), 0);
        // The failed order leaves no transaction open.
        QCOMPARE(c.transactionDepth(), 0);
    }

    // The dialog's step: the line's own units count as available.
    void changeQuantity_data()
    {
        // Available units are the stock left plus the line's own: 5 ordered and 3 left allow up to
        // 8. BJ8IN stays at 8, BJ8OUT becomes the new quantity and BJ8REMAIN is their difference,
        // e.g. 8 - 2 = 6.
        QTest::addColumn<qint64>("ordered");
        QTest::addColumn<qint64>("stockLeft");
        QTest::addColumn<qint64>("newQuantity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("stockAfter");
        QTest::addColumn<QString>("registerAfter");   // in|out|remain
        QTest::newRow("5 to 8 with 3 left") << qint64(5) << qint64(3) << qint64(8) << true << qint64(0) << "8|8|0";
        QTest::newRow("5 to 9 with 3 left") << qint64(5) << qint64(3) << qint64(9) << false << qint64(3) << "8|5|3";
        QTest::newRow("5 to 2 with 3 left") << qint64(5) << qint64(3) << qint64(2) << true << qint64(6) << "8|2|6";
        QTest::newRow("unchanged") << qint64(5) << qint64(3) << qint64(5) << true << qint64(3) << "8|5|3";
    }
    void changeQuantity()
    {
        QFETCH(qint64, ordered);
        QFETCH(qint64, stockLeft);
        QFETCH(qint64, newQuantity);
        QFETCH(bool, accepted);
        QFETCH(qint64, stockAfter);
        QFETCH(QString, registerAfter);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Valium", ordered + stockLeft, "1");
        const qint64 visit = addVisit(c);
        const qint64 id = orders::addDrugLine(c, visit, drug, ordered, kAuthor, &kPatient);
        // A second line of the same drug, whose register row and quantity must stay as they were.
        const qint64 other = orders::addDrugLine(c, visit, drug, 0 + 1, kAuthor, &kPatient);
        // Stock is set only after both orders so the slot starts from exactly stockLeft.
        c.exec("update drug set NUM = :n where I = :i", {{":n", stockLeft}, {":i", drug}});
        // The drug is dearer now: the line keeps the price it was sold at.
        c.exec("update drug set PRICE = 99 where I = :i", {{":i", drug}});
        // Puts the changed line's register row at a known in 8, out 5, remain 3.
        c.exec("update bj8 set BJ8IN = 8, BJ8OUT = 5, BJ8REMAIN = 3 where BJ8COVERER = :s", {{":s", id}});
        const QString otherBefore = registerRow(c, other);

        if (accepted) {
            const auto done = orders::changeDrugQuantity(c, id, newQuantity);
            QCOMPARE(done, newQuantity == ordered ? orders::QuantityChange::Unchanged
                                                  : orders::QuantityChange::Changed);
        } else {
            QVERIFY_THROWS_EXCEPTION(orders::StockShort, orders::changeDrugQuantity(c, id, newQuantity));
        }
        const qint64 shown = accepted ? newQuantity : ordered;
        QCOMPARE(stockOf(c, drug), stockAfter);
        QCOMPARE(c.scalar("select QUANTITY from sell where SELLID = :s", {{":s", id}}).toLongLong(), shown);
        // PRICETOTAL uses the line's own price of 12.5, not the drug's new 99.
        QCOMPARE(c.scalar("select PRICETOTAL from sell where SELLID = :s", {{":s", id}}).toDouble(), 12.5 * shown);
        QCOMPARE(c.scalar("select concat_ws('|', BJ8IN, BJ8OUT, BJ8REMAIN) from bj8 where BJ8COVERER = :s",
                          {{":s", id}}).toString(),
                 registerAfter);
        // Another line of the same drug is untouched.
        QCOMPARE(registerRow(c, other), otherBefore);
        QCOMPARE(c.scalar("select QUANTITY from sell where SELLID = :s", {{":s", other}}).toLongLong(), qint64(1));
    }

    void changeQuantityOfMissingLineOrDrug()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Valium", 10);
        const qint64 id = orders::addDrugLine(c, addVisit(c), drug, 5, kAuthor);
        // An id with no line gives LineGone rather than an error.
        QCOMPARE(orders::changeDrugQuantity(c, id + 7, 3), orders::QuantityChange::LineGone);
        // The drug left the list: only the line's own units are there.
        c.exec("delete from drug");
        // With the drug row gone the line's own 5 units are all there is: 6 is refused, 2
        // accepted, and a quantity of 0 raises AppError.
        QVERIFY_THROWS_EXCEPTION(orders::StockShort, orders::changeDrugQuantity(c, id, 6));
        QCOMPARE(orders::changeDrugQuantity(c, id, 2), orders::QuantityChange::Changed);
        QCOMPARE(c.scalar("select QUANTITY from sell where SELLID = :s", {{":s", id}}).toLongLong(), qint64(2));
        QVERIFY_THROWS_EXCEPTION(AppError, orders::changeDrugQuantity(c, id, 0));
    }

    // A delete gives the units back and removes only that line's register row.
    void deleteGivesBackAndRemovesItsRegisterRow()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        // Two orders of 3 leave 126 - 6 = 120; removing a gives back 3, to 123, and leaves only
        // b's register row.
        const qint64 drug = addDrug(c, "Valium", 126, "1");
        const qint64 visit = addVisit(c);
        const qint64 a = orders::addDrugLine(c, visit, drug, 3, kAuthor, &kPatient);
        const qint64 b = orders::addDrugLine(c, visit, drug, 3, kAuthor, &kPatient);
        QCOMPARE(stockOf(c, drug), qint64(120));
        QVERIFY(orders::removeLine(c, a));
        QCOMPARE(stockOf(c, drug), qint64(123));
        QCOMPARE(c.scalar("select group_concat(BJ8COVERER) from bj8").toLongLong(), b);
    }

    // The cashier's bill counts the cost of the doctor's orders to the
    // satang of their purchase prices.
    void billCostOfOrders()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 half = addDrug(c, "Half", 100);
        const qint64 quarter = addDrug(c, "Quarter", 100);
        c.exec("update drug set PRICEBUY = 0.5 where I = :i", {{":i", half}});
        c.exec("update drug set PRICEBUY = 1.25 where I = :i", {{":i", quarter}});
        const qint64 visit = addVisit(c);
        orders::addDrugLine(c, visit, half, 34, kAuthor, &kPatient);
        orders::addDrugLine(c, visit, quarter, 43, kAuthor, &kPatient);
        // 34 × 0.50 = 17.00 and 43 × 1.25 = 53.75 baht, together 70.75 baht, that is 7075 satang.
        QCOMPARE(cashier::visitSums(c, visit).cost, qint64(7075));
    }

    // Copies keep the earlier line's values and take the path of a new order.
    void copyLine()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Valium", 20, "1");
        const qint64 earlier = addVisit(c);
        // The source line comes from an earlier visit and another author; its USE3 and the drug's
        // price change afterwards.
        const qint64 src = orders::addDrugLine(c, earlier, drug, 4, {7, QStringLiteral("หมอเก่า")}, &kPatient);
        c.exec("update sell set USE3 = 'เมื่อมีอาการ' where SELLID = :s", {{":s", src}});
        c.exec("update drug set PRICE = 40 where I = :i", {{":i", drug}});
        const qint64 today = c.exec("insert into treat (NUMBER, DOCTORID, DOCTORNAME) values ('HN-1', 5, 'หมอใหม่')")
                                 .lastInsertId;

        const qint64 first = orders::copyDrugLine(c, src, today, kAuthor, &kPatient);
        const qint64 second = orders::copyDrugLine(c, src, today, kAuthor, &kPatient);
        QVERIFY(first > src);
        QCOMPARE(second, first + 1);   // keys from the server
        QCOMPARE(stockOf(c, drug), qint64(8));
        const QString copied = "select concat_ws('|', GNAME, PRICETOTAL, CODE, NAME, QUANTITY, UNIT, PRICEBUY, PRICE, "
                               "LOGINID, LOGINNAME, TREATID, DOCTORID, DOCTORNAME, USE1, USE2, USE3, USE4, TYPE, DRUGI) "
                               "from sell where SELLID = :s";
        // The copy keeps the old price 12.5 (total 4 × 12.5 = 50) and the source's USE3, takes
        // DOCTORID 5 and the doctor's name from today's visit, and records kAuthor.
        QCOMPARE(c.scalar(copied, {{":s", first}}).toString(),
                 QStringLiteral("Diazepam|50|D-01|Valium|4|เม็ด|7.50|12.5|99|นพ.ปรีชา รักษา|%1|5|หมอใหม่|"
                                "ครั้งละ 1 เม็ด|ก่อนนอน|เมื่อมีอาการ||1|%2").arg(today).arg(drug));
        QCOMPARE(c.scalar("select count(*) from bj8 where BJ8COVERER in (:a, :b)", {{":a", first}, {":b", second}})
                     .toInt(), 2);
        // 20 - 4 - 4 - 4 leaves 8; the second copy's register row shows in 12, out 4, remain 8.
        QVERIFY(registerRow(c, second).startsWith(QStringLiteral("12|4|8|D-01|Valium|")));

        // Short: refused with the stock message, nothing written.
        c.exec("update drug set NUM = 3");
        QVERIFY_THROWS_EXCEPTION(orders::StockShort, orders::copyDrugLine(c, src, today, kAuthor, &kPatient));
        // Gone from the drug list: refused naming it.
        c.exec("update drug set CODE = 'D-99'");
        try {
            orders::copyDrugLine(c, src, today, kAuthor, &kPatient);
            QFAIL("copied a drug that is gone");
        } catch (const orders::DrugRefused &e) {
            QVERIFY(e.message().contains(QStringLiteral("Valium")));
        }
        // The two refused copies wrote no line and took no stock.
        QCOMPARE(c.scalar("select count(*) from sell where TREATID = :t", {{":t", today}}).toInt(), 2);
        QCOMPARE(stockOf(c, drug), qint64(3));
        // No current visit: nothing.
        QCOMPARE(orders::copyDrugLine(c, src, 0, kAuthor, &kPatient), qint64(0));
    }

    // The third drug, Amoxy, has enough stock, too little or no drug row at all.
    void copyAllLines_data()
    {
        QTest::addColumn<qint64>("stockOfThird");
        QTest::addColumn<bool>("thirdGone");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("three lines") << qint64(10) << false << true;
        QTest::newRow("third short") << qint64(1) << false << false;
        QTest::newRow("third gone") << qint64(10) << true << false;
    }
    void copyAllLines()
    {
        QFETCH(qint64, stockOfThird);
        QFETCH(bool, thirdGone);
        QFETCH(bool, accepted);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 a = addDrug(c, "Para", 50, "0", {}, "P");
        const qint64 b = addDrug(c, "Valium", 50, "1", {}, "V");
        const qint64 d = addDrug(c, "Amoxy", 50, "0", {}, "A");
        const qint64 earlier = addVisit(c);
        // The earlier lines are added without a patient, so none of them has a register row.
        for (qint64 drug : {a, b, d})
            orders::addDrugLine(c, earlier, drug, 2, kAuthor);
        c.exec("update drug set NUM = :n where I = :i", {{":n", stockOfThird}, {":i", d}});
        if (thirdGone)
            c.exec("delete from drug where I = :i", {{":i", d}});
        const qint64 maxBefore = c.scalar("select max(SELLID) from sell").toLongLong();
        const qint64 today = addVisit(c);

        if (accepted) {
            const QList<qint64> made = orders::copyVisitDrugLines(c, earlier, today, kAuthor, &kPatient);
            // New keys follow the previous maximum in the order of the source lines; stocks end at
            // 50 - 2 - 2 = 46 and 10 - 2 = 8, and only the Valium copy is registered.
            QCOMPARE(made, (QList<qint64>{maxBefore + 1, maxBefore + 2, maxBefore + 3}));
            QCOMPARE(stockOf(c, a), qint64(46));
            QCOMPARE(stockOf(c, d), qint64(8));
            QCOMPARE(count(c, "bj8"), 1);
        } else {
            try {
                orders::copyVisitDrugLines(c, earlier, today, kAuthor, &kPatient);
                QFAIL("copied all lines with the third one refused");
            } catch (const orders::DrugRefused &e) {
                // Both refusals arrive as DrugRefused naming the third drug.
                QVERIFY2(e.message().contains(QStringLiteral("Amoxy")), qPrintable(e.message()));
            }
            QCOMPARE(c.scalar("select count(*) from sell where TREATID = :t", {{":t", today}}).toInt(), 0);
            // The first two copies are undone too: stocks stay at 48 and no line or register row
            // exists.
            QCOMPARE(stockOf(c, a), qint64(48));
            QCOMPARE(stockOf(c, b), qint64(48));
            QCOMPARE(count(c, "bj8"), 0);
        }
        QCOMPARE(c.transactionDepth(), 0);
    }

    void usageLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("accepted");
        // Up to four lines of at most 40 characters each are accepted.
        QTest::newRow("four lines") << QStringList{"ครั้งละ 2 เม็ด", "วันละ 3 ครั้ง", "หลังอาหาร", ""} << true;
        QTest::newRow("40 letters") << QStringList{QString(40, QChar(u'ก'))} << true;
        QTest::newRow("41 letters") << QStringList{"", QString(41, QChar(u'ก'))} << false;
        QTest::newRow("a letter outside the code page") << QStringList{QStringLiteral("ใช้ 😀")} << false;
        QTest::newRow("a quote") << QStringList{"O'Neil"} << true;
    }
    // Missing lines are stored empty; a refused set leaves all four as they were, and an id with
    // no line returns false.
    void usageLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, accepted);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 id = orders::addDrugLine(c, addVisit(c), addDrug(c, "Para", 10), 1, kAuthor);
        const QString before = c.scalar("select concat_ws('|', USE1, USE2, USE3, USE4) from sell").toString();
        if (accepted) {
            QVERIFY(orders::saveUsageLines(c, id, lines));
            QStringList four = lines;
            while (four.size() < 4)
                four << QString();
            QCOMPARE(c.scalar("select concat_ws('|', USE1, USE2, USE3, USE4) from sell").toString(),
                     four.join('|'));
        } else {
            QVERIFY_THROWS_EXCEPTION(FieldRefused, orders::saveUsageLines(c, id, lines));
            QCOMPARE(c.scalar("select concat_ws('|', USE1, USE2, USE3, USE4) from sell").toString(), before);
        }
        QVERIFY(!orders::saveUsageLines(c, id + 5, {"x"}));
    }

    // Two workstations order the same drug at once: both lines count.
    void twoWorkstationsOrderOneDrug()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Valium", 100, "1");
        const qint64 visitA = addVisit(c, "A");
        const qint64 visitB = addVisit(c, "B");
        // Each thread opens its own connection; the latch releases both at once so their orders
        // overlap.
        std::atomic<int> failed{0};
        std::latch start(2);
        auto workstation = [&](const QString &name, qint64 visit) {
            db::Connection ws(name);
            ws.setTarget(tdb.target());
            ws.connect();
            start.arrive_and_wait();
            try {
                for (int i = 0; i < 10; ++i)
                    orders::addDrugLine(ws, visit, drug, 3, kAuthor, &kPatient);
            } catch (...) {
                ++failed;
            }
        };
        std::thread a([&] { workstation("wsA", visitA); });
        std::thread b([&] { workstation("wsB", visitB); });
        a.join();
        b.join();
        QCOMPARE(failed.load(), 0);
        // 20 orders of 3 take 60 of 100, leaving 40.
        QCOMPARE(stockOf(c, drug), qint64(40));
        // Each register row holds the stock around its own dispensing.
        QCOMPARE(c.scalar("select count(*) from bj8 where BJ8IN - BJ8OUT = BJ8REMAIN").toInt(), 20);
        QCOMPARE(c.scalar("select count(distinct BJ8REMAIN) from bj8").toInt(), 20);
    }

    // Racing for the last units: one is refused, the stock never below 0.
    void raceForTheLastUnits()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 visitA = addVisit(c, "A");
        const qint64 visitB = addVisit(c, "B");
        // Each round uses a new drug with 5 units; both order 4, so only one can be served and 1
        // unit stays.
        for (int round = 0; round < 5; ++round) {
            const qint64 drug = addDrug(c, QStringLiteral("Last%1").arg(round), 5, "1");
            std::atomic<int> added{0}, refused{0};
            std::latch start(2);
            auto workstation = [&](const QString &name, qint64 visit) {
                db::Connection ws(name);
                ws.setTarget(tdb.target());
                ws.connect();
                start.arrive_and_wait();
                try {
                    if (orders::addDrugLine(ws, visit, drug, 4, kAuthor, &kPatient) > 0)
                        ++added;
                } catch (const orders::StockShort &) {
                    ++refused;
                }
            };
            std::thread a([&] { workstation(QStringLiteral("a%1").arg(round), visitA); });
            std::thread b([&] { workstation(QStringLiteral("b%1").arg(round), visitB); });
            a.join();
            b.join();
            QCOMPARE(added.load(), 1);
            QCOMPARE(refused.load(), 1);
            QCOMPARE(stockOf(c, drug), qint64(1));
        }
        QCOMPARE(count(c, "bj8"), 5);
        // One register row per round, and no remain falls below 1.
        QCOMPARE(c.scalar("select min(BJ8REMAIN) from bj8").toLongLong(), qint64(1));
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestDrugOrders)
#include "tst_drugorders.moc"
