#include "db/connection.h"
#include "support/queuestress.h"
#include "support/testdb.h"

#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <thread>

// Eight desks sending, finishing, paying and receiving stock at once for a
// few seconds: no step is refused and no number is given out twice. One
// desk waiting on a visit's row holds up no other desk.

namespace {

VisitEntry entryFor(const QString &hn)
{
    VisitEntry e;
    e.hn = hn;
    e.doctorName = queuestress::kDoctor;
    e.visitDate = QDate::currentDate();
    e.payerText = payerTexts().at(0);
    e.symptoms = QStringLiteral("ไข้");
    return e;
}

handover::FinishInput finishOf(const QString &hn, const SentVisit &v)
{
    handover::FinishInput in;
    in.hn = hn;
    in.treatId = v.treatId;
    in.th = v.queueNumber;
    in.doctorName = queuestress::kDoctor;
    return in;
}

cashier::Payment paymentOf(db::Connection &c, const QString &hn, const SentVisit &v)
{
    cashier::Payment p;
    p.hn = hn;
    p.treatId = v.treatId;
    p.sums = cashier::visitSums(c, p.treatId);
    p.credit = 1;
    p.when = QDateTime::currentDateTime();
    return p;
}

} // namespace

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
        // The queue transactions no longer take turns from their start (the
        // counter row comes last): the server may meet a deadlock now and
        // then on the small queue tables, and the transaction it chose runs
        // again whole, unseen by the desk (no refusals above).
        QVERIFY2(r.retries * 20 <= r.operations(), qPrintable(QString::number(r.retries)));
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

    // Another client holds one visit's row (a desk whose cable is pulled in
    // the middle of its transaction) and the cashier's payment of that visit
    // waits on it. Meanwhile reception's send, the doctor's finish and a
    // payment of other visits go through at once, and the numbers follow
    // the order of the commits.
    void oneVisitsWaitHoldsUpNoOtherDesk()
    {
        TestDatabase tdb;
        queuestress::seed(tdb.conn(), 1);
        db::Connection &c = tdb.conn();
        const auto hn = [](int slot) { return queuestress::patientNumber(0, slot); };
        SentVisit sent[4];
        for (int s = 0; s < 3; ++s)
            sent[s] = sendToDoctor(c, entryFor(hn(s)), QDateTime::currentDateTime());
        for (int s = 0; s < 2; ++s)
            QCOMPARE(handover::finishVisit(c, finishOf(hn(s), sent[s])), handover::FinishResult::Finished);
        const cashier::Payment held = paymentOf(c, hn(0), sent[0]);
        const cashier::Payment other = paymentOf(c, hn(1), sent[1]);

        // The holder lets go when told, or before the server's idle limit.
        std::atomic<bool> holding{false}, letGo{false};
        std::thread holder([&] {
            db::Connection h(QStringLiteral("holder"));
            h.setTarget(tdb.target());
            h.connect();
            db::Transaction tx(h);
            h.scalar(QStringLiteral("select TREATID from treat where TREATID = :t for update"),
                     {{QStringLiteral(":t"), sent[0].treatId}});
            holding = true;
            QElapsedTimer t;
            t.start();
            while (!letGo && t.elapsed() < 8000)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        std::atomic<qint64> waiterSession{0};
        std::atomic<bool> waiterDone{false};
        cashier::Booking waited;
        QString waiterFailure;
        std::thread waiter([&] {
            try {
                db::Connection w(QStringLiteral("waiter"));
                w.setTarget(tdb.target());
                w.connect();
                waiterSession = w.scalar(QStringLiteral("select connection_id()")).toLongLong();
                waited = cashier::bookPayment(w, held);
            } catch (const std::exception &e) {
                waiterFailure = QString::fromUtf8(e.what());
            }
            waiterDone = true;
        });
        // The payment waits on the held row.
        QElapsedTimer seen;
        seen.start();
        bool waiting = false;
        // The server takes its INNODB_TRX snapshot again only once nobody
        // has read it for a tenth of a second: read more often, it would
        // show the first answer for ever.
        while (!waiting && !waiterDone && seen.elapsed() < 20000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            waiting = waiterSession > 0
                && c.scalar(QStringLiteral("select count(*) from information_schema.INNODB_TRX "
                                           "where trx_mysql_thread_id = :id and trx_state = 'LOCK WAIT'"),
                            {{QStringLiteral(":id"), qint64(waiterSession)}})
                           .toInt()
                       > 0;
        }

        QElapsedTimer took;
        took.start();
        QString failure;
        handover::FinishResult finished = handover::FinishResult::Gone;
        cashier::Booking paid;
        try {
            sent[3] = sendToDoctor(c, entryFor(hn(3)), QDateTime::currentDateTime());
            finished = handover::finishVisit(c, finishOf(hn(2), sent[2]));
            paid = cashier::bookPayment(c, other);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        const qint64 othersTook = took.elapsed();
        const bool stillWaiting = !waiterDone;
        letGo = true;
        holder.join();
        waiter.join();

        QVERIFY2(waiting, "the payment never waited on the held row");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(stillWaiting && othersTook < 5000,
                 qPrintable(QStringLiteral("the other desks waited %1 ms").arg(othersTook)));
        QCOMPARE(finished, handover::FinishResult::Finished);
        QCOMPARE(paid.status, cashier::Booking::Status::Booked);
        QVERIFY2(waiterFailure.isEmpty(), qPrintable(waiterFailure));
        QCOMPARE(waited.status, cashier::Booking::Status::Booked);
        // Numbers in the order of the commits.
        QCOMPARE(sent[3].queueNumber, qint64(4));
        QCOMPARE(paid.receiptId, qint64(1));
        QCOMPARE(waited.receiptId, qint64(2));
        QCOMPARE(c.scalar(QStringLiteral("select TH from patience1 where NUMBER = :n"), {{QStringLiteral(":n"), hn(3)}})
                     .toLongLong(),
                 qint64(4));
    }
};

QTEST_GUILESS_MAIN(TestQueueStress)
#include "tst_queuestress.moc"
