// The dataset layer on the shared benchmark database: every visit read by
// "select *" (as text and as a bound statement), a grid's first screen of
// that list (paged model), the first-name prefix search and the
// patient-number lookup. The prefix is the first letters of a name the
// database holds.
// Usage: bench_dataset_lookup [--rounds N]   (BENCH_DB names the database)
#include "db/pagedmodel.h"

#include "benchkit.h"

#include <QCoreApplication>

namespace {

qint64 layerRead(db::Connection &conn, const QString &sql, const db::Params &params)
{
    db::Query q(conn);
    q.setSql(sql);
    q.bind(params);
    q.open();
    return q.recordCount();
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Program<QCoreApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    const QString all = QStringLiteral("select * from treat");
    const QString allBound = QStringLiteral("select * from treat where TREATID >= :first");
    const QString ordered = QStringLiteral("select * from treat order by TREATID");
    const QString byName = QStringLiteral("select * from patience where NAMEF like :p order by NUMBER");
    const QString byNumber = QStringLiteral("select * from patience where NUMBER = :n");
    const QString hn = conn.scalar(QStringLiteral("select NUMBER from patience order by NUMBER limit 1 offset 77"))
                           .toString();
    const QString prefix = conn.scalar(QStringLiteral("select left(NAMEF, 3) from patience where NUMBER = :n"),
                                       {{QStringLiteral(":n"), hn}}).toString() + QLatin1Char('%');

    kit.measure({.name = QStringLiteral("dataset: every visit, select * (text)"),
                 .program = [&] { return layerRead(conn, all, {}); },
                 .rounds = 2});
    const db::Params first{{QStringLiteral(":first"), 0}};
    kit.measure({.name = QStringLiteral("dataset: every visit, select * (bound)"),
                 .program = [&] { return layerRead(conn, allBound, first); },
                 .rounds = 2});
    kit.measure({.name = QStringLiteral("dataset: first screen of every visit (paged)"), .program = [&] {
                     db::PagedModel m(conn);
                     m.open(ordered);
                     for (int row = 0; row < 40 && row < m.rowCount(); ++row)
                         for (int c = 0; c < m.columnCount(); ++c)
                             m.data(m.index(row, c));
                     return qint64(m.rowCount());
                 }});
    const db::Params p{{QStringLiteral(":p"), prefix}}, n{{QStringLiteral(":n"), hn}};
    kit.measure({.name = QStringLiteral("dataset: first-name prefix search"),
                 .program = [&] { return layerRead(conn, byName, p); }});
    kit.measure({.name = QStringLiteral("dataset: patient-number lookup"),
                 .program = [&] { return layerRead(conn, byNumber, n); }});
    return 0;
}
