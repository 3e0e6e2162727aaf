// The income window's CSV exports on the shared benchmark database, each
// written to a file through the program's own export run: the drug stock
// now, and the five dated exports over last year and over the whole history
// (first visit to today). Peak MB shows whether an export holds its rows.
// Usage: bench_income_exports [--rounds N]   (BENCH_DB names the database)
#include "common/csv.h"
#include "income/incomeexports.h"

#include "benchkit.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.csv"));
    setSavePathHook([&](QWidget *, const QString &) { return file; });

    const auto measure = [&](const QString &name, const incomeexports::Plan &plan, int rounds) {
        kit.measure({.name = name,
                     .program = [&] { return incomeexports::run(conn, plan, nullptr); },
                     .rounds = rounds});
        bench::out() << "INFO\t" << name << ": file " << QFileInfo(file).size() / 1024 << " KB\n";
    };

    const QDate today = QDate::currentDate();
    measure(QStringLiteral("income export: drug stock now"),
            incomeexports::currentStock(incomeexports::StockType::All, today), 0);

    const int lastYear = today.year() - 1;
    const QDate firstVisit = conn.scalar(QStringLiteral("select min(TREATDATE) from treat")).toDate();
    if (!firstVisit.isValid())
        bench::fail(QStringLiteral("income export: no visits"));
    // The whole history takes seconds an export: two rounds.
    const struct
    {
        const char *name;
        incomeexports::DateRange range;
        int rounds;
    } periods[] = {
        {"last year", incomeexports::dateRange(QDate(lastYear, 1, 1), QDate(lastYear, 12, 31)), 0},
        {"whole history", incomeexports::dateRange(firstVisit, today), 2},
    };
    const struct
    {
        const char *name;
        incomeexports::Plan (*plan)(const incomeexports::DateRange &);
    } exports[] = {
        {"dispensed per drug", incomeexports::dispensedPerDrug},
        {"procedures", incomeexports::procedures},
        {"laboratory tests", incomeexports::laboratoryTests},
        {"itemised dispensing", incomeexports::itemisedDispensing},
        {"examinations", incomeexports::examinations},
    };
    for (const auto &period : periods)
        for (const auto &e : exports)
            measure(QStringLiteral("income export: %1, %2").arg(QLatin1String(e.name), QLatin1String(period.name)),
                    e.plan(period.range), period.rounds);
    return 0;
}
