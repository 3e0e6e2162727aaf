// Times the doctor's earlier-visits page on the benchmark database: listing
// a patient's visits by number, and loading one visit with its sums and its
// three line lists, next to the same statements in one run of the mariadb
// client. Aim: under 50 ms each.
// Needs the benchmark database: bash bench/make_bench_db.sh
// Usage: bench_earlier_visits [runs]   (BENCH_DB names the database)
#include "app/programscope.h"
#include "benchclient.h"
#include "db/query.h"
#include "examination/earliervisitspage.h"
#include "platform/fields.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ProgramConnectionScope scope;
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;

    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection &conn = db::Connection::main();
    conn.setTarget(target);
    conn.connect();
    const qint64 patients = conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong();
    out << "database " << target.database << ": " << patients << " patients, "
        << conn.scalar(QStringLiteral("select count(*) from treat")).toLongLong() << " visits, "
        << conn.scalar(QStringLiteral("select count(*) from sell")).toLongLong() << " order lines\n";
    out.flush();

    EarlierVisitsPage page(conn);
    QList<double> listMs, loadMs;
    QString listSql, loadSql;
    int visits = 0;
    for (int i = 0; i < runs; ++i) {
        const QString hn =
            QStringLiteral("HN-%1").arg(1 + (qint64(i) * 7919) % qMax<qint64>(1, patients), 6, 10, QLatin1Char('0'));
        // The list, standing on its first visit (which loads it).
        QElapsedTimer e;
        e.start();
        setEditText(page.Edit61, hn);
        listMs << e.nsecsElapsed() / 1e6;
        visits += page.Query4->recordCount();
        listSql += QStringLiteral("select * from treat where NUMBER = '%1' order by TREATID;\n").arg(hn);

        // Another visit of the list chosen: one load with its three lists.
        const int row = page.Query4->recordCount() - 1;
        e.restart();
        page.Query4->moveTo(row);
        loadMs << e.nsecsElapsed() / 1e6;
        const qint64 t = page.currentTreatId();
        loadSql += QStringLiteral(
            "select TREATID, TREATDATE, TOTAL2, DISCOUNT from treat where TREATID = %1;\n"
            "select * from treat where TREATID = %1;\n"
            "select TYPE, sum(QUANTITY * PRICE) as AMOUNT from sell where TREATID = %1 group by TYPE;\n"
            "select * from sell where TYPE = 1 and TREATID = %1 order by SELLID;\n"
            "select * from sell where TYPE = 0 and TREATID = %1 order by SELLID;\n"
            "select * from sell where TYPE = 2 and TREATID = %1 order by SELLID;\n").arg(t);
    }

    Client client{target, target.database};
    const double startMs = client.run(QStringLiteral("select 1;"));
    const double clientList = client.run(listSql);
    const double clientLoad = client.run(loadSql);
    out << QStringLiteral("visit list by number (%1 times, %2 visits a patient on average): median %3 ms\n")
               .arg(runs).arg(double(visits) / qMax(1, runs), 0, 'f', 1).arg(median(listMs), 0, 'f', 2);
    out << QStringLiteral("  same statement, one mariadb client run: %1 ms a list\n")
               .arg((clientList - startMs) / qMax(1, runs), 0, 'f', 2);
    out << QStringLiteral("visit load with its three line lists (%1 times): median %2 ms\n")
               .arg(runs).arg(median(loadMs), 0, 'f', 2);
    out << QStringLiteral("  same statements, one mariadb client run: %1 ms a load (%2 ms client start)\n")
               .arg((clientLoad - startMs) / qMax(1, runs), 0, 'f', 2).arg(startMs, 0, 'f', 1);
    return 0;
}
