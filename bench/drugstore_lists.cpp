// The drug-stock window's five list tabs on the shared benchmark database:
// each tab's show step (its statement, the list read, the drug of its current
// row read into the editor, the grid's first screen), and keystrokes of the
// all-drugs tab's search by generic name (the list moved to the first match
// and that drug read into the editor).
// The generator's drugs are all well stocked, far from expiry and unflagged,
// so each tab round first inserts drugs of its own inside a transaction that
// is rolled back: a twentieth of the drug count each to order, near expiry,
// expired and psychotropic. Search terms are the first letters of a drug the
// database holds.
// Usage: bench_drugstore_lists [--rounds N]   (BENCH_DB names the database)
#include "stock/drugrules.h"
#include "stock/formdrugstore.h"

#include "benchkit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

int main(int argc, char **argv)
{
    const bench::Program<QApplication> program(argc, argv);
    bench::Kit kit;
    db::Connection &conn = kit.conn();
    const QDate today = QDate::currentDate();

    // The store's own drugs take the keys after the last one, group by group
    // in tab order, so each tab's first row is known.
    const qint64 last = conn.scalar(QStringLiteral("select max(I) from drug")).toLongLong();
    const qint64 each = std::max<qint64>(1, conn.scalar(QStringLiteral("select count(*) from drug")).toLongLong() / 20);
    const db::Params storeValues{
        {QStringLiteral(":last"), last},     {QStringLiteral(":each"), each},
        {QStringLiteral(":today"), today},   {QStringLiteral(":g0"), QStringLiteral("เมทฟอร์มิน")},
        {QStringLiteral(":g1"), QStringLiteral("อะม็อกซีซิลลิน")}, {QStringLiteral(":g2"), QStringLiteral("ไอบูโพรเฟน")},
        {QStringLiteral(":g3"), QStringLiteral("ไดอะซีแพม")},      {QStringLiteral(":unit"), QStringLiteral("เม็ด")}};
    const QList<bench::Statement> store{
        {QStringLiteral(
             "insert into drug (I, CODE, NAMETRADE, NAMECHEM, TYPE, PRICEBUY, UNIT, PRICE, NUM, NUMMIN, NUMMAX, EXP, BJ) "
             "select :last + 1 + seq, concat('S', lpad(seq, 5, '0')), concat(elt(1 + g, :g0, :g1, :g2, :g3), ' ', seq), "
             "elt(1 + g, 'Metformin', 'Amoxicillin', 'Ibuprofen', 'Diazepam'), '', 2, :unit, 5.25, "
             "if(g = 0, seq mod 10, 500), 10, 1000, case g when 1 then :today + interval seq mod 91 day "
             "when 2 then :today - interval 1 + seq mod 365 day else :today + interval 400 day end, if(g = 3, '1', '0') "
             "from (select seq, seq div :each as g from seq_0_to_%1) s")
             .arg(4 * each - 1),
         storeValues}};
    const auto insertStore = [&] {
        for (const bench::Statement &s : store)
            conn.exec(s.sql, s.params);
    };

    TaFormDrugstore w(conn);
    w.links.proDir = [] { return TestDatabase::sourcePath(QStringLiteral("install")); };
    w.resize(1366, 768);
    w.show();
    QCoreApplication::processEvents();
    DrugListsPage &lists = *w.lists;

    const char *names[] = {"all drugs", "to order", "near expiry", "expired", "psychotropic"};
    for (int tab = 0; tab < 5; ++tab) {
        // From another tab's first row; a tab that does not list that drug
        // opens on its own first row and reads it into the editor.
        kit.measure({.name = QStringLiteral("stock: show the %1 tab").arg(QLatin1String(names[tab])),
                     .program = [&] {
                         lists.PageControl9->setCurrentIndex(tab);
                         QCoreApplication::processEvents();   // the grid paints its first screen
                         return qint64(lists.Query1->recordCount());
                     },
                     .prepare = [&] {
                         insertStore();
                         lists.PageControl9->setCurrentIndex(tab == 0 ? 1 : 0);
                         lists.Query1->first();
                         QCoreApplication::processEvents();
                     },
                     .inTransaction = true});
    }

    // The search by generic name on the all-drugs tab, listed in that order.
    lists.PageControl9->setCurrentIndex(DrugListsPage::AllTab);
    QLineEdit *search = lists.tabs[DrugListsPage::AllTab].search;
    lists.tabs[DrugListsPage::AllTab].choices[1]->click();
    QCoreApplication::processEvents();
    const QString generic = conn.scalar(QStringLiteral("select NAMETRADE from drug where I >= :i order by I limit 1"),
                                        {{QStringLiteral(":i"), last / 2}}).toString();
    const QString word = generic.section(QLatin1Char(' '), 0, 0);
    for (const QString &typed : {word.left(1), word.left(3), word}) {
        kit.measure({.name = QStringLiteral("stock: all-drugs search keystroke \"%1\"").arg(typed),
                     .program = [&] {
                         search->setText(typed);
                         QCoreApplication::processEvents();
                         const QString name = lists.Query1->field(QStringLiteral("NAMETRADE")).asString();
                         return qint64(lists.currentDrugId() > 0 && name.startsWith(typed));
                     },
                     .prepare = [&] {
                         // From the list's first row: the search moves the
                         // list and brings the drug found into the editor.
                         search->clear();
                         lists.Query1->first();
                         QCoreApplication::processEvents();
                     }});
    }
    return 0;
}
