// Times the doctor's desk on the benchmark database: one polling tick (the
// cashier's queue and the doctor's queue re-read, each kept on its patient)
// and one visit load (visit, patient, queue row, order sums and the three
// line lists), next to the same statements in one run of the mariadb client.
// Needs the benchmark database: bash bench/make_bench_db.sh
// Usage: bench_doctor_desk [ticks] [loads]   (BENCH_DB names the database)
#include "app/programscope.h"
#include "db/query.h"
#include "examination/doctorqueue.h"
#include "examination/formdoctor.h"
#include "visit/examqueue.h"
#include "support/testdb.h"

#include "benchclient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>

namespace {

const QString kDoctor = QStringLiteral("นพ.เบนช์ ตรวจ");

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ProgramConnectionScope connection;
    const int ticks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const int loads = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    const int waiting = 40;

    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection &conn = db::Connection::main();
    conn.setTarget(target);
    conn.connect();
    const Client client{target, target.database, QStringLiteral("utf8mb4")};
    const qint64 patients = conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong();
    out << "database " << target.database << ": " << patients << " patients, "
        << conn.scalar(QStringLiteral("select count(*) from treat")).toLongLong() << " visits, "
        << conn.scalar(QStringLiteral("select count(*) from sell")).toLongLong() << " order lines\n";
    out.flush();

    // 40 waiting: half for this doctor, half for no doctor named, spread over
    // the register; as many at the cashier.
    QStringList hns;
    conn.exec(QStringLiteral("delete from patience1 where DOCTORNAME in (:d, :n)"),
              {{":d", kDoctor}, {":n", kNoDoctorName}});
    for (int i = 0; i < waiting; ++i) {
        const QString hn =
            QStringLiteral("HN-%1").arg(1 + (qint64(i) * 7919) % qMax<qint64>(1, patients), 6, 10, QLatin1Char('0'));
        hns << hn;
        conn.exec(QStringLiteral("insert into patience1 (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, TH, STEP, DOCTORNAME, TimeIn) "
                                 "select NUMBER, NAMET, NAMEF, NAMEL, SOCSEC, :th, :th, :d, '09:00 น.' "
                                 "from patience where NUMBER = :n"),
                  {{":th", 100000 + i}, {":d", i % 2 ? kNoDoctorName : kDoctor}, {":n", hn}});
    }
    db::Query cashierQueue;
    cashierQueue.reopen(QStringLiteral("select * from patience2 order by TH"));

    TaFormDoctor desk;
    desk.links.fullName = [] { return kDoctor; };
    desk.links.eyeVariant = [] { return false; };
    desk.links.reloadCashierQueue = [&cashierQueue] { doctorqueue::reopenKeepingKey(cashierQueue, QStringLiteral("NUMBER")); };
    desk.FormShow();
    desk.Query2->moveTo(waiting / 2);

    QList<double> tickMs;
    for (int i = 0; i < ticks; ++i) {
        QElapsedTimer e;
        e.start();
        desk.pollTick();
        tickMs << e.nsecsElapsed() / 1e6;
    }
    const QString queueSql = QStringLiteral(
        "select * from patience2 order by TH;\n"
        "select * from patience1 where (DOCTORNAME = %1 and DOCTORNAME collate tis620_nopad_bin = %1) "
        "or DOCTORNAME collate tis620_nopad_bin = %2 order by TH, NUMBER;\n")
                                 .arg(quoted(kDoctor), quoted(kNoDoctorName));
    QString tickSql;
    for (int i = 0; i < ticks; ++i)
        tickSql += queueSql;

    QList<double> loadMs;
    QString loadSql;
    for (int i = 0; i < loads; ++i) {
        desk.Query2->moveTo(i % waiting);
        QElapsedTimer e;
        e.start();
        desk.DBEdit13Change();
        loadMs << e.nsecsElapsed() / 1e6;
        const QString hn = quoted(desk.Query2->field(QStringLiteral("NUMBER")).asString());
        const qint64 t = desk.loadedVisit() ? desk.loadedVisit()->treatId : -1;
        loadSql += QStringLiteral(
            "select * from treat where NUMBER = %1 order by TREATID desc limit 1;\n"
            "select * from patience where NUMBER = %1;\n"
            "select * from patience1 where NUMBER = %1;\n"
            "select TYPE, sum(QUANTITY * PRICE) as AMOUNT from sell where TREATID = %2 group by TYPE;\n"
            "select * from sell where TYPE = 1 and TREATID = %2 order by SELLID;\n"
            "select * from sell where TYPE = 0 and TREATID = %2 order by SELLID;\n"
            "select * from sell where TYPE = 2 and TREATID = %2 order by SELLID;\n").arg(hn).arg(t);
    }

    const double startMs = client.run(QStringLiteral("select 1;\n"));
    const double clientTicks = client.run(tickSql);
    const double clientLoads = client.run(loadSql);
    const Stats tk = stats(tickMs), ld = stats(loadMs);
    out << QStringLiteral("polling tick, %1 waiting (%2 times): median %3 ms, max %4 ms\n")
               .arg(desk.Query2->recordCount()).arg(ticks).arg(tk.median, 0, 'f', 2).arg(tk.max, 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms a tick\n")
               .arg((clientTicks - startMs) / qMax(1, ticks), 0, 'f', 2);
    out << QStringLiteral("visit load (%1 times): median %2 ms, max %3 ms\n")
               .arg(loads).arg(ld.median, 0, 'f', 2).arg(ld.max, 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms a load (%2 ms client start)\n")
               .arg((clientLoads - startMs) / qMax(1, loads), 0, 'f', 2).arg(startMs, 0, 'f', 1);

    conn.exec(QStringLiteral("delete from patience1 where DOCTORNAME in (:d, :n)"),
              {{":d", kDoctor}, {":n", kNoDoctorName}});
    out.flush();
    return 0;
}
