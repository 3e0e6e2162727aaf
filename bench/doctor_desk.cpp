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
    desk.FormShow();

    const QList<bench::Statement> poll{
        {QStringLiteral("select * from patience2 order by TH")},
        {QStringLiteral("select * from patience1 where (DOCTORNAME = :d and DOCTORNAME collate tis620_nopad_bin = :d2) "
                        "or DOCTORNAME collate tis620_nopad_bin = :n order by TH, NUMBER"),
         {{QStringLiteral(":d"), kDoctor}, {QStringLiteral(":d2"), kDoctor}, {QStringLiteral(":n"), kNoDoctorName}}}};
    kit.measure({QStringLiteral("doctor: queue poll (40 waiting)"),
                 [&] {
                     desk.pollTick();
                     return qint64(desk.Query2->recordCount());
                 },
                 {poll[1], poll[0]},
                 fillQueue,
                 true,
                 true,
                 {{kQueueRows, queueParams}}});

    // The first of the queue (TH order): the patient of seq 1 above.
    const qint64 patients = conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong();
    const QString first = QStringLiteral("HN-%1").arg(1 + 2377 % patients, 6, 10, QLatin1Char('0'));
    kit.measure({QStringLiteral("doctor: load a waiting patient's visit"),
                 [&] {
                     desk.DBEdit13Change();
                     return qint64(desk.loadedVisit().has_value());
                 },
                 {{QStringLiteral("select * from treat where NUMBER = :n order by TREATID desc limit 1"),
                   {{QStringLiteral(":n"), first}}},
                  {QStringLiteral("select * from patience where NUMBER = :n"), {{QStringLiteral(":n"), first}}},
                  {QStringLiteral("select TYPE, sum(QUANTITY * PRICE) as AMOUNT from sell where TREATID = "
                                  "(select max(TREATID) from treat where NUMBER = :n) group by TYPE"),
                   {{QStringLiteral(":n"), first}}},
                  {QStringLiteral("select * from sell where TYPE = 1 and TREATID = "
                                  "(select max(TREATID) from treat where NUMBER = :n) order by SELLID"),
                   {{QStringLiteral(":n"), first}}}},
                 [&] {
                     fillQueue();
                     desk.pollTick();
                     desk.Query2->moveTo(0);
                 },
                 true});

    // A pick-list keystroke: the first letters of a drug the list holds.
    const QString prefix = conn.scalar(QStringLiteral("select left(NAMECHEM, 3) from drug order by I limit 1")).toString();
    db::Query list(conn);
    kit.measure({QStringLiteral("doctor: drug pick-list keystroke"),
                 [&] {
                     pastvisits::openTradeNameList(list, prefix);
                     return qint64(list.recordCount());
                 },
                 {{QStringLiteral("select * from drug where NAMECHEM like :p order by I"),
                   {{QStringLiteral(":p"), prefix + QLatin1Char('%')}}}}});

    // A controlled drug on the newest visit, with its register row.
    const qint64 newest = conn.scalar(QStringLiteral("select max(TREATID) from treat")).toLongLong();
    const qint64 drugKey = conn.scalar(QStringLiteral("select min(I) from drug where BJ = '1'")).toLongLong();
    const orders::RegisterPatient patient{QStringLiteral("นาย"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"),
                                          QStringLiteral("40"), QStringLiteral("กรุงเทพฯ"),
                                          QStringLiteral("3100000000000")};
    const orders::LineAuthor author{1, kDoctor};
    const db::Params t{{QStringLiteral(":t"), newest}}, d{{QStringLiteral(":d"), drugKey}};
    kit.measure({QStringLiteral("doctor: drug line with its register row"),
                 [&] { return qint64(orders::addDrugLine(conn, newest, drugKey, 1, author, &patient) > 0); },
                 {{QStringLiteral("select TREATID, DOCTORID, DOCTORNAME from treat where TREATID = :t for update"), t},
                  {QStringLiteral("select * from drug where I = :d"), d},
                  {QStringLiteral("update drug set NUM = NUM - 1 where I = :d and NUM >= 1"), d},
                  {QStringLiteral("select NUM from drug where I = :d"), d},
                  {QStringLiteral("insert into sell (GNAME, PRICETOTAL, CODE, NAME, QUANTITY, UNIT, PRICEBUY, PRICE, "
                                  "LOGINID, LOGINNAME, TREATID, DOCTORID, DOCTORNAME, USE1, USE2, USE3, USE4, TYPE, DRUGI) "
                                  "select NAMECHEM, PRICE, CODE, NAMETRADE, 1, UNIT, PRICEBUY, PRICE, 1, :a, :t, 0, '', "
                                  "USE1, USE2, USE3, USE4, 1, I from drug where I = :d"),
                   {{QStringLiteral(":a"), kDoctor}, {QStringLiteral(":t"), newest}, {QStringLiteral(":d"), drugKey}}},
                  {QStringLiteral("insert into bj8 (BJ8COVERER, BJ8IN, BJ8DATE, BJ8TIME, CODE, BJ8DRUG, BJ8FROM, BJ8NAME, "
                                  "BJ8AGE, BJ8ADDRESS, BJ8PEOPLEID, UNIT, BJ8OUT, BJ8REMAIN) select last_insert_id(), 0, "
                                  "curdate(), curtime(), CODE, NAMETRADE, 'อย.', 'นายสมชาย ใจดี', '40', 'กรุงเทพฯ', "
                                  "'3100000000000', UNIT, 1, NUM from drug where I = :d"),
                   d}},
                 {},
                 true});
    return 0;
}
