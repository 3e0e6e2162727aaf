// The monthly psychotropic register on 200,000 register rows: the print step
// of the drug-stock window (the month's statement, the rows read, the layout
// laid out for its preview) next to the same statement through the `mariadb`
// client.
// Usage: bench_bj8_register [rounds]
#include "db/query.h"
#include "report/preview.h"
#include "stock/bj8register.h"
#include "stock/formdrugstore.h"
#include "stock/layouts/taform68qr.h"
#include "stock/taform60.h"
#include "support/testdb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "benchclient.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    TestDatabase tdb;
    db::Connection &c = tdb.conn();
    // Ten substances, rows spread over four years (2022 to 2025).
    c.exec(QStringLiteral(
        "insert into bj8 (CODE, BJ8DRUG, BJ8DATE, BJ8TIME, BJ8FROM, BJ8NAME, BJ8AGE, BJ8ADDRESS, BJ8PEOPLEID, "
        "BJ8IN, BJ8OUT, BJ8REMAIN, UNIT) "
        "select concat('P', s.seq mod 10), concat('Substance ', s.seq mod 10), "
        "'2022-01-01' + interval (s.seq mod 1461) day, sec_to_time(s.seq mod 86400), 'อย.', "
        "concat('ผู้ป่วย ', s.seq), '40', 'กรุงเทพฯ', '3100000000000', 0, 1 + s.seq mod 3, 100, 'เม็ด' "
        "from seq_1_to_200000 s"));
    c.exec(QStringLiteral("analyze table bj8"));
    const Client client{TestDatabase::serverTarget(), tdb.name()};
    out << "200,000 register rows in " << tdb.name() << "; median of " << rounds << " rounds\n";

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Items"));
    TaFormDrugstore w(c);
    w.links.proDir = [&] { return TestDatabase::sourcePath(QStringLiteral("install")); };
    w.resize(1366, 768);
    w.show();
    w.PageControl10->setCurrentWidget(w.TabSheet19);
    app.processEvents();
    w.drugRegister->Query8b->locateExact(QStringLiteral("code"), QStringLiteral("P3"));
    w.drugRegister->runHeaderDialog = [](TaForm60 &d) {
        d.CoMonth->setCurrentIndex(11);
        d.CoYear->setCurrentText(QStringLiteral("2568"));
        return true;
    };

    QList<double> ours, theirs;
    int rows = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        w.drugRegister->SpPrint8->click();   // statement, rows, layout and its preview window
        ours << t.nsecsElapsed() / 1e6;
        rows = w.drugRegister->Query7->recordCount();
        if (aForm68QR && aForm68QR->lastPreview())
            aForm68QR->lastPreview()->close();
        app.processEvents();
        theirs << client.run(QStringLiteral("select * from bj8 where CODE <=> 'P3' and BJ8DRUG <=> 'Substance 3' "
                                            "and BJ8DATE >= '2025-12-01' and BJ8DATE < '2026-01-01' "
                                            "order by BJ8DRUG, BJ8DATE, BJ8TIME"));
    }
    out << QString::asprintf("register of one month, to its preview: window %7.2f ms   client %7.2f ms   %d rows\n",
                             median(ours), median(theirs), rows);
    QList<double> idle;
    for (int r = 0; r < rounds; ++r)
        idle << client.run(QStringLiteral("select 1"));
    out << QString::asprintf("client start alone (select 1):                        client %7.2f ms\n", median(idle));
    out.flush();
    delete aForm68QR;
    aForm68QR = nullptr;
    return 0;
}
