/*
 * Drives the drug-stock window through scripted user steps and checks what it shows and what the
 * drug table holds. Before each test, init refills the drug table with five seeded drugs and opens
 * a fresh window; cleanup destroys it afterwards. run() turns one text step into clicks, keys or a
 * direct write on a second connection, and check() turns a named probe into a string, so data rows
 * can list "<probe>=<value>" pairs. The data-driven sequences test passes each row's steps through
 * run() and compares its probes only if every step passed. The other tests cover focus and Tab
 * order, the purchase-order panel, server refusals, deletes with dispensing history, a second
 * desk's changes, date bounds, layout width and the pick-list files, with today's date and the
 * program folder pinned through the window's hooks.
 */
#include "common/itemsfile.h"
#include "common/thaidateedit.h"
#include "db/query.h"
#include "platform/messages.h"
#include "stock/formdrugstore.h"
#include "support/gridcheck.h"
#include "support/modeltester.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

using namespace stock;

namespace {

// Today for every list step of these tests.
const QDate kToday(2026, 12, 9);

} // namespace

// The drug-stock window driven as the dispensary uses it: the editor's
// new / edit / save / save-as-new / cancel / receive, the five list tabs with
// their search, sort, arrow keys, navigation, double-click and delete, and a
// second desk dispensing from the same drugs meanwhile.
class TestFormDrugstore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // A second connection to the same test database, made once in initTestCase; its writes stand
    // for another desk and go straight to the table without the window knowing.
    std::unique_ptr<db::Connection> desk2;
    // Rebuilt by openWindow for each test and reset in cleanup, so no list position, typed text or
    // edit state carries from one test to the next.
    std::unique_ptr<TaFormDrugstore> w;
    // Built in init before the window opens and reset in cleanup only after the window has gone,
    // so the window never outlives it.
    std::unique_ptr<MessageSpy> spy;
    // Stands in for the program folder the window reads through links.proDir; initTestCase fills
    // its Items subfolder with copies of the installed pick lists, and pickLists puts back any
    // file it changes.
    QTemporaryDir proDir;

    // The connection the window is built on and that every stored-value probe reads; desk2 is a
    // separate one.
    db::Connection &conn() { return tdb->conn(); }

    // Inserts one drug with unit fixed to เม็ด, buy price 1 and sell price 2, and returns the new
    // row's id. The "generic" argument goes to NAMETRADE and "trade" to NAMECHEM. An invalid exp
    // is bound as a null of date type, so EXP stores NULL; numMin may likewise be a null QVariant.
    qint64 seed(const QString &code, const QString &generic, const QString &trade, const QVariant &num,
                const QVariant &numMin, const QVariant &exp = {}, const QString &bj = QStringLiteral("0"))
    {
        return conn()
            .exec(QStringLiteral("insert into drug (CODE, NAMETRADE, NAMECHEM, UNIT, PRICEBUY, PRICE, NUM, NUMMIN, "
                                 "EXP, BJ) values (:c, :g, :t, 'เม็ด', 1, 2, :n, :m, :e, :b)"),
                  {{":c", code}, {":g", generic}, {":t", trade}, {":n", num}, {":m", numMin},
                   {":e", exp.isValid() ? exp : QVariant(QMetaType(QMetaType::QDate))}, {":b", bj}})
            .lastInsertId;
    }

    // The fixture: five drugs, each in its own lists.
    void seedAll()
    {
        // A null of integer type, so C004 is stored with NUMMIN NULL rather than 0 and has no
        // reorder level at all.
        const QVariant none{QMetaType(QMetaType::LongLong)};
        seed("A001", "Paracetamol", "Tylenol", 100, 50);                                  // all only
        seed("A002", "amoxicillin", "Amoxil", 10, 20, kToday.addDays(30));                // to order, near
        // NUM equals NUMMIN here (5 and 5) and the to-order tab is expected to omit it, while A002
        // (10 under 20) and D005 (30 under 40) appear: the list takes stock strictly below the
        // level.
        seed("B003", "Amlodipine", "Norvasc", 5, 5, kToday.addDays(-1));                   // expired
        seed("C004", "Diazepam", "Valium", 0, none, {}, "1");                              // psychotropic
        // BJ "x" is neither flag value; the sequences row about such a flag moves to this drug to
        // check that no tick shows and that saving writes 0.
        seed("D005", QStringLiteral("ยาแก้ไอน้ำดำ"), "Thai cough", 30, 40, {}, "x");        // to order
    }

    void openWindow()
    {
        // Built on the shared connection, so the probes read the same table the window writes.
        w = std::make_unique<TaFormDrugstore>(conn());
        // Runs the support model checks over the window's table models before any step uses them.
        testTableModels(w.get());
        // Both hooks are set before show(), so anything the window reads as it first shows uses
        // the temporary folder and the fixed date, not the real ones.
        w->links.proDir = [this] { return proDir.path(); };
        w->today = [] { return kToday; };
        // The 1366 x 768 size is the one longNamesShowWholeAt1366 measures column and combo widths
        // against.
        w->resize(1366, 768);
        w->show();
        // Waits until the window is really on screen, because the later focus and mouse steps act
        // on mapped widgets.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    QWidget *box(const QString &name)
    {
        // Looks the name up anywhere under the window, on either page or in the order panel.
        QWidget *b = w->findChild<QWidget *>(name);
        // A wrong name in a step aborts the whole run through qFatal rather than failing only the
        // current test.
        if (!b)
            qFatal("no box %s", qPrintable(name));
        return b;
    }

    QString text(const QString &name)
    {
        QWidget *b = box(name);
        // Each widget kind is read by its own displayed text; the branches are exclusive because
        // none of these classes derives from another.
        if (auto *e = qobject_cast<QLineEdit *>(b)) return e->text();
        if (auto *c = qobject_cast<QComboBox *>(b)) return c->currentText();
        if (auto *m = qobject_cast<QPlainTextEdit *>(b)) return m->toPlainText();
        if (auto *l = qobject_cast<QLabel *>(b)) return l->text();
        if (auto *t = qobject_cast<QAbstractButton *>(b)) return t->text();
        // Date edits arrive here as spin boxes and read as displayed, such as 15/03/2571 with the
        // Buddhist year.
        if (auto *d = qobject_cast<QAbstractSpinBox *>(b)) return d->text();
        // A widget of any other kind reads as an empty string.
        return QString();
    }

    void setBox(const QString &name, const QString &value)
    {
        QWidget *b = box(name);
        if (auto *e = qobject_cast<QLineEdit *>(b)) {
            // The box gets focus and its text is selected, so the typed value replaces the old
            // text through real key events and the box's validation and edit handlers run as they
            // do for a user.
            e->setFocus();
            e->selectAll();
            // An empty value is a Delete press on the selection, since typing nothing would leave
            // the old text in place.
            if (value.isEmpty())
                QTest::keyClick(e, Qt::Key_Delete);
            else
                typeText(e, value);
        } else if (auto *c = qobject_cast<QComboBox *>(b)) {
            c->setFocus();
            // A combo box is typed into through its own line edit, which must exist, meaning the
            // combo is editable.
            c->lineEdit()->selectAll();
            if (value.isEmpty())
                QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
            else
                typeText(c->lineEdit(), value);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(b)) {
            // Plain text boxes are filled directly without key events; a widget of any other kind
            // is left unchanged without notice.
            m->setPlainText(value);
        }
    }

    QString codes()
    {
        QStringList out;
        // Walks Query1 in its current order and filter, so the result follows the active tab's
        // sort and list.
        for (int r = 0; r < w->lists->Query1->recordCount(); ++r)
            out << w->lists->Query1->fieldAt(r, "CODE").asString();
        // Comma-joined with no spaces; an empty list reads as an empty string.
        return out.join(',');
    }

    QString current()
    {
        const db::Query *list = w->lists->Query1;
        // A negative recNo means there is no current row and reads as an empty string.
        return list->recNo() < 0 ? QString() : list->field("CODE").asString();
    }

    QString stored(const QString &code, const QString &column)
    {
        // The column name is formatted into the SQL, so it must be one of the fixed column names
        // the probes use; the code is bound as a parameter and may be empty.
        const QVariant v = conn().scalar(QStringLiteral("select %1 from drug where CODE = :c").arg(column),
                                         {{":c", code}});
        // A SQL NULL, or a code with no row at all, reads as "NULL", which keeps it apart from an
        // empty string in probes such as "db  NAMETRADE=".
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }

    // One step of the user, or of the second desk.
    void run(const QString &command)
    {
        // Words are split at single spaces, so a doubled space gives an empty word; values that
        // keep their spaces are taken with section() instead.
        const QStringList p = command.split(' ');
        const QString verb = p[0];
        const QString arg = command.section(' ', 1);
        // The second word read as a tab index; it is 0 when absent or not a number, and verbs that
        // don't use a tab ignore it.
        const int tab = p.size() > 1 ? p[1].toInt() : 0;
        if (verb == "new") {
            w->lists->SpeedButton34->click();
        } else if (verb == "small-new") {
            w->lists->SpeedButton38->click();
        } else if (verb == "edit") {
            w->editor->Button4->click();
        } else if (verb == "save") {
            w->editor->SpPosta->click();
        } else if (verb == "save-as") {
            // Only "save-as cancel" answers the confirmation with No; the answer is reset to Yes
            // at once so later questions in the same row are accepted.
            spy->setAnswer(p.value(1) != "cancel");
            w->editor->SpeedButton2->click();
            spy->setAnswer(true);
        } else if (verb == "cancel") {
            w->editor->SpCancela->click();
        } else if (verb == "set") {
            // The value is everything after the box name, so "set Ed02 Paracetamol 500" keeps its
            // space and "set CB08 " sets an empty text.
            setBox(p[1], command.section(' ', 2));
        } else if (verb == "pick") {   // a date picked in D01 or D02
            auto *d = w->findChild<QDateEdit *>(p[1]);
            // Sets the date programmatically from an ISO date, the same as picking it from the
            // calendar, with no keys involved.
            d->setDate(QDate::fromString(p[2], Qt::ISODate));
        } else if (verb == "clear-date") {   // the whole text deleted from the keyboard
            box(p[1])->setFocus();
            // Ctrl+A then Delete empties the date box from the keyboard, which is how a user
            // clears a date already picked.
            QTest::keyClick(box(p[1]), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box(p[1]), Qt::Key_Delete);
        } else if (verb == "type-date") {   // type-date <box> <d/m/Buddhist year>
            box(p[1])->setFocus();
            QTest::keyClick(box(p[1]), Qt::Key_A, Qt::ControlModifier);
            // The year is typed in the Buddhist era: 5/1/2569 is stored as 2026-01-05, because
            // 2569 - 543 = 2026.
            QTest::keyClicks(box(p[1]), p[2]);
        } else if (verb == "key") {   // key <box> <PgDn|PgUp|CtrlPgDn|CtrlPgUp> <times>
            // For example, "key D02 PgDn 19" then "key D02 CtrlPgUp 1" takes 15/08/2570
            // (2027-08-15) forward 19 months to March 2029, then one year back, so the row expects
            // EXP 2028-03-15.
            const bool ctrl = p[2].startsWith("Ctrl");
            const Qt::Key k = p[2].endsWith("PgDn") ? Qt::Key_PageDown : Qt::Key_PageUp;
            // The repeat count is the fourth word and defaults to one press.
            for (int i = 0; i < p.value(3, "1").toInt(); ++i)
                QTest::keyClick(box(p[1]), k, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        } else if (verb == "tick") {
            // A mouse click on Panel2, whose checked state is what the "tick" probe reads.
            QTest::mouseClick(w->editor->Panel2, Qt::LeftButton);
        } else if (verb == "receive") {
            // The amount is everything after the verb, so "receive " types an empty amount and
            // "receive -5" a negative one.
            setBox("In1a", command.section(' ', 1));
            w->editor->SpeedButton1->click();
        } else if (verb == "receive-by-keys") {   // the add button reached by Tab, pressed by Enter
            setBox("In1a", command.section(' ', 1));
            // The window must be active before Tab can move focus between its widgets.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            box("Edit2")->setFocus();
            QTest::keyClick(box("Edit2"), Qt::Key_Tab);
            // Fails the step unless Tab from Edit2 lands on the add button, so the following Enter
            // is known to press that button and nothing else.
            QCOMPARE(QApplication::focusWidget(), w->editor->SpeedButton1);
            QTest::keyClick(w->editor->SpeedButton1, Qt::Key_Return);
        } else if (verb == "tab") {
            // Switches the list tab programmatically; Query1 and the title are then read for that
            // tab.
            w->lists->PageControl9->setCurrentIndex(tab);
        } else if (verb == "sort") {   // sort <tab> <0 code | 1 generic | 2 trade>
            w->lists->tabs[tab].sortButton->click();
            // The sort panel must appear when its button is clicked and close again once a choice
            // is taken; both are checked inside the step.
            QVERIFY(w->lists->tabs[tab].sortPanel->isVisible());
            // The third word picks the choice: 0 is code, 1 generic name, 2 trade name.
            w->lists->tabs[tab].choices[p[2].toInt()]->click();
            QVERIFY(!w->lists->tabs[tab].sortPanel->isVisible());
        } else if (verb == "find") {   // find <tab> <text>: typed letter by letter
            QLineEdit *e = w->lists->tabs[tab].search;
            e->setFocus();
            e->selectAll();
            // The box is emptied first, then the text is typed letter by letter so the incremental
            // search runs at every prefix.
            QTest::keyClick(e, Qt::Key_Delete);
            typeText(e, command.section(QLatin1Char(' '), 2));
        } else if (verb == "type") {   // type <tab> <text>: more letters
            // Appends to what the box holds without clearing, as the next letters of the same
            // search.
            typeText(w->lists->tabs[tab].search, command.section(QLatin1Char(' '), 2));
        } else if (verb == "down" || verb == "up") {
            w->lists->tabs[tab].search->setFocus();
            // The arrow key goes to the search box, not to the grid; the rows expect it to move
            // the list row and the editor with it.
            QTest::keyClick(w->lists->tabs[tab].search, verb == "down" ? Qt::Key_Down : Qt::Key_Up);
        } else if (verb == "nav") {
            // Going by the rows' expectations, index 0 reaches the first row, 2 the next one and 3
            // the last: "nav 0 3" then "up 0" ends on C004.
            w->lists->tabs[tab].nav[p[2].toInt()]->click();
        } else if (verb == "dbl") {
            QTableView *g = w->lists->tabs[tab].grid;
            // Aims at the cell in column 0 of Query1's current record, so the double-click picks
            // the row the list is already on.
            const QRect r = g->visualRect(g->model()->index(w->lists->Query1->recNo(), 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        } else if (verb == "delete") {   // delete [no|enter]: the answer, as given or as Enter gives it
            // "enter" answers the delete question as the Enter key would; "no" answers No; any
            // other word, or none, answers Yes.
            if (p.value(1) == "enter")
                spy->answerWithEnter();
            else
                spy->setAnswer(p.value(1) != "no");
            w->lists->Sp35->click();
            // Restored to Yes so later questions in the same row are accepted.
            spy->setAnswer(true);
        } else if (verb == "dispense") {   // the doctor's desk: dispense <code> <n>
            // Subtracts on the second connection only when the stock covers the amount, so asking
            // for more than is held changes nothing; the window is not told.
            desk2->exec("update drug set NUM = NUM - :n where CODE = :c and NUM >= :n",
                        {{":n", p[2].toLongLong()}, {":c", p[1]}});
        } else if (verb == "activate") {
            // Calls the activation handler directly, as when the window gets the focus back from
            // another window.
            w->FormActivate();
        } else if (verb == "reshow") {
            // Hiding and showing again reruns whatever the window does when shown; pickLists
            // relies on this to reload the files.
            w->hide();
            w->show();
        } else {
            // An unknown verb fails the test, and sequences stops at that step.
            QFAIL(qPrintable("unknown command " + command));
        }
    }

    QString check(const QString &what)
    {
        const QStringList p = what.split(' ');
        // "list" and "row" read Query1 on whichever tab is current.
        if (p[0] == "list") return codes();
        if (p[0] == "row") return current();
        if (p[0] == "title") return w->lists->tabs[p[1].toInt()].title->text();
        // All texts shown since the spy was made, joined with '|', in the order shown; no message
        // reads as an empty string.
        if (p[0] == "msg") return spy->texts().join('|');
        // "db <code> <column>": the code may be empty, as in "db  NUM", which splits into an empty
        // second word.
        if (p[0] == "db") return stored(p[1], p[2]);
        if (p[0] == "count") return conn().scalar("select count(*) from drug").toString();
        // Switch states read as "on" or "off" so they can be written in the rows' expectation
        // strings.
        if (p[0] == "saving") return w->editor->SpPosta->isEnabled() ? "on" : "off";
        if (p[0] == "CB09on") return w->editor->CB09->isEnabled() ? "on" : "off";
        if (p[0] == "tick") return w->editor->Panel2->isChecked() ? "on" : "off";
        if (p[0] == "Dtest") return w->editor->Dtest->text();
        if (p[0] == "selected") {
            QLineEdit *e = w->findChild<QLineEdit *>(p[1]);
            return e->selectedText();
        }
        // Any other probe is a box name and reads that box's displayed text.
        return text(p[0]);
    }

private slots:
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        desk2 = tdb->newConnection();
        // The pick lists of the installation, under the shared folder.
        QDir(proDir.path()).mkpath("Items");
        // Every installed pick-list file is copied once for the whole run; pickLists alters some
        // of them and copies them back before it ends.
        for (const QString &n : pickListFileNames())
            QVERIFY(QFile::copy(TestDatabase::sourcePath("install/Items/" + n), proDir.filePath("Items/" + n)));
    }
    void cleanupTestCase()
    {
        // Reset in this order so neither the window nor the second connection outlives the test
        // database they use.
        w.reset();
        desk2.reset();
        tdb.reset();
    }
    void init()
    {
        // Only the drug table is refilled here; tests that write to sell, generic_drug or
        // trade_drug empty those tables themselves.
        conn().exec(QStringLiteral("delete from drug"));
        seedAll();
        // The spy starts with true, the same answer run() restores after each question step.
        spy = std::make_unique<MessageSpy>(true);
        // The window opens after the seeding, so it loads exactly the five drugs.
        openWindow();
    }
    void cleanup()
    {
        // The window goes before the spy, so the spy is still there while the window closes.
        w.reset();
        spy.reset();
    }

    // Each row: the user's steps, then what the window and the table show.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        // Each entry is split at its first '=': the left side is a probe for check(), the right
        // side the exact text expected.
        QTest::addColumn<QStringList>("expect");   // "<check>=<value>"

        // Storage order is the insert order of seedAll; CB06 and CB07 show the seeded 1 and 2 with
        // two decimals.
        QTest::newRow("start: all drugs in storage order, the first in the editor")
            << QStringList{}
            << QStringList{"list=A001,A002,B003,C004,D005", "row=A001", "Ed01=A001", "LaCode=A001",
                           "title 0=ยาทั้งหมด 5 รายการ", "CB09=100", "saving=off", "CB09on=off",
                           "Edit3=", "La01=เม็ด", "CB06=1.00", "CB07=2.00"};
        // The typed 1,118.5 with a group separator is accepted, stored as 1118.5 and shown again
        // as 1,118.50.
        QTest::newRow("a price shows and reads as every amount does")
            << QStringList{"edit", "set CB07 1,118.5", "save"}
            << QStringList{"msg=", "db A001 PRICE=1118.5", "CB07=1,118.50", "saving=off"};
        // The quote in the NAMECHEM value is stored as typed. D02 feeds EXP and leaves BJCODE
        // NULL, and Edit3 shows the expiry with the Buddhist year 2570 (2027 + 543).
        QTest::newRow("new drug in Thai with only an expiry date")
            << QStringList{"new", "set Ed01 N100", "set Ed02 พาราเซตามอล", "set Ed03 ไทลินอล 'พิเศษ'",
                           "set CB06 1.25", "set CB07 3", "set CB08 เม็ด", "set CB09 500", "set CB10 10",
                           "pick D02 2027-06-30", "save"}
            << QStringList{"msg=", "db N100 NAMETRADE=พาราเซตามอล", "db N100 NAMECHEM=ไทลินอล 'พิเศษ'",
                           "db N100 EXP=2027-06-30", "db N100 BJCODE=NULL", "db N100 NUM=500", "db N100 NUMMIN=10",
                           "db N100 PRICEBUY=1.25", "db N100 BJ=0", "row=N100", "Ed01=N100",
                           "Edit3=30 มิถุนายน 2570", "Edit1=", "saving=off", "title 0=ยาทั้งหมด 6 รายการ"};
        // D01 feeds BJCODE, the tick stores BJ 1, and with CB10 never typed NUMMIN stays NULL.
        QTest::newRow("new drug with only a manufacturing date")
            << QStringList{"new", "set Ed01 N101", "set Ed02 g", "set Ed03 t", "set CB06 1", "set CB07 2",
                           "set CB08 ขวด", "set CB09 0", "pick D01 2026-01-15", "tick", "save"}
            << QStringList{"db N101 EXP=NULL", "db N101 BJCODE=2026-01-15", "db N101 BJ=1", "db N101 NUMMIN=NULL"};
        // A date picked and then cleared by keys saves as NULL, not as the date picked before.
        QTest::newRow("new drug with neither date, a picked date cleared")
            << QStringList{"new", "set Ed01 N102", "set Ed02 g", "set Ed03 t", "set CB06 1", "set CB07 2",
                           "set CB08 ขวด", "set CB09 1", "pick D02 2027-01-01", "clear-date D02", "save"}
            << QStringList{"db N102 EXP=NULL", "db N102 BJCODE=NULL"};
        QTest::newRow("dates typed from the keyboard, stepped by month and year")
            << QStringList{"new", "set Ed01 N104", "set Ed02 g", "set Ed03 t", "set CB06 1", "set CB07 2",
                           "set CB08 ขวด", "set CB09 1", "type-date D01 5/1/2569", "type-date D02 15/08/2570",
                           "key D02 PgDn 19", "key D02 CtrlPgUp 1", "save"}
            << QStringList{"msg=", "db N104 BJCODE=2026-01-05", "db N104 EXP=2028-03-15",
                           "Edit1=5 มกราคม 2569", "Edit3=15 มีนาคม 2571", "D02=15/03/2571"};
        // CB07 is never typed, so the save is refused: the table still holds 5 drugs, saving stays
        // enabled and Dtest keeps 1.
        QTest::newRow("a missing selling price: message, nothing written, save stays enabled")
            << QStringList{"new", "set Ed01 N103", "set Ed02 g", "set Ed03 t", "set CB06 1", "set CB08 ขวด",
                           "set CB09 1", "save"}
            << QStringList{"msg=" + kRequiredMessage, "count=5", "saving=on", "Dtest=1"};
        QTest::newRow("a price that is no number: nothing written")
            << QStringList{"new", "set Ed01 N104", "set Ed02 g", "set Ed03 t", "set CB06 1", "set CB07 สิบ",
                           "set CB08 ขวด", "set CB09 1", "save"}
            << QStringList{"msg=ราคาขายต่อหน่วย: กรุณาใส่ค่าที่เป็นตัวเลข", "count=5", "saving=on"};
        // Saving as new with every box empty inserts a row with an empty code, so these probes
        // name an empty code with a doubled space; NAMETRADE is stored empty, not NULL.
        QTest::newRow("save as new with every box empty starts at no stock")
            << QStringList{"new", "save-as"}
            << QStringList{"count=6", "db  NUM=0", "db  PRICE=NULL", "db  EXP=NULL", "db  NAMETRADE=",
                           "Ed01=", "CB09=0", "saving=on", "Dtest=1"};
        // The copy gets NUM 0 while the drug it was shown from keeps its 100.
        QTest::newRow("save as new from a shown drug copies all but its stock")
            << QStringList{"set Ed01 A001X", "save-as"}
            << QStringList{"count=6", "db A001X NUM=0", "db A001X NAMECHEM=Tylenol", "db A001 NUM=100",
                           "row=A001X", "Ed01=A001X", "saving=off"};
        QTest::newRow("save as new cancelled writes nothing")
            << QStringList{"set Ed01 A001X", "save-as cancel"} << QStringList{"count=5", "Ed01=A001X"};
        // Traced: 100 + 12 = 112, then -5 gives 107; the empty amount gives no message; -200 would
        // take 107 below zero and is refused; 1.5 is refused as not whole and stays in In1a.
        QTest::newRow("receiving: 100 + 12, - 5, empty, below zero, a fraction")
            << QStringList{"receive 12", "receive -5", "receive ", "receive -200", "receive 1.5"}
            << QStringList{"db A001 NUM=107", "CB09=107", "In1a=1.5",
                           "msg=จำนวนยาที่มีในสต๊อกยามีไม่พอ|จำนวนยาที่เพิ่ม: ต้องเป็นจำนวนเต็ม"};
        // After a successful receive, In1a is emptied.
        QTest::newRow("receiving by Tab to the add button and Enter")
            << QStringList{"receive-by-keys 12"} << QStringList{"db A001 NUM=112", "CB09=112", "In1a="};
        // Each amount lies past 9,999,999 and each gives the same range message, so three
        // identical messages are expected and the stock stays at 100.
        QTest::newRow("receiving past the bound, as many as an int holds and more")
            << QStringList{"receive 2147483648", "receive 9223372036854775807", "receive 12345678901234567890"}
            << QStringList{"db A001 NUM=100",
                           "msg=" + QStringList(3, "จำนวนยาที่เพิ่ม: ต้องอยู่ระหว่าง -9,999,999 ถึง 9,999,999")
                                        .join('|')};
        // The first save refuses the ASCII minus in CB07; the second refuses U+2212 in CB06 even
        // though CB07 now holds a valid 5, so both stored prices keep their seeded 2 and 1.
        QTest::newRow("a negative price, typed with either minus")
            << QStringList{"edit", "set CB07 -5", "save", "set CB06 \u22125", "set CB07 5", "save"}
            << QStringList{"msg=ราคาขายต่อหน่วย: ต้องไม่ติดลบ|ราคาซื้อต่อหน่วย: ต้องไม่ติดลบ", "db A001 PRICE=2",
                           "db A001 PRICEBUY=1", "saving=on"};
        // 12.345 is refused with a message rather than stored as 12.35; the next save of 12.34
        // goes through.
        QTest::newRow("a price to the tenth of a satang is refused, not rounded")
            << QStringList{"edit", "set CB07 12.345", "save", "set CB07 12.34", "save"}
            << QStringList{"msg=ราคาขายต่อหน่วย: ใส่ทศนิยมได้ไม่เกิน 2 ตำแหน่ง", "db A001 PRICE=12.34"};
        // Three saves, three refusals: CB10 too large, CB10 not whole, and CB13 too large while
        // CB10 holds a valid 50. NUMMIN 50 is A001's seeded value, so it shows that none of the
        // three saves wrote anything.
        QTest::newRow("stock figures past the bound or not whole")
            << QStringList{"edit", "set CB10 12345678901234567890", "save", "set CB10 1.5", "save",
                           "set CB13 9223372036854775807", "set CB10 50", "save"}
            << QStringList{"msg=จะสั่งซื้อเมื่อเหลือ: ต้องไม่เกิน 9,999,999|จะสั่งซื้อเมื่อเหลือ: ต้องเป็นจำนวนเต็ม"
                           "|มีได้ไม่เกิน: ต้องไม่เกิน 9,999,999",
                           "db A001 NUMMIN=50", "db A001 NUMMAX=NULL"};
        // The text stays in the box untouched, and the stored unit keeps the seeded เม็ด.
        QTest::newRow("a long unit is refused whole, not cut inside a syllable")
            << QStringList{"edit", "set CB08 กระป๋องใหญ่มากมาก", "save"}
            << QStringList{"CB08=กระป๋องใหญ่มากมาก", "msg=หน่วยของยา ยาวเกินไป (ไม่เกิน 10 ตัวอักษร)",
                           "db A001 UNIT=เม็ด", "saving=on"};
        // The list is moved to the last row during the edit, yet the save writes A001, D005 keeps
        // its name and the list returns to A001.
        QTest::newRow("edit and save acts on the drug shown, not the moved list row")
            << QStringList{"edit", "set Ed02 Paracetamol 500", "nav 0 3", "save"}
            << QStringList{"db A001 NAMETRADE=Paracetamol 500", "db D005 NAMETRADE=ยาแก้ไอน้ำดำ",
                           "row=A001", "saving=off", "CB09on=off"};
        // Without an edit in progress, moving the list moves the editor too, so the 3 go to A002:
        // 10 + 3 = 13.
        QTest::newRow("receiving goes to the highlighted drug after the list moved")
            << QStringList{"nav 0 2", "receive 3"}
            << QStringList{"db A001 NUM=100", "db A002 NUM=13", "row=A002", "Ed01=A002"};
        // With an edit in progress the list stays on A001, so the 3 go to A001 (100 + 3) and A002
        // keeps 10.
        QTest::newRow("while a drug is in edit the list stays on it, and receiving goes to it")
            << QStringList{"edit", "nav 0 2", "receive 3"}
            << QStringList{"db A001 NUM=103", "db A002 NUM=10", "Ed01=A001", "row=A001"};
        QTest::newRow("cancel shows the stored drug again")
            << QStringList{"edit", "set Ed03 typed", "cancel"}
            << QStringList{"Ed03=Tylenol", "saving=off", "db A001 NAMECHEM=Tylenol"};
        // D005 is seeded with BJ "x". Ed06 is stored in DEALERCONN, and saving writes BJ 0.
        QTest::newRow("a flag that is neither 1 nor 0 shows no tick and saves 0")
            << QStringList{"nav 0 3", "dbl 0", "edit", "set Ed06 คุณสมชาย", "save"}
            << QStringList{"Ed01=D005", "tick=off", "db D005 BJ=0", "db D005 DEALERCONN=คุณสมชาย"};
        // The euro sign has no place in the Thai code page, so the whole save is refused and the
        // stored name is kept.
        QTest::newRow("text the Thai code page cannot hold is refused")
            << QStringList{"edit", "set Ed03 Tylenol €", "save"}
            << QStringList{"db A001 NAMECHEM=Tylenol", "saving=on"};
        // 26 characters against a limit of 20: there is no row under the first 20 characters, so
        // the code was not cut down to fit and saved.
        QTest::newRow("the width of a box: a long code is refused, not cut")
            << QStringList{"edit", "set Ed01 12345678901234567890123456", "save"}
            << QStringList{"Ed01=12345678901234567890123456", "msg=รหัสยา ยาวเกินไป (ไม่เกิน 20 ตัวอักษร)",
                           "db 12345678901234567890 NAMETRADE=NULL", "db A001 NAMETRADE=Paracetamol"};
        // The letters B then 0 search the prefix B0 in code order, which reaches B003.
        QTest::newRow("search by code, prefix, the editor follows")
            << QStringList{"find 0 B", "type 0 0"}
            << QStringList{"row=B003", "Ed01=B003", "Ed02=Amlodipine"};
        // D lands on Diazepam (C004) in generic order, and the longer upper-case text leaves the
        // row there.
        QTest::newRow("search respects case")
            << QStringList{"sort 0 1", "find 0 D", "type 0 IAZ"} << QStringList{"row=C004", "Ed01=C004"};
        // The generic order puts Amlodipine before amoxicillin, yet the search "am" lands on A002,
        // whose name starts with those lower-case letters, not on B003.
        QTest::newRow("search by generic name after the generic sort")
            << QStringList{"sort 0 1", "find 0 am"}
            << QStringList{"SpeedButton25=เรียงตาม/ค้นหาจาก ชื่อสามัญทางยา", "row=A002", "Ed01=A002",
                           "list=B003,A002,C004,A001,D005"};
        // "Am" reaches Amlodipine; "Amx" matches no name and the row stays on B003.
        QTest::newRow("search with no match stays put")
            << QStringList{"sort 0 1", "find 0 Am", "type 0 x"}
            << QStringList{"row=B003", "Ed01=B003"};
        // Trade-name order: Amoxil, Norvasc, Thai cough, Tylenol, Valium; "T" lands on the first
        // name starting with T, Thai cough (D005).
        QTest::newRow("sorted by trade name and searched by it")
            << QStringList{"sort 0 2", "find 0 T"}
            << QStringList{"list=A002,B003,D005,A001,C004", "row=D005", "Ed01=D005"};
        // After the tab switches, the Down presses go to tab 2's search box while tab 0 shows; tab
        // 0's box EdFinda still holds its "A", selected.
        QTest::newRow("Down in another tab's box moves the list, the editor follows")
            << QStringList{"find 0 A", "tab 3", "tab 0", "down 2", "down 2"}
            << QStringList{"row=D005", "Ed01=D005", "selected EdFinda=A"};
        QTest::newRow("Up in the search box moves back")
            << QStringList{"nav 0 3", "up 0"} << QStringList{"row=C004", "Ed01=C004"};
        // The to-order title first shows the count between doubled spaces, and after a sort (next
        // row) with single spaces.
        QTest::newRow("to order: show form, then the sort's prefix form")
            << QStringList{"tab 1"}
            << QStringList{"list=A002,D005", "title 1=ยาทั้งหมด  2  รายการ", "Ed01=A002"};
        QTest::newRow("to order sorted by generic name")
            << QStringList{"tab 1", "sort 1 1"}
            << QStringList{"list=A002,D005", "title 1=ยาทั้งหมด 2 รายการ",
                           "SpeedButton48=เรียงตาม/ค้นหาจาก ชื่อสามัญทางยา"};
        // A002 alone expires within the window counted from kToday (30 days ahead); B003 has
        // already expired and the others have no EXP.
        QTest::newRow("near expiry, expired and psychotropic lists")
            << QStringList{"tab 2"} << QStringList{"list=A002", "title 2=ยาทั้งหมด  1  รายการ"};
        // B003 expired the day before kToday; C004 is listed under psychotropic by its BJ of 1.
        QTest::newRow("expired")
            << QStringList{"tab 3", "sort 3 2"} << QStringList{"list=B003", "title 3=ยาทั้งหมด  1  รายการ"};
        QTest::newRow("psychotropic")
            << QStringList{"tab 4"} << QStringList{"list=C004"};
        // A double-click picks the searched row into the editor, where the stock box CB09 stays
        // disabled.
        QTest::newRow("another tab's search, then the double-click")
            << QStringList{"tab 1", "find 1 D", "dbl 1"}
            << QStringList{"row=D005", "Ed01=D005", "CB09=30", "CB09on=off"};
        // 10 + 1 = 11 is still under A002's level of 20, so it stays on the list, and the tab
        // keeps its trade-name sort and title.
        QTest::newRow("a tab keeps its filter and sort after an editor write")
            << QStringList{"tab 1", "sort 1 2", "dbl 1", "receive 1"}
            << QStringList{"list=A002,D005", "row=A002", "db A002 NUM=11", "title 1=ยาทั้งหมด 2 รายการ"};
        // 10 + 10 = 20 is no longer under the level of 20, so A002 leaves the list and the row
        // moves to D005.
        QTest::newRow("stock raised over the reorder level leaves the to-order list")
            << QStringList{"tab 1", "dbl 1", "receive 10"}
            << QStringList{"list=D005", "row=D005", "Ed01=D005", "CB09=30", "db A002 NUM=20"};
        // An expiry of 2026-12-01 is before kToday, so the new drug belongs on the expired tab and
        // shows there after saving.
        QTest::newRow("a new drug saved on the expired tab keeps that tab's filter")
            << QStringList{"tab 3", "new", "set Ed01 N200", "set Ed02 g", "set Ed03 t", "set CB06 1",
                           "set CB07 2", "set CB08 ขวด", "set CB09 1", "pick D02 2026-12-01", "save"}
            << QStringList{"list=B003,N200", "row=N200", "title 3=ยาทั้งหมด  2  รายการ"};
        // The question names the code and the stored NAMETRADE; after the delete the row moves to
        // the drug that followed, B003.
        QTest::newRow("delete asks naming the drug, then the list and its count follow")
            << QStringList{"nav 0 2", "delete"}
            << QStringList{"msg=ท่านต้องการลบข้อมูล ใช่หรือไม่?\nA002 amoxicillin", "count=4",
                           "list=A001,B003,C004,D005", "row=B003", "title 0=ยาทั้งหมด 4 รายการ", "Ed01=B003"};
        QTest::newRow("delete answered No changes nothing")
            << QStringList{"delete no"} << QStringList{"count=5", "row=A001"};
        QTest::newRow("delete answered by Enter changes nothing")
            << QStringList{"nav 0 2", "delete enter"} << QStringList{"count=5", "row=A002"};
        // The drug shown is A001 and is the one deleted; the editor moves on to A002.
        QTest::newRow("deleting the drug shown lets the editor go")
            << QStringList{"delete"} << QStringList{"row=A002", "Ed01=A002", "count=4"};
        // The first delete removes the last row (D005) and the second removes the new last row
        // (C004); Z9 is then inserted and listed after the rest.
        QTest::newRow("an insert after deletes relocates on its own row")
            << QStringList{"nav 0 3", "delete", "nav 0 3", "delete", "new", "set Ed01 Z9", "set Ed02 g",
                           "set Ed03 t", "set CB06 1", "set CB07 2", "set CB08 ขวด", "set CB09 1", "save"}
            << QStringList{"list=A001,A002,B003,Z9", "row=Z9", "Ed01=Z9", "title 0=ยาทั้งหมด 4 รายการ"};
        QTest::newRow("the small add button starts a new drug")
            << QStringList{"small-new"} << QStringList{"Dtest=1", "Ed01=", "CB09on=on", "saving=on", "La01="};
    }
    void sequences()
    {
        // Each data row runs in a freshly seeded window, made by init.
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expect);
        for (const QString &s : steps) {
            run(s);
            // Steps stop at the first failure, so a failed step doesn't run the rest of the row on
            // a state it never reached.
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString &e : expect) {
            const QString what = e.section('=', 0, 0);
            // The expected value is everything after the first '=', so values that contain '=' or
            // '|' still compare whole.
            QCOMPARE(check(what), e.section('=', 1));
        }
    }

    // A box refused as the edit is saved by the keys takes them, so the
    // user mends it without walking back from the save button.
    void refusedBoxTakesTheKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a unit too long") << "CB08" << QStringLiteral("กระป๋องใหญ่มากมาก");
        QTest::newRow("a letter the code page lacks") << "Ed03" << QStringLiteral("Tylenol €");
        QTest::newRow("a price that is no number") << "CB07" << QStringLiteral("สิบ");
        QTest::newRow("a stock figure not whole") << "CB10" << QStringLiteral("1.5");
        // 121 copies of one Thai letter, typed into the address box.
        QTest::newRow("an address too long") << "M01" << QString(121, QChar(u'ก'));
    }
    void refusedBoxTakesTheKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        // Each row starts an edit of A001, types the bad value into its box and saves by clicking
        // the save button.
        run("edit");
        run("set " + name + " " + typed);
        // The save button holds the focus before the click, so the check sees the focus moved by
        // the refusal itself.
        w->editor->SpPosta->setFocus();
        w->editor->SpPosta->click();
        // Exactly one message, which is the refusal.
        QCOMPARE(spy->texts().size(), 1);
        QCOMPARE(check("saving"), QStringLiteral("on"));
        QWidget *keys = w->focusWidget();
        // The focus may also be on a child of the box, such as a combo box's own line edit.
        QVERIFY2(keys && (keys == box(name) || box(name)->isAncestorOf(keys)),
                 qPrintable(keys ? keys->objectName() : QStringLiteral("none")));
    }

    // The user highlights a row without a double-click, on any tab and by
    // any means; the units received land on the drug highlighted, which is
    // the drug the editor shows.
    void receiveOnTheHighlightedRow_data()
    {
        // Each row gives the tab, how the row is highlighted ("key", "click" or nothing), and the
        // code expected to be highlighted.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("to order, arrow key in the grid") << int(DrugListsPage::ToOrderTab) << "key" << "D005";
        QTest::newRow("to order, a click on the row") << int(DrugListsPage::ToOrderTab) << "click" << "D005";
        QTest::newRow("all drugs, arrow key in the grid") << int(DrugListsPage::AllTab) << "key" << "A002";
        QTest::newRow("all drugs, a click on the row") << int(DrugListsPage::AllTab) << "click" << "A002";
        QTest::newRow("near expiry, shown by its tab") << int(DrugListsPage::NearExpiryTab) << "" << "A002";
        QTest::newRow("psychotropic, shown by its tab") << int(DrugListsPage::PsychotropicTab) << "" << "C004";
    }
    void receiveOnTheHighlightedRow()
    {
        QFETCH(int, tab);
        QFETCH(QString, how);
        QFETCH(QString, highlighted);
        run(QStringLiteral("tab %1").arg(tab));
        QTableView *g = w->lists->tabs[tab].grid;
        if (how == "key") {
            g->setFocus();
            // One Down press from the first row of the grid.
            QTest::keyClick(g, Qt::Key_Down);
        } else if (how == "click") {
            // Clicks column 1 of grid row 1, the second row of that tab's list.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
        }
        QCOMPARE(check("row"), highlighted);
        QCOMPARE(check("Ed01"), highlighted);
        // The stock before is read from the table. The seeded stock totals 145 (100 + 10 + 5 + 0 +
        // 30), so the sum checked after the receive is 152; it fails if any other drug also got
        // the units.
        const qint64 before = check("db " + highlighted + " NUM").toLongLong();
        run("receive 7");
        QCOMPARE(check("msg"), QString());
        QCOMPARE(check("db " + highlighted + " NUM").toLongLong(), before + 7);
        // No other drug got the units.
        QCOMPARE(conn().scalar("select sum(NUM) from drug").toLongLong(), 145 + 7);
        // The editor's stock box must show the new figure.
        QCOMPARE(check("CB09"), QString::number(before + 7));
    }

    // A write the server refuses is told in Thai, without its English text.
    // The purchase order opened by keys lies over the lists and the whole
    // editor: the keyboard goes into it, Tab both ways walks it and never what it
    // covers, and a key aimed at a covered box (the stock to add) is not
    // taken, so no stock is added unseen.
    // Also with the editor's boxes scrolled part out of view, as on a
    // smaller screen after a box low in the editor was used.
    void orderPanelKeepsTheKeys_data()
    {
        // Each row picks the Tab direction and whether the editor page is scrolled partway first.
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("Tab") << false << false;
        QTest::newRow("Shift+Tab") << true << false;
        QTest::newRow("Tab, editor scrolled") << false << true;
        QTest::newRow("Shift+Tab, editor scrolled") << true << true;
    }
    void orderPanelKeepsTheKeys()
    {
        QFETCH(bool, back);
        QFETCH(bool, scrolled);
        // The window must be active before key presses move the focus.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        if (scrolled) {
            // The editor's form taller than its page, as in a larger font.
            QScrollArea *area = nullptr;
            // Climbs from Ed01 to its enclosing scroll area.
            for (QWidget *p = w->editor->Ed01; p && !area; p = p->parentWidget())
                area = qobject_cast<QScrollArea *>(p);
            QVERIFY(area);
            // Doubling the form's height makes it taller than the viewport, so there is a range to
            // scroll; the halfway value leaves part of the form out of view.
            area->widget()->setMinimumHeight(area->viewport()->height() * 2);
            QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        }
        // Opens the to-order tab, where the print button used next opens the order panel.
        w->lists->PageControl9->setCurrentIndex(DrugListsPage::ToOrderTab);
        const QString code = w->editor->Ed01->text();
        // The stock of the drug shown before anything happens; it must stay the same after all the
        // key presses below.
        const qint64 stock = conn().scalar("select NUM from drug where CODE = :c", {{":c", code}}).toLongLong();
        QToolButton *print = w->lists->SpeedButton82;
        print->setFocus();
        // Space on the focused print button opens the order by keys; the focus must then land
        // inside the panel.
        QTest::keyClick(print, Qt::Key_Space);
        QFrame *panel = w->order->Panel14;
        QVERIFY(panel->isVisible());
        QTRY_VERIFY(panel->isAncestorOf(QApplication::focusWidget()));

        // Nothing of the lists and the editor under it shows, and no part
        // of them is reached.
        const QRect over(panel->mapTo(w.get(), QPoint(0, 0)), panel->size());
        // The panel's rectangle, mapped to window coordinates, must contain both the list pages
        // and the editor pages.
        for (QWidget *page : {static_cast<QWidget *>(w->lists->PageControl9),
                              static_cast<QWidget *>(w->PageControl10)})
            QVERIFY(over.contains(QRect(page->mapTo(w.get(), QPoint(0, 0)), page->size())));
        QSet<QWidget *> stops;
        // A fixed 80 presses in one direction; at no press may the focus be inside either covered
        // page.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at);
            QVERIFY2(!w->lists->PageControl9->isAncestorOf(at) && !w->PageControl10->isAncestorOf(at),
                     qPrintable(at->objectName()));
            stops.insert(at);
        }
        // Both order boxes must have been reached at least once during the walk.
        for (QWidget *c : {static_cast<QWidget *>(w->order->Edit17), static_cast<QWidget *>(w->order->Edit45)})
            QVERIFY(stops.contains(c));

        // The program leaves the focus on the covered box: typing adds nothing.
        w->editor->In1a->setFocus();
        // Focus was forced onto In1a; the typed 5 must go nowhere, In1a stays empty and the focus
        // is back inside the panel.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QCOMPARE(w->editor->In1a->text(), QString());
        QVERIFY(panel->isAncestorOf(QApplication::focusWidget()));
        // The stock is unchanged, so nothing was received behind the panel.
        QCOMPARE(conn().scalar("select NUM from drug where CODE = :c", {{":c", code}}).toLongLong(), stock);
    }

    // A pick list of the purchase order opened by its "..." button from the
    // keys: the keys move in the list (Down goes to the next name, not to
    // the next box), and a second press of the button closes it.
    void orderPickListByKeys_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("generic names") << "generic";
        QTest::newRow("trade names") << "trade";
    }
    void orderPickListByKeys()
    {
        QFETCH(QString, list);
        // Three generic names, each linked by code G1, G2 and G3 to one trade name, so both pick
        // lists have a row after the first one to step to.
        conn().exec("insert into generic_drug (I, CODE, NAME) values (1, 'G1', 'Amoxicillin'), "
                    "(2, 'G2', 'Paracetamol'), (3, 'G3', 'Zinc')");
        conn().exec("insert into trade_drug (GNAME, NAME) values ('G1', 'Amoxil'), ('G2', 'Sara'), ('G3', 'Zinco')");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->lists->PageControl9->setCurrentIndex(DrugListsPage::ToOrderTab);
        QToolButton *print = w->lists->SpeedButton82;
        print->setFocus();
        QTest::keyClick(print, Qt::Key_Space);
        QVERIFY(w->order->Panel14->isVisible());
        const bool generic = list == "generic";
        // Generic rows use Button8, Panel24, Query29 and Edit17; trade rows use Button9, Panel25,
        // Query30 and Edit46.
        QPushButton *button = generic ? w->order->Button8 : w->order->Button9;
        QFrame *pick = generic ? w->order->Panel24 : w->order->Panel25;
        db::Query *names = generic ? w->order->Query29 : w->order->Query30;
        QLineEdit *box = generic ? w->order->Edit17 : w->order->Edit46;
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(pick->isVisible());
        const int first = names->recNo();
        QWidget *keys = QApplication::focusWidget();
        QVERIFY(keys);
        QTest::keyClick(keys, Qt::Key_Down);
        // Down moves the list's query to the next record, and the focus stays in the pick list or
        // its box rather than going to the next box.
        QCOMPARE(names->recNo(), first + 1);
        QVERIFY2(QApplication::focusWidget() == box || pick->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
        // Back on the button, a second press closes the list and keeps the
        // keys there.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(!pick->isVisible());
        // The second press closes the list and leaves the focus on the button.
        QCOMPARE(QApplication::focusWidget(), button);
        // And opens it again.
        QTest::keyClick(button, Qt::Key_Space);
        // A third press opens it again, and Escape then closes it.
        QVERIFY(pick->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!pick->isVisible());
        // A list left open as the order closes does not come back with the
        // order: the keys go into its lines, and the button opens it anew.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(pick->isVisible());
        // The order is closed while its pick list is open.
        w->order->SpeedButton118->click();
        QVERIFY(!w->order->Panel14->isVisible());
        print->setFocus();
        QTest::keyClick(print, Qt::Key_Space);
        QVERIFY(w->order->Panel14->isVisible());
        QVERIFY(!pick->isVisible());
        // Reopened, the order shows no pick list and puts the focus on its grid DBGrid35.
        QCOMPARE(QApplication::focusWidget(), w->order->DBGrid35);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(pick->isVisible());
        const int opened = names->recNo();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The list opened anew still steps by one record on Down.
        QCOMPARE(names->recNo(), opened + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!pick->isVisible());
        // init refills only the drug table, so these rows are removed here.
        conn().exec("delete from generic_drug");
        conn().exec("delete from trade_drug");
    }

    void serverRefusalInThai()
    {
        // 9223372036854775000 plus the 9,999,999 received would be 9223372036864774999, past the
        // largest 64-bit integer 9223372036854775807, so the server refuses the write.
        conn().exec("update drug set NUM = 9223372036854775000 where CODE = 'A001'");
        // Hiding and showing again lets the window read the stock set directly in the table.
        run("reshow");
        run("receive 9999999");
        QCOMPARE(spy->shown().size(), 1);
        const QString shown = spy->shown().first().text;
        QVERIFY2(shown.startsWith(QStringLiteral("บันทึกข้อมูลยาไม่สำเร็จ")), qPrintable(shown));
        // Every letter of the message must be in Thai script; digits and punctuation are not
        // letters and pass.
        for (QChar c : shown)
            QVERIFY2(!c.isLetter() || c.script() == QChar::Script_Thai, qPrintable(shown));
        // The stored stock is unchanged.
        QCOMPARE(check("db A001 NUM"), QStringLiteral("9223372036854775000"));
    }

    // Deleting a drug with dispensing history says how many drug lines name
    // it; an unused drug gets the plain question. The delete stays as it is.
    void deleteQuestionTellsTheDispensedLines()
    {
        // Starts from an empty sell table, since init refills only drugs.
        conn().exec("delete from sell");
        const QVariant a002 = conn().scalar("select I from drug where CODE = 'A002'");
        // Three lines point at A002 by its id in DRUGI, and one more names it only by code; the
        // question counts 4, so both kinds are counted.
        for (int i = 0; i < 3; ++i)
            conn().exec("insert into sell (TYPE, CODE, NAME, QUANTITY, DRUGI) values (1, 'A002', 'Amoxil', 1, :d)",
                        {{":d", a002}});
        conn().exec("insert into sell (TYPE, CODE, NAME, QUANTITY) values (1, 'A002', 'Amoxil', 2)");
        run("nav 0 2");
        // Answered No, so the question can be read and the drug is kept.
        run("delete no");
        QCOMPARE(check("msg"), QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\nA002 amoxicillin\n\n"
                                              "ยานี้มีรายการจ่ายยา 4 รายการในประวัติการรักษา "
                                              "รายการเหล่านั้นจะยังอยู่ แต่จะไม่มีข้อมูลยานี้ให้อ้างอิงอีก"));
        QCOMPARE(check("count"), QStringLiteral("5"));
        spy->clear();
        run("nav 0 0");
        // A001 has no dispensing lines and gets the plain question.
        run("delete");
        QCOMPARE(check("msg"), QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\nA001 Paracetamol"));
        QCOMPARE(check("count"), QStringLiteral("4"));
        spy->clear();
        run("nav 0 0");   // A002 is first now
        run("delete");
        QCOMPARE(check("count"), QStringLiteral("3"));
        // Deleting A002 removes none of its 4 dispensing lines.
        QCOMPARE(conn().scalar("select count(*) from sell").toInt(), 4);
        conn().exec("delete from sell");
    }

    // The editor saves a name while another desk dispenses: the stock ends
    // exact, and the window shows it when it comes back.
    void editWhileAnotherDeskDispenses()
    {
        run("receive 12");
        // 100 + 12 = 112.
        QCOMPARE(check("db A001 NUM"), QStringLiteral("112"));
        run("edit");
        run("set Ed02 Paracetamol 325");
        // The second desk takes 10 while the edit is open, leaving 102 in the table.
        run("dispense A001 10");
        run("save");
        // Saving the name must not write back the 112 shown when the edit began; both the table
        // and the editor read 102.
        QCOMPARE(check("db A001 NUM"), QStringLiteral("102"));
        QCOMPARE(check("db A001 NAMETRADE"), QStringLiteral("Paracetamol 325"));
        QCOMPARE(check("CB09"), QStringLiteral("102"));
        run("dispense A001 2");
        // The other desk took 2 more, and activation shows the 100 left.
        run("activate");
        QCOMPARE(check("CB09"), QStringLiteral("100"));
        // Lowered under its reorder level elsewhere: the to-order tab lists it.
        run("dispense A001 60");
        // 100 - 60 = 40 is under A001's level of 50, so the to-order tab lists it in code order.
        run("tab 1");
        QCOMPARE(check("list"), QStringLiteral("A001,A002,D005"));
    }

    // Both lists the second desk changes show on the next show step.
    void anotherDeskAddsADrug()
    {
        // The second desk's drug has stock 1 under a level of 2, so it belongs on the to-order
        // list.
        desk2->exec("insert into drug (CODE, NAMETRADE, NAMECHEM, NUM, NUMMIN) values ('E6', 'e', 'e', 1, 2)");
        run("tab 1");
        // Switching tabs reloads the list, which then shows the drug inserted elsewhere.
        QCOMPARE(check("list"), QStringLiteral("A002,D005,E6"));
        run("tab 0");
        QCOMPARE(check("title 0"), QStringLiteral("ยาทั้งหมด 6 รายการ"));
    }

    // The lists across a year end: 15 Nov 2026 to 13 Feb 2027.
    void nearExpiryAcrossYearEnd()
    {
        // Only the four drugs below are in the table for this test.
        conn().exec("delete from drug");
        const QDate today(2026, 11, 15);
        seed("T0", "t", "t", 1, 0, today);
        // T90 is exactly 90 days after the date used here: 30 days to 15 Dec, 31 to 15 Jan, 29 to
        // 13 Feb. T91 is 91 days on and is expected to fall outside the near-expiry list.
        seed("T90", "t", "t", 1, 0, QDate(2027, 2, 13));
        seed("T91", "t", "t", 1, 0, QDate(2027, 2, 14));
        // Y expired the day before, so it belongs to the expired list only.
        seed("Y", "t", "t", 1, 0, today.addDays(-1));
        // The date hook is changed after the window opened; the lists read it again on the tab
        // switch.
        w->today = [today] { return today; };
        run("tab 2");
        QCOMPARE(check("list"), QStringLiteral("T0,T90"));
        run("sort 2 0");
        // Sorting by code keeps the same two drugs in the list.
        QCOMPARE(check("list"), QStringLiteral("T0,T90"));
        run("tab 3");
        QCOMPARE(check("list"), QStringLiteral("Y"));
        run("tab 0");
        QCOMPARE(check("title 0"), QStringLiteral("ยาทั้งหมด 4 รายการ"));
    }

    // At 1366 x 768 the drug list shows a long name whole, and the usage
    // boxes a usual usage line.
    void longNamesShowWholeAt1366()
    {
        // Only A001 gets the long names and usage lines; the window is reopened so it loads them.
        conn().exec(QStringLiteral("update drug set NAMETRADE = 'Dextromethorphan HBr syrup 15mg 60 ml', "
                                   "NAMECHEM = 'Dextromethorphan syrup 60 ml bottle', "
                                   "USE1 = 'รับประทานครั้งละ 2 ช้อนชา วันละ 3 ครั้ง', "
                                   "USE2 = 'หลังอาหารเช้า กลางวัน และเย็น ทุกวัน' where CODE = 'A001'"));
        openWindow();
        QCOMPARE(current(), QStringLiteral("A001"));
        // The support check that the list grid shows its text whole, judged at the 1366 x 768 size
        // openWindow sets.
        VERIFY_SHOWN_WHOLE(w->lists->tabs[0].grid);
        for (const char *name : {"CB02", "CB04"}) {
            auto *c = w->findChild<QComboBox *>(QLatin1String(name));
            QVERIFY(c);
            // The text's width plus 30 pixels must fit within the combo box, leaving space for its
            // arrow.
            QVERIFY2(c->fontMetrics().horizontalAdvance(c->currentText()) + 30 <= c->width(),
                     qPrintable(c->currentText()));
        }
    }

    void emptyTable()
    {
        // The window from init is dropped before the table is emptied, so the new window opens on
        // an empty table.
        w.reset();
        conn().exec("delete from drug");
        openWindow();
        run("tab 1");
        run("tab 0");
        QCOMPARE(check("title 0"), QStringLiteral("ยาทั้งหมด 0 รายการ"));
        // The to-order title keeps its doubled spaces even with a count of 0.
        QCOMPARE(check("title 1"), QStringLiteral("ยาทั้งหมด  0  รายการ"));
        run("delete");
        // With no row, delete asks nothing.
        QCOMPARE(check("msg"), QString());   // nothing to ask about
        run("find 0 A");
        run("receive 5");
        QCOMPARE(check("Ed01"), QString());
        // Receiving with no drug chosen is refused with a message.
        QCOMPARE(check("msg"), QStringLiteral("ยังไม่ได้เลือกรายการยาที่จะรับยาเข้า"));
        // Either the edit button is disabled or saving is still off.
        QVERIFY(!w->editor->Button4->isEnabled() || check("saving") == "off");
        run("edit");
        // Pressing edit with no drug leaves saving off.
        QCOMPARE(check("saving"), QStringLiteral("off"));
    }

    // The pick lists load at every show, each file into its own box, and a
    // missing file is named while the others still load.
    void pickLists()
    {
        const auto names = pickListFileNames();
        // The pick-list folder in the temporary program folder, with a trailing slash.
        const QString items = proDir.filePath("Items/");
        QVERIFY(w->editor->CB01->count() > 0);
        // File 2 is replaced with one line for CB03 and file 3 with one line for CB04.
        writeItemsFile(items + names[2], linesText({QStringLiteral("วันละ 2 ครั้ง")}));   // file 2: CB03
        writeItemsFile(items + names[3], linesText({QStringLiteral("หลังอาหาร")}));      // file 3: CB04
        // File 0 is moved away so that it is missing during the reshow.
        QFile::rename(items + names[0], items + "hold.txt");
        const int types = w->editor->CB01->count();
        run("reshow");
        // It is moved back straight after the reshow, so the missing-file case covers only that
        // one show.
        QFile::rename(items + "hold.txt", items + names[0]);
        QCOMPARE(w->editor->CB03->itemText(0), QStringLiteral("วันละ 2 ครั้ง"));
        QCOMPARE(w->editor->CB04->itemText(0), QStringLiteral("หลังอาหาร"));
        QCOMPARE(w->editor->CB03->count(), 1);
        // CB01's list keeps the items it loaded before, since its file could not be read.
        QCOMPARE(w->editor->CB01->count(), types);   // kept as it was
        QCOMPARE(spy->shown().size(), 1);
        QCOMPARE(spy->shown().first().kind, MessageKind::Error);
        // One error message, naming the missing file.
        QVERIFY(spy->shown().first().text.contains(names[0]));
        QCOMPARE(check("Ed01"), QStringLiteral("A001"));
        // The usage lines go to the columns of their rows: CB04 is line 2.
        run("edit");
        // The usage lines are picked in the opposite order to their columns: CB04 is stored in
        // USE2 and CB03 in USE3.
        w->editor->CB04->setCurrentIndex(0);
        w->editor->CB03->setCurrentIndex(0);
        run("save");
        QCOMPARE(check("db A001 USE2"), QStringLiteral("หลังอาหาร"));
        QCOMPARE(check("db A001 USE3"), QStringLiteral("วันละ 2 ครั้ง"));
        for (int i = 2; i < 4; ++i) {
            // Files 2 and 3 are restored from the installed copies for the tests that follow.
            QFile::remove(items + names[i]);
            QVERIFY(QFile::copy(TestDatabase::sourcePath("install/Items/" + names[i]), items + names[i]));
        }
    }

    // A reshow keeps the list on its drug and the typed work in the editor.
    void reshowKeepsWork()
    {
        run("nav 0 2");
        run("dbl 0");
        run("edit");
        run("set Ed03 half typed");
        // The reshow happens mid-edit: the list must stay on A002 and the half-typed text and save
        // state must be kept.
        run("reshow");
        QCOMPARE(check("row"), QStringLiteral("A002"));
        QCOMPARE(check("Ed03"), QStringLiteral("half typed"));
        QCOMPARE(check("saving"), QStringLiteral("on"));
    }

    // The sort panels: shown by their button, hidden on entering a search box
    // and when the mouse moves over the tab's own sheet.
    void sortPanels()
    {
        // Uses the all-drugs tab's panel, button, search box and sheet.
        const DrugListsPage::ListTab &all = w->lists->tabs[DrugListsPage::AllTab];
        all.sortButton->click();
        QVERIFY(all.sortPanel->isVisible());
        all.search->setFocus();
        // Clicking into the search box closes the open panel.
        QTest::mouseClick(all.search, Qt::LeftButton);
        QVERIFY(!all.sortPanel->isVisible());
        all.sortButton->click();
        // The move goes near the sheet's bottom-right corner; besides the simulated move, a
        // mouse-move event is sent to the sheet directly, and after that the panel must be hidden.
        QTest::mouseMove(all.sheet, QPoint(all.sheet->width() - 3, all.sheet->height() - 3));
        QMouseEvent move(QEvent::MouseMove, QPointF(all.sheet->width() - 3, all.sheet->height() - 3),
                         all.sheet->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(all.sheet, &move);
        QVERIFY(!all.sortPanel->isVisible());
        // The dealer control of tab 0 is disabled.
        QVERIFY(!w->lists->tabs[0].dealer->isEnabled());
    }

    // A new drug entered by keys alone: Tab walks the editor as it reads,
    // row by row, passing over the empty date boxes, to the psychotropic
    // tick, which Space sets and clears, and on to the buttons; Shift+Tab
    // walks the same way back.
    void newDrugByKeysAlone()
    {
        run("new");
        DrugEditorPage *e = w->editor;
        // A new drug starts with both date boxes empty.
        QVERIFY(e->D01->isEmpty() && e->D02->isEmpty());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Every control of the editor and receive area, in the order the form reads.
        const QStringList reading = {"Ed01", "Ed02", "Ed03", "CB01", "CB06", "CB07", "CB08", "CB09", "CB10",
                                     "CB13", "D01", "D02", "CB11", "CB12", "M01", "Ed04", "Ed05", "Ed06",
                                     "CB02", "CB04", "CB03", "CB05", "Panel2", "Button4", "SpPosta",
                                     "SpeedButton2", "SpCancela", "In1a", "Edit2", "SpeedButton1"};
        QStringList expected;
        // Only enabled controls are expected in the walk; disabled ones must be passed over.
        for (const QString &name : reading)
            if (box(name)->isEnabled())
                expected << name;
        // The psychotropic tick must be among the enabled stops.
        QVERIFY(expected.contains("Panel2"));
        // The control of the reading list the focus is on (a combo box's
        // own line edit counts as the combo box).
        const auto at = [&]() -> QString {
            // Climbs from the focus widget to the first ancestor named in the reading list, so a
            // child such as a combo box's line edit counts as its combo box.
            for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
                if (reading.contains(f->objectName()))
                    return f->objectName();
            return QString();
        };
        // Forward from the first stop, then backward from the last; each walk must visit every
        // expected stop once, in order.
        for (const bool back : {false, true}) {
            box(back ? expected.last() : expected.first())->setFocus();
            QStringList walked{at()};
            for (int i = 1; i < expected.size(); ++i) {
                // One press less than the number of stops, since the starting stop is recorded
                // before the first press.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                walked << at();
            }
            QStringList want = expected;
            if (back)
                std::reverse(want.begin(), want.end());
            QCOMPARE(walked, want);
        }

        // Space on the focused tick toggles it, so three presses leave it on.
        box("Panel2")->setFocus();
        QCOMPARE(check("tick"), "off");
        QTest::keyClick(box("Panel2"), Qt::Key_Space);
        QCOMPARE(check("tick"), "on");
        QTest::keyClick(box("Panel2"), Qt::Key_Space);
        QCOMPARE(check("tick"), "off");
        QTest::keyClick(box("Panel2"), Qt::Key_Space);
        QCOMPARE(check("tick"), "on");
        // The Tab walk and the tick presses leave both dates empty.
        QVERIFY(e->D01->isEmpty() && e->D02->isEmpty());
    }
};

// Builds main with a QApplication, which the widget tests need, and runs every private slot as a
// test.
QTEST_MAIN(TestFormDrugstore)
#include "tst_formdrugstore.moc"
