// The doctor's earlier-visits page on the shared benchmark database: listing
// a patient's visits by number (standing on the first, which loads it), and
// choosing another visit of the list: one load with its sums and its three
// line lists.
// Usage: bench_earlier_visits [--rounds N]   (BENCH_DB names the database)
#include "examination/earliervisitspage.h"
#include "platform/fields.h"

#include "benchkit.h"

#include <QApplication>
#include <QLineEdit>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    // A patient with many visits.
    const QString hn = conn.scalar(QStringLiteral("select NUMBER from treat where TREATID > (select max(TREATID) - 10000 from treat) group by NUMBER "
                                                  "order by count(*) desc, NUMBER limit 1")).toString();
    EarlierVisitsPage page(conn);
    kit.measure({.name = QStringLiteral("doctor: earlier visits of a patient"),
                 .program = [&] {
                     setEditText(page.Edit61, hn);
                     return qint64(page.Query4->recordCount());
                 },
                 .prepare = [&] { setEditText(page.Edit61, QString()); }});

    qint64 chosen = 0;
    kit.measure({.name = QStringLiteral("doctor: choose an earlier visit"),
                 .program = [&] {
                     page.Query4->moveTo(page.Query4->recordCount() - 1);
                     chosen = page.currentTreatId();
                     return qint64(chosen > 0);
                 },
                 .prepare = [&] {
                     setEditText(page.Edit61, hn);
                     page.Query4->moveTo(0);
                 }});
    return 0;
}
