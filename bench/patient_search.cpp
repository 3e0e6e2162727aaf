// First-name search as typed on 100,000 patients: one keystroke is the
// search statement plus the refresh of the result list.
#include "app/programscope.h"
#include "db/query.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QDir>
#include <QToolButton>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const ProgramConnectionScope connection;
    QTemporaryDir dir;
    // The program folder is the temporary directory with a trailing slash, and an Items folder is
    // made inside it before the folder is set.
    QDir(dir.path()).mkpath(QStringLiteral("Items"));
    setProgramFolder(dir.path() + QLatin1Char('/'));
    TestDatabase tdb;
    db::Connection &c = tdb.conn();

    const QStringList first = {"สม", "มา", "ชู", "วิ", "ประ", "สุ", "กม", "นง", "อรุ", "พร"};
    const QStringList second = {"ศรี", "ชาย", "ใจ", "ลักษณ์", "ภา", "เดช", "พงษ์", "นุช", "ณี", "รัตน์"};
    // With the fixed seed 42, every run generates the same names.
    QRandomGenerator rng(42);
    QElapsedTimer t;
    t.start();
    // The rows go in as 100 statements of 1,000 rows each, each statement binding 3,000 named
    // values.
    const int total = 100000, batch = 1000;
    for (int b = 0; b < total / batch; ++b) {
        QStringList rows;
        db::Params p;
        for (int i = 0; i < batch; ++i) {
            const int n = b * batch + i;
            rows << QStringLiteral("(:n%1, :f%1, :l%1)").arg(i);
            // Numbers are zero-padded to six digits, so n = 42 gives HN-000042 and the last row
            // gives HN-099999.
            p.append({QStringLiteral(":n%1").arg(i), QStringLiteral("HN-%1").arg(n, 6, 10, QLatin1Char('0'))});
            // A first name is one of 10 first parts, then one of 10 second parts, then a number
            // from 0 to 99: 10 × 10 × 100 = 10,000 possible names, so each occurs about ten times
            // among 100,000 rows.
            p.append({QStringLiteral(":f%1").arg(i), first[rng.bounded(first.size())] + second[rng.bounded(second.size())]
                                                         + QString::number(rng.bounded(100))});
            // Surnames put the two lists in the other order with no number, giving only 100
            // possible values.
            p.append({QStringLiteral(":l%1").arg(i), second[rng.bounded(second.size())] + first[rng.bounded(first.size())]});
        }
        c.exec(QStringLiteral("insert into patience (NUMBER, NAMEF, NAMEL) values ") + rows.join(QLatin1Char(',')), p);
    }
    std::printf("generated %d patients in %.1f s (database %s)\n", total, t.elapsed() / 1000.0, qPrintable(tdb.name()));
    std::fflush(stdout);
    // Fresh statistics are taken before any search is timed.
    c.exec(QStringLiteral("analyze table patience"));

    // The window is created after this, so it finds the main connection already aimed at the
    // generated database.
    db::Connection::main().setTarget(tdb.target());
    db::Connection::main().connect();
    TaFormPatience *w = createFormPatience();
    w->resize(1366, 740);
    w->show();
    app.processEvents();
    // The first-name mode matches the comparison statement below, which filters on namef.
    w->ListClick(w->Sp263);

    const QStringList typed = {"ส", "สม", "สมศ", "สมศร", "สมศรี", "สมศรี1", "ป", "ปร", "ประ", "ประใ", "ประใจ"};
    const int rounds = 20;
    qint64 worst = 0, sum = 0;
    int count = 0;
    // Twenty rounds of eleven texts give count = 220 keystrokes.
    for (int r = 0; r < rounds; ++r) {
        for (const QString &text : typed) {
            t.restart();
            w->EdFind->setText(text);
            app.processEvents();   // the grid repaints its rows
            const qint64 ns = t.nsecsElapsed();
            sum += ns;
            worst = std::max(worst, ns);
            ++count;
        }
        // The field is cleared outside the timing, so each round starts from an empty field.
        w->EdFind->setText(QString());
    }
    // The bare statement over the same connection, for comparison.
    db::Query q(db::Connection::main());
    qint64 bare = 0;
    for (int r = 0; r < rounds; ++r)
        for (const QString &text : typed) {
            t.restart();
            q.close();
            q.setSql(QStringLiteral("select number, namet, namef, namel from patience where namef like :t "
                                    "order by namef asc limit 50"));
            // The typed text becomes a prefix match, for example "ป" binds as "ป%".
            q.bind(QStringLiteral(":t"), text + QLatin1Char('%'));
            q.open();
            bare += t.nsecsElapsed();
        }
    std::printf("keystroke (query + list refresh): mean %.2f ms, worst %.2f ms over %d keystrokes\n",
                sum / 1e6 / count, worst / 1e6, count);
    // The bare loop runs the same rounds × texts as the keystroke loop, so dividing by count gives
    // its mean per statement.
    std::printf("bare statement through the dataset: mean %.2f ms\n", bare / 1e6 / count);
    std::printf("keep the database for the client check: press Enter to drop it\n");
    std::fflush(stdout);
    // With any argument, the program waits for Enter before the window and connection are torn
    // down.
    if (argc > 1)
        std::getchar();
    delete w;
    db::Connection::main().disconnect();
    return 0;
}
