// Times the cashier's desk on the benchmark database: choosing a patient in
// the queue (visit, lines, sums, age, appointment) and the paid step (one
// booking, the queue re-read and the next bill), next to the same statements
// in one run of the mariadb client.
// Needs the benchmark database: bash bench/make_bench_db.sh
// Usage: bench_cashier_desk [choices] [bookings]   (BENCH_DB names the database)
#include "cashier/cashierstore.h"
#include "cashier/formcashier.h"
#include "db/query.h"
#include "support/testdb.h"

#include "benchclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>

namespace {

const QString kDoctor = QStringLiteral("นพ.เบนช์ มาร์ก");

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int choices = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const int bookings = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50;

    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection conn(QStringLiteral("bench"));
    conn.setTarget(target);
    conn.connect();
    const Client client{target, target.database, QStringLiteral("utf8mb4")};
    const qint64 patients = conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong();
    out << "database " << target.database << ": " << patients << " patients, "
        << conn.scalar(QStringLiteral("select count(*) from treat")).toLongLong() << " visits, "
        << conn.scalar(QStringLiteral("select count(*) from sell")).toLongLong() << " order lines\n";
    out.flush();

    // The queue: patients spread over the register, their latest visits unpaid.
    const int queued = choices + 2 * bookings;
    QStringList hns;
    for (int i = 0; i < queued; ++i)
        hns << QStringLiteral("HN-%1").arg(1 + (qint64(i) * 7919) % qMax<qint64>(1, patients), 6, 10, QLatin1Char('0'));
    conn.exec(QStringLiteral("delete from patience2"));
    conn.exec(QStringLiteral("delete from login where LOGINNAME = :d"), {{":d", kDoctor}});
    conn.exec(QStringLiteral("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT) "
                             "values (:d, CURDATE(), CURTIME(), 0, 0)"), {{":d", kDoctor}});
    for (int i = 0; i < queued; ++i) {
        const std::optional<cashier::Visit> v = cashier::currentVisit(conn, hns[i]);
        if (v)
            conn.exec(QStringLiteral("update treat set FINISH = 0, RECEIPTID = NULL, DOCTORNAME = :d, CREDIT = 1 "
                                     "where TREATID = :t"), {{":d", kDoctor}, {":t", v->treatId}});
        conn.exec(QStringLiteral("insert into patience2 (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, TH, DOCTORNAME) "
                                 "select NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, :th, :d from patience where NUMBER = :n"),
                  {{":th", i + 1}, {":d", kDoctor}, {":n", hns[i]}});
    }

    TaFormCashier desk(conn);
    desk.links.amountsRight = [] { return true; };
    desk.SpeedButton186Click();   // queue order

    // Choosing a patient.
    QList<double> choiceMs;
    QString choiceSql;
    for (int i = 0; i < choices; ++i) {
        desk.Query9->moveTo(i);
        QElapsedTimer e;
        e.start();
        desk.DBGrid5DblClick();
        choiceMs << e.nsecsElapsed() / 1e6;
        const QString hn = quoted(desk.currentNumber());
        const std::optional<cashier::Visit> v = cashier::currentVisit(conn, desk.currentNumber());
        choiceSql += QStringLiteral(
            "select TREATID, TOTAL2, DISCOUNT, CREDIT, DOCTORNAME, FINISH from treat where NUMBER = %1 order by TREATID desc limit 1;\n"
            "select APPOINTMENTDATE, TIMEBEGIN, TIMELATER from appointment where NUMBER = %1 and APPOINTMENTDATE >= CURDATE() "
            "order by APPOINTMENTDATE, TIMEBEGIN, APPOINTMENTID limit 1;\n"
            "select SOCSEC from patience where NUMBER = %1;\n"
            "select * from sell where TREATID = %2 order by SELLID;\n").arg(hn).arg(v ? v->treatId : -1);
    }
    const Stats c = stats(choiceMs);
    const double startMs = client.run(QStringLiteral("select 1;\n"));
    const double clientChoices = client.run(choiceSql);
    out << QStringLiteral("choose a patient (%1 times): median %2 ms, max %3 ms\n")
               .arg(choices).arg(c.median, 0, 'f', 2).arg(c.max, 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms a choice (%2 ms in all, %3 ms of it client start)\n")
               .arg((clientChoices - startMs) / qMax(1, choices), 0, 'f', 2)
               .arg(clientChoices, 0, 'f', 1).arg(startMs, 0, 'f', 1);
    out.flush();

    // The paid step: cash, then the booking, the queue re-read and the next bill.
    desk.SpeedButton186Click();
    QList<double> paidMs, bookMs;
    for (int i = 0; i < bookings; ++i) {
        desk.LaCashClick();
        desk.EdCash->setText(QStringLiteral("100000"));
        desk.acceptCash();
        QElapsedTimer e;
        e.start();
        desk.SpeedButton24Click();
        paidMs << e.nsecsElapsed() / 1e6;
    }
    // The booking alone, through the store.
    QString bookingSql;
    for (int i = 0; i < bookings; ++i) {
        desk.Query9->moveTo(0);
        const QString hn = desk.currentNumber();
        const std::optional<cashier::Visit> v = cashier::currentVisit(conn, hn);
        if (!v)
            continue;
        cashier::Payment p;
        p.hn = hn;
        p.treatId = v->treatId;
        p.sums = cashier::visitSums(conn, v->treatId);
        p.credit = 1;
        p.storedFee = v->fee * 100;
        p.storedDiscount = v->discount * 100;
        p.fee = v->fee * 100;
        p.net = p.sums.items + p.fee;
        p.when = QDateTime::currentDateTime();
        QElapsedTimer e;
        e.start();
        cashier::bookPayment(conn, p);
        bookMs << e.nsecsElapsed() / 1e6;
        desk.requeryQueue();
    }
    // The same statements for the rest of the queue, in one client run.
    for (int i = 0; i < desk.Query9->recordCount() && i < bookings; ++i) {
        const QString hn = desk.Query9->fieldAt(i, QStringLiteral("NUMBER")).asString();
        const std::optional<cashier::Visit> v = cashier::currentVisit(conn, hn);
        if (!v)
            continue;
        bookingSql += QStringLiteral(
            "begin;\n"
            "select NUMBER, FINISH, CREDIT, DOCTORNAME from treat where TREATID = %1 for update;\n"
            "select CREDIT, TOTAL2, DISCOUNT from treat where TREATID = %1 for update;\n"
            "select TYPE, QUANTITY, PRICE, PRICEBUY from sell where TREATID = %1 for update;\n"
            "update maxid set RECEIPTID = LAST_INSERT_ID(COALESCE(RECEIPTID, 0) + 1);\n"
            "update treat set RECEIPTID = LAST_INSERT_ID(), RECEIPTDATE = '2026/01/01', RECEIPTTIME = '10:00:00', "
            "TOTAL1BUY = 10, TOTAL1 = 100, DISCOUNT = 0, TOTAL2 = 50, FINISH = 1 where TREATID = %1;\n"
            "select max(LOGINID) from login where LOGINNAME = %2;\n"
            "update login set COSTDRUG = ROUND(COALESCE(COSTDRUG, 0) + 100, 2), DISCOUNT = ROUND(COALESCE(DISCOUNT, 0) + 0, 2), "
            "NET = ROUND(COALESCE(NET, 0) + 150, 2), COSTDF = ROUND(COALESCE(COSTDF, 0) + 50, 2) "
            "where LOGINID = (select max(LOGINID) from (select LOGINID from login where LOGINNAME = %2) x);\n"
            "insert into sell_person (TREATID, NUMBER, LOGINDATE, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET) "
            "values (%1, %3, CURDATE(), 100, 0, 0, 50, 0, 150);\n"
            "delete from patience2 where NUMBER = %3;\n"
            "commit;\n").arg(v->treatId).arg(quoted(kDoctor), quoted(hn));
    }
    const int clientBookings = int(bookingSql.count(QStringLiteral("commit;")));
    const double clientBook = client.run(bookingSql);
    const Stats pd = stats(paidMs), bk = stats(bookMs);
    out << QStringLiteral("paid step with the next bill (%1 times): median %2 ms, max %3 ms\n")
               .arg(paidMs.size()).arg(pd.median, 0, 'f', 2).arg(pd.max, 0, 'f', 2);
    out << QStringLiteral("booking alone (%1 times): median %2 ms, max %3 ms\n")
               .arg(bookMs.size()).arg(bk.median, 0, 'f', 2).arg(bk.max, 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms a booking (%2 bookings)\n")
               .arg((clientBook - startMs) / qMax(1, clientBookings), 0, 'f', 2).arg(clientBookings);

    conn.exec(QStringLiteral("delete from patience2"));
    return 0;
}
