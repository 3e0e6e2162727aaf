/*
 * Checks that an order-line step called inside an already open transaction leaves only its own
 * effects behind when it returns early, refuses or fails, while the outer transaction keeps
 * running. Each data row names one inner step. The test opens a transaction on the main
 * connection, adds one drug line, runs the inner step while catching AppError, inserts an "after"
 * sell row and commits. A second connection then checks that nothing showed before the commit, and
 * afterwards reads the sell lines and the drug's stock.
 */
#include "db/connection.h"
#include "visit/orderlines.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

// Order-line steps run inside a caller's transaction (payment, repeat
// medication, finishing, restore): a step that refuses or fails undoes only
// its own writes, and the caller's transaction goes on and commits the rest.

namespace {

const orders::LineAuthor kAuthor{99, QStringLiteral("หมอสมชาย ใจดี")};

// Returns the new drug row's id; the stock passed in becomes NUM, which the drug-line steps take
// quantities from.
qint64 addDrug(db::Connection &c, qint64 stock)
{
    return c.exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICE, PRICEBUY, NUM) "
                  "values ('D-01', 'Paracetamol', 'Para', 'เม็ด', 2, 1, :num)",
                  {{":num", stock}})
        .lastInsertId;
}

qint64 addVisit(db::Connection &c)
{
    return c.exec("insert into treat (NUMBER, DOCTORID, DOCTORNAME, FINISH) values ('HN-1', 3, 'หมอวิภา', 0)")
        .lastInsertId;
}

qint64 stockOf(db::Connection &c, qint64 drug)
{
    return c.scalar("select NUM from drug where I = :i", {{":i", drug}}).toLongLong();
}

// Each sell row is rendered as TYPE:NAME:QUANTITY in SELLID order, so expected lists compare both
// content and order.
QStringList lines(db::Connection &c)
{
    QStringList out;
    QSqlQuery q = c.run("select concat(TYPE, ':', NAME, ':', QUANTITY) from sell order by SELLID");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestNestedLines : public QObject
{
    Q_OBJECT

private slots:
    // Each inner step either returns early (nothing to do), refuses, or
    // fails after it already wrote; the outer step writes before and after
    // it and commits.
    void innerStepInsideOuterTransaction_data()
    {
        QTest::addColumn<QString>("inner");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<qint64>("stockAfter");
        // The drug starts with 10 in stock and the outer step takes 1, so 9 remains unless the
        // inner step's own take survives; in drug-ok it takes 3 more, so 10 - 1 - 3 = 6.
        const QString before = "1:Para:1", after = "2:after:1";
        QTest::newRow("drug line for a missing visit (early return)")
            << "drug-missing-visit" << QStringList{before, after} << qint64(9);
        QTest::newRow("drug line short of stock (refused)")
            << "drug-short" << QStringList{before, after} << qint64(9);
        QTest::newRow("drug line failing after taking stock")
            << "drug-fails" << QStringList{before, after} << qint64(9);
        QTest::newRow("price-list line for a missing visit (early return)")
            << "lab-missing-visit" << QStringList{before, after} << qint64(9);
        // The first CBC line here comes from the outer step before the try, so it is expected to
        // stay; only the refused second one adds nothing.
        QTest::newRow("price-list line already listed (refused)")
            << "lab-twice" << QStringList{before, "0:CBC:1", after} << qint64(9);
        QTest::newRow("removing a missing line (early return)")
            << "remove-missing" << QStringList{before, after} << qint64(9);
        QTest::newRow("drug line that succeeds")
            << "drug-ok" << QStringList{before, "1:Para:3", after} << qint64(6);
    }
    void innerStepInsideOuterTransaction()
    {
        QFETCH(QString, inner);
        QFETCH(QStringList, expected);
        QFETCH(qint64, stockAfter);
        TestDatabase tdb;
        auto &c = tdb.conn();
        const qint64 drug = addDrug(c, 10);
        const qint64 visit = addVisit(c);
        // This separate connection sees only committed rows, so it can show what the outer
        // transaction has not yet committed.
        auto other = tdb.newConnection();
        {
            db::Transaction outer(c);
            orders::addDrugLine(c, visit, drug, 1, kAuthor);
            if (inner == "lab-twice")
                orders::addPriceListLine(c, visit, orders::LineType::Lab, "CBC", kAuthor);
            try {
                if (inner == "drug-missing-visit")
                    QCOMPARE(orders::addDrugLine(c, visit + 100, drug, 3, kAuthor), qint64(0));
                else if (inner == "drug-short")
                    orders::addDrugLine(c, visit, drug, 50, kAuthor);
                else if (inner == "drug-fails")   // LOGINNAME holds 40: refused after the stock was taken
                    orders::addDrugLine(c, visit, drug, 3, {1, QString(60, QChar(u'ก'))});
                else if (inner == "lab-missing-visit")
                    QCOMPARE(orders::addPriceListLine(c, visit + 100, orders::LineType::Lab, "CBC", kAuthor),
                             qint64(0));
                else if (inner == "lab-twice")
                    orders::addPriceListLine(c, visit, orders::LineType::Lab, "CBC", kAuthor);
                else if (inner == "remove-missing")
                    QVERIFY(!orders::removeLine(c, 4711));
                else if (inner == "drug-ok")
                    orders::addDrugLine(c, visit, drug, 3, kAuthor);
            } catch (const AppError &) {
                // the outer step decides to go on without it
            }
            // Depth 1 shows the inner step neither left a level of its own open nor closed the
            // caller's transaction.
            QCOMPARE(c.transactionDepth(), 1);
            c.exec("insert into sell (NAME, QUANTITY, TREATID, TYPE) values ('after', 1, :t, 2)",
                   {{":t", visit}});
            // Still one open transaction: nothing shows on another desk yet.
            QCOMPARE(other->scalar("select count(*) from sell").toInt(), 0);
            outer.commit();
        }
        // After the commit no transaction is left open, so the writes are visible to the other
        // connection.
        QCOMPARE(c.transactionDepth(), 0);
        // Read through the other connection so that only committed rows are compared.
        QCOMPARE(lines(*other), expected);
        QCOMPARE(stockOf(*other, drug), stockAfter);
    }
};

QTEST_MAIN(TestNestedLines)
#include "tst_nestedlines.moc"
