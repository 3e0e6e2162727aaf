/*
 * Drives the cashier's window, TaFormCashier, by key clicks and short scripted commands against a
 * test database, and checks both what it shows and the rows a payment writes. Every test starts
 * from init(): a fresh database, a session row for one doctor, two queued patients and a desk
 * already shown on conn(). Patient 1001 is payer 1 with a total of 575.00, and 1002 is payer 3
 * with a net of 30.00. The run() and check() helpers turn command words and name=value checks into
 * key presses and readings, so data rows can script a whole payment. Tests that race the desk open
 * extra connections to the same database for a second desk, a doctor's desk or threads, and
 * compare the shared rows afterwards.
 */
#include "cashier/cashierstore.h"
#include "cashier/formcashier.h"
#include "cashierseed.h"
#include "common/numbers.h"
#include "db/query.h"
#include "examination/formdoctor.h"
#include "examination/handover.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "ptypair.h"
#include "support/gridcheck.h"
#include "support/modeltester.h"
#include "support/testdb.h"
#include "support/thaitext.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest/QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The doctor on every seeded visit and session, so the desk's doctor label and the session that
// takes the takings both match it.
const QString kDoctor = QStringLiteral("นพ.ปรีชา รักษา");
// Told when paid is pressed before any cash is taken.
const QString kNotPaid = QStringLiteral("คนไข้ยังไม่ได้ชำระเงิน");
// Told when paid meets an empty queue.
const QString kEmpty = QStringLiteral("ไม่มีคนไข้ที่รอรับยา");
// Second doctor, used by the doctor's desk in sendBackAgainstThePayment, which gets its own
// session row there.
const QString kOtherDoctor = QStringLiteral("พญ.สุดา ใจเย็น");

} // namespace

// The cashier's desk driven as the cashier drives it: choosing patients, the
// bill, discount, fee, Page Down, cash, Enter and the paid step; the booking
// row by row; two desks on two connections sharing the rows.
class TestCashierDesk : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // The desk under test, on conn(). Tests that change the seeded rows rebuild it, because the
    // rows are only read when it is shown.
    std::unique_ptr<TaFormCashier> desk;
    // Collects every message shown during a test, from any desk, so the expected messages compare
    // as one list in order.
    std::unique_ptr<MessageSpy> spy;
    // Ids returned by the seed calls in init(): visitA is 1001's visit, visitB is 1002's, and
    // sessionId is the doctor's session row.
    qint64 visitA = 0, visitB = 0, sessionId = 0;
    std::unique_ptr<QTemporaryDir> settingsDir;   // each test starts with no widths kept

    db::Connection &conn() { return tdb->conn(); }

    // Builds and shows a desk on the given connection. amountsRight is stubbed to true so fee and
    // discount edits are allowed; withoutTheRightAmountsStay sets it to false to test the
    // opposite. The 1366 x 768 size is the screen that billShowsWholeAt1366 checks against.
    std::unique_ptr<TaFormCashier> openDesk(db::Connection &c)
    {
        auto d = std::make_unique<TaFormCashier>(c);
        testTableModels(d.get());
        d->links.amountsRight = [] { return true; };
        d->resize(1366, 768);
        d->show();   // the show reads the queue and the first bill
        return d;
    }
    // First column of the first row as an integer, used for counts and single ids.
    qint64 count(const QString &sql, const db::Params &p = {})
    {
        return conn().scalar(sql, p).toLongLong();
    }
    QVariant value(const QString &sql, const db::Params &p = {})
    {
        return conn().scalar(sql, p);
    }

    // One command of the cashier.
    void run(TaFormCashier *d, const QString &command)
    {
        // Splits the command into its word and the rest. 'cash 574.99' gives verb 'cash' and arg
        // '574.99'. 'fee ' gives an empty arg, which the fee branch turns into a Backspace.
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        if (verb == "down") {
            // The arrow key moves the queue only when the queue grid has the focus, so the focus
            // is given first.
            d->DBGrid5->setFocus();
            QTest::keyClick(d->DBGrid5, Qt::Key_Down);
        } else if (verb == "enterQueue") {
            QTest::keyClick(d->DBGrid5, Qt::Key_Return);
        } else if (verb == "discount") {
            d->EdDiscount->setFocus();
            // Selecting all makes the typed digits replace the shown 0.00 instead of being
            // appended to it.
            d->EdDiscount->selectAll();
            typeText(d->EdDiscount, arg);
        } else if (verb == "percent") {
            // Index 1 is the percent unit. setCurrentIndex emits no activated signal, so the
            // signal is emitted by hand, as a user's choice would emit it.
            d->CoDiscount->setCurrentIndex(1);
            emit d->CoDiscount->activated(1);
        } else if (verb == "pgdn") {
            // The key goes to QApplication::focusWidget(), which needs the window to be active.
            // The check after it also accepts an empty bill, where no cash entry can open.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QVERIFY(d->EdCash->isVisible() || d->billNumber().isEmpty());
        } else if (verb == "cash") {
            typeText(d->EdCash, arg);
        } else if (verb == "enter") {
            // Enter goes to the cash box while that box is shown, and otherwise to the paid
            // button, where the focus sits once the large display is up.
            QWidget *w = d->EdCash->isVisible() ? static_cast<QWidget *>(d->EdCash)
                                                : static_cast<QWidget *>(d->SpeedButton24);
            QTest::keyClick(w, Qt::Key_Return);
        } else if (verb == "paid") {
            // Clicks the paid button directly instead of taking the keyboard path.
            d->SpeedButton24->click();
        } else if (verb == "fee") {
            // Clicking the fee panel opens the EdTotal2 editor over it. The QVERIFYs here return
            // only from run(), so commands() checks currentTestFailed after each step.
            d->Panel54->click();
            QVERIFY(d->EdTotal2->isVisible());
            if (arg.isEmpty())
                QTest::keyClick(d->EdTotal2, Qt::Key_Backspace);
            else
                typeText(d->EdTotal2, arg);
        } else if (verb == "feeDone") {
            // Enter in the fee box ends the edit and shows the fee in the panel in the common
            // amount format, as the row 'the fee shows as every amount does' checks.
            QTest::keyClick(d->EdTotal2, Qt::Key_Return);
        } else {
            // A misspelt command fails the test instead of being skipped silently.
            QFAIL(qPrintable("unknown command " + command));
        }
    }

    // Maps a check name to the text the cashier would read, or to a database value for booked,
    // TOTAL2 and receipt. Visibility checks read as 'shown' or 'hidden'. An unknown name returns
    // '?name', so its compare fails and shows the name.
    QString check(TaFormCashier *d, const QString &name)
    {
        if (name == "LaNet") return d->LaNet->text();
        if (name == "LaTotal") return d->LaTotal->text();
        if (name == "LaCash") return d->LaCash->text();
        if (name == "LaChange") return d->LaChange->text();
        if (name == "EdDiscount") return d->EdDiscount->text();
        if (name == "EdTotal2") return d->EdTotal2->text();
        if (name == "bill") return d->billNumber();
        if (name == "count") return d->LaCountb1->text();
        if (name == "EdCash") return d->EdCash->isVisible() ? "shown" : "hidden";
        if (name == "PaBig") return d->PaBig->isVisible() ? "shown" : "hidden";
        if (name == "PaNet") return d->PaNet->text();
        if (name == "Panel54") return d->Panel54->text();
        // One sell_person row is written for each payment booked.
        if (name == "booked") return QString::number(count("select count(*) from sell_person"));
        if (name == "TOTAL2")
            return QString::number(value("select TOTAL2 from treat where TREATID = :t", {{":t", visitA}}).toLongLong());
        // The last receipt number used, kept in maxid; 0 means nothing has been booked since
        // init().
        if (name == "receipt") return QString::number(count("select RECEIPTID from maxid"));
        return "?" + name;
    }

private slots:
    // Fixes the application font so every text-width check measures the same glyphs.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Garuda"), 10)); }
    void init()
    {
        // A new settings folder for each test, set before the desk opens, so column widths fitted
        // in one test do not carry into the next.
        settingsDir = std::make_unique<QTemporaryDir>();
        keepListWidthsIn(settingsDir->path());
        tdb = std::make_unique<TestDatabase>();
        spy = std::make_unique<MessageSpy>(true);
        // Payments add their takings to this session row, so it is created before anything is
        // booked.
        sessionId = seed::session(conn(), kDoctor);
        seed::patient(conn(), "1001", QStringLiteral("สมชาย"), QStringLiteral("ใจดี"), 45);
        // 1001's visit is payer 1 with a fee of 100. Its lines sum per kind to drugs 2 x 12.25 =
        // 24.50, lab 150.50 and other 300, so the lines come to 475.00 and the total to 575.00.
        visitA = seed::visit(conn(), "1001", kDoctor, 1, 100);
        seed::line(conn(), visitA, 1, 2, 12.25, 5, QStringLiteral("พาราเซตามอล"), QStringLiteral("ครั้งละ 1 เม็ด"));
        seed::line(conn(), visitA, 0, 1, 150.50, 100, QStringLiteral("ตรวจเลือด"));
        seed::line(conn(), visitA, 2, 1, 300, 0, QStringLiteral("ทำแผล"));
        seed::appointment(conn(), "1001", QDate::currentDate().addDays(1), "09:00:00", "10:00:00");
        seed::patient(conn(), "1002", QStringLiteral("สมหญิง"), QStringLiteral("รักดี"), 0, QStringLiteral("นาง"));
        // 1002's visit is payer 3 with a fee of 200 and one drug at 50. The desk shows a total of
        // 250.00 and a net of 30.00 for this payer.
        visitB = seed::visit(conn(), "1002", kDoctor, 3, 200);
        seed::line(conn(), visitB, 1, 1, 50, 20, QStringLiteral("ยาแก้ไอ"));
        // TH orders the queue, so 1001 comes first and the desk opens on its bill.
        seed::queue(conn(), "1001", 1, kDoctor);
        seed::queue(conn(), "1002", 2, kDoctor);
        // Opened last, because showing the desk reads the queue and the first bill, and all rows
        // must already be there.
        desk = openDesk(conn());
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
    }
    void cleanup()
    {
        // The desk goes first, then the spy and the database, because the desk holds a reference
        // to the database's connection.
        desk.reset();
        spy.reset();
        tdb.reset();
        // Undoes the serial redirection that customerDisplaysShowTheNet sets, so later tests write
        // to no pseudo-terminal.
        redirectSerialDevice("COM1", QString());
        redirectSerialDevice("COM2", QString());
    }

    // Checks 1001's opening bill field by field. Panel90, Panel87 and Panel88 are the drug, lab
    // and other sums and Panel54 is the fee. LaTotal1Buy is the cost, 2 x 5 + 100 + 0 = 110.00,
    // and LaTotal is 475.00 + 100 = 575.00.
    void billOfTheFirstPatient()
    {
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 2 รายชื่อ"));
        QCOMPARE(desk->billNumber(), QStringLiteral("1001"));
        QCOMPARE(desk->LaCredit1->text(), QStringLiteral("นายสมชาย   ใจดี   : อายุ 45 ปี :   คนไข้ชำระเงินสด"));
        QCOMPARE(desk->Panel90->text(), QStringLiteral("24.50"));
        QCOMPARE(desk->Panel87->text(), QStringLiteral("150.50"));
        QCOMPARE(desk->Panel88->text(), QStringLiteral("300.00"));
        QCOMPARE(desk->Panel54->text(), QStringLiteral("100.00"));
        QCOMPARE(desk->LaTotal1->text(), QStringLiteral("475.00"));
        QCOMPARE(desk->LaTotal1Buy->text(), QStringLiteral("110.00"));
        QCOMPARE(desk->LaTotal->text(), QStringLiteral("575.00"));
        QCOMPARE(desk->EdDiscount->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->CoDiscount->currentIndex(), 0);
        QCOMPARE(desk->LaNet->text(), QStringLiteral("575.00"));
        QCOMPARE(desk->Label291->text(), kDoctor);
        QCOMPARE(desk->Query15->recordCount(), 3);
        // The appointment seeded for tomorrow shows with its times and with the year plus 543.
        QVERIFY(desk->pnlMeetDate->text().contains(QStringLiteral("  เวลา  09:00:00 ถึง 10:00:00")));
        QVERIFY(desk->pnlMeetDate->text().contains(QStringLiteral(" พ.ศ.%1").arg(QDate::currentDate().addDays(1).year() + 543)));
        QVERIFY(spy->texts().isEmpty());
    }

    // The newest visit of a patient is the one billed. Payer 4, fee 60, discount 2 and three drugs
    // at 33.33 give drugs 99.99, empty lab and other at 0.00, a total of 159.99 and a net of
    // 157.99. The discount stored on the visit fills EdDiscount.
    void billOfTheLatestVisitWithSatangAndEmptyKinds()
    {
        seed::visit(conn(), "1001", kDoctor, 1, 40, 5);   // an older visit stays below
        const qint64 latest = seed::visit(conn(), "1001", kDoctor, 4, 60, 2);
        seed::line(conn(), latest, 1, 3, 33.33, 20, QStringLiteral("ยา"), QStringLiteral("หลังอาหาร"));
        // A double-click on the queue reloads the current patient's bill, which picks up the
        // visits added since the desk opened.
        desk->DBGrid5DblClick();
        QCOMPARE(desk->Query15->recordCount(), 1);
        QCOMPARE(desk->Panel90->text(), QStringLiteral("99.99"));
        QCOMPARE(desk->Panel87->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->Panel88->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->EdDiscount->text(), QStringLiteral("2.00"));
        QCOMPARE(desk->LaTotal->text(), QStringLiteral("159.99"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("157.99"));
        QVERIFY(desk->LaCredit1->text().endsWith(QStringLiteral("คนไข้บัตรเครดิต")));
        // Memo15 holds the drug's instructions: one line, then three empty ones.
        QCOMPARE(desk->Memo15->toPlainText(), QStringLiteral("หลังอาหาร\n\n\n"));

        // A visit without lines: the fee alone.
        const qint64 bare = seed::visit(conn(), "1001", kDoctor, 1, 80);
        Q_UNUSED(bare);
        desk->DBGrid5DblClick();
        QCOMPARE(desk->LaTotal1->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("80.00"));
    }

    // days and begins pair up by index. A shownDay of -99 means no appointment should show;
    // otherwise it gives the day and start expected.
    void appointmentShown_data()
    {
        QTest::addColumn<QList<int>>("days");        // appointments, days from today
        QTest::addColumn<QStringList>("begins");
        QTest::addColumn<int>("shownDay");          // -99: none
        QTest::addColumn<QString>("shownBegin");
        QTest::newRow("today counts") << QList<int>{0} << QStringList{"13:00:00"} << 0 << "13:00:00";
        QTest::newRow("yesterday does not") << QList<int>{-1} << QStringList{"08:00:00"} << -99 << "";
        // Day -2 is past and ignored even though it sorts first; of days 9 and 3, the sooner one
        // wins.
        QTest::newRow("earliest day") << QList<int>{9, 3, -2} << QStringList{"08:00:00", "15:00:00", "07:00:00"} << 3 << "15:00:00";
        QTest::newRow("two on one day: earliest start, its own row")
            << QList<int>{2, 2} << QStringList{"14:00:00", "08:30:00"} << 2 << "08:30:00";
    }
    // Row i ends at (10 + i):59, so the expected text rebuilds the end from the index of the
    // expected start. In the two-on-one-day row, 08:30 is i = 1, which gives 11:59 and proves that
    // the start and the end come from the same row.
    void appointmentShown()
    {
        QFETCH(QList<int>, days);
        QFETCH(QStringList, begins);
        QFETCH(int, shownDay);
        QFETCH(QString, shownBegin);
        // Clears init()'s appointment so that only the listed rows are seen.
        conn().exec("delete from appointment");
        for (int i = 0; i < days.size(); ++i)
            seed::appointment(conn(), "1001", QDate::currentDate().addDays(days[i]), begins[i],
                              QStringLiteral("%1:59:00").arg(10 + i));
        desk->DBGrid5DblClick();
        if (shownDay == -99) {
            QCOMPARE(desk->pnlMeetDate->text(), QStringLiteral("ไม่มีการนัดผู้ป่วย"));
            return;
        }
        const int i = begins.indexOf(shownBegin);
        QCOMPARE(desk->pnlMeetDate->text(),
                 cashier::appointmentText(cashier::Appointment{QDate::currentDate().addDays(shownDay), shownBegin,
                                                               QStringLiteral("%1:59:00").arg(10 + i)}));
    }

    // Each row scripts run() commands, lists the messages expected in order, and gives name=value
    // checks that check() reads afterwards. The amounts rest on init()'s bills: 1001 has a total
    // of 575.00, made of 475.00 in lines and a 100.00 fee, and 1002 has a net of 30.00.
    void commands_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("checks");   // name=value after the commands
        QTest::newRow("paid before cash opens the cash")
            << QStringList{"paid"} << QStringList{kNotPaid} << QStringList{"EdCash=shown", "booked=0"};
        QTest::newRow("cash below the net is refused silently")
            << QStringList{"pgdn", "cash 574.99", "enter"} << QStringList{}
            << QStringList{"LaCash=", "LaChange=", "EdCash=shown", "PaBig=hidden", "booked=0"};
        QTest::newRow("cash equal to the net")
            << QStringList{"pgdn", "cash 575", "enter"} << QStringList{}
            << QStringList{"LaCash=575.00", "LaChange=0.00", "PaBig=shown", "PaNet=575.00", "EdCash=hidden", "receipt=0"};
        QTest::newRow("Enter, Enter books and shows the next bill")
            << QStringList{"pgdn", "cash 1000", "enter", "enter"} << QStringList{}
            << QStringList{"booked=1", "bill=1002", "LaNet=30.00", "LaChange=", "PaBig=hidden", "receipt=1",
                           "count=รายชื่อคนไข้ที่รอรับยา 1 รายชื่อ"};
        // 10 % of 575.00 is 57.50, so the net is 517.50 and 600 in cash leaves 82.50 in change.
        QTest::newRow("10 % discount")
            << QStringList{"percent", "discount 10", "pgdn", "cash 600", "enter"} << QStringList{}
            << QStringList{"LaNet=517.50", "LaChange=82.50"};
        // Keys are typed one by one. '1' is taken and 'x' is refused, so the discount falls back
        // to 1 and the net is 575 - 1 = 574.00.
        QTest::newRow("a letter in the discount")
            << QStringList{"discount 1x"} << QStringList{kNotANumberMessage}
            << QStringList{"EdDiscount=1", "LaNet=574.00"};
        // '6' and '60' are taken, then '600' exceeds the 575.00 total and is refused. That leaves
        // 60, for a net of 515.00.
        QTest::newRow("discount above the total is refused")
            << QStringList{"discount 600"} << QStringList{cashier::kDiscountAboveTotalMessage}
            << QStringList{"EdDiscount=60", "LaNet=515.00"};
        // 100.00 % is the last accepted prefix. One more digit makes 100.001 %, which is refused,
        // so the whole 575.00 is discounted and the net is 0.00.
        QTest::newRow("a percentage just over 100 is refused")
            << QStringList{"percent", "discount 100.001"} << QStringList{cashier::kDiscountAboveTotalMessage}
            << QStringList{"EdDiscount=100.00", "LaNet=0.00"};
        // down moves to 1002 first. Its net stays 30.00 whatever the discount, and the eighth
        // digit is refused as too large, leaving 1000000.
        QTest::newRow("a percentage past 9,999,999.99 is refused, payer 3 too")
            << QStringList{"down", "percent", "discount 10000000"} << QStringList{cashier::kAmountTooLargeMessage}
            << QStringList{"EdDiscount=1000000", "LaNet=30.00"};
        // The fee is stored on the visit as it is typed. 1000000 is kept, and 475.00 + 1,000,000
        // gives the net shown.
        QTest::newRow("a fee past 9,999,999.99 is refused")
            << QStringList{"fee 10000000"} << QStringList{cashier::kAmountTooLargeMessage}
            << QStringList{"EdTotal2=1000000", "TOTAL2=1000000", "LaNet=1,000,475.00"};
        QTest::newRow("cash past 9,999,999.99 is refused")
            << QStringList{"pgdn", "cash 10000000", "enter"} << QStringList{cashier::kAmountTooLargeMessage}
            << QStringList{"LaCash=", "LaChange=", "EdCash=shown", "booked=0"};
        // '12' is stored and 'a' is refused, so the net is 475 + 12 = 487.00.
        QTest::newRow("fee 12a: one message, 12 stored")
            << QStringList{"fee 12a"} << QStringList{kNotANumberMessage}
            << QStringList{"EdTotal2=12", "TOTAL2=12", "LaNet=487.00"};
        QTest::newRow("the fee shows as every amount does")
            << QStringList{"fee 1200", "feeDone"} << QStringList{}
            << QStringList{"EdTotal2=1200", "Panel54=1,200.00", "LaNet=1,675.00"};
        // 'fee ' has an empty argument, so run() presses Backspace in the fee box. The emptied box
        // stores 0, and the net is the lines alone.
        QTest::newRow("fee emptied stores 0")
            << QStringList{"fee "} << QStringList{} << QStringList{"EdTotal2=", "TOTAL2=0", "LaNet=475.00"};
        // The cash taken against 575.00 becomes stale once the discount makes the net 570.00, so
        // the change is cleared.
        QTest::newRow("a new net voids the cash taken")
            << QStringList{"pgdn", "cash 600", "enter", "discount 5"} << QStringList{}
            << QStringList{"LaChange=", "LaNet=570.00"};
        QTest::newRow("arrow down bills the next patient")
            << QStringList{"down"} << QStringList{} << QStringList{"bill=1002", "LaNet=30.00", "LaTotal=250.00"};
        // Enter in the queue reloads the bill from the database, which drops the typed discount.
        QTest::newRow("Enter in the queue reloads the same bill")
            << QStringList{"discount 5", "enterQueue"} << QStringList{} << QStringList{"bill=1001", "LaNet=575.00"};
        // 1001 is paid with 600, then 1002 with 30. That makes two bookings and two receipts, and
        // leaves the queue empty with a net of 0.00.
        QTest::newRow("payer 3 pays 30 and empties the queue")
            << QStringList{"pgdn", "cash 600", "enter", "paid", "pgdn", "cash 30", "enter", "paid"} << QStringList{}
            << QStringList{"booked=2", "bill=", "LaNet=0.00", "receipt=2", "count=รายชื่อคนไข้ที่รอรับยา 0 รายชื่อ"};
        // One more paid with the queue empty is told kEmpty and books nothing more.
        QTest::newRow("empty queue")
            << QStringList{"pgdn", "cash 600", "enter", "paid", "pgdn", "cash 30", "enter", "paid", "paid"}
            << QStringList{kEmpty} << QStringList{"booked=2"};
    }
    void commands()
    {
        QFETCH(QStringList, commands);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, checks);
        for (const QString &c : commands) {
            run(desk.get(), c);
            // A failure inside run() returns only from run(), so it is checked here to stop the
            // script.
            if (QTest::currentTestFailed())
                return;
        }
        // A refusal is told once typing pauses.
        QTRY_COMPARE(spy->texts(), messages);
        for (const QString &c : checks) {
            const QString name = c.section('=', 0, 0);
            // Comparing the whole 'name=value' string puts the full check into any failure
            // message.
            QCOMPARE(name + "=" + check(desk.get(), name), c);
        }
    }

    // Amounts typed at the keyboard with typos: the keys after a refused one
    // are kept and the box gets one message once typing pauses; a value
    // refused puts back the last accepted one; the fee box left shows the
    // fee stored.
    void amountsTypedWithTypos()
    {
        // Typing goes on past the second '.', and the message waits for the pause. The box then
        // falls back to the last accepted '1.2', giving a net of 575.00 - 1.20 = 573.80.
        run(desk.get(), "discount 1.2.3");
        QCOMPARE(desk->EdDiscount->text(), "1.2.3");   // no key lost
        QVERIFY(spy->texts().isEmpty());
        QTRY_COMPARE(spy->texts(), QStringList{kNotANumberMessage});
        QCOMPARE(desk->EdDiscount->text(), "1.2");
        QCOMPARE(desk->LaNet->text(), "573.80");

        spy->clear();
        // Leaving the fee box stores the fee as a whole number: 120.50 becomes 121, and the net is
        // 475 + 121 - 1.20 = 594.80.
        run(desk.get(), "fee 120.50");
        desk->EdDiscount->setFocus();   // the fee box left
        QVERIFY(!desk->EdTotal2->isVisible());
        QCOMPARE(desk->Panel54->text(), "121.00");
        QCOMPARE(check(desk.get(), "TOTAL2"), "121");
        QCOMPARE(desk->LaNet->text(), "594.80");

        run(desk.get(), "pgdn");
        // The refused 'e' is gone while the digits after it stay, so the box reads 1000. The
        // message again waits for the pause, and Enter adds no second one. Change is 1000 - 594.80
        // = 405.20.
        run(desk.get(), "cash 1e000");
        QCOMPARE(desk->EdCash->text(), "1000");
        QVERIFY(spy->texts().isEmpty());
        QTRY_COMPARE(spy->texts(), QStringList{kNotANumberMessage});
        run(desk.get(), "enter");
        QCOMPARE(desk->LaCash->text(), "1,000.00");
        QCOMPARE(desk->LaChange->text(), "405.20");
        QCOMPARE(spy->texts().size(), 1);
    }

    // The window opens with the focus in the queue, and Page Down there opens
    // the cash entry of the bill on screen: the queue stays where it is. The
    // queue moves by the arrows, Home and End, the bill following. With the
    // large display up, Enter books on the paid button the focus is on.
    void pageDownInTheQueueAndTheLargeDisplay()
    {
        desk->activateWindow();
        // The focus starts in the queue without being set.
        QVERIFY(desk->DBGrid5->hasFocus());
        QTest::keyClick(desk->DBGrid5, Qt::Key_PageDown);
        QVERIFY(desk->EdCash->isVisible());
        QVERIFY(desk->EdCash->hasFocus());
        QCOMPARE(desk->currentNumber(), QStringLiteral("1001"));
        QCOMPARE(desk->billNumber(), QStringLiteral("1001"));
        // Pressed again in the entry it keeps what is typed.
        typeText(desk->EdCash, "57");
        // A second Page Down inside the entry keeps the typed 57 and the focus, so the 5 typed
        // next makes 575.
        QTest::keyClick(desk->EdCash, Qt::Key_PageDown);
        QVERIFY(desk->EdCash->hasFocus());
        typeText(desk->EdCash, "5");
        QCOMPARE(desk->EdCash->text(), QStringLiteral("575"));
        // Escape closes the cash entry before the queue keys are tried.
        QTest::keyClick(desk->EdCash, Qt::Key_Escape);

        // Each key and the patient it should reach from the step before. The bill must follow the
        // queue row at every step.
        const QList<std::pair<Qt::Key, QString>> moves = {
            {Qt::Key_End, "1002"}, {Qt::Key_Home, "1001"}, {Qt::Key_Down, "1002"}, {Qt::Key_Up, "1001"},
            {Qt::Key_End, "1002"}};
        desk->DBGrid5->setFocus();
        for (const auto &[key, hn] : moves) {
            QTest::keyClick(desk->DBGrid5, key);
            QCOMPARE(desk->currentNumber(), hn);
            QCOMPARE(desk->billNumber(), hn);
        }

        run(desk.get(), "pgdn");
        run(desk.get(), "cash 100");
        run(desk.get(), "enter");
        QVERIFY(desk->PaBig->isVisible());
        // The focus is on the control that books, shown where the cashier
        // looks and told as what it does.
        QWidget *at = QApplication::focusWidget();
        // The paid button must hold the focus, lie inside the window, stay clear of the large
        // display PaBig, and be no smaller than its size hint, so that none of it is hidden or
        // cut.
        QCOMPARE(at, static_cast<QWidget *>(desk->SpeedButton24));
        QVERIFY(at->isVisible());
        const QRect shown(at->mapTo(desk.get(), QPoint(0, 0)), at->size());
        QVERIFY(desk->rect().contains(shown));
        QVERIFY(!QRect(desk->PaBig->mapTo(desk.get(), QPoint(0, 0)), desk->PaBig->size()).intersects(shown));
        QVERIFY(shown.width() >= at->sizeHint().width() && shown.height() >= at->sizeHint().height());
        // Its accessible role and name are what a screen reader reports for it.
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(at);
        QCOMPARE(told->role(), QAccessible::Button);
        QCOMPARE(told->text(QAccessible::Name), QStringLiteral("ชำระเงินแล้ว"));
        run(desk.get(), "enter");   // Enter on the display still books
        QCOMPARE(check(desk.get(), "booked"), QStringLiteral("1"));
    }

    // Enter in the discount takes it as leaving the box does (a refused one
    // told at once, the last good one back) and goes on through the
    // payment: the unit, the cash, whose Enter opens the entry.
    void enterGoesOnThroughThePayment_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("discount taken") << "50" << "50" << "525.00" << QStringList{};
        QTest::newRow("discount above the total")
            << "600" << "60" << "515.00" << QStringList{cashier::kDiscountAboveTotalMessage};
        QTest::newRow("a letter in the discount") << "7x" << "7" << "568.00" << QStringList{kNotANumberMessage};
    }
    void enterGoesOnThroughThePayment()
    {
        QFETCH(QString, typed);
        QFETCH(QString, discount);
        QFETCH(QString, net);
        QFETCH(QStringList, messages);
        desk->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
        run(desk.get(), "discount " + typed);
        // Enter in the discount applies it at once, so the message is expected immediately rather
        // than through QTRY.
        QTest::keyClick(desk->EdDiscount, Qt::Key_Return);
        QCOMPARE(spy->texts(), messages);   // told now, not once typing pauses
        QCOMPARE(desk->EdDiscount->text(), discount);
        QCOMPARE(desk->LaNet->text(), net);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(desk->CoDiscount));
        // Enter on the unit box moves on without changing the unit from index 0.
        QTest::keyClick(desk->CoDiscount, Qt::Key_Return);
        QCOMPARE(desk->CoDiscount->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(desk->LaCash));
        // Enter on the cash label opens the cash entry and puts the focus in it.
        QTest::keyClick(desk->LaCash, Qt::Key_Return);
        QVERIFY(desk->EdCash->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(desk->EdCash));
        QCOMPARE(desk->LaNet->text(), net);
        QCOMPARE(spy->texts(), messages);   // nothing told twice
    }

    // Page Down opens the cash entry wherever the focus is, the queue and
    // every box Tab reaches from it: the cashier never needs the mouse for it.
    void pageDownOpensTheCashEntryFromEveryBox()
    {
        desk->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
        QStringList tried;
        QWidget *w = desk->DBGrid5;
        // Walks the whole focus chain once, starting at DBGrid5. round turns true after the first
        // step, and the loop stops on coming back to DBGrid5. It skips widgets without Tab focus,
        // hidden or disabled ones, the cash entry itself, and widgets outside the desk.
        for (bool round = false; !round || w != desk->DBGrid5; w = w->nextInFocusChain(), round = true) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled() || w == desk->EdCash
                || !desk->isAncestorOf(w))
                continue;
            w->setFocus();
            QTest::keyClick(w, Qt::Key_PageDown);
            QVERIFY2(desk->EdCash->isVisible(),
                     qPrintable(QString("Page Down in %1 (%2)").arg(w->objectName(), w->metaObject()->className())));
            QTest::keyClick(desk->EdCash, Qt::Key_Escape);
            QVERIFY(!desk->EdCash->isVisible());
            // Each Page Down and Escape must leave the bill on 1001.
            QCOMPARE(desk->billNumber(), QStringLiteral("1001"));
            tried << w->objectName();
        }
        // The queue, the bill grid and the instructions box must be among the widgets tried, which
        // shows that the walk reached them.
        QVERIFY2(tried.contains("DBGrid5") && tried.contains("DBGrid6") && tried.contains("Memo15"),
                 qPrintable(tried.join(", ")));

        // The way a cashier goes: a patient chosen in the queue, Tab out of
        // it, Page Down, the cash typed, Enter.
        desk->DBGrid5->setFocus();
        // Down then Enter chooses 1002 and reloads its bill before the Tab out of the queue.
        QTest::keyClick(desk->DBGrid5, Qt::Key_Down);
        QTest::keyClick(desk->DBGrid5, Qt::Key_Return);
        QTest::keyClick(desk->DBGrid5, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        QVERIFY(next && next != desk->DBGrid5);
        for (int i = 0; i < 3; ++i) {   // the bill grid, or past it, lets go of Tab too
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QVERIFY(desk->EdCash->isVisible());
            QTest::keyClick(desk->EdCash, Qt::Key_Escape);
            // Goes back to the box the entry was opened from and tabs on, checking each time that
            // the focus really leaves it.
            next->setFocus();
            QTest::keyClick(next, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != next);
            next = QApplication::focusWidget();
        }
    }

    // A panel over the bill keeps Page Down from opening the cash entry
    // beneath it, whichever of its controls has the focus.
    void pageDownUnderAPanelOpensNothing_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("receipt options") << "Panel89";
        QTest::newRow("drug labels") << "Panel38";
        QTest::newRow("large display") << "PaBig";
    }
    void pageDownUnderAPanelOpensNothing()
    {
        QFETCH(QString, panel);
        desk->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
        // Each panel is raised the way the cashier raises it: SpeedButton23 and SpeedButton22 for
        // the first two, and taking cash for the large display.
        if (panel == "Panel89") {
            desk->SpeedButton23Click();
        } else if (panel == "Panel38") {
            desk->SpeedButton22Click();
        } else {
            for (const QString &c : QStringList{"pgdn", "cash 1000", "enter"})
                run(desk.get(), c);
        }
        auto *over = desk->findChild<QWidget *>(panel);
        QVERIFY(over->isVisible());
        int tried = 0;
        // Every focusable, visible and enabled control on the panel is tried. The tried > 0 check
        // keeps a panel with no such control from passing.
        for (QWidget *w : over->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
                continue;
            w->setFocus();
            QTest::keyClick(w, Qt::Key_PageDown);
            QVERIFY2(!desk->EdCash->isVisible(), qPrintable(w->objectName()));
            QVERIFY(over->isVisible());
            ++tried;
        }
        QVERIFY(tried > 0);
    }

    // The rows one booking writes, payer by payer.
    void bookingRows_data()
    {
        // The drug line has quantity 3 at prices[0]; the lab and other lines have quantity 1. The
        // fee is 100 in every row. treat, login and perVisit list the expected amounts in the
        // column orders given.
        QTest::addColumn<int>("credit");
        QTest::addColumn<QList<double>>("prices");      // 3 drugs, 1 lab, 1 other
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QList<double>>("treat");        // TOTAL1BUY, TOTAL1, DISCOUNT, TOTAL2
        QTest::addColumn<QList<double>>("login");        // COSTDRUG, DISCOUNT, NET, COSTDF
        QTest::addColumn<QList<double>>("perVisit");     // COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET
        // 3 x 33.33 + 150.50 + 0.49 = 250.98, fee 100: total 350.98.
        QTest::newRow("payer 1 with satang")
            << 1 << QList<double>{33.33, 150.50, 0.49} << "0.98" << "400" << QList<double>{160, 250.98, 0.98, 100}
            << QList<double>{250.98, 0.98, 350.00, 100} << QList<double>{99.99, 150.50, 0.49, 100, 0.98, 350};
        // 3 x 60 + 100 + 50 = 330, fee 100: total 430.00, less 5 % = 21.50.
        QTest::newRow("payer 1, 5 % of 430.00")
            << 1 << QList<double>{60, 100, 50} << "5 %" << "410" << QList<double>{160, 330, 21.50, 100}
            << QList<double>{330, 21.50, 408.50, 100} << QList<double>{180, 100, 50, 100, 21.50, 408.50};
        // 3 x 50 + 150 + 100 = 400, fee 100: total 500.00.
        QTest::newRow("payer 2 on 500.00")
            << 2 << QList<double>{50, 150, 100} << "0" << "0" << QList<double>{160, 400, 500, 100}
            << QList<double>{400, 500, 0, 100} << QList<double>{150, 150, 100, 100, 500, 0};
        // Payer 3 pays 30.00 and DISCOUNT takes the other 470.00. In the payer 2 row, DISCOUNT
        // takes the whole 500.00 and NET is 0.
        QTest::newRow("payer 3 on 500.00")
            << 3 << QList<double>{50, 150, 100} << "0" << "30" << QList<double>{160, 400, 470, 100}
            << QList<double>{400, 470, 30, 100} << QList<double>{150, 150, 100, 100, 470, 30};
    }
    void bookingRows()
    {
        QFETCH(int, credit);
        QFETCH(QList<double>, prices);
        QFETCH(QString, discount);
        QFETCH(QString, cash);
        QFETCH(QList<double>, treat);
        QFETCH(QList<double>, login);
        QFETCH(QList<double>, perVisit);
        // The desk is closed before the rows change and reopened after, because it reads the queue
        // and the bill when it is shown.
        desk.reset();
        // Empties init()'s queue so that the new patient's bill is the only one.
        conn().exec("delete from patience2");
        // Puts earlier takings on the session, including a NULL DISCOUNT, to check that a booking
        // adds to what is there and counts NULL as 0. For example, COSTDRUG becomes 10.01 + 250.98
        // = 260.99.
        conn().exec("update login set COSTDRUG = 10.01, DISCOUNT = NULL, NET = 1.1, COSTDF = 0");
        seed::patient(conn(), "HN-2026-0000000042", QStringLiteral("วิไล"), QStringLiteral("ใจงาม"), 30,
                      QStringLiteral("นางสาว"));
        const qint64 t = seed::visit(conn(), "HN-2026-0000000042", kDoctor, credit, 100);
        seed::line(conn(), t, 1, 3, prices[0], 20, QStringLiteral("ยา"));
        seed::line(conn(), t, 0, 1, prices[1], 100, QStringLiteral("แล็บ"));
        seed::line(conn(), t, 2, 1, prices[2], 0, QStringLiteral("อื่นๆ"));
        seed::queue(conn(), "HN-2026-0000000042", 5, kDoctor);
        desk = openDesk(conn());
        QVERIFY(QTest::qWaitForWindowActive(desk.get()));
        // A '5 %' discount picks the percent unit and types 5. A discount of '0' types nothing.
        if (discount.endsWith(" %")) {
            run(desk.get(), "percent");
            run(desk.get(), "discount " + discount.chopped(2));
        } else if (discount != "0") {
            run(desk.get(), "discount " + discount);
        }
        for (const QString &c : {QStringLiteral("pgdn"), "cash " + cash, QStringLiteral("enter"), QStringLiteral("paid")})
            run(desk.get(), c);
        QCOMPARE(spy->texts(), QStringList{});

        // The visit gets receipt 1, today's date as yyyy/MM/dd text, FINISH 1 and the amounts in
        // the row's treat list.
        QSqlQuery q = conn().run("select RECEIPTID, RECEIPTDATE, FINISH, TOTAL1BUY, TOTAL1, DISCOUNT, TOTAL2 "
                                 "from treat where TREATID = :t", {{":t", t}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), qint64(1));
        QCOMPARE(q.value(1).toString(), QDate::currentDate().toString("yyyy/MM/dd"));
        QCOMPARE(q.value(2).toLongLong(), qint64(1));
        QCOMPARE((QList<double>{q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble(),
                                q.value(6).toDouble()}), treat);

        q = conn().run("select COSTDRUG, DISCOUNT, NET, COSTDF from login where LOGINID = :i", {{":i", sessionId}});
        QVERIFY(q.next());
        const QList<double> was{10.01, 0, 1.1, 0};
        // Each column must equal the preset value plus this booking, rounded to 2 places to absorb
        // floating-point sums.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(q.value(i).toDouble(), std::round((was[i] + login[i]) * 100) / 100);

        // Exactly one sell_person row is written, holding this visit's per-kind sums, its patient
        // number, today's date and its TREATID.
        q = conn().run("select COSTDRUG, COSTLAB, COSTOTHER, COSTDF, DISCOUNT, NET, NUMBER, LOGINDATE, TREATID "
                       "from sell_person");
        QVERIFY(q.next());
        QList<double> row;
        for (int i = 0; i < 6; ++i)
            row << q.value(i).toDouble();
        QCOMPARE(row, perVisit);
        QCOMPARE(q.value(6).toString(), QStringLiteral("HN-2026-0000000042"));
        QCOMPARE(q.value(7).toDate(), QDate::currentDate());
        QCOMPARE(q.value(8).toLongLong(), t);
        QVERIFY(!q.next());
        // The paid patient leaves the queue, and the desk shows the receipt number it just used.
        QCOMPARE(count("select count(*) from patience2"), qint64(0));
        QCOMPARE(desk->LaReceiptID->text(), QStringLiteral("1"));
    }

    void patientQueuedTwiceLeavesTheQueue()
    {
        // 1001 is queued a second time with TH 3.
        seed::queue(conn(), "1001", 3, kDoctor);
        // FormShow rereads the queue so the extra row counts, making 3 waiting. One payment must
        // remove both of 1001's rows, leaving only 1002.
        desk->FormShow();
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 3 รายชื่อ"));
        for (const QString &c : {"pgdn", "cash 575", "enter", "paid"})
            run(desk.get(), c);
        QCOMPARE(count("select count(*) from patience2 where NUMBER = '1001'"), qint64(0));
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 1 รายชื่อ"));
        QCOMPARE(desk->billNumber(), QStringLiteral("1002"));
    }

    // With no session row, the booking still writes the visit's sell_person row and FINISH, and
    // tells kNoSessionMessage.
    void noSessionRowStillBooks()
    {
        conn().exec("delete from login");
        for (const QString &c : {"pgdn", "cash 575", "enter", "paid"})
            run(desk.get(), c);
        QCOMPARE(spy->texts(), QStringList{cashier::kNoSessionMessage});
        QCOMPARE(count("select count(*) from sell_person"), qint64(1));
        QCOMPARE(count("select FINISH from treat where TREATID = :t", {{":t", visitA}}), qint64(1));
    }

    // When the queue cannot be read after a payment, the page shows no bill:
    // not the one just paid. The payment's own message is still told, and
    // the next poll that reads the queue brings the next patient's bill.
    void queueUnreadAfterThePaymentShowsNoBill()
    {
        // With no session row, the first message is known in advance. The column rename on another
        // connection then makes the queue read fail after the booking.
        conn().exec("delete from login");
        tdb->newConnection()->exec("alter table patience2 rename column TH to TH_X");
        for (const QString &c : QStringList{"pgdn", "cash 575", "enter", "paid"})
            run(desk.get(), c);
        QCOMPARE(count("select count(*) from sell_person"), qint64(1));
        QCOMPARE(spy->texts().size(), 2);
        QCOMPARE(spy->texts().first(), cashier::kNoSessionMessage);   // then the failed read
        QCOMPARE(desk->billNumber(), QString());
        for (const QString &shown : {desk->LaCredit1->text(), desk->Panel90->text(), desk->Panel54->text(),
                                     desk->LaTotal->text(), desk->LaNet->text(), desk->LaCash->text(),
                                     desk->LaChange->text(), desk->pnlMeetDate->text()})
            QCOMPARE(shown, QString());
        QVERIFY(!desk->PaBig->isVisible());
        QCOMPARE(desk->DBGrid6->model()->rowCount(), 0);

        // Restoring the column lets requeryQueue, as a poll would, bring in 1002's bill.
        tdb->newConnection()->exec("alter table patience2 rename column TH_X to TH");
        desk->requeryQueue();
        QCOMPARE(desk->billNumber(), QStringLiteral("1002"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("30.00"));
    }

    // A second session of the same doctor, opened later, takes the 575.00 and the first stays
    // NULL. A session of another doctor, opened after both, is not used.
    void latestSessionOfTheDoctorTakesTheTakings()
    {
        const qint64 later = seed::session(conn(), kDoctor);
        seed::session(conn(), QStringLiteral("พญ.วิไล ใจงาม"));
        for (const QString &c : {"pgdn", "cash 575", "enter", "paid"})
            run(desk.get(), c);
        QCOMPARE(value("select NET from login where LOGINID = :i", {{":i", later}}).toDouble(), 575.0);
        QVERIFY(value("select NET from login where LOGINID = :i", {{":i", sessionId}}).isNull());
        QCOMPARE(count("select count(*) from login where NET is not null"), qint64(1));
    }

    void customerDisplaysShowTheNet()
    {
        // Two pseudo-terminals stand in for COM1 and COM2, and the desk writes the net to each
        // once the cash is taken.
        PtyPair one, two;
        QVERIFY(one.ok() && two.ok());
        redirectSerialDevice("COM1", one.device());
        redirectSerialDevice("COM2", two.device());
        for (const QString &c : {"percent", "discount 10", "pgdn", "cash 1000", "enter"})
            run(desk.get(), c);
        // With 10 % off 575.00, both displays get the same line.
        QCOMPARE(one.readAll(), QByteArray("NET : 517.50 Bath"));
        QCOMPARE(two.readAll(), QByteArray("NET : 517.50 Bath"));
        // Social security: the net is 0, written as every amount is.
        run(desk.get(), "paid");
        // After 1001 is paid, 1002 is made payer 2, whose net is 0, and its bill is reloaded.
        conn().exec("update treat set CREDIT = 2 where TREATID = :t", {{":t", visitB}});
        desk->DBGrid5DblClick();
        QCOMPARE(desk->LaNet->text(), QStringLiteral("0.00"));
        for (const QString &c : {"pgdn", "cash 0", "enter"})
            run(desk.get(), c);
        QCOMPARE(one.readAll(), QByteArray("NET : 0.00 Bath"));
    }

    // At 1366 x 768 the queue and the bill show whole: the number and title
    // of every patient waiting, a drug's long name and 7-digit amounts fit,
    // and the name line fits its width. Names longer than the queue has
    // room for show whole once the user fits their columns to them, and
    // the queue opens so the next time.
    void billShowsWholeAt1366()
    {
        // Three patients have names wider than their columns. A fee of 1,234,567 and a drug line
        // of 1000 x 1234.56 = 1,234,560.00 give the 7-digit amounts.
        seed::patient(conn(), "HN-0001234", QStringLiteral("ปริญญาภรณ์ศรีสุวรรณวงศ์ษา"),
                      QStringLiteral("เจริญรุ่งเรืองศักดิ์สิทธิ์กุล"), 35, QStringLiteral("นางสาว"));
        seed::patient(conn(), "HN-0001235", kWideFirstName, kWideSurname, 35, QStringLiteral("นางสาว"));
        seed::patient(conn(), "HN-0001236", kWidestFirstName, kWidestSurname, 35, QStringLiteral("นางสาว"));
        const qint64 t = seed::visit(conn(), "HN-0001234", kDoctor, 1, 1234567);
        seed::line(conn(), t, 1, 1000, 1234.56, 5, QStringLiteral("Dextromethorphan syrup 60 ml"));
        conn().exec("delete from patience2");
        seed::queue(conn(), "HN-0001234", 1, kDoctor);
        seed::queue(conn(), "HN-0001235", 2, kDoctor);
        seed::queue(conn(), "HN-0001236", 3, kDoctor);
        // Reopened so that the queue holds only these three patients.
        desk.reset();
        desk = openDesk(conn());
        QVERIFY(QTest::qWaitForWindowExposed(desk.get()));
        QCOMPARE(desk->billNumber(), QStringLiteral("HN-0001234"));
        QCOMPARE(desk->DBGrid5->model()->rowCount(), 3);
        // The names share the room: nothing scrolls sideways.
        const QStringList cut = cutCells(desk->DBGrid5, {2, 3});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        // Widths fitted by hand are kept in settingsDir, so the desk reopened after this must open
        // with them still fitted.
        fitColumnByHand(desk->DBGrid5, 2);
        fitColumnByHand(desk->DBGrid5, 3);
        QVERIFY2(cutTexts(desk->DBGrid5).isEmpty(), qPrintable(cutTexts(desk->DBGrid5).join(QStringLiteral(" | "))));
        desk.reset();
        desk = openDesk(conn());
        QVERIFY(QTest::qWaitForWindowExposed(desk.get()));
        QVERIFY2(cutTexts(desk->DBGrid5).isEmpty(), qPrintable(cutTexts(desk->DBGrid5).join(QStringLiteral(" | "))));
        VERIFY_SHOWN_WHOLE(desk->DBGrid6);
        // The name line must fit inside its label when measured with the label's own font.
        const QLabel *line = desk->LaCredit1;
        QVERIFY(line->text().endsWith(QStringLiteral("คนไข้ชำระเงินสด")));
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->contentsRect().width(),
                 qPrintable(line->text()));
        // Every visible direct child of TabSheet2 must lie inside it.
        for (QWidget *b : desk->findChildren<QWidget *>())
            if (b->isVisible() && b->parentWidget() == desk->TabSheet2)
                QVERIFY2(desk->TabSheet2->rect().contains(b->geometry()), qPrintable(b->objectName()));
    }

    // With amountsRight false, the fee panel opens no editor and typed discount keys are ignored,
    // leaving 0.00 and a net of 575.00.
    void withoutTheRightAmountsStay()
    {
        desk->links.amountsRight = [] { return false; };
        desk->Panel54->click();
        QVERIFY(!desk->EdTotal2->isVisible());
        desk->EdDiscount->setFocus();
        desk->EdDiscount->selectAll();
        typeText(desk->EdDiscount, "50");
        QCOMPARE(desk->EdDiscount->text(), QStringLiteral("0.00"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("575.00"));
    }

    void linesChangedAfterTheCashBookNothing()
    {
        for (const QString &c : {"pgdn", "cash 1000", "enter"})
            run(desk.get(), c);
        // Another connection adds a 99.50 lab line after the cash was taken. The booking must
        // notice the changed bill, write nothing and reload it, giving 575.00 + 99.50 = 674.50.
        auto other = tdb->newConnection();
        seed::line(*other, visitA, 0, 1, 99.5, 0, QStringLiteral("แล็บเพิ่ม"));
        run(desk.get(), "paid");
        QCOMPARE(spy->texts(), QStringList{cashier::kBillChangedMessage});
        QCOMPARE(count("select count(*) from sell_person"), qint64(0));
        QCOMPARE(count("select RECEIPTID from maxid"), qint64(0));
        QCOMPARE(count("select coalesce(FINISH, 0) from treat where TREATID = :t", {{":t", visitA}}), qint64(0));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("674.50"));   // the bill reloaded
        QCOMPARE(desk->LaChange->text(), QString());
    }

    // The doctor changes the fee or the discount after the cashier opened the
    // bill: the booking refuses as for a changed line, writes nothing and
    // reloads the bill; the next booking takes the doctor's amounts.
    void amountsChangedAfterTheCashBookNothing_data()
    {
        QTest::addColumn<QString>("change");    // run by the doctor's desk
        QTest::addColumn<QString>("net");       // of the bill reloaded
        QTest::addColumn<QString>("booked");    // TOTAL2/DISCOUNT after the second booking
        // The reloaded nets are 475 + 500 = 975.00, 575 - 20 = 555.00 and 475 + 12 - 7 = 480.00.
        QTest::newRow("fee") << "update treat set TOTAL2 = 500 where TREATID = :t" << "975.00" << "500.00/0.00";
        QTest::newRow("discount") << "update treat set DISCOUNT = 20 where TREATID = :t" << "555.00" << "100.00/20.00";
        QTest::newRow("fee and discount")
            << "update treat set TOTAL2 = 12, DISCOUNT = 7 where TREATID = :t" << "480.00" << "12.00/7.00";
    }
    void amountsChangedAfterTheCashBookNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, net);
        QFETCH(QString, booked);
        for (const QString &c : {"pgdn", "cash 1000", "enter"})
            run(desk.get(), c);
        auto doctor = tdb->newConnection();
        doctor->exec(change, {{":t", visitA}});
        // Keeps the doctor's values as stored, to show that the refused booking leaves them
        // untouched.
        const QString stored = value("select concat(TOTAL2, '/', DISCOUNT) from treat where TREATID = :t",
                                     {{":t", visitA}}).toString();
        run(desk.get(), "paid");
        QCOMPARE(spy->texts(), QStringList{cashier::kBillChangedMessage});
        QCOMPARE(count("select count(*) from sell_person"), qint64(0));
        QCOMPARE(count("select RECEIPTID from maxid"), qint64(0));
        QCOMPARE(count("select coalesce(FINISH, 0) from treat where TREATID = :t", {{":t", visitA}}), qint64(0));
        QCOMPARE(value("select concat(TOTAL2, '/', DISCOUNT) from treat where TREATID = :t", {{":t", visitA}})
                     .toString(), stored);
        QCOMPARE(desk->LaNet->text(), net);   // the bill reloaded
        QCOMPARE(desk->LaChange->text(), QString());

        // The second payment, made on the reloaded bill, books with the doctor's amounts and tells
        // nothing new.
        for (const QString &c : {"pgdn", "cash 1000", "enter", "paid"})
            run(desk.get(), c);
        QCOMPARE(spy->texts().size(), 1);
        QCOMPARE(count("select count(*) from sell_person"), qint64(1));
        QCOMPARE(value("select concat(TOTAL2, '/', DISCOUNT) from treat where TREATID = :t", {{":t", visitA}})
                     .toString(), booked);
    }

    // A fee typed at the desk does not overwrite one the doctor set since the
    // bill was opened; once the bill shows it, the desk's own fee stores.
    void feeTypedOverTheDoctorsChange()
    {
        auto doctor = tdb->newConnection();
        doctor->exec("update treat set TOTAL2 = 500 where TREATID = :t", {{":t", visitA}});
        // The doctor stored 500 after the desk had loaded 100, so the typed fee is refused. 500
        // stays, and the bill reloads to 475 + 500 = 975.00.
        run(desk.get(), "fee 7");
        QCOMPARE(spy->texts(), QStringList{cashier::kBillChangedMessage});
        QCOMPARE(check(desk.get(), "TOTAL2"), QStringLiteral("500"));
        QVERIFY(!desk->EdTotal2->isVisible());
        QCOMPARE(desk->LaNet->text(), QStringLiteral("975.00"));
        // The bill now shows 500, so this typed fee is stored, giving 475 + 8 = 483.00, with no
        // second message.
        run(desk.get(), "fee 8");
        QCOMPARE(spy->texts().size(), 1);
        QCOMPARE(check(desk.get(), "TOTAL2"), QStringLiteral("8"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("483.00"));
    }

    void failureMidBookingLeavesNothing()
    {
        for (const QString &c : {"pgdn", "cash 1000", "enter"})
            run(desk.get(), c);
        // Renaming sell_person makes the booking fail partway. The checks below show that none of
        // it stays: no receipt, no FINISH, no takings and no change to the queue.
        conn().exec("rename table sell_person to sell_person_away");
        run(desk.get(), "paid");
        conn().exec("rename table sell_person_away to sell_person");
        QCOMPARE(spy->shown().size(), 1);
        QCOMPARE(spy->shown().first().kind, MessageKind::Error);
        QCOMPARE(count("select RECEIPTID from maxid"), qint64(0));
        QCOMPARE(count("select coalesce(FINISH, 0) from treat where TREATID = :t", {{":t", visitA}}), qint64(0));
        QVERIFY(value("select RECEIPTID from treat where TREATID = :t", {{":t", visitA}}).isNull());
        QVERIFY(value("select NET from login").isNull());
        QCOMPARE(count("select count(*) from patience2"), qint64(2));
        // The desk can book once the table is back.
        spy->clear();
        // The cash taken before the failure still stands, so paid alone books.
        run(desk.get(), "paid");
        QCOMPARE(spy->texts(), QStringList{});
        QCOMPARE(count("select RECEIPTID from treat where TREATID = :t", {{":t", visitA}}), qint64(1));
    }

    // The cashier has taken the cash for 1001 and the large display waits
    // for Enter; at another desk a doctor sends 1001 back to the examination
    // room from the list of patients at the cashier, before or after the
    // Enter, or sends them back and hands them over again. A patient who no
    // longer waits at this desk is not charged: nothing is booked, the desk
    // is told and shows the queue as it stands.
    void sendBackAgainstThePayment_data()
    {
        QTest::addColumn<QStringList>("steps");     // "sendBack", "finish" (doctor), "pay" (cashier)
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("atDoctor");  // patience1 afterwards
        QTest::addColumn<QStringList>("atCashier"); // patience2 afterwards
        QTest::newRow("sent back, then Enter")
            << QStringList{"sendBack", "pay"} << false << QStringList{cashier::kNotWaitingMessage}
            << QStringList{"1001"} << QStringList{"1002"};
        QTest::newRow("Enter, then sent back")
            << QStringList{"pay", "sendBack"} << true << QStringList{handover::kNoCashierPatientMessage}
            << QStringList{} << QStringList{"1002"};
        QTest::newRow("sent back and handed over again, then Enter")
            << QStringList{"sendBack", "finish", "pay"} << true << QStringList{}
            << QStringList{} << QStringList{"1002"};
    }
    void sendBackAgainstThePayment()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, booked);
        QFETCH(QStringList, told);
        QFETCH(QStringList, atDoctor);
        QFETCH(QStringList, atCashier);
        // A session row for the other doctor, who sends 1001 back.
        seed::session(conn(), kOtherDoctor);
        auto doctorConn = tdb->newConnection();
        // A doctor's desk on its own connection. Its links return fixed values and
        // reloadCashierQueue does nothing, so the cashier desk sees the send-back only through the
        // shared rows.
        TaFormDoctor doctor(nullptr, doctorConn.get());
        doctor.links.fullName = [] { return kOtherDoctor; };
        doctor.links.eyeVariant = [] { return false; };
        doctor.links.reloadCashierQueue = [] {};
        doctor.SpeedButton121->click();   // the patients at the cashier
        // SpeedButton121 lists the patients at the cashier, and 1001 is made the current row there
        // before the cashier takes the cash.
        QVERIFY(doctor.Query9->locateExact("NUMBER", "1001"));
        for (const QString &c : {"pgdn", "cash 1000", "enter"})
            run(desk.get(), c);
        QVERIFY(desk->PaBig->isVisible());
        // Lists a queue table's numbers in TH order. coalesce and SkipEmptyParts turn an empty
        // table into an empty list.
        const auto numbers = [this](const QString &table) {
            return value("select coalesce(group_concat(NUMBER order by TH), '') from " + table).toString()
                .split(',', Qt::SkipEmptyParts);
        };

        for (const QString &step : steps) {
            if (step == "sendBack") {
                doctor.SpeedButton153->click();
            } else if (step == "finish") {
                handover::FinishInput in;
                in.hn = "1001";
                in.treatId = visitA;
                // Handing 1001 over again needs the TH it was given when sent back to patience1.
                in.th = value("select TH from patience1 where NUMBER = '1001'").toLongLong();
                in.doctorName = kOtherDoctor;
                QCOMPARE(handover::finishVisit(*doctorConn, in), handover::FinishResult::Finished);
            } else {
                // Enter on the paid button with the large display up books, as the cashier would
                // book.
                QTest::keyClick(desk->SpeedButton24, Qt::Key_Return);
            }
        }

        QCOMPARE(spy->texts(), told);
        QCOMPARE(numbers("patience1"), atDoctor);
        QCOMPARE(numbers("patience2"), atCashier);
        // qint64(booked) turns the flag into the expected row count of 0 or 1, and the takings are
        // 575.00 only when the visit was booked.
        QCOMPARE(count("select count(*) from sell_person"), qint64(booked));
        QCOMPARE(count("select coalesce(FINISH, 0) from treat where TREATID = :t", {{":t", visitA}}), qint64(booked));
        QCOMPARE(value("select RECEIPTID from treat where TREATID = :t", {{":t", visitA}}).isNull(), !booked);
        QCOMPARE(count("select RECEIPTID from maxid"), qint64(booked));
        QCOMPARE(value("select coalesce(sum(NET), 0) from login").toDouble(), booked ? 575.0 : 0.0);
        // When the send-back came first, 1001 waits for the doctor who sent it back.
        if (!booked && atDoctor.contains("1001"))
            QCOMPARE(value("select DOCTORNAME from patience1 where NUMBER = '1001'").toString(), kOtherDoctor);
        // The desk shows the queue as it stands, and the bill of its patient.
        QCOMPARE(desk->LaCountb1->text(), QStringLiteral("รายชื่อคนไข้ที่รอรับยา 1 รายชื่อ"));
        QCOMPARE(desk->currentNumber(), QStringLiteral("1002"));
        QCOMPARE(desk->billNumber(), QStringLiteral("1002"));
        QCOMPARE(desk->LaNet->text(), QStringLiteral("30.00"));
        QVERIFY(!desk->PaBig->isVisible());
    }

    // Two cashiers pay the same visit: one booking, the other desk is told.
    void oneVisitFromTwoDesks()
    {
        // A second desk on a second connection. Both desks take cash for 1001 before either one
        // books.
        auto otherConn = tdb->newConnection();
        auto other = openDesk(*otherConn);
        other->links.amountsRight = [] { return true; };
        for (const QString &c : {"pgdn", "cash 1000", "enter"}) {
            run(desk.get(), c);
            run(other.get(), c);
        }
        run(desk.get(), "paid");
        run(other.get(), "paid");
        // The second booking finds the visit already paid. It is told kAlreadyPaidMessage, there
        // is one row and one receipt, and that desk moves on to 1002.
        QCOMPARE(spy->texts(), QStringList{cashier::kAlreadyPaidMessage});
        QCOMPARE(count("select count(*) from sell_person"), qint64(1));
        QCOMPARE(value("select NET from login").toDouble(), 575.0);
        QCOMPARE(count("select RECEIPTID from maxid"), qint64(1));
        QCOMPARE(other->billNumber(), QStringLiteral("1002"));
    }

    // Receipt numbers from two desks: distinct and without gaps, also when a
    // booking in between is refused.
    void receiptNumbersFromTwoDesks()
    {
        // A third patient, 1003, with a fee of 70, queued last.
        seed::patient(conn(), "1003", QStringLiteral("ใหม่"), QStringLiteral("มา"));
        const qint64 visitC = seed::visit(conn(), "1003", kDoctor, 1, 70);
        seed::queue(conn(), "1003", 3, kDoctor);
        auto otherConn = tdb->newConnection();
        auto other = openDesk(*otherConn);
        other->links.amountsRight = [] { return true; };
        run(other.get(), "down");                     // the other desk takes 1002
        QCOMPARE(other->billNumber(), QStringLiteral("1002"));
        for (const QString &c : {"pgdn", "cash 1000", "enter", "paid"})
            run(desk.get(), c);                       // 1001
        // This refused paid must use no receipt number, so 1002 still gets receipt 2.
        run(other.get(), "paid");                     // no cash yet: refused
        for (const QString &c : {"pgdn", "cash 30", "enter", "paid"})
            run(other.get(), c);                      // 1002
        // The main desk rereads the queue, which now holds only 1003.
        desk->requeryQueue();
        QCOMPARE(desk->billNumber(), QStringLiteral("1003"));
        for (const QString &c : {"pgdn", "cash 70", "enter", "paid"})
            run(desk.get(), c);
        // Receipts run 1, 2 and 3 with no gap, and the one session takes 575 + 30 + 70 = 675.00.
        QCOMPARE(value("select group_concat(RECEIPTID order by RECEIPTID) from treat").toString(), QStringLiteral("1,2,3"));
        QCOMPARE(value("select RECEIPTID from treat where TREATID = :t", {{":t", visitC}}).toLongLong(), qint64(3));
        QCOMPARE(count("select RECEIPTID from maxid"), qint64(3));
        QCOMPARE(value("select NET from login").toDouble(), 575.0 + 30.0 + 70.0);
    }

    // Many bookings of one doctor at the same moment on their own
    // connections: every one reaches the session row; one visit paid from two
    // places books once.
    void bookingsAtOnce()
    {
        desk.reset();
        conn().exec("delete from patience2");
        // 16 visits, T0 to T15, each with a fee of 10 and one drug at 0.10, so each books a net of
        // 10.10.
        const int perThread = 8;
        QList<qint64> visits;
        for (int i = 0; i < 2 * perThread; ++i) {
            const QString hn = QStringLiteral("T%1").arg(i);
            seed::patient(conn(), hn, "ก", "ข");
            const qint64 t = seed::visit(conn(), hn, kDoctor, 1, 10);
            seed::line(conn(), t, 1, 1, 0.1, 0, "ยา");
            seed::queue(conn(), hn, i);
            visits << t;
        }
        const db::Target target = tdb->target();
        std::atomic<int> booked{0}, errors{0};
        auto worker = [&](int from, int n, const QString &name) {
            try {
                // Each thread opens its own named connection to the same target; no connection is
                // shared between the threads.
                db::Connection c(name);
                c.setTarget(target);
                c.connect();
                for (int i = from; i < from + n; ++i) {
                    cashier::Payment p;
                    // Taking i modulo 16 maps thread b's 8 to 23 onto T8 to T15, then T0 to T7.
                    p.hn = QStringLiteral("T%1").arg(i % (2 * perThread));
                    p.treatId = visits[i % (2 * perThread)];
                    p.sums = cashier::visitSums(c, p.treatId);
                    p.credit = 1;
                    p.storedFee = 1000;
                    p.fee = 1000;
                    p.net = 1010;
                    p.when = QDateTime::currentDateTime();
                    if (cashier::bookPayment(c, p).status == cashier::Booking::Status::Booked)
                        ++booked;
                }
            } catch (...) {
                ++errors;
            }
        };
        // Each thread pays its own eight visits, and also tries the other's.
        std::thread a(worker, 0, 2 * perThread, QStringLiteral("desk-a"));
        std::thread b(worker, perThread, 2 * perThread, QStringLiteral("desk-b"));
        a.join();
        b.join();
        QCOMPARE(errors.load(), 0);
        // Each visit is tried twice but booked once. That gives 16 bookings and 16 distinct
        // receipts up to 16, NET 16 x 10.10 = 161.60 and COSTDRUG 16 x 0.10 = 1.60 on the one
        // session row, and an empty queue.
        QCOMPARE(booked.load(), 2 * perThread);
        QCOMPARE(count("select count(*) from sell_person"), qint64(2 * perThread));
        QCOMPARE(count("select count(distinct RECEIPTID) from treat where FINISH = 1"), qint64(2 * perThread));
        QCOMPARE(count("select max(RECEIPTID) from treat"), qint64(2 * perThread));
        QCOMPARE(value("select NET from login").toDouble(), 10.10 * 2 * perThread);
        QCOMPARE(value("select COSTDRUG from login").toDouble(), 0.10 * 2 * perThread);
        QCOMPARE(count("select count(*) from patience2"), qint64(0));
    }
};

// The widgets need an application object, which QTEST_MAIN creates before running the slots.
QTEST_MAIN(TestCashierDesk)
#include "tst_cashierdesk.moc"
