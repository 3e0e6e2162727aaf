// The cashier's desk on the shared benchmark database: choosing a patient in
// the queue (visit, lines, sums, age, appointment) and the payment (the
// booking, the queue re-read and the next bill). The queue, the unpaid visits
// and the session row are written inside a transaction that is rolled back.
// Usage: bench_cashier_desk [--rounds N]   (BENCH_DB names the database)
#include "cashier/cashierstore.h"
#include "cashier/formcashier.h"

#include "benchkit.h"

#include <QApplication>
#include <QLineEdit>

namespace {

const QString kDoctor = QStringLiteral("นพ.สมชาย ใจดี");
const int kQueued = 20;
qint64 patients = 1;

QString hnOf(int i)
{
    return QStringLiteral("HN-%1").arg(1 + (i * 4513) % patients, 6, 10, QLatin1Char('0'));
}

// The queue at the desk: twenty patients whose newest visit is unpaid, and
// the doctor's session of today.
void fillQueue(db::Connection &c)
{
    c.exec(QStringLiteral("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT) "
                          "values (:d, curdate(), curtime(), 0, 0)"), {{QStringLiteral(":d"), kDoctor}});
    for (int i = 0; i < kQueued; ++i) {
        const qint64 t = c.scalar(QStringLiteral("select max(TREATID) from treat where NUMBER = :n"),
                                  {{QStringLiteral(":n"), hnOf(i)}}).toLongLong();
        c.exec(QStringLiteral("update treat set FINISH = 0, RECEIPTID = NULL, DOCTORNAME = :d, CREDIT = 1 "
                              "where TREATID = :t"), {{QStringLiteral(":d"), kDoctor}, {QStringLiteral(":t"), t}});
        c.exec(QStringLiteral("insert into patience2 (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, TH, DOCTORNAME) "
                              "select NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, :th, :d from patience where NUMBER = :n"),
               {{QStringLiteral(":th"), 900000 + i}, {QStringLiteral(":d"), kDoctor}, {QStringLiteral(":n"), hnOf(i)}});
    }
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    patients = conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong();
    const std::optional<cashier::Visit> first = cashier::currentVisit(conn, hnOf(0));
    if (!first)
        bench::fail(QStringLiteral("no visit of %1").arg(hnOf(0)));
    const db::Params hn{{QStringLiteral(":n"), hnOf(0)}}, visit{{QStringLiteral(":t"), first->treatId}};

    TaFormCashier desk(conn);
    desk.links.amountsRight = [] { return true; };
    const auto toFirst = [&] {
        fillQueue(conn);
        desk.SpeedButton186Click();   // queue order
        desk.Query9->moveTo(0);
    };

    kit.measure({QStringLiteral("cashier: choose a patient in the queue"),
                 [&] {
                     desk.DBGrid5DblClick();
                     return qint64(desk.currentNumber() == hnOf(0) ? desk.Query9->recordCount() : 0);
                 },
                 {{QStringLiteral("select TREATID, TOTAL2, DISCOUNT, CREDIT, DOCTORNAME, FINISH from treat "
                                  "where NUMBER = :n order by TREATID desc limit 1"), hn},
                  {QStringLiteral("select APPOINTMENTDATE, TIMEBEGIN, TIMELATER from appointment where NUMBER = :n "
                                  "and APPOINTMENTDATE >= curdate() order by APPOINTMENTDATE, TIMEBEGIN, APPOINTMENTID "
                                  "limit 1"), hn},
                  {QStringLiteral("select SOCSEC from patience where NUMBER = :n"), hn},
                  {QStringLiteral("select * from sell where TREATID = :t order by SELLID"), visit}},
                 toFirst,
                 true});

    kit.measure({QStringLiteral("cashier: payment (booking, queue, next bill)"),
                 [&] {
                     desk.acceptCash();
                     desk.SpeedButton24Click();
                     return qint64(desk.Query9->recordCount() == kQueued - 1);
                 },
                 {{QStringLiteral("select NUMBER, FINISH, CREDIT, DOCTORNAME from treat where TREATID = :t for update"),
                   visit},
                  {QStringLiteral("select CREDIT, TOTAL2, DISCOUNT from treat where TREATID = :t for update"), visit},
                  {QStringLiteral("select TYPE, QUANTITY, PRICE, PRICEBUY from sell where TREATID = :t for update"),
                   visit},
                  {QStringLiteral("update maxid set RECEIPTID = last_insert_id(coalesce(RECEIPTID, 0) + 1)")},
                  {QStringLiteral("update treat set RECEIPTID = last_insert_id(), RECEIPTDATE = date_format(curdate(), "
                                  "'%Y/%m/%d'), RECEIPTTIME = curtime(), TOTAL1BUY = 10, TOTAL1 = 100, DISCOUNT = 0, "
                                  "FINISH = 1 where TREATID = :t"), visit},
                  {QStringLiteral("select max(LOGINID) from login where LOGINNAME = :d"), {{QStringLiteral(":d"), kDoctor}}},
                  {QStringLiteral("update login set COSTDRUG = round(coalesce(COSTDRUG, 0) + 100, 2), "
                                  "NET = round(coalesce(NET, 0) + 300, 2), COSTDF = round(coalesce(COSTDF, 0) + 200, 2) "
                                  "where LOGINID = (select max(LOGINID) from login where LOGINNAME = :d)"),
                   {{QStringLiteral(":d"), kDoctor}}},
                  {QStringLiteral("insert into sell_person (TREATID, NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, "
                                  "COSTDF, DISCOUNT, NET) values (:t, :n, curdate(), 100, 0, 0, 200, 0, 300)"),
                   {{QStringLiteral(":t"), first->treatId}, {QStringLiteral(":n"), hnOf(0)}}},
                  {QStringLiteral("delete from patience2 where NUMBER = :n"), hn},
                  {QStringLiteral("select * from patience2 order by TH")},
                  {QStringLiteral("select TREATID, TOTAL2, DISCOUNT, CREDIT, DOCTORNAME, FINISH from treat "
                                  "where NUMBER = :n order by TREATID desc limit 1"), {{QStringLiteral(":n"), hnOf(1)}}},
                  {QStringLiteral("select * from sell where TREATID = (select max(TREATID) from treat where NUMBER = :n) "
                                  "order by SELLID"), {{QStringLiteral(":n"), hnOf(1)}}}},
                 [&] {
                     toFirst();
                     desk.DBGrid5DblClick();
                     desk.LaCashClick();
                     desk.EdCash->setText(QStringLiteral("100000"));
                 },
                 true});
    return 0;
}
