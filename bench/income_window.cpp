// The income window on the shared benchmark database: opening it (each tab
// searches "this month"), then every takings tab's "this month" and
// "ทั้งหมด" (all) search, up to its first screen painted. The plain run is
// the statement the tab ran, with its values, read to its end. For
// "ทั้งหมด" also the time until the count and total are shown.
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
    const auto plainOf = [](const TakingsRows *rows) {
        const takings::Statement s = takings::statementOf(rows->list());
        return QList<bench::Statement>{{s.sql, s.params}};
    };

    // Opening the window: every tab searches this month.
    for (const Tab &t : tabs)
        t.thisMonth->setChecked(true);
    w->show();
    QCoreApplication::processEvents();
    QList<bench::Statement> shown;
    for (const Tab &t : tabs)
        shown += plainOf(*t.rows);
    kit.measure({QStringLiteral("income: open the window (this month)"),
                 [&] {
                     w->hide();
                     w->show();
                     QCoreApplication::processEvents();
                     qint64 rows = 0;
                     for (const Tab &t : tabs)
                         rows += t.grid->model()->rowCount();
                     return rows;
                 },
                 shown});

    for (const Tab &t : tabs) {
        w->PageControl18->setCurrentWidget(t.sheet);
        for (const auto &[option, label, rounds] :
             {std::tuple{t.thisMonth, "this month", 0}, std::tuple{t.all, "ทั้งหมด", 2}}) {
            option->setChecked(true);
            t.search->click();   // the statement the plain run repeats
            QCoreApplication::processEvents();
            kit.measure({QStringLiteral("%1, %2").arg(QLatin1String(t.name), QString::fromUtf8(label)),
                         [&] {
                             t.search->click();
                             QCoreApplication::processEvents();   // the grid paints its first screen
                             return qint64(t.grid->model()->rowCount());
                         },
                         plainOf(*t.rows),
                         {},
                         false,
                         true,
                         {},
                         {},
                         rounds});
        }
        // "ทั้งหมด" until the count and the total under the grid are shown;
        // plain: the same count and total over the whole period.
        const TakingsRows *rows = *t.rows;
        const db::OrderedSelect &l = rows->list().select;
        QString sums = QStringLiteral("count(*)");
        if (!rows->list().total.isEmpty())
            sums += QStringLiteral(", ") + rows->list().total;
        const QString where = l.where.isEmpty() ? QString() : QStringLiteral(" where ") + l.where;
        kit.measure({QStringLiteral("%1, ทั้งหมด, total shown").arg(QLatin1String(t.name)),
                     [&] {
                         t.search->click();
                         (*t.rows)->waitForCount();
                         QCoreApplication::processEvents();
                         return qint64(t.grid->model()->rowCount());
                     },
                     {{QStringLiteral("select %1 from %2%3").arg(sums, l.from, where), l.params}},
                     {},
                     false,
                     true,
                     {},
                     {},
                     2});
    }
    delete w;
    return 0;
}
