// The doctor's desk on the shared benchmark database: the queue poll (both
// queues re-read), loading a waiting patient's visit, a pick-list keystroke
// and a drug line with its register row. Queue rows and lines are written
// inside a transaction that is rolled back.
// Usage: bench_doctor_desk [--rounds N]   (BENCH_DB names the database)
#include "examination/doctorqueue.h"
#include "examination/formdoctor.h"
#include "visit/examqueue.h"
#include "visit/orderlines.h"
#include "visit/pastvisitstore.h"

#include "benchkit.h"

#include <QApplication>

namespace {

const QString kDoctor = QStringLiteral("นพ.สมชาย ใจดี");
const int kWaiting = 40;

// Forty patients waiting, half for the doctor, half for no doctor named.
const QString kQueueRows = QStringLiteral(
    "insert into patience1 (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, TH, STEP, DOCTORNAME, TimeIn) "
    "select NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, 900000 + seq, 900000 + seq, if(seq mod 2, :none, :doctor), "
    "'09:00 น.' from seq_1_to_40 s join patience p on p.NUMBER = "
    "concat('HN-', lpad(1 + (seq * 2377) mod (select count(*) from patience), 6, '0'))");

} // namespace

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    const db::Params queueParams{{QStringLiteral(":none"), kNoDoctorName}, {QStringLiteral(":doctor"), kDoctor}};
    const auto fillQueue = [&] {
        if (conn.exec(kQueueRows, queueParams).rowsAffected != kWaiting)
            bench::fail(QStringLiteral("the queue rows were not written"));
    };

    db::Query cashierQueue;
    cashierQueue.reopen(QStringLiteral("select * from patience2 order by TH"));
    TaFormDoctor desk;
    desk.links.fullName = [] { return kDoctor; };
    desk.links.eyeVariant = [] { return false; };
    desk.links.reloadCashierQueue = [&cashierQueue] {
        doctorqueue::reopenKeepingKey(cashierQueue, QStringLiteral("NUMBER"));
    };
    // Shown, as at the desk: a window not shown does not poll its queue.
    desk.show();

    kit.measure({.name = QStringLiteral("doctor: queue poll (40 waiting)"),
                 .program = [&] {
                     desk.pollTick();
                     return qint64(desk.Query2->recordCount());
                 },
                 .prepare = fillQueue,
                 .inTransaction = true});

    kit.measure({.name = QStringLiteral("doctor: load a waiting patient's visit"),
                 .program = [&] {
                     desk.DBEdit13Change();
                     return qint64(desk.loadedVisit().has_value());
                 },
                 .prepare = [&] {
                     fillQueue();
                     desk.pollTick();
                     desk.Query2->moveTo(0);
                 },
                 .inTransaction = true});

    // A pick-list keystroke: the first letters of a drug the list holds.
    const QString prefix = conn.scalar(QStringLiteral("select left(NAMECHEM, 3) from drug order by I limit 1")).toString();
    db::Query list(conn);
    kit.measure({.name = QStringLiteral("doctor: drug pick-list keystroke"), .program = [&] {
                     pastvisits::openTradeNameList(list, prefix);
                     return qint64(list.recordCount());
                 }});

    // A controlled drug on the newest visit, with its register row.
    const qint64 newest = conn.scalar(QStringLiteral("select max(TREATID) from treat")).toLongLong();
    const qint64 drugKey = conn.scalar(QStringLiteral("select min(I) from drug where BJ = '1'")).toLongLong();
    const orders::RegisterPatient patient{QStringLiteral("นาย"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"),
                                          QStringLiteral("40"), QStringLiteral("กรุงเทพฯ"),
                                          QStringLiteral("3100000000000")};
    const orders::LineAuthor author{1, kDoctor};
    kit.measure({.name = QStringLiteral("doctor: drug line with its register row"),
                 .program = [&] { return qint64(orders::addDrugLine(conn, newest, drugKey, 1, author, &patient) > 0); },
                 .inTransaction = true});
    return 0;
}
