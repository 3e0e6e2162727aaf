/*
 * Tests the orders functions that write and remove a visit's lines in the sell table, working
 * through db::Connection. The helpers below insert drug and treat rows straight with SQL, so each
 * test knows the stock, prices and doctor a line should copy. The tests then check the effect by
 * reading NUM or counting sell rows. Drug lines take stock when added and give it back when
 * removed; price-list lines take their price from the lab or other table and touch no stock. Most
 * tests build their own TestDatabase, so rows from one test or data row do not reach the next.
 */
#include "db/connection.h"
#include "visit/orderlines.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

#include <atomic>
#include <latch>
#include <thread>

using orders::LineType;

namespace {

// Author whose id 99 and name the checked LOGINID and LOGINNAME columns must show.
const orders::LineAuthor kAuthor{99, QStringLiteral("หมอสมชาย ใจดี")};

// Inserts a drug with the given trade name, stock in NUM, selling price and purchase price, and
// returns the server-assigned key. Code, chemical name, unit and the four use texts are fixed, so
// every drug added here has code D-01 unless a test changes it.
qint64 addDrug(db::Connection &c, const QString &tradeName, qint64 stock, double price = 12.5,
               double priceBuy = 7.5)
{
    return c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM, "
                  "USE1, USE2, USE3, USE4) values ('D-01', 'Paracetamol', :n, 'เม็ด', :p, :pb, :num, "
                  "'ครั้งละ 1 เม็ด', 'วันละ 3 ครั้ง', 'หลังอาหาร', '')",
                  {{":n", tradeName}, {":p", price}, {":pb", priceBuy}, {":num", stock}})
        .lastInsertId;
}

// Inserts an unfinished visit for the given patient number under doctor 3, whose id and name a
// drug line copies, and returns its key.
qint64 addVisit(db::Connection &c, const QString &hn = QStringLiteral("HN-1"))
{
    return c.exec("insert into treat (NUMBER, DOCTORID, DOCTORNAME, FINISH) values (:hn, 3, 'หมอวิภา', 0)",
                  {{":hn", hn}})
        .lastInsertId;
}

// Current stock of one drug, found by key rather than by name.
qint64 stockOf(db::Connection &c, qint64 drug)
{
    return c.scalar("select NUM from drug where I = :i", {{":i", drug}}).toLongLong();
}

// Counts the sell rows of one visit, or of the whole table when treatId is negative, which is the
// default.
int lineCount(db::Connection &c, qint64 treatId = -1)
{
    if (treatId < 0)
        return c.scalar("select count(*) from sell").toInt();
    return c.scalar("select count(*) from sell where TREATID = :t", {{":t", treatId}}).toInt();
}

} // namespace

class TestOrderLines : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the starting stock, the quantity ordered, whether the line is accepted and
    // the stock expected after it. A quantity equal to the stock is accepted and leaves 0; one
    // unit over is refused and the stock stays as it was.
    void drugLineTakesStock_data()
    {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("stockAfter");
        QTest::newRow("less than the stock") << qint64(10) << qint64(9) << true << qint64(1);
        QTest::newRow("more than the stock") << qint64(9) << qint64(10) << false << qint64(9);
        QTest::newRow("the whole stock") << qint64(5) << qint64(5) << true << qint64(0);
        QTest::newRow("nothing in stock") << qint64(0) << qint64(1) << false << qint64(0);
    }
    void drugLineTakesStock()
    {
        QFETCH(qint64, stock);
        QFETCH(qint64, quantity);
        QFETCH(bool, accepted);
        QFETCH(qint64, stockAfter);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Tylenol", stock);
        const qint64 visit = addVisit(c);

        // An accepted line gets a positive key and is the visit's only row, so stock 10 with
        // quantity 9 leaves 10 − 9 = 1. A refused line throws StockShort and leaves no row at all
        // in sell, with the stock unchanged.
        if (accepted) {
            const qint64 id = orders::addDrugLine(c, visit, drug, quantity, kAuthor);
            QVERIFY(id > 0);
            QCOMPARE(lineCount(c, visit), 1);
        } else {
            QVERIFY_THROWS_EXCEPTION(orders::StockShort, orders::addDrugLine(c, visit, drug, quantity, kAuthor));
            QCOMPARE(lineCount(c), 0);
        }
        QCOMPARE(stockOf(c, drug), stockAfter);
    }

    // The line copies the drug and the visit as they are in the database.
    void drugLineColumns()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Tylenol", 100, 12.5, 7.5);
        const qint64 visit = addVisit(c);
        const qint64 id = orders::addDrugLine(c, visit, drug, 2, kAuthor);
        // concat_ws joins all the columns with '|' so one comparison checks them. USE4 was
        // inserted as an empty string, so it shows as an empty field between two separators.
        const QString row = c.scalar(
            "select concat_ws('|', TYPE, CODE, NAME, GNAME, QUANTITY, UNIT, PRICE, PRICETOTAL, PRICEBUY, "
            "LOGINID, LOGINNAME, TREATID, DOCTORID, DOCTORNAME, USE1, USE2, USE3, USE4, DRUGI) "
            "from sell where SELLID = :s", {{":s", id}}).toString();
        // Traced: TYPE 1, the drug's code and chemical name, NAME from the trade name, and
        // PRICETOTAL 2 × 12.5 = 25. PRICEBUY keeps two decimals as 7.50. The line then holds the
        // author's id and name, the visit key, doctor 3 with its name from the treat row, the four
        // use texts, and DRUGI holding the drug key.
        QCOMPARE(row, QStringLiteral("1|D-01|Tylenol|Paracetamol|2|เม็ด|12.5|25|7.50|99|หมอสมชาย ใจดี|%1|3|หมอวิภา|"
                                     "ครั้งละ 1 เม็ด|วันละ 3 ครั้ง|หลังอาหาร||%2").arg(visit).arg(drug));
        // Keys come from the server.
        const qint64 next = orders::addDrugLine(c, visit, drug, 1, kAuthor);
        QCOMPARE(next, id + 1);
    }

    // Totals are counted in satang, so the stored amount has no float noise;
    // the purchase price keeps its satang too.
    void amountsInSatang_data()
    {
        // Each row gives the selling price, purchase price, quantity, expected PRICETOTAL and
        // PRICEBUY as the database prints it. Worked: 19.99 is 1999 satang, and × 7 gives 13993
        // satang, stored as 139.93. Likewise 0.1 × 3 is 10 × 3 = 30 satang, exactly 0.3, where
        // multiplying the doubles would give 0.30000000000000004. The third-decimal row expects
        // 10.1, that is 101 satang times 10.
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("priceBuy");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("buyStored");
        QTest::newRow("12.5 x 2") << 12.5 << 7.5 << qint64(2) << 25.0 << "7.50";
        QTest::newRow("0.1 x 3") << 0.1 << 0.49 << qint64(3) << 0.3 << "0.49";
        QTest::newRow("19.99 x 7") << 19.99 << 12.49 << qint64(7) << 139.93 << "12.49";
        QTest::newRow("price with a third decimal") << 1.005 << 2.5 << qint64(10) << 10.1 << "2.50";
        QTest::newRow("bought at 0.50") << 1.0 << 0.5 << qint64(3) << 3.0 << "0.50";
        QTest::newRow("bought at 1.25") << 2.0 << 1.25 << qint64(3) << 6.0 << "1.25";
    }
    void amountsInSatang()
    {
        QFETCH(double, price);
        QFETCH(double, priceBuy);
        QFETCH(qint64, quantity);
        QFETCH(double, total);
        QFETCH(QString, buyStored);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "X", 1000, price, priceBuy);
        const qint64 id = orders::addDrugLine(c, addVisit(c), drug, quantity, kAuthor);
        // PRICETOTAL is compared with the exact decimal value, so any drift from double arithmetic
        // in the stored amount fails here.
        QCOMPARE(c.scalar("select PRICETOTAL from sell where SELLID = :s", {{":s", id}}).toDouble(), total);
        // Casting to CHAR returns the stored digits, so a purchase price of 7.5 must read 7.50,
        // and a lost satang cannot hide behind a double comparison.
        QCOMPARE(c.scalar("select CAST(PRICEBUY AS CHAR) from sell where SELLID = :s", {{":s", id}}).toString(),
                 buyStored);
    }

    // A visit's cost is the bill's sum of quantity times purchase price: to
    // the satang, for the lines as ordered and as copied into a later visit.
    void visitCostToTheSatang()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        // Purchase prices 0.50 and 1.25 with quantities 34 and 43 give 17.00 + 53.75 = 70.75, a
        // sum that must come out exact.
        const qint64 half = addDrug(c, "Half", 1000, 1.0, 0.5);
        // addDrug always writes code D-01, and this gives the first drug a code of its own so the
        // two drugs do not share one.
        c.exec("update drug set CODE = 'D-02' where I = :i", {{":i", half}});
        const qint64 quarter = addDrug(c, "Quarter", 1000, 2.0, 1.25);
        const qint64 visit = addVisit(c);
        orders::addDrugLine(c, visit, half, 34, kAuthor);
        orders::addDrugLine(c, visit, quarter, 43, kAuthor);
        const QString cost = QStringLiteral("select CAST(sum(QUANTITY * PRICEBUY) AS CHAR) from sell where TREATID = :t");
        QCOMPARE(c.scalar(cost, {{":t", visit}}).toString(), QStringLiteral("70.75"));

        const qint64 later = addVisit(c);
        // Copying into a later visit returns one entry per drug line copied, two here. The copies
        // keep each purchase price in SELLID order and therefore the same 70.75 cost.
        QCOMPARE(orders::copyVisitDrugLines(c, visit, later, kAuthor).size(), 2);
        QCOMPARE(c.scalar("select group_concat(PRICEBUY order by SELLID separator '|') from sell where TREATID = :t",
                          {{":t", later}}).toString(),
                 QStringLiteral("0.50|1.25"));
        QCOMPARE(c.scalar(cost, {{":t", later}}).toString(), QStringLiteral("70.75"));
    }

    // Each row gives the quantity, whether the visit and the drug exist, and whether addDrugLine
    // must throw. A quantity of 0, a negative quantity or an absent drug key throws AppError; an
    // absent visit key returns 0 instead.
    void refusedWithoutWriting_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<bool>("visitExists");
        QTest::addColumn<bool>("drugExists");
        QTest::addColumn<bool>("throws");
        QTest::newRow("quantity 0") << qint64(0) << true << true << true;
        QTest::newRow("negative quantity") << qint64(-3) << true << true << true;
        QTest::newRow("no such drug") << qint64(1) << true << false << true;
        QTest::newRow("no such visit") << qint64(1) << false << true << false;
    }
    void refusedWithoutWriting()
    {
        QFETCH(qint64, quantity);
        QFETCH(bool, visitExists);
        QFETCH(bool, drugExists);
        QFETCH(bool, throws);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "X", 10);
        const qint64 visit = visitExists ? addVisit(c) : 4711;
        const qint64 key = drugExists ? drug : drug + 100;
        if (throws)
            QVERIFY_THROWS_EXCEPTION(AppError, orders::addDrugLine(c, visit, key, quantity, kAuthor));
        else
            QCOMPARE(orders::addDrugLine(c, visit, key, quantity, kAuthor), qint64(0));
        // Whichever way the add is refused, no sell row is written and the drug keeps all 10
        // units.
        QCOMPARE(lineCount(c), 0);
        QCOMPARE(stockOf(c, drug), qint64(10));
    }

    // The line and its stock change are one step: a line that cannot be
    // written leaves the stock as it was.
    void failedLineKeepsStock()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "X", 10);
        const qint64 visit = addVisit(c);
        const orders::LineAuthor tooLong{1, QString(60, QChar(u'ก'))};   // LOGINNAME holds 40
        // The over-long login name makes the line's insert fail with db::DbError. The stock must
        // read 10 again, no line may exist, and the connection must have no transaction left open.
        QVERIFY_THROWS_EXCEPTION(db::DbError, orders::addDrugLine(c, visit, drug, 4, tooLong));
        QCOMPARE(stockOf(c, drug), qint64(10));
        QCOMPARE(lineCount(c), 0);
        QCOMPARE(c.transactionDepth(), 0);
    }

    // Two workstations take the last units of one drug at the same moment.
    void lastUnitsFromTwoWorkstations()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        // Different visits, so only the drug row is shared.
        const qint64 visitA = addVisit(c, "HN-A");
        const qint64 visitB = addVisit(c, "HN-B");
        // Ten rounds, each with a fresh drug of 5 units. Both workstations ask for 4, so only one
        // can be served: 5 − 4 = 1 is left, and 1 is less than the other's 4.
        for (int round = 0; round < 10; ++round) {
            const qint64 drug = addDrug(c, QStringLiteral("Last%1").arg(round), 5);
            std::atomic<int> added{0}, refused{0}, failed{0};
            std::latch start(2);
            // Each workstation opens its own db::Connection, under a name unique to the thread and
            // round and aimed at the test database, so the two adds run as separate sessions. The
            // latch lets both go only after both have connected, so the adds overlap.
            auto workstation = [&](const QString &name, qint64 visit) {
                db::Connection ws(name);
                ws.setTarget(tdb.target());
                ws.connect();
                start.arrive_and_wait();
                try {
                    // A positive key counts as served, StockShort as refused, and any other
                    // exception as failed, which must stay at 0.
                    if (orders::addDrugLine(ws, visit, drug, 4, kAuthor) > 0)
                        ++added;
                } catch (const orders::StockShort &) {
                    ++refused;
                } catch (...) {
                    ++failed;
                }
            };
            std::thread a([&] { workstation(QStringLiteral("wsA%1").arg(round), visitA); });
            std::thread b([&] { workstation(QStringLiteral("wsB%1").arg(round), visitB); });
            a.join();
            b.join();
            // Exactly one add and one refusal per round; serving both would have taken 8 of the 5
            // units.
            QCOMPARE(failed.load(), 0);
            QCOMPARE(added.load(), 1);
            QCOMPARE(refused.load(), 1);
            QCOMPARE(stockOf(c, drug), qint64(1));
        }
        // One line per round across both visits, 10 in all, and no drug row anywhere below 1 unit.
        QCOMPARE(lineCount(c, visitA) + lineCount(c, visitB), 10);
        QCOMPARE(c.scalar("select min(NUM) from drug").toLongLong(), qint64(1));
    }

    // Removing a line gives back exactly what it took, to the drug it took
    // it from, even when another drug has the same trade name.
    void removeGivesStockBackByKey()
    {
        TestDatabase tdb;
        auto &c = tdb.conn();
        // Both drugs share one trade name. The line takes 5 of the second drug's 998, leaving 993.
        const qint64 first = addDrug(c, "Para", 100);
        const qint64 second = addDrug(c, "Para", 998);
        const qint64 visit = addVisit(c);
        const qint64 id = orders::addDrugLine(c, visit, second, 5, kAuthor);
        QCOMPARE(stockOf(c, second), qint64(993));

        // Removing the line puts its 5 back on the second drug only, and the first keeps 100. A
        // second remove of the same key returns false and gives nothing back, so stock cannot be
        // returned twice.
        QVERIFY(orders::removeLine(c, id));
        QCOMPARE(stockOf(c, second), qint64(998));
        QCOMPARE(stockOf(c, first), qint64(100));
        QCOMPARE(lineCount(c), 0);
        QVERIFY(!orders::removeLine(c, id));
        QCOMPARE(stockOf(c, second), qint64(998));
    }

    // Lines that carry no drug key fall back
    // to the first drug of their trade name; a vanished drug changes no stock.
    void removeLineWithoutDrugKey_data()
    {
        // With the shared name, the first drug, holding 998, must receive 998 + 5 = 1003. With a
        // name no drug has, the first keeps 998. The second drug keeps 50 in both cases.
        QTest::addColumn<QString>("lineName");
        QTest::addColumn<qint64>("firstAfter");
        QTest::newRow("first drug of the name") << "Para" << qint64(1003);
        QTest::newRow("no drug of that name") << "Gone" << qint64(998);
    }
    void removeLineWithoutDrugKey()
    {
        QFETCH(QString, lineName);
        QFETCH(qint64, firstAfter);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 first = addDrug(c, "Para", 998);
        const qint64 second = addDrug(c, "Para", 50);
        // The line is inserted by hand without DRUGI, with quantity 5 and visit 1, so removeLine
        // has only the name to find a drug by.
        const qint64 id = c.exec("insert into sell (TYPE, NAME, QUANTITY, TREATID) values (1, :n, 5, 1)",
                                 {{":n", lineName}}).lastInsertId;
        // The removal succeeds and deletes the line even when no drug receives the quantity.
        QVERIFY(orders::removeLine(c, id));
        QCOMPARE(stockOf(c, first), firstAfter);
        QCOMPARE(stockOf(c, second), qint64(50));
        QCOMPARE(lineCount(c), 0);
    }

    void removeLineAndRegisterRows_data()
    {
        // Each row gives the RegisterRows policy, carried as an int, and how many of the two bj8
        // rows must remain.
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("registerRowsLeft");
        QTest::newRow("delete") << int(orders::RegisterRows::Delete) << 1;
        QTest::newRow("keep") << int(orders::RegisterRows::Keep) << 2;
    }
    void removeLineAndRegisterRows()
    {
        QFETCH(int, policy);
        QFETCH(int, registerRowsLeft);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, "Valium", 30);
        const qint64 visit = addVisit(c);
        const qint64 a = orders::addDrugLine(c, visit, drug, 2, kAuthor);
        const qint64 b = orders::addDrugLine(c, visit, drug, 3, kAuthor);
        // One bj8 row per line, tied to its sell key through BJ8COVERER.
        for (qint64 id : {a, b})
            c.exec("insert into bj8 (BJ8COVERER, BJ8DRUG) values (:s, 'Valium')", {{":s", id}});

        // Under Delete, removing line a also removes its bj8 row, leaving 1; under Keep, both
        // stay. Line b's row stays in every case. The stock goes 30 − 2 − 3 = 25, then back up by
        // a's 2 to 27.
        QVERIFY(orders::removeLine(c, a, static_cast<orders::RegisterRows>(policy)));
        QCOMPARE(c.scalar("select count(*) from bj8").toInt(), registerRowsLeft);
        QCOMPARE(c.scalar("select count(*) from bj8 where BJ8COVERER = :s", {{":s", b}}).toInt(), 1);
        QCOMPARE(stockOf(c, drug), qint64(27));
    }

    void priceListLines_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("laboratory") << int(LineType::Lab);
        QTest::newRow("other charge") << int(LineType::Other);
    }
    void priceListLines()
    {
        QFETCH(int, type);
        const auto kind = static_cast<LineType>(type);
        TestDatabase tdb;
        auto &c = tdb.conn();
        // Lab lines price from table lab and other charges from table other. Both tables get the
        // same two names, one of them containing a quote written as SQL's doubled quote.
        const QString table = kind == LineType::Lab ? QStringLiteral("lab") : QStringLiteral("other");
        c.exec(QStringLiteral("insert into %1 (NAME, PRICE) values ('CBC', 150), ('O''Brien test', 80.5)").arg(table));
        const qint64 visit = addVisit(c);
        const qint64 other = addVisit(c, "HN-2");

        const qint64 id = orders::addPriceListLine(c, visit, kind, "CBC", kAuthor);
        // Traced: TYPE is the kind's value, CODE is two spaces, QUANTITY is 1, and PRICE and
        // PRICETOTAL are both 1 × 150 = 150. The line also holds the author's id and name, the
        // visit, and doctor 3 with its name from the treat row.
        QCOMPARE(c.scalar("select concat_ws('|', TYPE, CODE, NAME, QUANTITY, PRICE, PRICETOTAL, LOGINID, "
                          "LOGINNAME, TREATID, DOCTORID, DOCTORNAME) from sell where SELLID = :s",
                          {{":s", id}}).toString(),
                 QStringLiteral("%1|  |CBC|1|150|150|99|หมอสมชาย ใจดี|%2|3|หมอวิภา").arg(type).arg(visit));

        // A name with a quote is stored as typed; an unknown name costs 0.
        const qint64 quoted = orders::addPriceListLine(c, visit, kind, "O'Brien test", kAuthor);
        QCOMPARE(c.scalar("select PRICE from sell where SELLID = :s", {{":s", quoted}}).toDouble(), 80.5);
        const qint64 unknown = orders::addPriceListLine(c, visit, kind, "ไม่มีในรายการ", kAuthor);
        QCOMPARE(c.scalar("select PRICETOTAL from sell where SELLID = :s", {{":s", unknown}}).toDouble(), 0.0);

        // Once per visit and kind.
        QVERIFY_THROWS_EXCEPTION(orders::AlreadyListed, orders::addPriceListLine(c, visit, kind, "CBC", kAuthor));
        QVERIFY(orders::addPriceListLine(c, other, kind, "CBC", kAuthor) > 0);
        const LineType otherKind = kind == LineType::Lab ? LineType::Other : LineType::Lab;
        QVERIFY(orders::addPriceListLine(c, visit, otherKind, "CBC", kAuthor) > 0);

        // An empty pick, or no visit, adds nothing.
        const int before = lineCount(c);
        // An empty name and visit key 0 both return 0 without throwing, and the row count stays at
        // before.
        QCOMPARE(orders::addPriceListLine(c, visit, kind, QString(), kAuthor), qint64(0));
        QCOMPARE(orders::addPriceListLine(c, 0, kind, "CBC", kAuthor), qint64(0));
        QCOMPARE(lineCount(c), before);

        // Removing deletes that line only and touches no stock.
        const qint64 drug = addDrug(c, "X", 10);
        QVERIFY(orders::removeLine(c, id));
        QCOMPARE(lineCount(c), before - 1);
        // The first name was added three times: on this visit and kind, on the other visit, and
        // under the other kind. One is removed, so two remain.
        QCOMPARE(c.scalar("select count(*) from sell where NAME = 'CBC'").toInt(), 2);
        QCOMPARE(stockOf(c, drug), qint64(10));
    }

    void wholeBaht_data()
    {
        QTest::addColumn<qint64>("satang");
        QTest::addColumn<qint64>("baht");
        // Rounds half away from zero: 1250 satang is 12.50 baht and gives 13, 1249 gives 12, and
        // −1250 gives −13, not −12.
        QTest::newRow("half up") << qint64(1250) << qint64(13);
        QTest::newRow("below half") << qint64(1249) << qint64(12);
        QTest::newRow("negative half") << qint64(-1250) << qint64(-13);
        QTest::newRow("zero") << qint64(0) << qint64(0);
    }
    void wholeBaht()
    {
        QFETCH(qint64, satang);
        QFETCH(qint64, baht);
        QCOMPARE(orders::wholeBahtFromSatang(satang), baht);
    }

    // A quantity of an earlier visit's drug line is read as a number and
    // must come out a whole number of units above 0.
    void wholeUnits_data()
    {
        // A result of 0 means refused. The text must parse to a whole number from 1 to 1000000000,
        // and a zero fraction or a thousands separator is accepted.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "12" << qint64(12);
        QTest::newRow("whole with a zero fraction") << "2.0" << qint64(2);
        QTest::newRow("thousands separator") << "1,000" << qint64(1000);
        QTest::newRow("largest") << "1000000000" << qint64(1000000000);
        QTest::newRow("above the largest") << "1000000001" << qint64(0);
        QTest::newRow("part of a unit") << "1.5" << qint64(0);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("no number") << "1.2.3" << qint64(0);
    }
    void wholeUnits()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QCOMPARE(orders::wholeUnits(typed), units);
    }
};

QTEST_GUILESS_MAIN(TestOrderLines)
#include "tst_orderlines.moc"
