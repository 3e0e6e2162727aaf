// The drug reference book at full size: 5,000 generics and 20,000 trade names
// with about 2 KB of memo text each. Times the first load and a keystroke's
// search, beside a bare pxlib scan of the same files.
#include "stock/drugref.h"
#include "support/paradoxwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

extern "C" {
#include <paradox.h>
}

namespace {

// Takes the list by value and sorts the copy; an even count gives the upper of the two middle
// values, and an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void writeBook(const QString &folder, int generics, int trades)
{
    QDir().mkpath(folder);
    // Names cycle through the eight stems: generic i is keyed i+1 with code G plus i padded to
    // five digits, so i = 3 gives 4, G00003 and พาราเซตามอล 3.
    const QStringList stems{"paracetamol", "ibuprofen", "amoxicillin", "พาราเซตามอล", "omeprazole",
                            "cetirizine", "metformin", "amlodipine"};
    QVector<QStringList> g;
    for (int i = 0; i < generics; ++i)
        g.push_back({QString::number(i + 1), QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("%1 %2").arg(stems[i % stems.size()]).arg(i)});
    paradoxwriter::writeTable(QDir(folder).filePath(kGenericTableName), paradoxwriter::genericColumns(), g);
    const QString memo = QStringLiteral("ใช้บรรเทาอาการปวด ลดไข้ รับประทานหลังอาหาร ").repeated(12);  // ~500 bytes
    QVector<QStringList> t;
    for (int i = 0; i < trades; ++i) {
        // Trade i points to generic G(i mod generics), so 20,000 trades over 5,000 generics give
        // each generic four trades. Trade 5003 becomes Brand56 5003 under G00003. The third column
        // is the upper-cased name, which the trade search below matches.
        const QString name = QStringLiteral("Brand%1 %2").arg(i % 97).arg(i);
        t.push_back({QStringLiteral("G%1").arg(i % generics, 5, 10, QLatin1Char('0')), name, name.toUpper(),
                     QStringLiteral("%1 500 mg").arg(stems[i % stems.size()]), memo, memo, memo, memo});
    }
    // All four memo columns carry the same text, and their contents go to trade_drug.MB beside the
    // table.
    paradoxwriter::writeTable(QDir(folder).filePath(kTradeTableName), paradoxwriter::tradeColumns(), t,
                              QDir(folder).filePath(QStringLiteral("trade_drug.MB")));
}

// Every record read and every alpha field handed out, no decoding.
qint64 bareScan(const QString &path)
{
    pxdoc_t *doc = PX_new();
    PX_open_file(doc, QFile::encodeName(path).constData());
    const int n = PX_get_num_fields(doc);
    pxfield_t *fields = PX_get_fields(doc);
    // The record buffer is read field by field, and each field's offset is the sum of the earlier
    // field lengths.
    QByteArray buffer(doc->px_head->px_recordsize + 16, '\0');
    qint64 bytes = 0;
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        PX_get_record(doc, r, buffer.data());
        int offset = 0;
        for (int k = 0; k < n; ++k) {
            if (fields[k].px_ftype == pxfAlpha) {
                char *value = nullptr;
                // Only values pxlib returns are counted, and each one is freed through the
                // document's own allocator.
                if (PX_get_data_alpha(doc, buffer.data() + offset, fields[k].px_flen, &value) > 0) {
                    bytes += qint64(qstrlen(value));
                    doc->free(doc, value);
                }
            }
            offset += fields[k].px_flen;
        }
    }
    PX_close(doc);
    PX_delete(doc);
    return bytes;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // pxlib must be booted before any document is created.
    PX_boot();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    QElapsedTimer timer;
    timer.start();
    writeBook(folder, 5000, 20000);
    std::printf("book written in %lld ms (trade_drug.MB %lld KB)\n", static_cast<long long>(timer.elapsed()),
                QFileInfo(QDir(folder).filePath("trade_drug.MB")).size() / 1024);

    QList<double> scans, loads;
    // Each of five runs scans both tables, then times ensureLoaded on a newly built reference,
    // whose construction is left out of the timing.
    for (int run = 0; run < 5; ++run) {
        timer.restart();
        bareScan(QDir(folder).filePath(kGenericTableName));
        bareScan(QDir(folder).filePath(kTradeTableName));
        scans << timer.nsecsElapsed() / 1e6;
        DrugReference ref(folder);
        timer.restart();
        ref.ensureLoaded();
        loads << timer.nsecsElapsed() / 1e6;
    }

    DrugReference ref(folder);
    ref.ensureLoaded();
    QList<double> generic, trade, follow;
    int hits = 0;
    // Twenty runs over five prefixes give 100 samples for each of the three timings.
    for (int run = 0; run < 20; ++run) {
        for (const QString &typed : {QStringLiteral("p"), QStringLiteral("pa"), QStringLiteral("par"),
                                     QStringLiteral("para"), QStringLiteral("พา")}) {
            timer.restart();
            const QVector<int> g = searchGenerics(ref.generics(), typed);
            generic << timer.nsecsElapsed() / 1e6;
            timer.restart();
            // The trade search gets upper-cased text, as the trade rows carry an upper-cased name
            // column.
            const QVector<int> t = searchTrades(ref.trades(), typed.toUpper());
            trade << timer.nsecsElapsed() / 1e6;
            timer.restart();
            // The trade list of the first generic found is timed as well; when nothing matches,
            // only the emptiness check is timed.
            if (!g.isEmpty()) hits += int(tradesOfGeneric(ref.trades(), ref.generics()[g.first()].code).size());
            follow << timer.nsecsElapsed() / 1e6;
            // hits sums every result count so the searches' output is reported.
            hits += int(g.size() + t.size());
        }
    }
    timer.restart();
    // Index 12345 lies within the 20,000 trades written.
    const TradeMemos memos = ref.memos(ref.trades().at(12345));
    const double memoMs = timer.nsecsElapsed() / 1e6;

    std::printf("bare pxlib scan of both tables: median %.1f ms\n", median(scans));
    // The ratio's divisor is held at 0.001 ms or more, so a zero scan median cannot divide by
    // zero.
    std::printf("first load (both tables, decoded): median %.1f ms (%.2fx the scan)\n", median(loads),
                median(loads) / std::max(0.001, median(scans)));
    std::printf("keystroke: generic search %.3f ms, trade search %.3f ms, trade list of a generic %.3f ms "
                "(medians; %d hits)\n",
                median(generic), median(trade), median(follow), hits);
    std::printf("opening one trade name's memos: %.2f ms (%lld characters)\n", memoMs,
                static_cast<long long>(memos.action.size() + memos.indication.size() + memos.dosage.size()
                                       + memos.precaution.size()));
    return 0;
}
