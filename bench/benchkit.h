#pragma once
// What every benchmark shares. An action runs through the program's own code
// (its functions, models, windows); every statement it sends, on any of its
// connections, is recorded as the server ran it, and the same statements with
// the same values then run again through a plain Qt SQL connection that was
// opened once and stays open. Each action reports one row: action, program
// ms, plain ms, peak MB, statements; bench/run.sh gathers the rows of every
// benchmark into one table.
//
// Rows the benchmarks write are written inside a transaction that is rolled
// back, or are rows they inserted themselves and remove.
//
// Output lines (tab separated), read by bench/run.sh:
//   ROW   action  program-ms  plain-ms  peak-MB  statements  rows
//   SCAN  action  table  type  rows  statement     (EXPLAIN: a whole table or index read)
#include "app/programscope.h"
#include "common/error.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/statementwatch.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace bench {

inline int &offscreen(int &argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// The benchmark's application object (off screen unless a display is named)
// with the program's connection scope right after it, as the program has.
template <typename Application> struct Program
{
    Program(int &argc, char **argv) : app(offscreen(argc), argv) {}
    Application app;
    const ProgramConnectionScope scope;
};

inline QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Stops the benchmark: an action that found nothing measures nothing.
[[noreturn]] inline void fail(const QString &why)
{
    out() << "FAIL\t" << why << "\n";
    out().flush();
    std::exit(1);
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// A /proc/self/status figure in MB.
inline double statusMb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Sets the high-water mark of resident memory back to what is resident now.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The tables that grow with the practice's history: a whole read of one of
// them grows with every year.
inline bool growsWithHistory(const QString &table)
{
    static const QStringList t{QStringLiteral("treat"), QStringLiteral("sell"), QStringLiteral("sell_person"),
                               QStringLiteral("bj8"), QStringLiteral("patience"), QStringLiteral("appointment"),
                               QStringLiteral("login"), QStringLiteral("patiencecredit")};
    return t.contains(table);
}

// One statement with its bound values (a benchmark's own rows).
struct Statement
{
    QString sql;
    db::Params params = {};
};

class Kit
{
public:
    // Points the program's own connection at the benchmark database and opens
    // the plain connection beside it. `--rounds N` sets the rounds.
    Kit()
    {
        const QStringList args = QCoreApplication::arguments();
        const qsizetype r = args.indexOf(QStringLiteral("--rounds"));
        if (r >= 0)
            m_rounds = std::max(1, args.value(r + 1).toInt());
        db::Target target = TestDatabase::serverTarget();
        target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
        db::Connection::main().setTarget(target);
        try {
            db::Connection::main().connect();
            if (conn().scalar(QStringLiteral("select count(*) from information_schema.TABLES where "
                                             "TABLE_SCHEMA = database() and TABLE_NAME = 'bench_volumes'")).toInt() != 1)
                fail(QStringLiteral("%1 is no benchmark database: run bench/make_bench_db.sh").arg(target.database));
        } catch (const AppError &e) {
            fail(QStringLiteral("no benchmark database %1 (%2): run bench/make_bench_db.sh")
                     .arg(target.database, e.message()));
        }
        m_plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench_plain"));
        m_plain.setHostName(QStringLiteral("127.0.0.1"));
        m_plain.setPort(target.port);
        m_plain.setUserName(target.user);
        m_plain.setPassword(target.password);
        m_plain.setDatabaseName(target.database);
        if (!m_plain.open())
            fail(QStringLiteral("plain connection: ") + m_plain.lastError().text());
        // The program's session settings, once: the statements run again
        // here behave as they did there.
        QSqlQuery(m_plain).exec(QStringLiteral("set names utf8mb4"));
        QSqlQuery(m_plain).exec(QStringLiteral("set session sql_mode = 'STRICT_ALL_TABLES,NO_ZERO_IN_DATE,"
                                               "NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"));
        m_thread = std::this_thread::get_id();
        db::watchStatements([this](const db::RanStatement &s) {
            const std::lock_guard<std::mutex> lock(m_lock);
            if (m_recording)
                m_ran.append({s, std::this_thread::get_id() == m_thread});
        });
    }

    // Declared after the program's ProgramConnectionScope, so the plain
    // connection ends first.
    ~Kit()
    {
        db::watchStatements({});
        m_prepared.clear();
        m_plain.close();
        m_plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_plain"));
    }
    Kit(const Kit &) = delete;
    Kit &operator=(const Kit &) = delete;

    db::Connection &conn() { return db::Connection::main(); }
    QSqlDatabase plain() { return m_plain; }
    int rounds() const { return m_rounds; }

    // Statements the server has had from the program's connection so far.
    qint64 questions()
    {
        QSqlQuery q = conn().run(QStringLiteral("show session status like 'Questions'"));
        return q.next() ? q.value(1).toLongLong() : 0;
    }

    // Times an action: `program` through the program's code (it returns the
    // rows it got; none fails the benchmark), then the statements it sent
    // through the plain connection. `prepare` runs before each program round,
    // untimed (inside the transaction when there is one); the statements it
    // sends run plainly before the plain round, untimed too. With
    // `inTransaction` both runs are wrapped in a transaction that is rolled
    // back.
    struct Action
    {
        QString name;
        std::function<qint64()> program;
        std::function<void()> prepare = {};
        bool inTransaction = false;
        bool rowsExpected = true;
        // Rows counted after the timing, when the action's own result does
        // not show them (an action that removes rows).
        std::function<qint64()> check = {};
        int rounds = 0;   // fewer for actions that take seconds; 0: the kit's rounds
        // Work the action leaves running on connections of its own (a count
        // meanwhile), waited for after the timing: the statements of those
        // connections count and run plainly after the timed plain run.
        // Without it the action waits for all it starts, and they are timed.
        std::function<void()> settle = {};
    };

    void measure(const Action &a)
    {
        QList<double> prog, plainMs;
        qint64 statements = 0, rows = 0;
        double peak = 0;
        for (int r = 0; r < (a.rounds > 0 ? std::min(a.rounds, m_rounds) : m_rounds); ++r) {
            if (a.inTransaction)
                conn().begin();
            record(true);
            if (a.prepare)
                a.prepare();
            const QList<Ran> setup = takeRecorded();
            // Memory an earlier action freed goes back first, or its reuse
            // would hide this action's growth.
            ::malloc_trim(0);
            const double base = statusMb("VmRSS:");
            resetPeak();
            QElapsedTimer t;
            t.start();
            try {
                rows = a.program();
            } catch (const AppError &e) {
                record(false);
                if (a.inTransaction)
                    conn().rollback();
                fail(QStringLiteral("%1: %2").arg(a.name, e.message()));
            }
            prog << t.nsecsElapsed() / 1e6;
            peak = std::max(peak, statusMb("VmHWM:") - base);
            QList<Ran> timed = takeRecorded(), later;
            if (a.settle) {
                try {
                    a.settle();
                } catch (const AppError &e) {
                    record(false);
                    if (a.inTransaction)
                        conn().rollback();
                    fail(QStringLiteral("%1: %2").arg(a.name, e.message()));
                }
                // What ran on the connections it left running is not timed.
                for (qsizetype i = timed.size() - 1; i >= 0; --i)
                    if (!timed[i].onProgramThread)
                        later.prepend(timed.takeAt(i));
                later += takeRecorded();
            }
            record(false);
            // Every statement the program sent, the sessions' settings of
            // connections it opened too. A round that sent more is not hidden
            // behind one that sent fewer.
            statements = std::max<qint64>(statements, timed.size() + later.size());
            if (a.check)
                rows = a.check();
            if (a.inTransaction)
                conn().rollback();
            if (a.rowsExpected && rows <= 0)
                fail(QStringLiteral("%1: the program's code found no rows").arg(a.name));

            if (a.inTransaction)
                QSqlQuery(m_plain).exec(QStringLiteral("start transaction"));
            std::map<qint64, qint64> keys;   // a key the program's insert got -> the plain insert's
            replay(a.name, setup, keys);
            t.restart();
            const qint64 plainRows = replay(a.name, timed, keys);
            plainMs << t.nsecsElapsed() / 1e6;
            replay(a.name, later, keys);
            if (r == 0)   // outside the timing
                for (const QList<Ran> *part : {&timed, &later})
                    for (const Ran &s : *part)
                        explainStatement(a.name, s.statement);
            if (a.inTransaction)
                QSqlQuery(m_plain).exec(QStringLiteral("rollback"));
            if (a.rowsExpected && plainRows <= 0)
                fail(QStringLiteral("%1: the plain statements found no rows").arg(a.name));
        }
        row(a.name, median(prog), median(plainMs), peak, statements, rows);
    }

    // A row measured another way (backup and restore: client programs).
    void row(const QString &action, double programMs, double plainMs, double peakMb, qint64 statements, qint64 rows)
    {
        out() << "ROW\t" << action << '\t' << QString::number(programMs, 'f', 1) << '\t'
              << QString::number(plainMs, 'f', 1) << '\t' << QString::number(std::max(0.0, peakMb), 'f', 1) << '\t'
              << statements << '\t' << rows << "\n";
        out().flush();
    }

private:
    struct Ran
    {
        db::RanStatement statement;
        bool onProgramThread = true;   // not on a connection running meanwhile
    };

    void record(bool on)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_recording = on;
        m_ran.clear();
    }

    QList<Ran> takeRecorded()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_ran, {});
    }

    // A statement as it goes to the server: positional, its values in order;
    // a key the program's insert got stands for the key the plain one got.
    static QVariantList valuesOf(const db::RanStatement &s, const db::PositionalSql &pos,
                                 const std::map<qint64, qint64> &keys)
    {
        QVariantList values;
        for (const QString &name : pos.names) {
            QVariant v;
            for (const auto &[n, value] : s.params)
                if (n == name)
                    v = value;
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong) {
                const auto k = keys.find(v.toLongLong());
                if (k != keys.end())
                    v = QVariant(qlonglong(k->second));
            }
            values << v;
        }
        return values;
    }

    // Runs the statements the program sent on the plain connection, reading
    // every row; the rows read. A new session's settings are left out (the
    // plain connection stays open), and so is stopping a count meanwhile
    // (its server thread is the program's).
    qint64 replay(const QString &action, const QList<Ran> &statements, std::map<qint64, qint64> &keys)
    {
        qint64 rows = 0;
        for (const Ran &ran : statements) {
            const db::RanStatement &s = ran.statement;
            if (s.sessionSetup || s.sql.trimmed().startsWith(QLatin1String("kill "), Qt::CaseInsensitive))
                continue;
            bool ok = true;
            const db::PositionalSql pos = db::toPositional(s.sql);
            QSqlQuery text(m_plain);
            QSqlQuery *query = &text;
            if (pos.names.isEmpty()) {
                text.setForwardOnly(true);
                ok = text.exec(s.sql);
            } else {
                // Prepared once per text, as the program keeps its own.
                auto kept = m_prepared.find(pos.text);
                if (kept == m_prepared.end()) {
                    QSqlQuery fresh(m_plain);
                    fresh.setForwardOnly(true);
                    if (!fresh.prepare(pos.text))
                        fail(QStringLiteral("%1: plain statement failed: %2\n%3")
                                 .arg(action, fresh.lastError().text(), s.sql));
                    kept = m_prepared.emplace(pos.text, std::move(fresh)).first;
                }
                query = &kept->second;
                query->finish();
                const QVariantList values = valuesOf(s, pos, keys);
                for (int i = 0; i < values.size(); ++i)
                    query->bindValue(i, values[i]);
                ok = query->exec();
            }
            QSqlQuery &q = *query;
            if (!ok)
                fail(QStringLiteral("%1: plain statement failed: %2\n%3").arg(action, q.lastError().text(), s.sql));
            if (q.isSelect())
                while (q.next())
                    ++rows;
            if (s.insertId != 0 && !q.isSelect()) {
                const QVariant id = q.lastInsertId();
                if (id.isValid() && id.toLongLong() != s.insertId)
                    keys[s.insertId] = id.toLongLong();
            }
        }
        return rows;
    }

    // Every whole read of a table that grows with history, one SCAN line each.
    void explainStatement(const QString &action, const db::RanStatement &s)
    {
        const QString head = s.sql.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        if (s.sessionSetup
            || (head != QLatin1String("select") && head != QLatin1String("update") && head != QLatin1String("delete")))
            return;
        QSqlQuery q(m_plain);
        const db::PositionalSql pos = db::toPositional(s.sql);
        q.prepare(QStringLiteral("explain ") + pos.text);
        const QVariantList values = valuesOf(s, pos, {});
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            return;
        const QSqlRecord r = q.record();
        const int table = r.indexOf(QStringLiteral("table")), type = r.indexOf(QStringLiteral("type")),
                  rows = r.indexOf(QStringLiteral("rows"));
        while (q.next()) {
            const QString t = q.value(table).toString(), how = q.value(type).toString();
            if ((how == QLatin1String("ALL") || how == QLatin1String("index")) && growsWithHistory(t))
                out() << "SCAN\t" << action << '\t' << t << '\t' << how << '\t' << q.value(rows).toString() << '\t'
                      << s.sql.simplified() << "\n";
        }
    }

    QSqlDatabase m_plain;
    std::map<QString, QSqlQuery> m_prepared;   // the plain connection's statements, by text
    int m_rounds = 5;
    std::thread::id m_thread;
    std::mutex m_lock;
    bool m_recording = false;
    QList<Ran> m_ran;
};

} // namespace bench
