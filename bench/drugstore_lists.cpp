// The drug-stock window's five list tabs on 5,000 drugs: each tab's show step
// (its statement, the list read, the grid's first screen) and a search
// keystroke on the all-drugs tab (the lookup in the list and the drug read
// into the editor), each next to the same statements through one `mariadb`
// client run.
// Usage: bench_drugstore_lists [rounds]
#include "db/query.h"
#include "stock/drugrules.h"
#include "stock/formdrugstore.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "benchclient.h"

namespace {

QString withDates(QString sql, const db::Params &params)
{
    for (const auto &[name, value] : params)
        sql.replace(name, QLatin1Char('\'') + value.toDate().toString(Qt::ISODate) + QLatin1Char('\''));
    return sql;
}

void row(const QString &action, const QList<double> &ours, const QList<double> &client, const QString &extra)
{
    out << QString::asprintf("%-34s window %7.2f ms   client %7.2f ms   ", qPrintable(action), median(ours),
                             median(client))
        << extra << "\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    TestDatabase tdb;
    db::Connection &c = tdb.conn();

    const QStringList generic = {"Paracetamol", "Amoxicillin", "Amlodipine", "Omeprazole", "Metformin",
                                 "Diazepam",    "Cetirizine",  "Ibuprofen",  "Simvastatin", "Losartan"};
    const QStringList thai = {"พาราเซตามอล", "อะม็อกซีซิลลิน", "แอมโลดิพีน", "โอเมพราโซล", "เมทฟอร์มิน"};
    QRandomGenerator rng(7);
    const QDate today = QDate::currentDate();
    const int total = 5000, batch = 500;
    for (int b = 0; b < total / batch; ++b) {
        QStringList rows;
        db::Params p;
        for (int i = 0; i < batch; ++i) {
            const int n = b * batch + i;
            rows << QStringLiteral("(:c%1, :g%1, :t%1, 'เม็ด', 1.5, 3, :n%1, :m%1, :e%1, :b%1, 'ครั้งละ 1 เม็ด')").arg(i);
            p.append({QStringLiteral(":c%1").arg(i), QStringLiteral("D%1").arg(n, 5, 10, QLatin1Char('0'))});
            p.append({QStringLiteral(":g%1").arg(i),
                      (n % 3 ? generic[n % generic.size()] : thai[n % thai.size()]) + QString::number(n % 97)});
            p.append({QStringLiteral(":t%1").arg(i), QStringLiteral("Brand") + QString::number(rng.bounded(100000))});
            p.append({QStringLiteral(":n%1").arg(i), qint64(rng.bounded(1000))});
            p.append({QStringLiteral(":m%1").arg(i), qint64(rng.bounded(200))});
            p.append({QStringLiteral(":e%1").arg(i), today.addDays(rng.bounded(-200, 700))});
            p.append({QStringLiteral(":b%1").arg(i), QString(n % 25 ? QStringLiteral("0") : QStringLiteral("1"))});
        }
        c.exec(QStringLiteral("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICEBUY, PRICE, NUM, NUMMIN, EXP, "
                              "BJ, USE1) values ")
                   + rows.join(QLatin1Char(',')),
               p);
    }
    c.exec(QStringLiteral("analyze table drug"));
    db::Target target = TestDatabase::serverTarget();
    const Client client{target, tdb.name()};
    out << "5,000 drugs in " << tdb.name() << "; median of " << rounds << " rounds\n";

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Items"));
    for (const QString &n : stock::pickListFileNames())
        QFile::copy(TestDatabase::sourcePath(QStringLiteral("install/Items/") + n),
                    dir.filePath(QStringLiteral("Items/") + n));
    TaFormDrugstore w(c);
    w.links.proDir = [&] { return dir.path(); };
    w.resize(1366, 768);
    w.show();
    app.processEvents();

    const char *names[] = {"all drugs", "to order", "near expiry", "expired", "psychotropic"};
    for (int tab = 0; tab < 5; ++tab) {
        QList<double> ours, theirs;
        for (int r = 0; r < rounds; ++r) {
            w.lists->PageControl9->setCurrentIndex(tab == 0 ? 1 : 0);
            app.processEvents();
            QElapsedTimer t;
            t.start();
            w.lists->PageControl9->setCurrentIndex(tab);   // the tab's show step
            app.processEvents();                    // the grid paints its first screen
            ours << t.nsecsElapsed() / 1e6;
            const stock::ListStatement s =
                stock::listStatement(w.lists->tabs[tab].kind, stock::DrugSort::Stored, today);
            theirs << client.run(withDates(s.sql, s.params));
        }
        row(QStringLiteral("show: ") + QLatin1String(names[tab]), ours, theirs,
               QStringLiteral("%1 rows").arg(w.lists->Query1->recordCount()));
    }

    // Search as typed on the all-drugs tab, by generic name: each keystroke
    // moves the list and reads the drug found into the editor.
    w.lists->PageControl9->setCurrentIndex(0);
    w.lists->tabs[DrugListsPage::AllTab].choices[1]->click();
    app.processEvents();
    const QStringList typed = {"M", "Me", "Met", "Metf", "Metfo", "O", "Om", "Ome", "L", "Lo", "Los"};
    QList<double> ours, theirs;
    for (int r = 0; r < rounds; ++r) {
        for (const QString &text : typed) {
            QElapsedTimer t;
            t.start();
            w.lists->tabs[DrugListsPage::AllTab].search->setText(text);
            app.processEvents();
            ours << t.nsecsElapsed() / 1e6;
        }
        w.lists->tabs[DrugListsPage::AllTab].search->clear();
    }
    // The client's share of a keystroke: the one statement, the drug by its key.
    const qint64 id = w.lists->currentDrugId();
    for (int r = 0; r < rounds; ++r)
        theirs << client.run(QStringLiteral("select * from drug where I = %1").arg(id));
    row(QStringLiteral("search keystroke (generic name)"), ours, theirs,
           QStringLiteral("%1 keystrokes; the client run includes starting the client").arg(ours.size()));
    // The client's own start, for reading the figures above.
    QList<double> idle;
    for (int r = 0; r < rounds; ++r)
        idle << client.run(QStringLiteral("select 1"));
    row(QStringLiteral("client start alone (select 1)"), {0}, idle, QString());
    return 0;
}
