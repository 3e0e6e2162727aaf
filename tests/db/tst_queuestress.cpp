#include "db/connection.h"
#include "support/queuestress.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

#include <memory>

// Eight desks sending, finishing, paying and receiving stock at once for a
// few seconds: no step is refused and no number is given out twice.

class TestQueueStress : public QObject
{
    Q_OBJECT

    qint64 count(db::Connection &c, const char *sql) { return c.scalar(QLatin1String(sql)).toLongLong(); }

private slots:
    void busyDesksAreNeverRefused()
    {
        TestDatabase tdb;
        queuestress::seed(tdb.conn(), 8);
        const queuestress::Result r = queuestress::run(tdb.target(), 8, 12);
        qInfo("%lld operations (%lld sends, %lld finishes, %lld payments, %lld receipts), %lld retries, "
              "%lld refusals (%lld by locks)",
              r.operations(), r.sends, r.finishes, r.payments, r.receipts, r.retries, r.refusals,
              r.lockRefusals);
        for (const QString &m : r.messages)
            qInfo("%s", qPrintable(m));

        QCOMPARE(r.refusals, 0);
        QCOMPARE(r.wrongOutcomes, 0);
        // With every queue transaction taking the counter row first, the
        // server never meets a deadlock here: no transaction had to run again.
        QCOMPARE(r.retries, 0);
        // A loaded machine does far fewer rounds; a few per desk show the mix ran.
        QVERIFY2(r.payments >= 8, "the desks hardly worked");
        QCOMPARE(queuestress::duplicates(r.queueNumbers), 0);
        QCOMPARE(queuestress::duplicates(r.receiptIds), 0);

        // The counters gave out exactly the numbers the committed steps kept.
        db::Connection &c = tdb.conn();
        QCOMPARE(count(c, "select STEP1 from maxid"), r.sends);
        QCOMPARE(count(c, "select STEP2 from maxid"), r.finishes);
        QCOMPARE(count(c, "select RECEIPTID from maxid"), r.payments);
        QCOMPARE(count(c, "select count(distinct RECEIPTID) from treat where FINISH = 1"), r.payments);
        QCOMPARE(count(c, "select count(*) from patience1"), r.sends - r.finishes);
        QCOMPARE(count(c, "select count(*) from patience2"), r.finishes - r.payments);
        QCOMPARE(count(c, "select sum(NUM) from drug"), r.receipts);
    }
};

QTEST_GUILESS_MAIN(TestQueueStress)
#include "tst_queuestress.moc"
