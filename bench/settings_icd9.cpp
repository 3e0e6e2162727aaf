// The settings window's ICD-9 lookup on the shared benchmark database:
// opening the lookup (the "ICD9" button lists every code) and keystrokes of
// its prefix search, each up to the grid's first screen. The generator makes
// no ICD-9 codes: each round inserts 20,000 of its own inside a transaction
// that is rolled back; the search terms are the first letters of their names.
// Usage: bench_settings_icd9 [--rounds N]   (BENCH_DB names the database)
#include "db/query.h"
#include "session/current.h"
#include "settings/formsetting.h"

#include "benchkit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();

    // Procedure names over a few leading words, as procedure names run.
    const QStringList words = {QStringLiteral("Chole"),    QStringLiteral("Appendec"), QStringLiteral("Arthro"),
                               QStringLiteral("Biopsy"),   QStringLiteral("Colono"),   QStringLiteral("Dilation"),
                               QStringLiteral("Excision"), QStringLiteral("Incision"), QStringLiteral("Repair"),
                               QStringLiteral("Suture")};
    QStringList quoted;
    for (const QString &w : words)
        quoted << QLatin1Char('\'') + w + QLatin1Char('\'');
    const QList<bench::Statement> codes{
        {QStringLiteral("insert into icd9 (CODE, NAME, UPNAME) "
                        "select concat(seq div 100, '.', lpad(seq mod 100, 2, '0')), n, upper(n) from "
                        "(select seq, concat(elt(1 + seq mod %1, %2), seq mod 97, ' procedure ', seq) as n "
                        "from seq_0_to_19999) s")
             .arg(words.size())
             .arg(quoted.join(QLatin1String(", ")))}};
    const auto insertCodes = [&] {
        for (const bench::Statement &s : codes)
            conn.exec(s.sql, s.params);
    };

    // The window reads the practice's numbering file from the program folder.
    session::setSessionSource({}, [] { return TestDatabase::sourcePath(QStringLiteral("install")); });
    TaFormSetting w(conn);
    w.resize(1366, 740);
    w.show();
    w.PageControl17->setCurrentWidget(w.TabSheet59);
    QCoreApplication::processEvents();

    kit.measure({.name = QStringLiteral("settings: ICD-9 lookup, open (every code)"),
                 .program = [&] {
                     w.Button68->click();
                     QCoreApplication::processEvents();   // the grid paints its first screen
                     return qint64(w.QIcd9cm->recordCount());
                 },
                 .prepare = [&] {
                     insertCodes();
                     w.DBGrid70->hide();
                 },
                 .inTransaction = true});

    // Typing the first name's word and number: one letter, three, all of it.
    const QString name = words.first().toLower() + QStringLiteral("12");
    for (const QString &typed : {name.left(1), name.left(3), name}) {
        kit.measure({.name = QStringLiteral("settings: ICD-9 lookup, keystroke \"%1\"").arg(typed),
                     .program = [&] {
                         w.Edit89->setText(typed);
                         QCoreApplication::processEvents();
                         return qint64(w.QIcd9cm->recordCount());
                     },
                     .prepare = [&] {
                         insertCodes();
                         w.Button68->click();   // the lookup open, its box empty
                         QCoreApplication::processEvents();
                     },
                     .inTransaction = true});
    }
    return 0;
}
