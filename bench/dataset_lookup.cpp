// The dataset layer against the plain Qt SQL API on the benchmark database:
// a 1,000,000-row "select *" (as text and as a bound statement), a grid's
// first screen of that list, the first-name prefix search and the
// patient-number lookup. Each variant runs in a process of its own, so its
// peak memory is its own; one run prints the whole table.
// Needs the benchmark database: bash bench/make_bench_db.sh
// Usage: bench_dataset_lookup            (all variants)
//        bench_dataset_lookup VARIANT    (one, as the table runs them)
#include "db/pagedmodel.h"
#include "db/query.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

const QString kAll = QStringLiteral("select * from treat");
const QString kAllBound = QStringLiteral("select * from treat where TREATID >= :first");
const QString kAllOrdered = QStringLiteral("select * from treat order by TREATID");
const QString kByName = QStringLiteral("select * from patience where NAMEF like :p order by NUMBER");
const QString kByNumber = QStringLiteral("select * from patience where NUMBER = :n");
const QStringList kPrefixes = {QStringLiteral("สมชาย12%"), QStringLiteral("อรุณ5%"), QStringLiteral("Anna97%"),
                               QStringLiteral("นภา3%")};
constexpr int kScreenRows = 40;

int plainRead(db::Connection &conn, const QString &sql, const db::Params &params)
{
    QSqlQuery q(conn.handle());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        q.exec(sql);
    } else {
        q.prepare(sql);
        for (const auto &p : params)
            q.bindValue(p.first, p.second);
        q.exec();
    }
    const int n = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

int layerRead(db::Connection &conn, const QString &sql, const db::Params &params)
{
    db::Query q(conn);
    q.setSql(sql);
    q.bind(params);
    q.open();
    return q.recordCount();
}

// Runs one variant `runs` times; the median time in ms and the rows read.
QPair<double, qint64> timed(int runs, const std::function<qint64(int)> &step)
{
    QList<double> t;
    qint64 rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        rows += step(i);
        t << e.nsecsElapsed() / 1e6;
    }
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], rows};
}

int runVariant(const QString &variant)
{
    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection conn(QStringLiteral("bench"));
    conn.setTarget(target);
    conn.connect();
    const int patients = conn.scalar(QStringLiteral("select count(*) from patience")).toInt();
    auto number = [patients](int i) {
        return QStringLiteral("HN-%1").arg(1 + (i * 7919) % qMax(1, patients), 6, 10, QLatin1Char('0'));
    };
    const qint64 baseKb = statusKb("VmRSS:");

    QPair<double, qint64> r;
    if (variant == "all-layer")
        r = timed(3, [&](int) { return layerRead(conn, kAll, {}); });
    else if (variant == "all-plain")
        r = timed(3, [&](int) { return plainRead(conn, kAll, {}); });
    else if (variant == "bound-layer")
        r = timed(3, [&](int) { return layerRead(conn, kAllBound, {{":first", 0}}); });
    else if (variant == "bound-plain")
        r = timed(3, [&](int) { return plainRead(conn, kAllBound, {{":first", 0}}); });
    else if (variant == "screen-layer")
        r = timed(5, [&](int) {
            db::PagedModel m(conn);
            m.open(kAllOrdered);
            qint64 cells = 0;
            for (int row = 0; row < kScreenRows && row < m.rowCount(); ++row)
                for (int c = 0; c < m.columnCount(); ++c)
                    cells += m.data(m.index(row, c)).isValid();
            return qint64(m.rowCount());
        });
    else if (variant == "screen-plain")
        r = timed(5, [&](int) {
            const qint64 count = conn.scalar(QStringLiteral("select count(*) from treat")).toLongLong();
            plainRead(conn, kAllOrdered + QStringLiteral(" limit %1").arg(kScreenRows), {});
            return count;
        });
    else if (variant == "screen-whole")
        r = timed(3, [&](int) { return layerRead(conn, kAllOrdered, {}); });
    else if (variant == "prefix-layer")
        r = timed(200, [&](int i) { return layerRead(conn, kByName, {{":p", kPrefixes[i % kPrefixes.size()]}}); });
    else if (variant == "prefix-plain")
        r = timed(200, [&](int i) { return plainRead(conn, kByName, {{":p", kPrefixes[i % kPrefixes.size()]}}); });
    else if (variant == "lookup-layer")
        r = timed(200, [&](int i) { return layerRead(conn, kByNumber, {{":n", number(i)}}); });
    else if (variant == "lookup-plain")
        r = timed(200, [&](int i) { return plainRead(conn, kByNumber, {{":n", number(i)}}); });
    else
        return 2;
    QTextStream(stdout) << "RESULT " << r.first << ' ' << statusKb("VmHWM:") - baseKb << ' '
                        << statusKb("VmHWM:") << ' ' << r.second << '\n';
    return 0;
}

struct Figures
{
    double ms = 0;
    double peakMb = 0;
    qint64 rows = -1;
};

Figures runChild(const QString &variant)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {variant});
    p.waitForFinished(-1);
    Figures f;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        const QList<QByteArray> v = line.split(' ');
        f.ms = v.value(1).toDouble();
        f.peakMb = v.value(2).toDouble() / 1024.0;
        f.rows = v.value(4).toLongLong();
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        return runVariant(QString::fromLocal8Bit(argv[1]));

    QTextStream out(stdout);
    out << "database " << qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"))
        << "; each variant in its own process; time = median, memory = peak RSS above the process's"
           " start\n";
    runChild(QStringLiteral("all-plain"));   // warms the server's caches, not counted
    struct Pair
    {
        const char *title;
        const char *layer;
        const char *plain;
    };
    const Pair pairs[] = {
        {"1,000,000 rows, select * (text)", "all-layer", "all-plain"},
        {"1,000,000 rows, select * (bound)", "bound-layer", "bound-plain"},
        {"first screen of the 1M list", "screen-layer", "screen-plain"},
        {"first screen, whole list read", "screen-whole", "screen-plain"},
        {"first-name prefix search", "prefix-layer", "prefix-plain"},
        {"patient-number lookup", "lookup-layer", "lookup-plain"},
    };
    bool same = true;
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg("", -34).arg("layer ms", 10).arg("plain ms", 10).arg("ratio", 6)
               .arg("layer MB", 10).arg("plain MB", 10).arg("ratio", 6);
    for (const Pair &p : pairs) {
        const Figures l = runChild(QString::fromLatin1(p.layer));
        const Figures q = runChild(QString::fromLatin1(p.plain));
        if (QByteArray(p.layer) != "screen-whole" && l.rows != q.rows)
            same = false;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(QString::fromLatin1(p.title), -34)
                   .arg(l.ms, 10, 'f', 2).arg(q.ms, 10, 'f', 2).arg(q.ms > 0 ? l.ms / q.ms : 0, 6, 'f', 2)
                   .arg(l.peakMb, 10, 'f', 1).arg(q.peakMb, 10, 'f', 1)
                   .arg(q.peakMb > 0 ? l.peakMb / q.peakMb : 0, 6, 'f', 2);
        out.flush();
    }
    out << (same ? "rows read match\n" : "ROWS READ DIFFER\n");
    return same ? 0 : 1;
}
