// The monthly psychotropic register on the shared benchmark database: the
// print step of the drug-stock window (the month's statement, the rows read,
// the layout laid out for its preview) for the substance and month with the
// most register rows of the last year.
// Usage: bench_bj8_register [--rounds N]   (BENCH_DB names the database)
#include "report/preview.h"
#include "stock/bj8register.h"
#include "stock/formdrugstore.h"
#include "stock/layouts/taform68qr.h"
#include "stock/registerpage.h"
#include "stock/taform60.h"

#include "benchkit.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    // The register's year list holds this Buddhist year and the one before.
    QSqlQuery busiest = conn.run(QStringLiteral(
        "select CODE, BJ8DRUG, year(BJ8DATE), month(BJ8DATE), count(*) from bj8 "
        "where BJ8DATE >= makedate(year(curdate()) - 1, 1) group by 1, 2, 3, 4 order by 5 desc limit 1"));
    if (!busiest.next())
        bench::fail(QStringLiteral("register: no rows in this year or the last"));
    const QString code = busiest.value(0).toString(), drug = busiest.value(1).toString();
    const int year = busiest.value(2).toInt(), month = busiest.value(3).toInt();

    TaFormDrugstore w(conn);
    w.links.proDir = [] { return TestDatabase::sourcePath(QStringLiteral("install")); };
    w.resize(1366, 768);
    w.show();
    w.PageControl10->setCurrentWidget(w.TabSheet19);
    QCoreApplication::processEvents();
    if (!w.drugRegister->Query8b->locateExact(QStringLiteral("code"), code))
        bench::fail(QStringLiteral("register: substance %1 not listed").arg(code));
    w.drugRegister->runHeaderDialog = [&](TaForm60 &d) {
        d.CoMonth->setCurrentIndex(month - 1);
        d.CoYear->setCurrentText(QString::number(year + 543));
        return true;
    };
    kit.measure({.name = QStringLiteral("stock: psychotropic register of a month, to its preview"),
                 .program = [&] {
                     w.drugRegister->SpPrint8->click();   // statement, rows, layout and its preview
                     return qint64(w.drugRegister->Query7->recordCount());
                 },
                 .prepare = [&] {
                     if (aForm68QR && aForm68QR->lastPreview())
                         aForm68QR->lastPreview()->close();
                     QCoreApplication::processEvents();
                 }});
    delete aForm68QR;
    aForm68QR = nullptr;
    return 0;
}
