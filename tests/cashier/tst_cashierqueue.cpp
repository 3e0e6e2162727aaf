/*
 * Tests the cashier form's payment queue and bill page against a fresh test database per test.
 * Each test seeds patients, visits, order lines, appointments and queue entries through the seed
 * helpers, opens the form, then checks the queue list, the count label and the bill figures.
 * requeryQueue plays the poll. A second connection from tdb->newConnection renames tables or
 * columns so that the form's next read fails. listed and page read back the queue order and every
 * visible bill figure, so one comparison of whole pages shows whether figures of two patients were
 * mixed.
 */
#include "cashier/formcashier.h"
#include "cashierseed.h"
#include "db/query.h"
#include "platform/messages.h"
#include "support/modeltester.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QtTest>

#include <memory>

// The payment queue: show, count, refresh and the poll's re-read, which keeps
// the row by its exact number and keeps the bill on the queue's patient.
class TestCashierQueue : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Rebuilt in init and destroyed in cleanup, before the database it was built on.
    std::unique_ptr<TaFormCashier> desk;
    // Valid only between init and cleanup, while tdb exists.
    db::Connection &conn() { return tdb->conn(); }

    // Reads the NUMBER field of each queue record in the query's present order, e.g. {"30", "10",
    // "20"} before a refresh sorts it.
    QStringList listed()
    {
        QStringList r;
        for (int i = 0; i < desk->Query9->recordCount(); ++i)
            r << desk->Query9->fieldAt(i, "NUMBER").asString();
        return r;
    }
    // A patient with a whole bill: lines of every kind, fee, discount, age,
    // payer and a next appointment, all of them this patient's own.
    void billed(const QString &hn, qint64 th, const QString &first, int age, int credit, qint64 fee,
                qint64 discount, double drugPrice, int appointmentInDays)
    {
        // Each patient gets its own age and payer, so the payer line and age differ between
        // patients.
        seed::patient(conn(), hn, first, QStringLiteral("ทองมา"), age);
        // The visit id t ties the order lines to this visit; credit is the payer code, and fee and
        // discount are the visit's own.
        const qint64 t = seed::visit(conn(), hn, QStringLiteral("นพ.ปรีชา รักษา"), credit, fee, discount);
        // Kinds 1, 0 and 2 give one line of each kind the rules sum separately; the item names
        // carry the first name, so a grid row of one patient never equals the other's.
        seed::line(conn(), t, 1, 2, drugPrice, 3, first + QStringLiteral(" ยาเม็ด"), QStringLiteral("ครั้งละ 1 เม็ด"));
        seed::line(conn(), t, 0, 1, drugPrice * 3, 40, QStringLiteral("ตรวจเลือด ") + first);
        seed::line(conn(), t, 2, 1, drugPrice + 7, 0, QStringLiteral("ทำแผล ") + first);
        // The offset in days is given per patient, so the appointment text differs too.
        seed::appointment(conn(), hn, QDate::currentDate().addDays(appointmentInDays), "09:15:00", "09:45:00");
        // th is the queue number the refresh sorts by.
        seed::queue(conn(), hn, th);
    }
    // Everything the bill page shows.
    QStringList page() const
    {
        // A fixed order, so two pages compare figure by figure; an emptied page gives a list of
        // empty strings of the same length.
        QStringList r{desk->billNumber(), desk->LaCredit1->text(), desk->pnlMeetDate->text(),
                      desk->Label291->text(), desk->Panel90->text(), desk->Panel87->text(),
                      desk->Panel88->text(), desk->Panel54->text(), desk->LaTotal1->text(),
                      desk->LaTotal1Buy->text(), desk->Memo52->text(), desk->Memo53->text(),
                      desk->Memo54->text(), desk->LaTotal->text(), desk->EdDiscount->text(),
                      desk->LaNet->text(), desk->LaCash->text(), desk->LaChange->text(),
                      desk->Memo15->toPlainText()};
        // Every grid cell, row by row, is appended, so a different count of lines or any different
        // line makes the pages unequal.
        const QAbstractItemModel *lines = desk->DBGrid6->model();
        for (int row = 0; row < lines->rowCount(); ++row)
            for (int col = 0; col < lines->columnCount(); ++col)
                r << lines->index(row, col).data().toString();
        return r;
    }
    // Key clicks and the hasFocus checks need a shown, active window.
    void showDesk()
    {
        desk->resize(1366, 768);
        desk->show();
        desk->activateWindow();
        // A failure here only returns from this helper, and the calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
    }
    // A minimal patient on payer 1 with fee 100 and one line of price th × 10, so the net is 100 +
    // 10 × th: queue number 3 gives 130.00.
    void waiting(const QString &hn, qint64 th)
    {
        seed::patient(conn(), hn, QStringLiteral("สมชาย%1").arg(hn), QStringLiteral("ใจดี"));
        const qint64 t = seed::visit(conn(), hn, QStringLiteral("นพ.ปรีชา รักษา"), 1, 100);
        seed::line(conn(), t, 1, 1, th * 10.0, 1, QStringLiteral("ยา"));
        seed::queue(conn(), hn, th);
    }

private slots:
    // One application font for every test, set before any form is built.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        // A new database per test, so no seeded rows carry over.
        tdb = std::make_unique<TestDatabase>();
        desk = std::make_unique<TaFormCashier>(conn());
        // Runs the model checks from support/modeltester over the form's table models.
        testTableModels(desk.get());
        // The form's amountsRight link is made to answer true, so that check never blocks these
        // tests.
        desk->links.amountsRight = [] { return true; };
    }
    void cleanup()
    {
        // The form goes first, so it never outlives the database it reads.
        desk.reset();
        tdb.reset();
    }

    void showCountsInStoredOrderAndRefreshSortsByQueueNumber()
    {
        // Inserted in the order 30, 10, 20 with queue numbers 3, 1, 2, so stored order and queue
        // order differ.
        waiting("30", 3);
        waiting("10", 1);
        waiting("20", 2);
        // FormShow lists in stored order and shows the first row's bill: 30, net 100 + 3 × 10 =
        // 130.00.
        desk->FormShow();
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 3 รายชื่อ"));
        QCOMPARE(listed(), (QStringList{"30", "10", "20"}));
        QCOMPARE(desk->billNumber(), QStringLiteral("30"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("130.00"));

        // Moves to 20 and loads its bill, so the refresh must keep that row while it reorders to
        // 10, 20, 30.
        desk->Query9->locateExact("NUMBER", "20");
        desk->DBGrid5DblClick();
        desk->SpeedButton186Click();
        QCOMPARE(listed(), (QStringList{"10", "20", "30"}));
        QCOMPARE(desk->currentNumber(), QStringLiteral("20"));
        QCOMPARE(desk->billNumber(), QStringLiteral("20"));
    }

    void emptyQueue()
    {
        // Nothing seeded: the count is 0 and the bill fields are empty, with the net shown as
        // 0.00.
        desk->FormShow();
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 0 รายชื่อ"));
        QCOMPARE(desk->billNumber(), QString());
        QCOMPARE(desk->LaNet->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->LaCredit1->text(), QString());
    }

    // The poll re-reads the queue: the row stays on the exact number; when
    // that patient has gone the bill follows the new current row.
    void pollKeepsRowByExactNumber_data()
    {
        // Row 1: 12 is current and removed, so the row falls to 123 and that bill is loaded. Row
        // 2: an earlier row goes, 123 stays and the typed discount survives. Row 4: both go, so
        // the bill is emptied.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("gone");       // removed by another desk before the poll
        QTest::addColumn<QString>("added");      // queued by the doctor before the poll
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("billReloaded");
        QTest::newRow("12 gone, 123 waits: not a prefix match") << "12" << "12" << "" << "123" << true;
        QTest::newRow("stays on 123 when 12 goes") << "123" << "12" << "" << "123" << false;
        QTest::newRow("a newcomer does not move the row") << "123" << "" << "9" << "123" << false;
        QTest::newRow("last patient gone: empty bill") << "123" << "123,12" << "" << "" << true;
    }
    void pollKeepsRowByExactNumber()
    {
        QFETCH(QString, current);
        QFETCH(QString, gone);
        QFETCH(QString, added);
        QFETCH(QString, after);
        QFETCH(bool, billReloaded);
        waiting("12", 1);
        waiting("123", 2);
        desk->FormShow();
        // The refresh sorts the queue by number: 12 then 123.
        desk->SpeedButton186Click();
        // Exact match, so locating "12" does not land on "123".
        QVERIFY(desk->Query9->locateExact("NUMBER", current));
        desk->DBGrid5DblClick();
        // The typed discount marks the loaded bill: it survives only if the poll keeps the bill.
        desk->EdDiscount->setText("3");   // typed, and the box left

        // Deleting from patience2 removes the patient from the queue the form reads.
        for (const QString &hn : gone.split(',', Qt::SkipEmptyParts))
            conn().exec("delete from patience2 where NUMBER = :n", {{":n", hn}});
        if (!added.isEmpty())
            waiting(added, 9);
        desk->requeryQueue();

        QCOMPARE(desk->currentNumber(), after);
        QCOMPARE(desk->billNumber(), after);
        // The bill is read again only for another patient.
        QCOMPARE(desk->EdDiscount->text() == "3", !billReloaded);
        // The count label follows the re-read record count, 0 when every patient is gone.
        QCOMPARE(desk->LaCountb1->text(),
                 QStringLiteral("รายชื่อคนไข้ที่รอรับยา %1 รายชื่อ").arg(desk->Query9->recordCount()));
    }

    // A read that fails while the page changes patient leaves no figure of
    // one patient beside another: the page is emptied, or keeps the patient
    // it showed whole. Once the table is sound again, choosing the patient
    // shows that patient whole.
    void failedReadMixesNoPatients_data()
    {
        // Each row renames one column of a table the bill read uses, so loading the next patient's
        // bill fails at that table.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");    // renamed by another desk
        QTest::addColumn<bool>("byPoll");       // else the arrow key in the queue
        QTest::newRow("next appointment") << "appointment" << "APPOINTMENTDATE" << false;
        QTest::newRow("visit") << "treat" << "TOTAL2" << false;
        QTest::newRow("age") << "patience" << "SOCSEC" << false;
        QTest::newRow("order lines") << "sell" << "TREATID" << false;
        QTest::newRow("poll moves on to the next patient: order lines") << "sell" << "TREATID" << true;
        QTest::newRow("poll moves on to the next patient: visit") << "treat" << "DISCOUNT" << true;
    }
    void failedReadMixesNoPatients()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, byPoll);
        // The two patients differ in every figure: age 40/63, payer 1/4, fee 100/250, discount
        // 5/0, line prices and appointment day. Any mix of the two therefore equals neither page.
        billed("12", 1, QStringLiteral("สมชาย"), 40, 1, 100, 5, 10.5, 1);
        billed("123", 2, QStringLiteral("มาลัยวรรณ"), 63, 4, 250, 0, 77.25, 3);
        // Collects the message texts the form shows, so a failed read can be counted.
        MessageSpy spy;
        showDesk();
        QCOMPARE(desk->billNumber(), QStringLiteral("12"));
        // The arrow key alone loads the bill of the row it moves to; both pages are captured while
        // the schema is intact.
        QTest::keyClick(desk->DBGrid5, Qt::Key_Down);
        QCOMPARE(desk->billNumber(), QStringLiteral("123"));
        const QStringList second = page();
        QTest::keyClick(desk->DBGrid5, Qt::Key_Up);
        QCOMPARE(desk->billNumber(), QStringLiteral("12"));
        const QStringList first = page();
        QVERIFY(spy.texts().isEmpty());

        // The rename is done on a second connection, as another desk would do it.
        auto other = tdb->newConnection();
        const auto rename = [&](const QString &from, const QString &to) {
            other->exec(QStringLiteral("alter table %1 rename column %2 to %3").arg(table, from, to));
        };
        rename(column, column + "_X");
        if (byPoll) {
            // With 12 gone the poll moves to 123 and reads its bill, which fails; the error leaves
            // requeryQueue.
            conn().exec("delete from patience2 where NUMBER = '12'");   // paid at another desk
            QVERIFY_THROWS_EXCEPTION(db::DbError, desk->requeryQueue());
        } else {
            // The arrow key's failed read is reported as one message instead of an exception.
            QTest::keyClick(desk->DBGrid5, Qt::Key_Down);
            QCOMPARE(spy.texts().size(), 1);
        }
        const QStringList now = page();
        // Empty means every field of the page, grid cells included, is empty.
        const bool emptied = std::all_of(now.begin(), now.end(), [](const QString &s) { return s.isEmpty(); });
        QVERIFY2(emptied || now == first, qPrintable(now.join(" | ")));
        // The queue row moved to 123 even though its bill could not be read.
        QCOMPARE(desk->currentNumber(), QStringLiteral("123"));
        // Nothing to take cash against.
        desk->LaCashClick();
        QCOMPARE(desk->EdCash->isVisible(), !emptied);
        // Polls neither mix the page nor ask again.
        spy.clear();
        // The current row is already 123, so the poll must not retry the failing read.
        try {
            desk->requeryQueue();
        } catch (const db::DbError &) {
            QFAIL("the poll read the failing bill again");
        }
        QCOMPARE(page(), now);
        QVERIFY(spy.texts().isEmpty());

        // Schema restored; Return on the queue row reloads that row's bill, which must now equal
        // the page captured before the failure.
        rename(column + "_X", column);
        QTest::keyClick(desk->DBGrid5, Qt::Key_Return);
        QCOMPARE(page(), second);
        QVERIFY(spy.texts().isEmpty());
    }

    // A poll never changes what the cashier is typing, also when the patient
    // whose bill it is has gone from the queue meanwhile; the bill follows the
    // queue at the first poll after the typing is done.
    void pollLeavesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("queueFails");   // else the patient paid at another desk
        QTest::newRow("cash, patient gone") << "cash" << false;
        QTest::newRow("fee, patient gone") << "fee" << false;
        QTest::newRow("discount, patient gone") << "discount" << false;
        QTest::newRow("large display, patient gone") << "display" << false;
        QTest::newRow("cash, the queue read fails") << "cash" << true;
    }
    void pollLeavesWhatIsTyped()
    {
        QFETCH(QString, box);
        QFETCH(bool, queueFails);
        // 12 is current after showDesk, and each row types into one box of that bill.
        waiting("12", 1);
        waiting("123", 2);
        MessageSpy spy;
        showDesk();
        QCOMPARE(desk->billNumber(), QStringLiteral("12"));

        QWidget *typing = nullptr;
        QString typed;
        if (box == "cash" || box == "display") {
            // The cash box opens on LaCashClick; 500 is typed into it.
            desk->LaCashClick();
            typeText(desk->EdCash, "500");
            typing = desk->EdCash;
            typed = "500";
            if (box == "display") {
                // Return takes the cash to the large display; focus moves to SpeedButton24, not a
                // line edit, so no typed text is kept.
                QTest::keyClick(desk->EdCash, Qt::Key_Return);
                QVERIFY(desk->PaBig->isVisible());
                typing = desk->SpeedButton24;
                typed = QString();
            }
        } else if (box == "fee") {
            // Clicking the fee panel opens EdTotal2 for the fee.
            desk->Panel54->click();
            typeText(desk->EdTotal2, "25");
            typing = desk->EdTotal2;
            typed = "25";
        } else {
            desk->EdDiscount->setFocus();
            // Select all, so the 7 replaces the discount shown.
            desk->EdDiscount->selectAll();
            typeText(desk->EdDiscount, "7");
            typing = desk->EdDiscount;
            typed = "7";
        }
        // The focused box is the precondition the poll must respect.
        QVERIFY(typing->hasFocus());
        const QString net = desk->LaNet->text();

        if (queueFails) {
            // Renaming patience2 makes the queue read itself fail.
            tdb->newConnection()->exec("alter table patience2 rename to patience2_x");
            QVERIFY_THROWS_EXCEPTION(db::DbError, desk->requeryQueue());
        } else {
            conn().exec("delete from patience2 where NUMBER = '12'");
            desk->requeryQueue();
        }
        // In both cases the bill stays on 12 while a box is in use.
        QCOMPARE(desk->billNumber(), QStringLiteral("12"));
        QVERIFY(typing->isVisible());
        QVERIFY(typing->hasFocus());
        // This box pointer shadows the row's box string only inside this if; for the display
        // button the cast gives null and the check is skipped.
        if (auto *box = qobject_cast<QLineEdit *>(typing))
            QCOMPARE(box->text(), typed);
        QCOMPARE(desk->LaNet->text(), net);
        if (box == "display")
            QCOMPARE(desk->PaCash->text(), QStringLiteral("500.00"));
        // What is typed goes on into the box.
        if (box != "display") {
            // Only line edits reach here, since the display row is excluded, so the cast holds.
            typeText(typing, "1");
            QCOMPARE(static_cast<QLineEdit *>(typing)->text(), typed + "1");
        }
        // With patience2 still renamed, the queue cannot be read again, so the rest is skipped.
        if (queueFails)
            return;

        // Done typing: the next poll brings the bill of the queue's patient.
        if (box == "cash" || box == "display")
            QTest::keyClick(typing, Qt::Key_Escape);
        else if (box == "fee")
            QTest::keyClick(typing, Qt::Key_Return);
        else
            desk->DBGrid5->setFocus();
        // Typing done and 12 gone, the poll moves to 123 and loads its bill.
        desk->requeryQueue();
        QCOMPARE(desk->currentNumber(), QStringLiteral("123"));
        QCOMPARE(desk->billNumber(), QStringLiteral("123"));
        // Moving to another patient closes the cash box and the large display.
        QVERIFY(!desk->EdCash->isVisible());
        QVERIFY(!desk->PaBig->isVisible());
    }

    void pollDoesNothingBeforeTheQueueIsOpen()
    {
        waiting("12", 1);
        // Called before FormShow: the query stays closed and no bill is read.
        desk->requeryQueue();
        QVERIFY(!desk->Query9->isOpen());
        QCOMPARE(desk->billNumber(), QString());
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TestCashierQueue)
#include "tst_cashierqueue.moc"
