// One keystroke of the settings window's ICD-9 lookup on 20,000 icd9 rows:
// the prefix query and the grid's refresh, next to the same statement run
// by the mariadb client. Makes its own database on the private server.
// Usage: QT_QPA_PLATFORM=offscreen bench_settings_icd9
#include "benchclient.h"
#include "db/query.h"
#include "settings/formsetting.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestDatabase tdb;
    db::Connection &c = tdb.conn();
    // 20,000 names over a few hundred leading words, as procedure names run.
    const QStringList words = {QStringLiteral("Chole"), QStringLiteral("Appendec"), QStringLiteral("Arthro"),
                               QStringLiteral("Biopsy"), QStringLiteral("Colono"), QStringLiteral("Dilation"),
                               QStringLiteral("Excision"), QStringLiteral("Incision"), QStringLiteral("Repair"),
                               QStringLiteral("Suture")};
    {
        db::Transaction tx(c);
        for (int batch = 0; batch < 20; ++batch) {
            QStringList values;
            for (int i = 0; i < 1000; ++i) {
                const int n = batch * 1000 + i;
                const QString name = QStringLiteral("%1%2 procedure %3").arg(words[n % words.size()]).arg(n % 97).arg(n);
                values << QStringLiteral("('%1', '%2', '%3')").arg(QString::number(n), name, name.toUpper());
            }
            c.exec(QStringLiteral("insert into icd9 (CODE, NAME, UPNAME) values ") + values.join(','));
        }
        tx.commit();
    }
    db::Connection::main().setTarget(tdb.target());
    db::Connection::main().connect();

    TaFormSetting w;
    w.resize(1366, 740);
    w.show();
    w.PageControl17->setCurrentWidget(w.TabSheet59);
    w.Button68->click();
    QApplication::processEvents();

    const QStringList typed = {QStringLiteral("c"), QStringLiteral("ch"), QStringLiteral("cho"),
                               QStringLiteral("chol"), QStringLiteral("chole1"), QStringLiteral("chole12"),
                               QStringLiteral("a"), QStringLiteral("ar"), QStringLiteral("s")};
    QList<double> window, client;
    Client cl{tdb.target(), tdb.name()};
    for (int round = 0; round < 5; ++round) {
        for (const QString &t : typed) {
            w.Edit89->clear();
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            w.Edit89->setText(t);
            w.DBGrid70->viewport()->repaint();
            QApplication::processEvents();
            window << timer.nsecsElapsed() / 1e6;
            client << cl.run(QStringLiteral("select * from icd9 where UPNAME like '%1%' escape '!'").arg(t.toUpper()));
        }
    }
    out << "ICD-9 keystroke on 20,000 rows (median of " << window.size() << "):\n";
    out << "  settings window (query + grid): " << QString::number(median(window), 'f', 2) << " ms\n";
    out << "  mariadb client, same statement: " << QString::number(median(client), 'f', 2) << " ms\n";
    out.flush();
    return 0;
}
