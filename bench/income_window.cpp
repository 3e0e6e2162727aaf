// The income window on the shared benchmark database: opening it (each tab
// searches "this month"), then every takings tab's "this month" and
// "ทั้งหมด" (all) search, up to its first screen painted. A long list shows
// its first screen while it is counted on a connection of its own: that
// count is waited for after the timing. For "ทั้งหมด" also the time until
// the count and total are shown.
// Usage: bench_income_window [--rounds N]   (BENCH_DB names the database)
#include "income/formlogin.h"
#include "income/takingsgrid.h"

#include "benchkit.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include <tuple>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;

    auto *w = new TaFormLogin;
    w->resize(1366, 740);
    struct Tab
    {
        const char *name;
        QRadioButton *thisMonth, *all;
        QToolButton *search;
        TakingsRows *const *rows;   // the tab's list, as it was last searched
        QTableView *grid;
        QWidget *sheet;
    };
    const Tab tabs[] = {
        {"income: staff sessions", w->RaCondition03, w->RaCondition09, w->SpeedButton35, &w->Query7d, w->DBGrid11, w->TabSheet40},
        {"income: paid visits", w->Ra4, w->Ra3, w->SpeedButton204, &w->Qsell_person2, w->DBGrid71, w->TabSheet62},
        {"income: social security", w->RaCondition031, w->RaCondition091, w->SpeedButton136, &w->Query40,
         w->DBGrid37, w->TabSheet41},
        {"income: 30-baht scheme", w->RaCondition032, w->RaCondition092, w->SpeedButton139, &w->Query41,
         w->DBGrid38, w->TabSheet42},
        {"income: credit cards", w->rbThisMount, w->rbAll, w->SpeedButton1, &w->qry, w->DBGrid1, w->TabSheet1},
    };
    // The counts a search left running.
    const auto counted = [&] {
        for (const Tab &t : tabs)
            if (*t.rows)
                (*t.rows)->waitForCount();
        QCoreApplication::processEvents();
    };

    // Opening the window: every tab searches this month.
    for (const Tab &t : tabs)
        t.thisMonth->setChecked(true);
    w->show();
    QCoreApplication::processEvents();
    counted();
    kit.measure({.name = QStringLiteral("income: open the window (this month)"),
                 .program = [&] {
                     w->hide();
                     w->show();
                     QCoreApplication::processEvents();
                     qint64 rows = 0;
                     for (const Tab &t : tabs)
                         rows += t.grid->model()->rowCount();
                     return rows;
                 },
                 .settle = counted});

    for (const Tab &t : tabs) {
        w->PageControl18->setCurrentWidget(t.sheet);
        for (const auto &[option, label, rounds] :
             {std::tuple{t.thisMonth, "this month", 0}, std::tuple{t.all, "ทั้งหมด", 2}}) {
            option->setChecked(true);
            t.search->click();   // the search the rounds repeat
            QCoreApplication::processEvents();
            counted();
            kit.measure({.name = QStringLiteral("%1, %2").arg(QLatin1String(t.name), QString::fromUtf8(label)),
                         .program = [&] {
                             t.search->click();
                             QCoreApplication::processEvents();   // the grid paints its first screen
                             return qint64(t.grid->model()->rowCount());
                         },
                         .rounds = rounds,
                         .settle = counted});
        }
        // "ทั้งหมด" until the count and the total under the grid are shown.
        kit.measure({.name = QStringLiteral("%1, ทั้งหมด, total shown").arg(QLatin1String(t.name)),
                     .program = [&] {
                         t.search->click();
                         (*t.rows)->waitForCount();
                         QCoreApplication::processEvents();
                         return qint64(t.grid->model()->rowCount());
                     },
                     .rounds = 2});
    }
    delete w;
    return 0;
}
