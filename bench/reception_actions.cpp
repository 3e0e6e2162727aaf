// Reception actions at 100,000 patients and 1,000,000 visits, each run
// through the window's own code and, next to it, its statements through the
// `mariadb` client, in one run: the month tab, the year tab (first screen,
// then its last row), the year export, and sending a patient to the doctor
// (the send command, the dialog's send, taking the patient out again).
// Build the database first: bash bench/make_bench_db.sh (BENCH_DB names it,
// default bench_tolvaro; the server and account come from DB_PORT, DB_USER,
// DB_PASSWORD as for the tests).
// Usage: bench_reception_actions [rounds]
#include "db/connection.h"
#include "db/query.h"
#include "visit/examqueue.h"
#include "reception/examroom.h"
#include "reception/formtype.h"
#include "reception/patientexport.h"
#include "reception/periodlists.h"
#include "reception/periodqueries.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "benchclient.h"

namespace {

// Dates are written as quoted ISO text, such as '2025-03-01'. Strings are quoted with each single
// quote doubled, so O'Neil becomes 'O''Neil'. Any other value is written with its bare toString
// form.
QString literal(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
    if (v.metaType().id() == QMetaType::QString)
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return v.toString();
}

// The statement with its values written in, longest names first.
QString withValues(QString sql, db::Params params)
{
    // The longest names are replaced first because ":hn" is a prefix of ":hnExact". Replacing
    // ":hn" first would turn ":hnExact" into the value followed by "Exact".
    std::sort(params.begin(), params.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // Every occurrence of each name is replaced. The parameters arrive by value, so the sort
    // leaves the caller's list untouched.
    for (const auto &[name, value] : params)
        sql.replace(name, literal(value));
    return sql;
}

void report(const char *action, const QList<double> &ours, const QList<double> &client, const QString &extra = {})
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
    // A missing argument gives 5 rounds, and a non-numeric or zero argument gives 1.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection conn(QStringLiteral("bench"));
    conn.setTarget(target);
    // A failure to connect or to count either table ends the program with status 1 before anything
    // is timed.
    try {
        conn.connect();
        out << "database " << target.database << ": "
            << conn.scalar(QStringLiteral("select count(*) from patience")).toLongLong() << " patients, "
            << conn.scalar(QStringLiteral("select count(*) from treat")).toLongLong() << " visits\n";
    } catch (const AppError &e) {
        out << "no benchmark database (" << e.message() << "): run bench/make_bench_db.sh first\n";
        return 1;
    }
    const Client client{target, target.database};
    out << "median of " << rounds << " rounds; memory is resident memory kept after the action\n\n";
    out.flush();

    // The period tabs on screen at 1366 x 768, as in the patient window.
    PeriodListsPage page(conn);
    page.resize(560, 700);
    page.show();
    app.processEvents();
    // Memory growth is measured from this point, after the page is shown, so the page's own setup
    // is excluded.
    const double baseMb = residentMb();

    // Month tab: March 2568 (2025).
    {
        page.PageControl1->setCurrentWidget(page.TabSheet2);
        app.processEvents();
        QList<double> ours, theirs;
        qint64 statements = 0;
        for (int r = 0; r < rounds; ++r) {
            page.ComboBox27->setCurrentText(QStringLiteral("2568"));
            // The combo index plus one is the month used below: odd rounds pick index 2 (March)
            // and even rounds index 3 (April). The list therefore changes every round, while 2568
            // is 2025 + 543.
            page.ComboBox28->setCurrentIndex(r % 2 ? 2 : 3);   // another month each round
            const qint64 before = questions(conn);
            QElapsedTimer t;
            t.start();
            page.ComboBox28Change();
            app.processEvents();   // the grid paints its first screen
            ours << t.nsecsElapsed() / 1e6;
            // Only the last round's statement count is kept for the report.
            statements = questions(conn) - before - 1;
            const periodlists::Period p = periodlists::monthPeriod(2025, r % 2 ? 3 : 4);
            // A first screen is :n = 100 rows from offset :k = 0. The client runs the count and
            // then that page, joined by a semicolon.
            const db::Params pp = {{":first", p.first}, {":last", p.last}, {":n", 100}, {":k", 0}};
            theirs << client.run(withValues(periodlists::periodCountSql(), pp) + QStringLiteral(";")
                                 + withValues(periodlists::periodPageSql(), pp));
        }
        report("month tab (count + first screen)", ours, theirs,
               QStringLiteral("%1 rows, %2 statements, +%3 MB")
                   .arg(page.QPdate->count())
                   .arg(statements)
                   .arg(residentMb() - baseMb, 0, 'f', 1));
    }

    // Year tab: 2568 (2025), then its last row.
    {
        page.PageControl1->setCurrentWidget(page.TabSheet56);
        app.processEvents();
        QList<double> ours, theirs, lastOurs, lastTheirs;
        qint64 statements = 0;
        for (int r = 0; r < rounds; ++r) {
            // Unlike the month tab, the year stays the same every round.
            page.ComboBox14->setCurrentText(QStringLiteral("2568"));
            const qint64 before = questions(conn);
            QElapsedTimer t;
            t.start();
            page.ComboBox14Change();
            app.processEvents();
            ours << t.nsecsElapsed() / 1e6;
            statements = questions(conn) - before - 1;
            const periodlists::Period p = periodlists::yearPeriod(2025);
            db::Params pp = {{":first", p.first}, {":last", p.last}, {":n", 100}, {":k", 0}};
            theirs << client.run(withValues(periodlists::periodCountSql(), pp) + QStringLiteral(";")
                                 + withValues(periodlists::periodPageSql(), pp));

            t.restart();
            // This navigation is the step timed as reaching the year's last row.
            page.navigate(3);
            app.processEvents();
            lastOurs << t.nsecsElapsed() / 1e6;
            // pp[3] is :k, set to the offset of the page holding the last row. With 250 rows, (250
            // − 1) / 100 × 100 = 200; with 200 rows it is 100. With no rows, integer division
            // truncates toward zero and gives 0.
            pp[3].second = (page.QPdate->count() - 1) / 100 * 100;
            lastTheirs << client.run(withValues(periodlists::periodPageSql(), pp));
        }
        report("year tab (count + first screen)", ours, theirs,
               QStringLiteral("%1 rows, %2 statements, +%3 MB")
                   .arg(page.QPdate->count())
                   .arg(statements)
                   .arg(residentMb() - baseMb, 0, 'f', 1));
        report("year tab, last row", lastOurs, lastTheirs);
    }

    // Year export, streamed to the file.
    {
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("patience_2568.csv"));
        const QString theirs = dir.filePath(QStringLiteral("client.tsv"));
        // The hook answers the save dialog with this file, so the export writes there without
        // waiting. It is cleared again after the rounds.
        setSavePathHook([&](QWidget *, const QString &) { return ours; });
        QList<double> mine, client1;
        double grew = 0;
        // The export runs at most three rounds, however many are asked for.
        for (int r = 0; r < std::min(rounds, 3); ++r) {
            const double before = residentMb();
            QElapsedTimer t;
            t.start();
            page.SpeedButton178Click();
            mine << t.nsecsElapsed() / 1e6;
            // The report shows the largest growth seen in any one round.
            grew = std::max(grew, residentMb() - before);
            const periodlists::Period p = periodlists::yearPeriod(2025);
            // The client's output goes to client.tsv, whose size is reported next to the window's
            // file.
            client1 << client.run(withValues(periodlists::periodListSql(), {{":first", p.first}, {":last", p.last}}),
                                  theirs);
        }
        setSavePathHook({});
        report("year export (file written)", mine, client1,
               QStringLiteral("%1 KiB, client %2 KiB, +%3 MB")
                   .arg(QFileInfo(ours).size() / 1024)
                   .arg(QFileInfo(theirs).size() / 1024)
                   .arg(grew, 0, 'f', 1));
    }

    // Sending a patient to the doctor and taking the patient out again.
    {
        QWidget patientWindow;
        const QString hn = QStringLiteral("HN-000077");
        QList<double> open, send, takeOut, theirs;
        qint64 openStatements = 0, sendStatements = 0;
        for (int r = 0; r < rounds; ++r) {
            qint64 before = questions(conn);
            QElapsedTimer t;
            t.start();
            // A refusal ends the loop early, leaving fewer measured rounds.
            if (!sendToExamination(conn, &patientWindow, hn, QStringLiteral("35"))) {
                out << "  the send command refused " << hn << "\n";
                break;
            }
            open << t.nsecsElapsed() / 1e6;
            openStatements = questions(conn) - before - 1;
            before = questions(conn);
            t.restart();
            // aFormType is the dialog whose send button is timed here. Its result tells whether
            // the send went through.
            if (!aFormType->Button1Click()) {
                out << "  the send was refused\n";
                break;
            }
            send << t.nsecsElapsed() / 1e6;
            sendStatements = questions(conn) - before - 1;
            t.restart();
            // Taking the patient out is timed, but its statements are not counted.
            removeFromExaminationRoom(conn, hn);
            takeOut << t.nsecsElapsed() / 1e6;

            // The same steps' statements through the client.
            const db::Params p = {{":hn", hn}, {":hnExact", hn}};
            const QString exact = QStringLiteral("NUMBER = :hn and NUMBER collate tis620_nopad_bin = :hnExact");
            // The script repeats the three steps in order: the lookup before the dialog, the send
            // as one transaction, and the take-out as a second transaction.
            QString script =
                withValues(QStringLiteral(
                               "select case when exists (select 1 from patience1 where %1) then 1"
                               " when exists (select 1 from patience2 where %1) then 2 else 0 end as QSTATE,"
                               " p.NAMET, p.NAMEF, p.NAMEL, (select max(TREATID) from treat where %1) as LASTID,"
                               " (select CREDIT from treat where %1 order by TREATID desc limit 1) as CREDIT,"
                               " (select DAY1 from treat where %1 order by TREATID desc limit 1) as DAY1"
                               " from (select 1) as one left join patience p on p.%1;")
                               .arg(exact),
                           p);
            // The new visit's id is kept in @t, so the take-out transaction locks that visit's
            // sell rows and deletes the same visit.
            script += withValues(
                QStringLiteral(
                    "start transaction;"
                    " select NUMBER, NAMET, NAMEF, NAMEL, ADD1, ADD5, ADD6, ADDRESS, IDENCARDNO, SOCSEC, SOCSECMONEY"
                    " from patience where %1 for update;"
                    " select case when exists (select 1 from patience1 where %1) then 1"
                    " when exists (select 1 from patience2 where %1) then 2 else 0 end;"
                    " update maxid set STEP1 = last_insert_id(coalesce(STEP1, 0) + 1); select last_insert_id();"
                    " select now();"
                    " insert into patience1 (DOCTORNAME, NUMBER, NAMET, NAMEF, NAMEL, TH, TimeIn)"
                    " values ('ไม่ระบุชื่อแพทย์', :hn, 'นาย', 'ก', 'ข', 1, '09:00 น.');"
                    " insert into treat (NUMBER, NAMET, NAMEF, NAMEL, TREATDATE, TimeIn, CREDIT, DAY1)"
                    " values (:hn, 'นาย', 'ก', 'ข', curdate(), '09:00 น.', 1, '170');"
                    " select last_insert_id() into @t;"
                    " commit;"
                    " start transaction;"
                    " select count(*) from patience1 where NUMBER = :hn for update;"
                    " select TREATID, FINISH from treat where NUMBER = :hn order by TREATID desc limit 1 for update;"
                    " select * from sell where TREATID = @t for update;"
                    " delete from treat where TREATID = @t;"
                    " delete from patience1 where NUMBER = :hn;"
                    " commit;")
                    .arg(exact),
                p);
            // The whole script is one client run, compared below with the window's three steps
            // added together.
            theirs << client.run(script);
        }
        // The dialog is deleted once, after all rounds.
        delete aFormType;
        // The per-step rows have no client timing, so an empty list is passed.
        report("send command (dialog opens)", open, {}, QStringLiteral("%1 statements").arg(openStatements));
        report("dialog's send (queue + visit)", send, {}, QStringLiteral("%1 statements").arg(sendStatements));
        report("take out of examination room", takeOut, {});
        QList<double> all;
        // Each round's total is its open, send and take-out times added together.
        for (int i = 0; i < open.size(); ++i)
            all << open[i] + send[i] + takeOut[i];
        report("send + take out, together", all, theirs);
    }
    return 0;
}
