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
    TaFormCashier desk(conn);
    desk.links.amountsRight = [] { return true; };
    const auto toFirst = [&] {
        fillQueue(conn);
        desk.SpeedButton186Click();   // queue order
        desk.Query9->moveTo(0);
    };

    kit.measure({.name = QStringLiteral("cashier: choose a patient in the queue"),
                 .program = [&] {
                     desk.DBGrid5DblClick();
                     return qint64(desk.currentNumber() == hnOf(0) ? desk.Query9->recordCount() : 0);
                 },
                 .prepare = toFirst,
                 .inTransaction = true});

    kit.measure({.name = QStringLiteral("cashier: payment (booking, queue, next bill)"),
                 .program = [&] {
                     desk.acceptCash();
                     desk.SpeedButton24Click();
                     return qint64(desk.Query9->recordCount() == kQueued - 1);
                 },
                 .prepare = [&] {
                     toFirst();
                     desk.DBGrid5DblClick();
                     desk.LaCashClick();
                     desk.EdCash->setText(QStringLiteral("100000"));
                 },
                 .inTransaction = true});
    return 0;
}
