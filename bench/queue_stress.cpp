// Eight desks (or as many as given) sending patients to the doctor,
// finishing visits, taking payments and receiving stock at once, each on its
// own thread and connection, for a minute (or the seconds given), on a fresh
// database: the operations done, the transactions run again after a
// deadlock, the refusals a user would have seen and the numbers given twice.
// Usage: bench_queue_stress [seconds] [desks]
#include "support/queuestress.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    const int desks = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 8;

    TestDatabase tdb;
    queuestress::seed(tdb.conn(), desks);
    const queuestress::Result r = queuestress::run(tdb.target(), desks, seconds);

    db::Connection &c = tdb.conn();
    const auto counter = [&](const char *column) {
        return c.scalar(QStringLiteral("select %1 from maxid").arg(QLatin1String(column))).toLongLong();
    };
    out << desks << " desks, " << seconds << " s\n"
        << "  operations " << r.operations() << " (sends " << r.sends << ", finishes " << r.finishes
        << ", payments " << r.payments << ", stock receipts " << r.receipts << ")\n"
        << "  transactions run again " << r.retries << "\n"
        << "  refusals " << r.refusals << " (by a deadlock or lock wait " << r.lockRefusals
        << "), unexpected outcomes " << r.wrongOutcomes << "\n"
        << "  numbers given twice: STEP1 " << queuestress::duplicates(r.queueNumbers) << ", RECEIPTID "
        << queuestress::duplicates(r.receiptIds) << "\n"
        << "  counters: STEP1 " << counter("STEP1") << ", STEP2 " << counter("STEP2") << ", RECEIPTID "
        << counter("RECEIPTID") << "\n";
    for (const QString &m : r.messages)
        out << "  " << m << "\n";
    out.flush();
    return r.refusals == 0 && r.wrongOutcomes == 0 && queuestress::duplicates(r.queueNumbers) == 0
                   && queuestress::duplicates(r.receiptIds) == 0
               ? 0
               : 1;
}
