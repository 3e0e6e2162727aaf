/*
 * Qt Test suite that drives the drug-stock window through its buttons and keys against a test
 * database, covering the per-desk purchase order (build, line edits, pick lists, printing) and the
 * monthly register of one substance (periods, refusals, dialog, print). Every test starts from
 * init, which resets the workstation id, reseeds four drugs, clears the order table and opens a
 * fresh window whose day, practice profile, paper and install-folder hooks return fixed values.
 * The lines helper reads the order table back for one desk as slash-joined strings, so most checks
 * compare strings. A MessageSpy collects the messages the window raises, and printing is checked
 * by laying out the reports held in the aForm19 and aForm68QR globals.
 */
#include "common/numbers.h"
#include "db/query.h"
#include "platform/workstation.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "report/fonts.h"
#include "report/output.h"
#include "report/preview.h"
#include "stock/bj8register.h"
#include "stock/formdrugstore.h"
#include "stock/layouts/taform19.h"
#include "stock/layouts/taform68qr.h"
#include "stock/purchaseorder.h"
#include "stock/taform60.h"
#include "support/barcodedecode.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QtTest/QtTest>

#include <memory>

namespace {
// Fixed day fed to the window's today hook, so printed dates and the register's year list do not
// follow the clock.
const QDate kToday(2026, 12, 9);
// Two workstation ids; setWorkstationId switches the desk the window works for, and lines()
// filters the order table by the same id through :ws.
const QString kDeskA = QStringLiteral("desk-a"), kDeskB = QStringLiteral("desk-b");
} // namespace

// The purchase order built from the drugs to order, edited with names from
// the reference tables and printed; the monthly register of one substance.
// Driven through the drug-stock window's buttons, two desks apart.
class TestPurchaseOrder : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Rebuilt in each init and destroyed in cleanup, so no window state carries from one test to
    // the next.
    std::unique_ptr<TaFormDrugstore> w;
    // Recreated in each init, so texts() starts empty per test; tests call clear() right before
    // the step whose message they check.
    std::unique_ptr<MessageSpy> spy;
    // Read through the paper hook on each print, and reset to empty in init; a test sets it before
    // clicking print.
    std::optional<report::Paper> paper;

    db::Connection &conn() { return tdb->conn(); }

    void seedDrug(const QString &code, const QString &generic, const QString &trade, int num, int numMin)
    {
        // Unit is fixed to the same Thai unit for every seeded drug. The seeds in init rely on NUM
        // below NUMMIN putting a drug on the to-order list.
        conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, NUM, NUMMIN) values (:c, :g, :t, 'เม็ด', :n, :m)",
                    {{":c", code}, {":g", generic}, {":t", trade}, {":n", num}, {":m", numMin}});
    }

    // Reads one desk's order lines in the query's row order and joins columns 1 to 5 with '/'. A
    // null quantity becomes the word NULL so it differs from an empty one: a freshly built line
    // reads B3/Calcium/Beta/NULL/, while a typed line with no drug code starts with '/'.
    QStringList lines(const QString &desk)
    {
        QStringList out;
        QSqlQuery q = conn().run(purchase::linesSql(), {{":ws", desk}});
        while (q.next())
            out << QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).isNull() ? "NULL" : q.value(4).toString(), q.value(5).toString()}
                       .join('/');
        return out;
    }

    void openWindow()
    {
        // The hooks below replace the window's own sources of day, practice profile, paper and
        // install folder before it is shown.
        w = std::make_unique<TaFormDrugstore>(conn());
        w->today = [] { return kToday; };
        w->links.practice = [] {
            return session::PracticeProfile{.thaiName = QStringLiteral("คลินิกหมอใจดี"),
                                            .address = QStringLiteral("12 ถนนสุขุมวิท กรุงเทพฯ"),
                                            .phone = QStringLiteral("02-111-2222"),
                                            .hours = QStringLiteral("17.00-20.00 น.")};
        };
        // Captures this, so each print reads the member's current value; printBothPapers switches
        // paper between two prints of the same order.
        w->links.paper = [this] { return paper; };
        // Install folder taken from the source tree; sampleForms looks there for the sample form
        // it may open.
        w->links.proDir = [] { return TestDatabase::sourcePath("install"); };
        w->resize(1366, 768);
        w->show();
        // QVERIFY inside a helper returns only from the helper, recording the failure; the calling
        // test goes on running.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // sortChoice indexes the to-order tab's sort menu (0 by code, 1 by generic name, 2 by trade
    // name, as the tests read); -1 keeps the current order. SpeedButton82 builds the order and
    // shows its panel, Panel14.
    void buildFromToOrderTab(int sortChoice)
    {
        w->lists->PageControl9->setCurrentWidget(w->lists->tabs[DrugListsPage::ToOrderTab].sheet);
        if (sortChoice >= 0) {
            w->lists->tabs[DrugListsPage::ToOrderTab].sortButton->click();
            w->lists->tabs[DrugListsPage::ToOrderTab].choices[sortChoice]->click();
        }
        w->lists->SpeedButton82->click();
        QVERIFY(w->order->Panel14->isVisible());
    }

    // Copies itemsOf into a QList so callers can use size(), first() and last() on the placed
    // items of one element.
    QList<const report::PlacedItem *> placed(const report::ReportPages &pages, const QString &element)
    {
        QList<const report::PlacedItem *> out;
        for (const report::PlacedItem *i : pages.itemsOf(element))
            out << i;
        return out;
    }

private slots:
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        // Program folder under the temp directory, apart from the proDir hook's install folder;
        // cleanupTestCase clears it again.
        setProgramFolder(QDir::tempPath() + "/tolvaro-po-none/");
    }
    void cleanupTestCase()
    {
        // The window goes first, while the connection it was built on still exists; the database
        // is released last.
        w.reset();
        // The report globals are created by printing and outlive each window, so they are deleted
        // once here and set to null.
        delete aForm19;
        aForm19 = nullptr;
        delete aForm68QR;
        aForm68QR = nullptr;
        setWorkstationId({});
        setProgramFolder({});
        tdb.reset();
    }
    void init()
    {
        setWorkstationId(kDeskA);
        // buy_ holds the order lines; clearing it leaves each test with no lines on either desk.
        conn().exec("delete from drug");
        conn().exec("delete from buy_");
        // Codes, generic and trade names are in different orders, so each sort choice gives its
        // own line order: by code A2, B3, C1; by generic B3, A2, C1; by trade C1, B3, A2.
        seedDrug("C1", "Zinc", "Alpha", 1, 10);
        seedDrug("A2", "Iron", "Gamma", 5, 10);
        seedDrug("B3", "Calcium", "Beta", 9, 10);
        // NUM equal to NUMMIN keeps this drug off the to-order list, so every build from it yields
        // three lines.
        seedDrug("D4", "Enough", "Stock", 10, 10);   // not to order
        paper.reset();
        spy = std::make_unique<MessageSpy>(true);
        openWindow();
    }
    void cleanup()
    {
        // Window before spy, so messages raised while the window closes still reach a live spy.
        w.reset();
        spy.reset();
    }

    void buildKeepsTheListsOrder()
    {
        // Choice 1 sorts by generic name; the stored lines must keep that order, each with a null
        // quantity and empty unit.
        buildFromToOrderTab(1);   // by generic name
        QCOMPARE(lines(kDeskA), (QStringList{"B3/Calcium/Beta/NULL/", "A2/Iron/Gamma/NULL/", "C1/Zinc/Alpha/NULL/"}));
        QCOMPARE(w->order->Edit17->text(), QStringLiteral("Calcium"));
        QCOMPARE(w->order->Edit46->text(), QStringLiteral("Beta"));
        // A line stored with a null quantity shows as 0 in the quantity box.
        QCOMPARE(w->order->Edit45->text(), QStringLiteral("0"));
        QCOMPARE(w->order->DBGrid35->model()->rowCount(), 3);
        // Closing the panel hides it but keeps the desk's lines in the table.
        w->order->SpeedButton118->click();
        QVERIFY(!w->order->Panel14->isVisible());
        QCOMPARE(lines(kDeskA).size(), 3);
    }

    // Right after an editor write the build still takes the drugs to order.
    void buildAfterAnEditorWrite()
    {
        w->lists->PageControl9->setCurrentWidget(w->lists->tabs[DrugListsPage::ToOrderTab].sheet);
        w->lists->tabs[DrugListsPage::ToOrderTab].sortButton->click();
        // Choice 2 is trade-name order; the expected lines after the editor write show that this
        // choice still steers the build.
        w->lists->tabs[DrugListsPage::ToOrderTab].choices[2]->click();   // trade name order
        w->editor->Button4->click();
        w->editor->Ed06->setText(QStringLiteral("คุณสมศรี"));
        // Posts the editor's change, the write the build must come after.
        w->editor->SpPosta->click();
        w->lists->SpeedButton82->click();
        QCOMPARE(lines(kDeskA), (QStringList{"C1/Zinc/Alpha/NULL/", "B3/Calcium/Beta/NULL/", "A2/Iron/Gamma/NULL/"}));
    }

    // Two desks each keep their own order; a build replaces only its own.
    void desksApart()
    {
        // Desk A builds all three lines before desk B does anything.
        buildFromToOrderTab(-1);
        setWorkstationId(kDeskB);
        // Leaves only A2 below its minimum, so desk B's build takes one line while desk A's three
        // stay as they are.
        conn().exec("update drug set NUMMIN = 0 where CODE <> 'A2'");
        w->lists->SpeedButton82->click();
        QCOMPARE(lines(kDeskB), QStringList{"A2/Iron/Gamma/NULL/"});
        QCOMPARE(lines(kDeskA).size(), 3);
        // Deletes the current line on desk B's grid; desk A's lines are untouched.
        w->order->SpeedButton114->click();   // desk B deletes its line
        QCOMPARE(lines(kDeskB), QStringList{});
        QCOMPARE(lines(kDeskA).size(), 3);
        // The grid shows the current desk's lines only, now none.
        QCOMPARE(w->order->DBGrid35->model()->rowCount(), 0);
    }

    // Adding, editing and deleting lines through the panel's buttons.
    void lineCommands()
    {
        // By code the lines are A2, B3, C1, so row 1 below is B3.
        buildFromToOrderTab(0);   // by code: A2, B3, C1
        w->order->SpeedButton31->click();   // add
        // La2 reads 1 while a new line is being entered and is empty once it is saved.
        QCOMPARE(w->order->La2->text(), QStringLiteral("1"));
        // The single quotes check that the name is stored as typed.
        typeText(w->order->Edit17, QStringLiteral("พาราเซตามอล 'เด็ก'"));
        typeText(w->order->Edit46, QStringLiteral("ไทลินอล"));
        w->order->Edit45->setFocus();
        // The letter is dropped and one not-a-number message is raised once typing pauses;
        // QTRY_COMPARE waits for it.
        typeText(w->order->Edit45, QStringLiteral("1a2"));
        QTRY_COMPARE(spy->texts(), QStringList{kNotANumberMessage});   // once typing pauses
        QCOMPARE(w->order->Edit45->text(), QStringLiteral("12"));
        w->order->ComboBox24->setCurrentText(QStringLiteral("ขวด"));
        w->order->SpeedButton117->click();
        // With nothing changed since the first save, the second writes no second line: the count
        // stays at 4.
        w->order->SpeedButton117->click();   // a second save writes nothing
        QCOMPARE(w->order->La2->text(), QString());
        QCOMPARE(lines(kDeskA).size(), 4);
        // A typed line has no drug code, so it starts with '/', and it is appended after the three
        // built lines.
        QCOMPARE(lines(kDeskA).last(), QStringLiteral("/พาราเซตามอล 'เด็ก'/ไทลินอล/12/ขวด"));
        QCOMPARE(w->order->Edit17->text(), QStringLiteral("พาราเซตามอล 'เด็ก'"));   // the saved line stays current

        // Edit the second line by its key.
        w->order->DBGrid35->selectRow(1);
        // Selecting a row loads its names into the edit boxes.
        QCOMPARE(w->order->Edit17->text(), QStringLiteral("Calcium"));
        // Starts editing the selected line, which is then saved against the same row, not added
        // anew.
        w->order->SpeedButton116->click();
        w->order->Edit45->setText(QStringLiteral("30"));
        w->order->ComboBox24->setCurrentText(QStringLiteral("กล่อง"));
        w->order->SpeedButton117->click();
        // Only row 1 changes; row 0 keeps its null quantity.
        QCOMPARE(lines(kDeskA).at(1), QStringLiteral("B3/Calcium/Beta/30/กล่อง"));
        QCOMPARE(lines(kDeskA).at(0), QStringLiteral("A2/Iron/Gamma/NULL/"));

        // A fraction is refused at save; nothing is written.
        w->order->SpeedButton116->click();
        // 1.5 passes as typed text but is refused at save with the whole-quantity message, and the
        // stored row keeps 30.
        w->order->Edit45->setText(QStringLiteral("1.5"));
        // Cleared so only the save's own message is compared.
        spy->clear();
        w->order->SpeedButton117->click();
        QCOMPARE(spy->texts(), QStringList{purchase::kWholeQuantityMessage});
        QCOMPARE(lines(kDeskA).at(1), QStringLiteral("B3/Calcium/Beta/30/กล่อง"));
        // An empty quantity is stored empty.
        w->order->Edit45->clear();
        // An empty quantity box saves a null quantity; the unit chosen earlier stays.
        w->order->SpeedButton117->click();
        QCOMPARE(lines(kDeskA).at(1), QStringLiteral("B3/Calcium/Beta/NULL/กล่อง"));

        // Delete the first line, no question asked.
        w->order->DBGrid35->selectRow(0);
        // The delete runs with no question, so the spy sees no message and the count drops from 4
        // to 3.
        w->order->SpeedButton114->click();
        QCOMPARE(lines(kDeskA).size(), 3);
        QCOMPARE(lines(kDeskA).first(), QStringLiteral("B3/Calcium/Beta/NULL/กล่อง"));
    }

    void pickLists()
    {
        conn().exec("delete from generic_drug");
        conn().exec("delete from trade_drug");
        // A lower-case name sits beside two capitalised ones so a case-sensitive search can be
        // told from one that ignores case.
        conn().exec("insert into generic_drug (I, CODE, NAME) values (1, 'G1', 'Paracetamol'), (2, 'G2', 'Amoxicillin'),"
                    " (3, 'G3', 'amlodipine')");
        // G9 has no generic_drug row, to test a trade name whose generic is unknown.
        conn().exec("insert into trade_drug (GNAME, NAME) values ('G1', 'Tylenol'), ('G9', 'Mystery'), ('G2', 'Amoxil')");
        buildFromToOrderTab(-1);
        w->order->SpeedButton31->click();
        // Before a list has been opened, Up, Down and Enter do nothing.
        QTest::keyClick(w->order->Edit17, Qt::Key_Down);
        QTest::keyClick(w->order->Edit17, Qt::Key_Return);
        QTest::keyClick(w->order->Edit46, Qt::Key_Return);
        QCOMPARE(w->order->Edit17->text(), QString());
        QCOMPARE(w->order->Edit45->text(), QString());

        // Button8 opens the generic-name list, Panel24.
        w->order->Button8->click();
        QVERIFY(w->order->Panel24->isVisible());
        // Typing positions Query29 on the first name matching the text, respecting case: am finds
        // amlodipine, not Amoxicillin.
        typeText(w->order->Edit17, QStringLiteral("am"));   // case respected: not Amoxicillin
        QCOMPARE(w->order->Query29->field("NAME").asString(), QStringLiteral("amlodipine"));
        // Up moves the list's current row back one, from amlodipine to Amoxicillin.
        QTest::keyClick(w->order->Edit17, Qt::Key_Up);
        QCOMPARE(w->order->Query29->field("NAME").asString(), QStringLiteral("Amoxicillin"));
        // Return picks the current name, hides the list and sets the quantity to 1.
        QTest::keyClick(w->order->Edit17, Qt::Key_Return);
        QVERIFY(!w->order->Panel24->isVisible());
        QCOMPARE(w->order->Edit17->text(), QStringLiteral("Amoxicillin"));
        QCOMPARE(w->order->Edit45->text(), QStringLiteral("1"));

        // A trade name fills its generic; one whose generic is unknown empties it.
        w->order->Button9->click();
        // Button9 opened the trade-name list, Panel25.
        QVERIFY(w->order->Panel25->isVisible());
        // My matches the trade name whose generic code G9 has no row, so picking it empties the
        // generic box.
        typeText(w->order->Edit46, QStringLiteral("My"));
        QTest::keyClick(w->order->Edit46, Qt::Key_Return);
        QCOMPARE(w->order->Edit46->text(), QStringLiteral("Mystery"));
        QCOMPARE(w->order->Edit17->text(), QString());
        w->order->Button9->click();
        // Moves Query30 to its first row, the trade name under G1, before Return picks it.
        w->order->Query30->first();
        QTest::keyClick(w->order->Edit46, Qt::Key_Return);
        QCOMPARE(w->order->Edit46->text(), QStringLiteral("Tylenol"));
        // The generic box is filled from generic_drug through the trade name's GNAME code.
        QCOMPARE(w->order->Edit17->text(), QStringLiteral("Paracetamol"));
        w->order->SpeedButton117->click();
        // The saved line has no code, the picked names, quantity 1 from the pick and an empty
        // unit.
        QCOMPARE(lines(kDeskA).last(), QStringLiteral("/Paracetamol/Tylenol/1/"));
    }

    // The pick lists by keys: Space on "..." opens the list with the keys in
    // the name box that steers it; Escape there or in the list closes it and
    // gives the keys back to "..."; Enter in the list picks, as a double
    // click does, and goes on to the quantity.
    void pickListsByKeys_data()
    {
        QTest::addColumn<bool>("trade");
        QTest::addColumn<QString>("closing");
        // Six rows: each of the two lists closed in each of the three ways.
        for (const bool trade : {false, true})
            for (const char *closing : {"Escape in the name box", "Escape in the list", "Enter in the list"})
                QTest::addRow("%s, %s", trade ? "trade names" : "generic names", closing) << trade << closing;
    }
    void pickListsByKeys()
    {
        QFETCH(bool, trade);
        QFETCH(QString, closing);
        conn().exec("delete from generic_drug");
        conn().exec("delete from trade_drug");
        // Without a lower-case name here, Amo matches only one name in each list.
        conn().exec("insert into generic_drug (I, CODE, NAME) values (1, 'G1', 'Paracetamol'), (2, 'G2', 'Amoxicillin')");
        conn().exec("insert into trade_drug (GNAME, NAME) values ('G1', 'Tylenol'), ('G2', 'Amoxil')");
        buildFromToOrderTab(-1);
        // The window is made active so focusWidget reports focus inside it and key clicks land
        // where the checks expect.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->order->SpeedButton31->click();
        // Picks the opener, list panel, grid and name box of the list under test; the rest of the
        // test is the same for both.
        QPushButton *opener = trade ? w->order->Button9 : w->order->Button8;
        QWidget *list = trade ? w->order->Panel25 : w->order->Panel24;
        QTableView *grid = trade ? w->order->DBGrid39 : w->order->DBGrid36;
        QLineEdit *name = trade ? w->order->Edit46 : w->order->Edit17;
        opener->setFocus();
        // Space on the opener shows the list and moves focus to the name box that steers it.
        QTest::keyClick(opener, Qt::Key_Space);
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, "Amo");
        // Typing Amo moves the grid's current row to the first match.
        QCOMPARE(grid->currentIndex().data().toString(), trade ? QStringLiteral("Amoxil") : QStringLiteral("Amoxicillin"));

        // The cast gives the conditional one pointer type, since QTableView and QLineEdit pointers
        // have no common type by themselves.
        QWidget *at = closing.endsWith("the list") ? static_cast<QWidget *>(grid) : name;
        at->setFocus();
        QTest::keyClick(at, closing.startsWith("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        if (closing.startsWith("Enter")) {
            // Picking either list fills the generic name: from the trade list, through the trade
            // name's generic code.
            QCOMPARE(w->order->Edit17->text(), QStringLiteral("Amoxicillin"));
            QCOMPARE(w->order->Edit46->text(), trade ? QStringLiteral("Amoxil") : QString());
            // After a pick, focus goes on to the quantity box.
            QCOMPARE(QApplication::focusWidget(), w->order->Edit45);
        } else {
            // Escape keeps the typed text and returns focus to the opener.
            QCOMPARE(name->text(), QStringLiteral("Amo"));
            QCOMPARE(QApplication::focusWidget(), opener);
        }
        // Closing a pick list in any way leaves the order panel open.
        QVERIFY(w->order->Panel14->isVisible());
    }

    // The order by keys: Space on the button that builds it opens it with
    // the keys in its lines, so a second Space builds nothing anew over the
    // line typed; "ปิด" gives the keys back to that button.
    void orderPanelTakesTheKeys()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->lists->PageControl9->setCurrentWidget(w->lists->tabs[DrugListsPage::ToOrderTab].sheet);
        QToolButton *build = w->lists->SpeedButton82;
        build->setFocus();
        // Space on the build button builds the order and hands focus to the order grid.
        QTest::keyClick(build, Qt::Key_Space);
        QVERIFY(w->order->Panel14->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->order->DBGrid35);
        w->order->SpeedButton31->click();
        typeText(w->order->Edit17, QStringLiteral("Folic"));
        typeText(w->order->Edit45, QStringLiteral("5"));
        // A typed fourth line is saved on top of the three built ones.
        w->order->SpeedButton117->click();
        QCOMPARE(lines(kDeskA).size(), 4);
        // A second Space wherever focus now is must not rebuild; a rebuild would replace the
        // desk's lines and drop the count back to 3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(lines(kDeskA).size(), 4);

        w->order->SpeedButton118->setFocus();
        // The close button hides the panel and gives focus back to the build button.
        QTest::keyClick(w->order->SpeedButton118, Qt::Key_Space);
        QVERIFY(!w->order->Panel14->isVisible());
        QCOMPARE(QApplication::focusWidget(), build);
    }

    void printEmpty()
    {
        buildFromToOrderTab(-1);
        // The order panel is open but the table is now empty, so printing raises the no-lines
        // message.
        conn().exec("delete from buy_");
        w->order->SpeedButton115->click();
        QCOMPARE(spy->texts(), QStringList{purchase::kNoLinesMessage});
    }

    // The form on both papers: same content, everything 30 further left on A4.
    void printBothPapers()
    {
        // A drug with a Thai code and no unit, below its minimum, added after init so the build
        // takes four lines.
        conn().exec("insert into drug (CODE, NAMETRADE, NAMECHEM, NUM, NUMMIN) values ('ยา1', 'Thai code', 't', 0, 5)");
        // Sorted by code the Thai code comes last, so the first name is Iron and the last line
        // number is 4.
        buildFromToOrderTab(0);
        // The paper hook returns this member, so each print can use a different paper.
        paper = report::Paper::Continuous;
        w->order->SpeedButton115->click();
        // The first print creates the aForm19 global that both layouts are read from.
        QVERIFY(aForm19);
        const report::ReportPages cont = aForm19->layOut();
        paper = report::Paper::A4;
        w->order->SpeedButton115->click();
        const report::ReportPages a4 = aForm19->layOut();
        // Page sizes are in millimetres: continuous paper is 229 by 278, A4 is 210 by 297.
        QCOMPARE(cont.pageSizeMm, QSizeF(229, 278));
        QCOMPARE(a4.pageSizeMm, QSizeF(210, 297));

        QCOMPARE(cont.firstOf("La1")->text, QStringLiteral("คลินิกหมอใจดี"));
        QCOMPARE(cont.firstOf("La3")->text, QStringLiteral("02-111-2222   เวลาทำการ 17.00-20.00 น."));
        // The printed year is in the Buddhist era, 543 more than the fixed day's QDate year.
        QCOMPARE(cont.firstOf("LaDate")->text, QStringLiteral("9 ธันวาคม 2569"));
        const auto names = placed(cont, "LaName");
        QCOMPARE(names.size(), 4);
        QCOMPARE(names.first()->text, QStringLiteral("Iron"));
        QCOMPARE(placed(cont, "LaNo").last()->text, QStringLiteral("4"));
        // Bars for the codes Code 39 carries; the Thai code prints plain only.
        const auto bars = placed(cont, "Bars");
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars.first()->text, QStringLiteral("*A2*"));
        QVERIFY(!bars.first()->bars.empty());
        QCOMPARE(placed(cont, "LaCodeText").last()->text, QStringLiteral("ยา1"));

        // La1 sits 40 past the page margin, so subtracting 40 gives the margin the other positions
        // are measured from.
        const double m = cont.firstOf("La1")->rect.left() - 40;   // the page margin
        // Measured from the margin, the signature block starts 499 across on continuous paper.
        QCOMPARE(cont.firstOf("LaSign")->rect.left() - m, 499.0);
        // On A4 the signature block ends at the table's right rule, clear of the printer's margin.
        const report::PlacedItem *sign = a4.firstOf("LaSignLine");
        for (const QString &e : {"LaSign", "LaDate"})
            QCOMPARE(a4.firstOf(e)->rect.left(), sign->rect.left());
        // The signature line may end up to 0.5 past the right rule of the table head, which
        // absorbs rounding in the layout.
        QVERIFY(sign->rect.right() <= a4.firstOf("HeadRule5")->rect.right() + 0.5);
        for (const QString &e : {"La1", "LaName", "LaTrade", "HeadRule1", "LineBottom"})
            QCOMPARE(cont.firstOf(e)->rect.left() - a4.firstOf(e)->rect.left(), 30.0);
        QCOMPARE(a4.firstOf("LaName")->text, QStringLiteral("Iron"));
    }

    // A reader reads every code that fits the code column off the printed
    // order, on both papers: the longest the column holds is ten characters;
    // a longer one prints as plain text alone, with no bars cut short.
    void orderCodesScan_data()
    {
        QTest::addColumn<int>("paper");
        // The paper is passed as an int and cast back with report::Paper(paper) when the order is
        // filled.
        QTest::newRow("A4") << int(report::Paper::A4);
        QTest::newRow("continuous") << int(report::Paper::Continuous);
    }
    void orderCodesScan()
    {
        QFETCH(int, paper);
        // Codes of 4, 7, 10 and 11 characters; the column holds ten, so only the last must print
        // without bars.
        const QStringList codes{"X333", "PARA500", "AMOX100000", "AMOX1000000"};
        QVector<purchase::PrintLine> printLines;
        for (const QString &code : codes)
            printLines.append({code, QStringLiteral("Paracetamol"), QStringLiteral("Tylenol"), 10, QStringLiteral("เม็ด")});
        // Filled directly, with no window or database, so the test covers the form's layout alone.
        TaForm19 r;
        fillPurchaseOrder(r, printLines, session::PracticeProfile{.thaiName = QStringLiteral("คลินิกหมอใจดี")},
                          report::Paper(paper), kToday);
        // Where a look at the sheet is wanted: TOLVARO_PRINT_DIR keeps the PDF.
        if (const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR"); !keep.isEmpty())
            r.writePdf(keep + QStringLiteral("/purchase-order-%1.pdf").arg(QTest::currentDataTag()));
        const report::ReportPages pages = r.layOut();
        QStringList withBars;
        for (const report::PlacedItem *i : placed(pages, "Bars"))
            withBars << i->text;
        // Bars are placed only for the three codes that fit the column, in line order.
        QCOMPARE(withBars, (QStringList{"*X333*", "*PARA500*", "*AMOX100000*"}));
        QCOMPARE(placed(pages, "LaCodeText").last()->text, codes.last());
        // Scale from layout units to a 300 dpi raster, the resolution the sheet is rendered and
        // decoded at.
        const double dpi300 = 300 / report::kLayoutDpi;
        const QImage sheet = report::renderPage(pages, 0, dpi300);
        // Decoding the whole first page must find exactly the three barred codes, and no cut-short
        // fourth.
        QCOMPARE(code39Texts(sheet), codes.mid(0, 3));
        for (const report::PlacedItem *bars : placed(pages, "Bars"))
            QCOMPARE(code39TextsInBox(sheet, bars->rect, dpi300), QStringList{bars->text.mid(1, bars->text.size() - 2)});
    }

    // A quantity past the bound is refused with the reason, whole or not;
    // the largest one allowed prints inside its column, clear of the unit.
    void quantityBound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The too-large message names the bound 9,999 with a thousands separator.
        const QString tooLarge = QStringLiteral("จำนวนที่จะสั่งซื้อ: ต้องไม่เกิน 9,999");
        QTest::newRow("20 digits") << "12345678901234567890" << tooLarge;
        QTest::newRow("19 digits") << "1234567890123456789" << tooLarge;
        // 2147483648 is one past the largest 32-bit int; this row and the two longer ones must
        // still get the bound message.
        QTest::newRow("past an int") << "2147483648" << tooLarge;
        // A fraction gets the whole-number message, not the bound message.
        QTest::newRow("fraction") << "1.5" << QStringLiteral("จำนวนที่จะสั่งซื้อ: ต้องเป็นจำนวนเต็ม");
        QTest::newRow("past the bound") << "10000" << tooLarge;
        // An empty message marks the row that must save and print.
        QTest::newRow("the bound") << "9999" << QString();
    }
    void quantityBound()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        buildFromToOrderTab(-1);
        // Only the typed line stays in the order, so the printed quantity is that line's.
        conn().exec("delete from buy_");
        w->order->SpeedButton31->click();
        typeText(w->order->Edit17, QStringLiteral("Paracetamol"));
        // Focus is set before typing, as in lineCommands, so the quantity box takes the keys.
        w->order->Edit45->setFocus();
        typeText(w->order->Edit45, typed);
        w->order->ComboBox24->setCurrentText(QStringLiteral("กล่อง"));
        spy->clear();
        w->order->SpeedButton117->click();
        if (!message.isEmpty()) {
            QCOMPARE(spy->texts(), QStringList{message});
            QCOMPARE(lines(kDeskA), QStringList{});
            // A refused save writes no line, and the rest of the test covers only the accepted
            // bound.
            return;
        }
        QCOMPARE(spy->texts(), QStringList{});
        // No trade name was typed, so the field between generic and quantity is empty.
        QCOMPARE(lines(kDeskA), QStringList{"/Paracetamol//" + typed + "/กล่อง"});
        paper = report::Paper::Continuous;
        w->order->SpeedButton115->click();
        const report::ReportPages pages = aForm19->layOut();
        const report::PlacedItem *q = pages.firstOf("LaQuantity");
        const report::PlacedItem *unit = pages.firstOf("LaUnit");
        QCOMPARE(q->text, typed);
        // Measured with the layout device's metrics, the quantity's text must fit its box; the
        // failure message shows the width found.
        const double width = QFontMetricsF(q->font, report::layoutDevice()).horizontalAdvance(q->text);
        QVERIFY2(width <= q->rect.width(), qPrintable(QString::number(width)));
        // The quantity's box must end at or before the unit's box starts.
        QVERIFY(q->rect.right() <= unit->rect.left());
    }

    // ---- The register ----------------------------------------------------

    void registerPeriods_data()
    {
        // Month is a 0-based index, 0 for January and 11 for December; the year is the
        // Buddhist-era text from the year box.
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("next");
        // next is the first day of the following month, so December's period runs into the next
        // QDate year.
        QTest::newRow("December 2548") << 11 << "2548" << QDate(2005, 12, 1) << QDate(2006, 1, 1);
        QTest::newRow("January 2548") << 0 << "2548" << QDate(2005, 1, 1) << QDate(2005, 2, 1);
        // A year typed with a thousands separator is still read as 2548.
        QTest::newRow("March 2548") << 2 << "2,548" << QDate(2005, 3, 1) << QDate(2005, 4, 1);
    }
    void registerPeriods()
    {
        QFETCH(int, month);
        QFETCH(QString, year);
        QFETCH(QDate, first);
        QFETCH(QDate, next);
        // period maps the month and year to the half-open range from first up to next.
        const bj8::Period p = bj8::period(month, year);
        QCOMPARE(p.first, first);
        QCOMPARE(p.next, next);
    }

    void registerRefusals_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("message");
        QTest::newRow("no month") << -1 << "2568" << bj8::kChooseMonth;
        QTest::newRow("no year") << 3 << "" << bj8::kBadYear;
        // A common-era year is refused like a missing one, with the bad-year message.
        QTest::newRow("common-era year") << 3 << "2025" << bj8::kBadYear;
        QTest::newRow("not a number") << 3 << "25.6.8" << bj8::kBadYear;
    }
    void registerRefusals()
    {
        QFETCH(int, month);
        QFETCH(QString, year);
        QFETCH(QString, message);
        // period throws AppError on bad input; returning at all fails the row.
        try {
            bj8::period(month, year);
            QFAIL("accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void yearListAtStartUp()
    {
        // The year box starts with two years, the previous and the current one in the Buddhist
        // era, the current one selected.
        QCOMPARE(w->drugRegister->Form60->CoYear->count(), 2);
        QCOMPARE(w->drugRegister->Form60->CoYear->itemText(0), QStringLiteral("2568"));
        QCOMPARE(w->drugRegister->Form60->CoYear->currentText(), QStringLiteral("2569"));
        QCOMPARE(w->drugRegister->Form60->CoMonth->count(), 12);
        // No month is selected at start, so printing without choosing one is refused.
        QCOMPARE(w->drugRegister->Form60->CoMonth->currentIndex(), -1);
    }

    // A month not chosen (or a year the register cannot hold) is said over
    // the dialog, which stays open with what was typed; Print closes it only
    // once the period can be printed.
    void registerDialogStaysOpen()
    {
        // The dialog built alone with its own day, outside the window, with the shared spy
        // catching its messages.
        TaForm60 d(QDate(2026, 3, 9));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.Ed01->setText(QStringLiteral("นพ.ใจดี"));
        // Print with no month raises the choose-month message; the dialog stays open and its
        // result stays Rejected.
        QTest::mouseClick(d.Print, Qt::LeftButton);
        QCOMPARE(spy->texts(), QStringList{bj8::kChooseMonth});
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        spy->clear();
        d.CoMonth->setCurrentIndex(2);
        // A common-era year is refused at Print as in registerRefusals, and the dialog stays open.
        d.CoYear->setCurrentText(QStringLiteral("2025"));
        QTest::mouseClick(d.Print, Qt::LeftButton);
        QCOMPARE(spy->texts(), QStringList{bj8::kBadYear});
        QVERIFY(d.isVisible());

        spy->clear();
        d.CoYear->setCurrentText(QStringLiteral("2569"));
        // With month and a Buddhist-era year set, Print raises nothing, closes the dialog with
        // Accepted and keeps what was typed.
        QTest::mouseClick(d.Print, Qt::LeftButton);
        QVERIFY(spy->texts().isEmpty());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Ed01->text(), QStringLiteral("นพ.ใจดี"));
    }

    // The register through the tab: the substance chosen in the list, the
    // dialog answered, the month's rows only.
    void registerPrint()
    {
        conn().exec("delete from bj8");
        // Each row gets the same source, remaining count and unit; only code, drug, date, time,
        // name and count out differ.
        const auto row = [&](const QString &code, const QString &drug, const QString &date, const QString &time,
                             const QString &name, double out) {
            conn().exec("insert into bj8 (CODE, BJ8DRUG, BJ8DATE, BJ8TIME, BJ8FROM, BJ8NAME, BJ8OUT, BJ8REMAIN, UNIT)"
                        " values (:c, :d, :dt, :t, 'อย.', :n, :o, 10, 'เม็ด')",
                        {{":c", code}, {":d", drug}, {":dt", QDate::fromString(date, Qt::ISODate)}, {":t", time},
                         {":n", name}, {":o", out}});
        };
        // Rows on the month's first and last day and on the days just outside it test both edges
        // of the period.
        row("DZ", "Diazepam", "2005-03-15", "10:00:00", "นายหนึ่ง", 2);
        row("DZ", "Diazepam", "2005-03-31", "23:59:00", "นายสอง", 1);
        row("DZ", "Diazepam", "2005-03-01", "08:00:00", "นายศูนย์", 3);
        row("DZ", "Diazepam", "2005-04-01", "00:00:00", "นายเมษา", 1);
        row("DZ", "Diazepam", "2005-02-28", "12:00:00", "นายกุมภา", 1);
        // Another substance in the same month, which the print must leave out.
        row("LZ", "Lorazepam", "2005-03-10", "09:00:00", "นายอื่น", 1);

        w->PageControl10->setCurrentWidget(w->TabSheet19);
        // Opening the register tab lists the two substances.
        QCOMPARE(w->drugRegister->Query8b->recordCount(), 2);
        QVERIFY(w->drugRegister->Query8b->locateExact("code", "DZ"));

        int asked = 0;
        // Replaces the modal dialog: the first print is answered as closed, the second with names
        // but no month, the third with March 2548.
        w->drugRegister->runHeaderDialog = [&](TaForm60 &d) {
            ++asked;
            if (asked == 1)
                return false;   // closed: nothing printed
            if (asked == 2) {
                d.Ed01->setText(QStringLiteral("นพ.ใจดี"));
                d.Ed02->setText(QStringLiteral("คลินิกใจดี"));
                return true;    // no month chosen
            }
            d.CoMonth->setCurrentIndex(2);
            d.CoYear->setCurrentText(QStringLiteral("2548"));
            return true;
        };
        w->drugRegister->SpPrint8->click();
        // A closed dialog prints nothing: either the report global was never made or it has no
        // preview.
        QVERIFY(!aForm68QR || !aForm68QR->lastPreview());
        w->drugRegister->SpPrint8->click();
        // Without a month the print stops with the choose-month message.
        QCOMPARE(spy->texts(), QStringList{bj8::kChooseMonth});
        w->drugRegister->SpPrint8->click();
        QCOMPARE(w->drugRegister->Form60->windowTitle(), QStringLiteral("พิมพ์  บ.จ.8"));
        QVERIFY(aForm68QR && aForm68QR->lastPreview());
        // The same Form60 is reused across prints, so the second answer's text is still there
        // after the third.
        QCOMPARE(w->drugRegister->Form60->Ed01->text(), QStringLiteral("นพ.ใจดี"));   // kept for the next print
        const report::ReportPages pages = aForm68QR->layOut();
        QStringList names, dates;
        for (const report::PlacedItem *i : pages.itemsOf("BJ8NAME"))
            names << i->text;
        for (const report::PlacedItem *i : pages.itemsOf("BJ8DATE"))
            dates << i->text;
        // Only the three March rows of the chosen substance print, in date and time order; the
        // rows just outside the month and the other substance are left out.
        QCOMPARE(names, (QStringList{QStringLiteral("นายศูนย์"), QStringLiteral("นายหนึ่ง"), QStringLiteral("นายสอง")}));
        QCOMPARE(dates, (QStringList{"01/03/2548", "15/03/2548", "31/03/2548"}));
        QCOMPARE(pages.firstOf("LaLicensee")->text, QStringLiteral("นพ.ใจดี"));
        QCOMPARE(pages.firstOf("LaUnit")->text, QStringLiteral("(เม็ด)"));
        // The first printed row's count out is 3, from the row on the month's first day.
        QCOMPARE(pages.firstOf("BJ8OUT")->text, QStringLiteral("3"));
        // The register prints on landscape A4.
        QCOMPARE(pages.pageSizeMm, QSizeF(297, 210));
        QCOMPARE(aForm68QR->title(), QStringLiteral(" บ.จ.8"));
        QVERIFY(pages.firstOf("SumCaption"));
        // Closes the preview opened by the print.
        aForm68QR->lastPreview()->close();
    }

    // A substance listed without a code still prints its own rows only.
    void registerNullCode()
    {
        conn().exec("delete from bj8");
        // Two rows with the same drug name, one without a code, both inside the queried month.
        conn().exec("insert into bj8 (CODE, BJ8DRUG, BJ8DATE) values (NULL, 'Phenobarbital', '2025-12-05'),"
                    " ('PB', 'Phenobarbital', '2025-12-06')");
        // Querying with a null code and the drug name must return the code-less row alone, not the
        // one coded PB.
        QSqlQuery q = conn().run(bj8::registerSql(), bj8::registerParams(QVariant(), "Phenobarbital",
                                                                        bj8::period(11, "2568")));
        int n = 0;
        while (q.next()) {
            ++n;
            QVERIFY(q.value("CODE").isNull());
        }
        QCOMPARE(n, 1);
    }

    void sampleForms()
    {
        QList<QUrl> opened;
        // Replaces the desktop opener with one that records each URL and reports success; the old
        // hooks are put back after the click.
        const DesktopHooks previous = setDesktopHooks({[&](const QUrl &u) { opened << u; return true; }, {}});
        w->drugRegister->SpeedButton4->click();   // the file is missing: no message
        setDesktopHooks(previous);
        QVERIFY(spy->texts().isEmpty());
        // Either nothing was opened, or the one URL opened points at the sample form file under
        // the expected folder.
        QVERIFY(opened.isEmpty() || opened.first().toLocalFile().endsWith("Tolvaro Information System (TIS)/bj9.htm"));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPurchaseOrder)
#include "tst_purchaseorder.moc"
