// Times a patient-number lookup and a first-name prefix search through the
// dataset layer, next to the same statements through the plain Qt SQL API.
// Needs the benchmark database: bash bench/make_bench_db.sh
#include "db/query.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {
// Runs the two variants alternately so that neither gains from the other's
// warm-up; returns the median times in milliseconds.
QPair<double, double> medianMs(int runs, const std::function<void(int)> &a, const std::function<void(int)> &b)
{
    QList<double> ta, tb;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        a(i);
        ta << e.nsecsElapsed() / 1e6;
        e.restart();
        b(i);
        tb << e.nsecsElapsed() / 1e6;
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return {ta[ta.size() / 2], tb[tb.size() / 2]};
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    db::Target target = TestDatabase::serverTarget();
    target.database = qEnvironmentVariable("BENCH_DB", QStringLiteral("bench_tolvaro"));
    db::Connection conn(QStringLiteral("bench"));
    conn.setTarget(target);
    conn.connect();
    const int patients = conn.scalar(QStringLiteral("select count(*) from patience")).toInt();
    const int visits = conn.scalar(QStringLiteral("select count(*) from treat")).toInt();
    out << "database " << target.database << ": " << patients << " patients, " << visits << " visits\n";

    const QString byNumber = QStringLiteral("select * from patience where NUMBER = :n");
    const QString byName = QStringLiteral("select * from patience where NAMEF like :p order by NUMBER");
    const QStringList prefixes = {QStringLiteral("สมชาย12"), QStringLiteral("อรุณ5"), QStringLiteral("Anna97"),
                                  QStringLiteral("นภา3")};
    auto number = [patients](int i) {
        return QStringLiteral("HN-%1").arg(1 + (i * 7919) % qMax(1, patients), 6, 10, QLatin1Char('0'));
    };
    int rowsLayer = 0, rowsPlain = 0;

    auto layer = [&](const QString &sql, const QString &param, const QString &value) {
        db::Query q(conn);
        q.setSql(sql);
        q.bind(param, value);
        q.open();
        return q.recordCount();
    };
    auto plain = [&](const QString &sql, const QString &param, const QString &value) {
        QSqlQuery q(conn.handle());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(param, value);
        q.exec();
        const int n = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < n; ++c)
                q.value(c);
            ++rows;
        }
        return rows;
    };

    const int runs = 200;
    // Warm the server's caches once for both.
    layer(byName, QStringLiteral(":p"), prefixes[0] + QLatin1Char('%'));
    const auto [l1, p1] = medianMs(runs,
        [&](int i) { rowsLayer += layer(byNumber, ":n", number(i)); },
        [&](int i) { rowsPlain += plain(byNumber, ":n", number(i)); });
    const auto [l2, p2] = medianMs(runs,
        [&](int i) { rowsLayer += layer(byName, ":p", prefixes[i % prefixes.size()] + QLatin1Char('%')); },
        [&](int i) { rowsPlain += plain(byName, ":p", prefixes[i % prefixes.size()] + QLatin1Char('%')); });
    out << QStringLiteral("patient-number lookup:  dataset %1 ms, plain Qt %2 ms, ratio %3\n")
               .arg(l1, 0, 'f', 3).arg(p1, 0, 'f', 3).arg(l1 / p1, 0, 'f', 2);
    out << QStringLiteral("first-name prefix:      dataset %1 ms, plain Qt %2 ms, ratio %3\n")
               .arg(l2, 0, 'f', 3).arg(p2, 0, 'f', 3).arg(l2 / p2, 0, 'f', 2);
    out << "(median of " << runs << " runs; rows read " << rowsLayer << " / " << rowsPlain << ")\n";
    return rowsLayer == rowsPlain ? 0 : 1;
}
