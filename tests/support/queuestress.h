#pragma once
// A busy clinic for a while: desks on threads of their own, each with its own
// connection, sending their patients to the doctor, finishing the visits,
// taking the payments and receiving stock, all at the same time. The stress
// test runs it briefly, bench/queue_stress for a minute.
#include "cashier/cashierstore.h"
#include "common/error.h"
#include "db/connection.h"
#include "examination/handover.h"
#include "visit/examqueue.h"
#include "stock/drugrules.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <exception>
#include <latch>
#include <thread>
#include <vector>

namespace queuestress {

inline const QString kDoctor = QStringLiteral("นพ.ทดสอบ พร้อมกัน");
inline constexpr int kPatientsPerDesk = 4;   // one sent, one finished, one paid, one free
inline constexpr int kDrugs = 3;

struct Result
{
    qint64 sends = 0, finishes = 0, payments = 0, receipts = 0;
    qint64 retries = 0;          // whole transactions run again
    qint64 refusals = 0;         // a step the user would have seen fail
    qint64 lockRefusals = 0;     // of them: a deadlock or lock wait reaching the user
    qint64 wrongOutcomes = 0;    // a step that found the queues not as its desk left them
    QStringList messages;        // the first refusals' texts
    QList<qint64> queueNumbers;  // STEP1 given out
    QList<qint64> receiptIds;    // RECEIPTID given out
    qint64 operations() const { return sends + finishes + payments + receipts; }
};

// Desk d's patient in slot s: the numbers of different desks lie next to
// each other in the queues' index, as at a real clinic.
inline QString patientNumber(int desk, int slot)
{
    return QStringLiteral("Q%1%2").arg(slot, 5, 10, QLatin1Char('0')).arg(desk);
}

// The patients, the doctor's session and the drugs the desks work on.
inline void seed(db::Connection &c, int desks)
{
    for (int d = 0; d < desks; ++d)
        for (int s = 0; s < kPatientsPerDesk; ++s)
            c.exec(QStringLiteral("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) "
                                  "values (:n, 'นาย', :f, 'พร้อมกัน', 40)"),
                   {{QStringLiteral(":n"), patientNumber(d, s)},
                    {QStringLiteral(":f"), QStringLiteral("โต๊ะ%1").arg(d)}});
    c.exec(QStringLiteral("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT) "
                          "values (:d, CURDATE(), CURTIME(), 0, 0)"),
           {{QStringLiteral(":d"), kDoctor}});
    for (int i = 0; i < kDrugs; ++i)
        c.exec(QStringLiteral("insert into drug (CODE, NAMETRADE, NUM) values (:c, :n, 0)"),
               {{QStringLiteral(":c"), QStringLiteral("D%1").arg(i)},
                {QStringLiteral(":n"), QStringLiteral("ยา %1").arg(i)}});
}

// Runs `desks` desks for `seconds` against `target`, seeded by seed(). Each
// desk moves its own patients round: send slot k, finish slot k - 1, pay
// slot k - 2, receive one unit of a drug; so every step should succeed.
inline Result run(const db::Target &target, int desks, int seconds)
{
    Result total;
    QMutex mutex;
    std::latch start(desks);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);

    auto desk = [&](int d) {
        Result r;
        // Runs one step; a failure counts as a refusal, one by a lock
        // conflict also as a lock refusal.
        auto step = [&](const char *name, auto &&body) {
            try {
                body();
            } catch (const db::DbError &e) {
                ++r.refusals;
                if (e.isLockConflict())
                    ++r.lockRefusals;
                if (r.messages.size() < 5)
                    r.messages << QLatin1String(name) + QStringLiteral(": ") + e.message();
            } catch (const AppError &e) {
                ++r.refusals;
                if (r.messages.size() < 5)
                    r.messages << QLatin1String(name) + QStringLiteral(": ") + e.message();
            }
        };
        start.arrive_and_wait();
        try {
            db::Connection c(QStringLiteral("stress_desk_%1").arg(d));
            c.setTarget(target);
            c.connect();
            const QList<qint64> drugs = [&] {
                QList<qint64> ids;
                QSqlQuery q = c.run(QStringLiteral("select I from drug order by I"));
                while (q.next())
                    ids << q.value(0).toLongLong();
                return ids;
            }();
            SentVisit sent[kPatientsPerDesk];
            for (int k = 0; std::chrono::steady_clock::now() < until; ++k) {
                step("send", [&] {
                    const int s = k % kPatientsPerDesk;
                    VisitEntry e;
                    e.hn = patientNumber(d, s);
                    e.doctorName = kDoctor;
                    e.visitDate = QDate::currentDate();
                    e.payerText = payerTexts().at(0);
                    e.measurements = {QStringLiteral("170"), QStringLiteral("65")};
                    e.symptoms = QStringLiteral("ไข้");
                    sent[s] = sendToDoctor(c, e, QDateTime::currentDateTime());
                    ++r.sends;
                    r.queueNumbers << sent[s].queueNumber;
                });
                if (k >= 1) {
                    step("finish", [&] {
                        const int s = (k - 1) % kPatientsPerDesk;
                        handover::FinishInput in;
                        in.hn = patientNumber(d, s);
                        in.treatId = sent[s].treatId;
                        in.th = sent[s].queueNumber;
                        in.doctorName = kDoctor;
                        if (handover::finishVisit(c, in) == handover::FinishResult::Finished)
                            ++r.finishes;
                        else
                            ++r.wrongOutcomes;
                    });
                }
                if (k >= 2) {
                    step("pay", [&] {
                        const int s = (k - 2) % kPatientsPerDesk;
                        cashier::Payment p;
                        p.hn = patientNumber(d, s);
                        p.treatId = sent[s].treatId;
                        p.sums = cashier::visitSums(c, p.treatId);
                        p.credit = 1;
                        p.when = QDateTime::currentDateTime();
                        const cashier::Booking b = cashier::bookPayment(c, p);
                        if (b.status == cashier::Booking::Status::Booked) {
                            ++r.payments;
                            r.receiptIds << b.receiptId;
                        } else {
                            ++r.wrongOutcomes;
                        }
                    });
                }
                step("receive", [&] {
                    if (stock::receiveStock(c, drugs.at(k % drugs.size()), QStringLiteral("1")))
                        ++r.receipts;
                    else
                        ++r.wrongOutcomes;
                });
            }
            r.retries = c.retriedTransactions();
        } catch (const std::exception &e) {
            ++r.refusals;
            r.messages << QStringLiteral("desk: ") + QString::fromUtf8(e.what());
        }
        QMutexLocker lock(&mutex);
        total.sends += r.sends;
        total.finishes += r.finishes;
        total.payments += r.payments;
        total.receipts += r.receipts;
        total.retries += r.retries;
        total.refusals += r.refusals;
        total.lockRefusals += r.lockRefusals;
        total.wrongOutcomes += r.wrongOutcomes;
        total.messages += r.messages;
        total.queueNumbers += r.queueNumbers;
        total.receiptIds += r.receiptIds;
    };
    std::vector<std::thread> threads;
    for (int d = 0; d < desks; ++d)
        threads.emplace_back(desk, d);
    for (std::thread &t : threads)
        t.join();
    return total;
}

// How many numbers of a list were given out more than once.
inline qint64 duplicates(const QList<qint64> &numbers)
{
    return numbers.size() - QSet<qint64>(numbers.begin(), numbers.end()).size();
}

} // namespace queuestress
