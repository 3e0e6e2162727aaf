// The patient window at 100,000 patients and 1,000,000 visits, each action
// run through the window's own code and, next to it, its statements through
// the `mariadb` client, in one run: showing the window, the searches of the
// three modes, opening a patient and saving an edit. Build the database
// first: bash bench/make_bench_db.sh (BENCH_DB names it, default
// bench_tolvaro; the server and account come from DB_PORT, DB_USER,
// DB_PASSWORD as for the tests). The save writes one FAX value of one patient.
// Usage: bench_patient_window [rounds]
#include "db/connection.h"
#include "db/query.h"
#include "platform/messages.h"
#include "reception/formpatience.h"
#include "reception/patientstore.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <tuple>

#include "benchclient.h"

namespace {

void printRow(const char *action, const QList<double> &ours, const QList<double> &client, const QString &extra = {})
{
    out << QString::asprintf("%-34s window %8.1f ms   client %8.1f ms", action, median(ours), median(client));
    if (!extra.isEmpty())
        out << "   " << extra;
    out << "\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection conn(QStringLiteral("bench"));
    conn.setTarget(target);
    QString hn;
    try {
        conn.connect();
        out << "database " << target.database << ": "
            << conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong() << " patients, "
            << conn.scalar(QStringLiteral("select count(*) from treat")).toLongLong() << " visits\n";
        hn = conn.scalar(QStringLiteral("select NUMBER from patience order by NUMBER limit 1 offset 5000")).toString();
    } catch (const AppError &e) {
        out << "no benchmark database (" << e.message() << "): run bench/make_bench_db.sh first\n";
        return 1;
    }
    const Client client{target, target.database};
    out << "median of " << rounds << " rounds; memory is resident memory kept after the action\n\n";
    out.flush();

    QTemporaryDir dir;
    TaFormPatience w(nullptr, &conn);
    w.links.proDir = [&dir] { return dir.path() + QLatin1Char('/'); };
    w.resize(1366, 768);
    const double baseMb = residentMb();
    MessageSpy quiet;   // no box waits for a click

    // Showing the window.
    {
        QList<double> ours, theirs;
        qint64 statements = 0;
        for (int r = 0; r < rounds; ++r) {
            w.hide();
            const qint64 before = questions(conn);
            QElapsedTimer t;
            t.start();
            w.show();
            app.processEvents();
            ours << t.nsecsElapsed() / 1e6;
            statements = questions(conn) - before - 1;
            theirs << client.run(QStringLiteral("select count(NUMBER) from patience"));
        }
        printRow("show the window", ours, theirs, QStringLiteral("%1 statements").arg(statements));
    }

    // Searching: every mode, one to three letters typed.
    for (const auto &[mode, caption, typed, column] :
         {std::tuple{w.Sp261, "search number", QStringLiteral("HN-"), "number"},
          std::tuple{w.Sp263, "search first name", QStringLiteral("ส"), "namef"},
          std::tuple{w.Sp264, "search surname", QStringLiteral("ส"), "namel"}}) {
        w.ListClick(mode);
        QList<double> ours, theirs;
        for (int r = 0; r < rounds; ++r) {
            w.EdFind->clear();
            QElapsedTimer t;
            t.start();
            for (int k = 1; k <= typed.size(); ++k)
                w.EdFind->setText(typed.left(k));
            app.processEvents();
            ours << t.nsecsElapsed() / 1e6 / typed.size();
            theirs << client.run(QStringLiteral("select number, namet, namef, namel from patience where %1 like '%2%' "
                                                "order by %1 limit %3")
                                     .arg(QLatin1String(column), typed).arg(kSearchRowLimit));
        }
        printRow(caption, ours, theirs, QStringLiteral("%1 rows a keystroke").arg(w.ano->recordCount()));
    }

    // Opening a patient by number.
    {
        QList<double> ours, theirs;
        qint64 statements = 0;
        for (int r = 0; r < rounds; ++r) {
            w.Query1->close();
            const qint64 before = questions(conn);
            QElapsedTimer t;
            t.start();
            w.openPatient(hn);
            app.processEvents();
            ours << t.nsecsElapsed() / 1e6;
            statements = questions(conn) - before - 1;
            theirs << client.run(QStringLiteral("select * from patience p left join patiencecredit c on c.Number = "
                                                "p.NUMBER where p.NUMBER = '%1'").arg(hn));
        }
        printRow("open a patient", ours, theirs, QStringLiteral("%1 statements (history tab included)").arg(statements));
    }

    // Saving an edit: only the changed field, then only that patient read back.
    {
        QList<double> ours, theirs;
        qint64 statements = 0;
        for (int r = 0; r < rounds; ++r) {
            w.openPatient(hn);
            w.Button18Click();
            w.EdFax->setText(QStringLiteral("02-%1").arg(r));
            const qint64 before = questions(conn);
            QElapsedTimer t;
            t.start();
            w.Button15Click();
            app.processEvents();
            ours << t.nsecsElapsed() / 1e6;
            statements = questions(conn) - before - 1;
            theirs << client.run(QStringLiteral("start transaction; select count(*) from patience where NUMBER = '%1' "
                                                "for update; update patience set FAX = '02-x' where NUMBER = '%1'; "
                                                "rollback; select * from patience where NUMBER = '%1'").arg(hn));
        }
        printRow("save an edit", ours, theirs,
               QStringLiteral("%1 statements, +%2 MB").arg(statements).arg(residentMb() - baseMb, 0, 'f', 1));
    }
    return 0;
}
