// The income window on a large practice: 100,000 patients, 1,000,000 visits,
// 200,000 payments and 50,000 log-in sessions over two years up to today.
// Times the window's show, every tab's search on "this month", and the
// social-security "all" search, each next to the same statement run by the
// plain mariadb client.
// Usage: bench_income_window [--keep]   (--keep waits for Enter before dropping the database)
#include "app/programscope.h"
#include "db/query.h"
#include "income/formlogin.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRadioButton>
#include <QToolButton>

#include <cstdio>

namespace {

// The statement with its values written in, for the client.
QString literalSql(const takings::Statement &s)
{
    QString sql = s.sql;
    // Longest names first, so ":low" never eats part of another name.
    auto params = s.params;
    std::sort(params.begin(), params.end(), [](auto &a, auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &p : params) {
        const QVariant &v = p.second;
        QString text;
        if (v.typeId() == QMetaType::QDate)
            text = QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            text = v.toString();
        else
            text = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        sql.replace(p.first, text);
    }
    return sql;
}

// Milliseconds the mariadb client takes for `sql` (rows written to nowhere),
// less its start and connection (the time of "select 1").
double clientMs(const QString &database, const QString &sql, int rounds = 5)
{
    const db::Target t = TestDatabase::serverTarget();
    auto once = [&](const QString &statement) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), t.password);
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start(QStringLiteral("/usr/bin/mariadb"),
                {QStringLiteral("--no-defaults"), QStringLiteral("-h127.0.0.1"),
                 QStringLiteral("-P%1").arg(t.port), QStringLiteral("-u") + t.user, QStringLiteral("-B"),
                 QStringLiteral("--default-character-set=utf8mb4"), database, QStringLiteral("-e"), statement});
        p.waitForFinished(-1);
        return timer.nsecsElapsed() / 1e6;
    };
    double best = 1e18, base = 1e18;
    for (int i = 0; i < rounds; ++i) {
        base = std::min(base, once(QStringLiteral("select 1")));
        best = std::min(best, once(sql));
    }
    return std::max(0.0, best - base);
}

template <typename F> double bestMs(int rounds, F &&f)
{
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const ProgramConnectionScope connection;
    const bool keep = argc > 1 && QByteArray(argv[1]) == "--keep";
    TestDatabase tdb;
    db::Connection &c = tdb.conn();
    QElapsedTimer t;
    t.start();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Two years of days up to today; a clinic open every day.
    c.exec(QStringLiteral(
        "insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSECNO, SOCSECMONEY, SOCSECHOSP, HEALTHNO, HEALTHHOSP)"
        " select concat('HN-', lpad(seq, 6, '0')), 'นาย', concat('สมชาย', seq mod 977), 'ใจดี',"
        " lpad(seq, 13, '1'), 500 + seq mod 500, 'โรงพยาบาลศิริราช', concat('H', seq), 'สถานีอนามัย'"
        " from seq_1_to_100000"));
    c.exec(QStringLiteral(
        "insert into treat (TREATDATE, NUMBER, TREATDETAIL, CREDIT, FINISH, TOTAL1, TOTAL2, DISCOUNT, DOCTORNAME)"
        " select date_sub(:today, interval seq mod 730 day), concat('HN-', lpad(1 + seq mod 100000, 6, '0')),"
        " 'ไข้ ไอ', 1 + seq mod 4, 1, 100 + seq mod 900, 200, seq mod 50, 'หมอ สมชาย'"
        " from seq_1_to_1000000"),
           {{QStringLiteral(":today"), today}});
    c.exec(QStringLiteral(
        "insert into sell_person (NUMBER, LOGINDATE, TREATID, COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET)"
        " select concat('HN-', lpad(1 + seq mod 100000, 6, '0')), date_sub(:today, interval seq mod 730 day),"
        " seq, 300, 100, 50, 200, 20, 630 from seq_1_to_200000"),
           {{QStringLiteral(":today"), today}});
    c.exec(QStringLiteral(
        "insert into patiencecredit (Number, CardType, CardNumber, expMount, expYear)"
        " select concat('HN-', lpad(seq, 6, '0')), 'VISA', concat('XXXX-XXXX-XXXX-', lpad(seq mod 10000, 4, '0')),"
        " '03', '2572' from seq_1_to_100000 where seq mod 3 = 0"));
    c.exec(QStringLiteral(
        "insert into login (LOGINNAME, LOGINDATE, LOGINTIME, COSTDRUG, COSTDF, DISCOUNT, NET)"
        " select elt(1 + seq mod 5, 'หมอ สมชาย', 'หมอ วิไล', 'พยาบาล ดวงใจ', 'O''Neil', 'แคชเชียร์ นภา'),"
        " date_sub(:today, interval seq mod 730 day), '08:00:00', 12000.25, 4000, 300, 15700.25"
        " from seq_1_to_50000"),
           {{QStringLiteral(":today"), today}});
    c.exec(QStringLiteral("insert into usr (NAME, PASS, FULLNAME) values ('a', 'x', 'หมอ สมชาย'), ('b', 'y', 'หมอ วิไล')"));
    c.exec(QStringLiteral("analyze table patience, treat, sell_person, login, patiencecredit"));
    std::printf("generated the practice in %.1f s (database %s)\n", t.elapsed() / 1000.0, qPrintable(tdb.name()));
    std::fflush(stdout);

    db::Connection::main().setTarget(tdb.target());
    db::Connection::main().connect();
    auto *w = new TaFormLogin;
    w->resize(1366, 740);
    // Every takings tab on "this month" for the show; the staff tab is
    // always today after a show, so its this-month search is timed below.
    for (QRadioButton *r : {w->RaCondition03, w->Ra4, w->RaCondition031, w->RaCondition032, w->rbThisMount})
        r->setChecked(true);
    const double show = bestMs(5, [&] {
        w->hide();
        w->show();
        app.processEvents();
    });
    w->RaCondition03->setChecked(true);

    struct Search
    {
        const char *name;
        QToolButton *button;
        const takings::Statement *statement;
        db::Query *query;
    };
    const Search searches[] = {
        {"staff sessions, this month", w->SpeedButton35, &w->Query7dStatement, w->Query7d},
        {"paid visits, this month", w->SpeedButton204, &w->Qsell_person2Statement, w->Qsell_person2},
        {"social security, this month", w->SpeedButton136, &w->Query40Statement, w->Query40},
        {"30-baht scheme, this month", w->SpeedButton139, &w->Query41Statement, w->Query41},
        {"credit cards, this month", w->SpeedButton1, &w->qryStatement, w->qry},
    };
    std::printf("window show (five searches, tab 1 on today): %.1f ms\n", show);
    for (const Search &s : searches) {
        const double ms = bestMs(5, [&] {
            s.button->click();
            app.processEvents();
        });
        std::printf("%-32s %7d rows  window %8.1f ms   mariadb client %8.1f ms\n", s.name, s.query->recordCount(), ms,
                    clientMs(tdb.name(), literalSql(*s.statement)));
        std::fflush(stdout);
    }
    w->RaCondition091->setChecked(true);
    const double all = bestMs(3, [&] {
        w->SpeedButton136->click();
        app.processEvents();
    });
    std::printf("%-32s %7d rows  window %8.1f ms   mariadb client %8.1f ms\n", "social security, all",
                w->Query40->recordCount(), all, clientMs(tdb.name(), literalSql(w->Query40Statement), 3));
    std::fflush(stdout);
    if (keep) {
        std::printf("keep the database for the client check: press Enter to drop it\n");
        std::fflush(stdout);
        std::getchar();
    }
    delete w;
    db::Connection::main().disconnect();
    return 0;
}
