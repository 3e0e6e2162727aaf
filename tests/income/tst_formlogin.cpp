/*
 * Drives the income-by-login window through scripted user steps against a seeded test database,
 * then checks each result list's row count, total label, current row and caption. Window wraps one
 * form with a fixed today and turns text steps such as "tick Ra3" or "click SpeedButton204" into
 * widget actions. commands_data pairs step scripts with expected results, and commands replays
 * them on a fresh Window each time. initTestCase points the program's main connection at the test
 * database and seeds it, so every slot sees the same rows; tests that add rows delete them again.
 * Other slots cover connection use, re-showing, the staff list, cell formatting, long names and a
 * failing search.
 */
#include "db/query.h"
#include "income/formlogin.h"
#include "income/takingsgrid.h"
#include "platform/messages.h"
#include "support/gridcheck.h"
#include "support/modeltester.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Every expected count and total is worked out from this day: today is 15 March 2026, yesterday
// the 14th and tomorrow the 16th. The captions show it in the Buddhist era, 2026 + 543 = 2569.
const QDate kToday(2026, 3, 15);

// Owns one form under test and replays user steps on it by control name.
struct Window
{
    // Owns the form, so it is destroyed when the Window goes out of scope at the end of each test.
    std::unique_ptr<TaFormLogin> w;

    // With no connection the form uses the program's main connection;
    // readsThroughTheConnectionItIsGiven relies on that difference.
    explicit Window(db::Connection *conn = nullptr) : w(std::make_unique<TaFormLogin>(nullptr, conn))
    {
        // Replaces the form's clock, so "today" and "this month" searches always mean kToday
        // whatever the real date is.
        w->today = [] { return kToday; };
        w->resize(1366, 740);
        testTableModels(w.get());
    }
    // Looks up a control by object name; a mistyped name in a step script stops the run at once
    // instead of dereferencing null.
    template <typename T> T *child(const QString &name) const
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // One step as a user takes it.
    void run(const QString &command)
    {
        // Splits at the first space: "date DateTimePicker1 2025-03-31" gives the verb "date" and
        // the argument "DateTimePicker1 2025-03-31".
        const QString verb = command.section(' ', 0, 0);
        // For "staff " the argument is empty, so the staff box is given empty text; the "staff
        // filter empty text" row depends on this.
        const QString arg = command.section(' ', 1);
        if (verb == "show") {
            w->show();
        } else if (verb == "hide") {
            w->hide();
        } else if (verb == "tab") {
            // Switches pages by index: 0 staff, 1 paid visits, 2 social security, 3 the 30-baht
            // scheme, 4 credit cards, as the expected queries in commands_data show.
            w->PageControl18->setCurrentIndex(arg.toInt());
        } else if (verb == "tick") {
            child<QRadioButton>(arg)->setChecked(true);
        } else if (verb == "check") {
            child<QCheckBox>(arg)->setChecked(true);
        } else if (verb == "staff") {
            // Types into the editable box rather than picking an item, so names not in the list,
            // such as "nobody", can be tried.
            w->ComboBox2->setEditText(arg);
        } else if (verb == "date") {
            // The argument's first word is the picker's name and the rest an ISO date.
            child<QDateEdit>(arg.section(' ', 0, 0))
                ->setDate(QDate::fromString(arg.section(' ', 1), Qt::ISODate));
        } else if (verb == "click") {
            child<QToolButton>(arg)->click();
        } else {
            qFatal("unknown step %s", qPrintable(command));
        }
    }
};

} // namespace

// Qt runs initTestCase before and cleanupTestCase after all other private slots, whatever their
// order in the class, so every test sees the rows seeded below.
class TestFormLogin : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    // Holds the main connection's previous target so cleanupTestCase can restore it.
    db::Target saved;

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        // The target is saved before it is changed; cleanupTestCase puts it back.
        saved = db::Connection::main().target();
        // Windows built without a connection read through the main connection, so it must point at
        // the test database and be connected before any Window is made.
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        db::Connection &c = tdb->conn();
        // FULLNAME is what the staff list shows. The doubled quote in 'O''Neil' is SQL escaping,
        // and the stored name is O'Neil.
        c.exec("insert into usr (NAME, PASS, FULLNAME) values ('a', 'secret-a', 'หมอ สมชาย'),"
               " ('b', 'secret-b', 'O''Neil'), ('c', 'secret-c', 'พยาบาล ดวงใจ')");
        const QString today = kToday.toString(Qt::ISODate), yesterday = kToday.addDays(-1).toString(Qt::ISODate),
                      tomorrow = kToday.addDays(1).toString(Qt::ISODate);
        // LOGINNAME holds the staff member's full name, not the login name, which is how the staff
        // filter matches it.
        auto session = [&](const QString &name, const QString &day, double net) {
            c.exec("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, NET) values (:n, :d, '08:00:00', :net)",
                   {{":n", name}, {":d", day}, {":net", net}});
        };
        // Today's two sessions give the staff tab's first total: 1000.50 + 200.25 = 1,200.75.
        session("หมอ สมชาย", today, 1000.50);
        session("O'Neil", today, 200.25);
        session("หมอ สมชาย", yesterday, 300);
        session("หมอ สมชาย", "2026-02-20", 400);
        session("พยาบาล ดวงใจ", "2025-03-10", 50);
        // Rows dated tomorrow are left out of every "today" and "this month" result; for example,
        // this month's staff total is 1,500.75 without this 10. "All" searches include them:
        // O'Neil's total is 200.25 + 10 = 210.25.
        session("O'Neil", tomorrow, 10);

        // A and B carry social security amounts of 700 and 250, and C has a health-scheme number
        // instead.
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSECNO, SOCSECMONEY, SOCSECHOSP, HEALTHNO,"
               " HEALTHHOSP, HEALTHHOSP2) values"
               " ('A', 'นาย', 'สมชาย', 'ใจดี', '1234567890', 700, 'โรงพยาบาลศิริราช', '', '', ''),"
               " ('B', 'นาง', 'สมหญิง', 'รักไทย', '2222222222', 250, 'โรงพยาบาลรามาธิบดี', '', '', ''),"
               " ('C', 'น.ส.', 'อรุณี', 'แสงทอง', '', 0, '', 'H-001', 'สถานีอนามัยบางรัก', 'โรงพยาบาลกลาง')");
        // Only patient A has a card row, so C's credit-card visit shows an empty card cell in
        // gridCells.
        c.exec("insert into patiencecredit (Number, CardType, CardNumber, expMount, expYear)"
               " values ('A', 'VISA', 'XXXX-XXXX-XXXX-4242', '03', '2572')");
        auto paid = [&](const char *hn, const QString &day, int net) {
            c.exec("insert into sell_person (NUMBER, LOGINDATE, COSTDRUG, NET) values (:n, :d, :net, :net)",
                   {{":n", hn}, {":d", day}, {":net", net}});
        };
        // Paid visits today come to 500 + 300 = 800; with 1 March this month is 900; all six rows
        // come to 1,220.
        paid("A", today, 500);
        paid("B", today, 300);
        paid("A", "2026-03-01", 100);
        paid("A", "2026-02-20", 200);
        paid("B", "2025-03-10", 50);
        paid("A", tomorrow, 70);
        // Totals default to 0, so visits under codes 2 and 3 carry no treatment amounts.
        auto visit = [&](const char *hn, const QString &day, int credit, const QVariant &t1 = 0,
                         const QVariant &t2 = 0, const QVariant &disc = 0) {
            c.exec("insert into treat (NUMBER, TREATDATE, CREDIT, TOTAL1, TOTAL2, DISCOUNT)"
                   " values (:n, :d, :c, :t1, :t2, :disc)",
                   {{":n", hn}, {":d", day}, {":c", credit}, {":t1", t1}, {":t2", t2}, {":disc", disc}});
        };
        // CREDIT 2 visits feed the social security tab: today 700 + 250 = 950, with 1 March 1,650,
        // and all five 4 × 700 + 250 = 3,050.
        visit("A", today, 2);
        visit("B", today, 2);
        visit("A", "2026-03-01", 2);
        visit("A", tomorrow, 2);
        visit("A", "2025-03-10", 2);
        // Seven CREDIT 3 visits today are the 30-baht tab's 7 rows and 210.00; with tomorrow's
        // visit, "all" gives 8 rows and 240.00.
        for (int i = 0; i < 7; ++i)
            visit("C", today, 3);
        visit("C", tomorrow, 3);
        // A QVariant of type qlonglong with no value binds as SQL NULL.
        const QVariant null(QMetaType::fromType<qlonglong>());
        // The credit-card amount is TOTAL1 + TOTAL2 − DISCOUNT: 500 + 200 − 50 = 650, as gridCells
        // expects.
        visit("A", today, 4, 500, 200, 50);
        // NULL parts count as zero, so this row shows 200; today's card total is 650 + 200 = 850.
        visit("C", today, 4, null, 200, null);
        // A year back in March: only "all" reaches it (1,250.00), and a picked month of March 2026
        // must not.
        visit("A", "2025-03-12", 4, 100);
        visit("A", "2026-03-02", 4, 300);
        // A CREDIT 1 visit matches no tab's expected count, so it checks that each tab filters on
        // its own code.
        visit("A", today, 1, 999);
    }
    // A window given a connection reads through it: a user table only that
    // connection sees is the staff list it offers.
    void readsThroughTheConnectionItIsGiven()
    {
        // A second connection to the same test database, whose session-only tables the other
        // connections cannot see.
        std::unique_ptr<db::Connection> desk = tdb->newConnection();
        // Copies the columns of usr with no rows; the temporary table hides the real usr on this
        // connection only.
        desk->exec("create temporary table usr select * from usr where 1 = 0");
        desk->exec("insert into usr (USRID, NAME, PASS, FULLNAME) values (1, 'd', 'secret-d', 'Desk Two')");
        const auto names = [](const QComboBox *box) {
            QStringList r;
            for (int i = 0; i < box->count(); ++i)
                r << box->itemText(i);
            return r;
        };
        // The given connection sees only its own user, so "Desk Two" must be the whole list.
        Window given(desk.get());
        given.w->fillStaffList();
        QCOMPARE(names(given.w->ComboBox2), QStringList{"Desk Two"});
        // The main connection sees the seeded users and none of desk's temporary rows.
        Window program;
        program.w->fillStaffList();
        QVERIFY(names(program.w->ComboBox2).contains("หมอ สมชาย"));
        QVERIFY(!names(program.w->ComboBox2).contains("Desk Two"));
    }

    void cleanupTestCase()
    {
        // Restores the main connection so nothing after the tests keeps using the test database.
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(saved);
        // Deleted last, after the main connection has left its target.
        delete tdb;
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("totalLabel");
        QTest::addColumn<QString>("total");
        // recNo() is -1 when the list has no rows.
        QTest::addColumn<int>("current");     // the current row; -1 none
        QTest::addColumn<QString>("label");   // a label to read, with its text
        QTest::addColumn<QString>("text");

        // An empty label name means commands skips the caption check.
        const QString noLabel;
        // The first show: today on the staff tab, this month on the others.
        QTest::newRow("show: staff today") << QStringList{"show"} << "Query7d" << 2 << "LaSumNet1" << "1,200.75" << 1
                                           << "Spcondition" << "แสดงรายรับวันที่ 15 มีนาคม 2569";
        QTest::newRow("show: paid visits this month")
            << QStringList{"show"} << "Qsell_person2" << 3 << "LaSumNet4" << "900.00" << 2 << "Spcondition1"
            << "แสดงรายรับเดือน  มีนาคม 2569";
        QTest::newRow("show: social security this month")
            << QStringList{"show"} << "Query40" << 3 << "LaSumNet2" << "1,650.00" << 2 << noLabel << "";
        QTest::newRow("show: 30-baht this month")
            << QStringList{"show"} << "Query41" << 7 << "LaSumNet3" << "210.00" << 0 << noLabel << "";
        QTest::newRow("show: credit cards this month")
            << QStringList{"show"} << "qry" << 3 << "LaSumNet5" << "1,150.00" << 2 << noLabel << "";

        // Staff sessions.
        QTest::newRow("staff this month") << QStringList{"show", "tick RaCondition03", "click SpeedButton35"}
                                          << "Query7d" << 3 << "LaSumNet1" << "1,500.75" << 2 << "Spcondition"
                                          << "แสดงรายรับเดือน  มีนาคม 2569";
        // Picking 31 March 2025 means the whole of that month, which holds only พยาบาล ดวงใจ's 50.
        QTest::newRow("staff picked month a year back")
            << QStringList{"show", "tick RaCondition05", "date DateTimePicker1 2025-03-31", "click SpeedButton35"}
            << "Query7d" << 1 << "LaSumNet1" << "50.00" << 0 << "Spcondition" << "แสดงรายรับเดือน  มีนาคม 2568";
        // The later date is in the first picker; the search still covers 20 February to 14 March
        // (400 + 300 = 700) and the caption puts the earlier date first.
        QTest::newRow("staff reversed range")
            << QStringList{"show", "tick RaCondition08", "date DateTimePicker2 2026-03-14",
                           "date DateTimePicker3 2026-02-20", "click SpeedButton35"}
            << "Query7d" << 2 << "LaSumNet1" << "700.00" << 1 << "Spcondition"
            << "แสดงรายรับของวันที่ 20 ก.พ. 69 ถึงวันที่ 14 มี.ค. 69";
        // All of this name's sessions: 1000.50 + 300 + 400 = 1,700.50.
        QTest::newRow("staff filter Thai name")
            << QStringList{"show", "check ChOneName", "staff หมอ สมชาย", "tick RaCondition09", "click SpeedButton35"}
            << "Query7d" << 3 << "LaSumNet1" << "1,700.50" << 2 << "Spcondition"
            << "แสดงรายรับทั้งหมด (เฉพาะพนักงาน หมอ สมชาย)";
        QTest::newRow("staff filter with a quote")
            << QStringList{"show", "check ChOneName", "staff O'Neil", "tick RaCondition09", "click SpeedButton35"}
            << "Query7d" << 2 << "LaSumNet1" << "210.25" << 1 << noLabel << "";
        // Empty filter text matches no one: no rows, 0.00, no current row.
        QTest::newRow("staff filter empty text")
            << QStringList{"show", "check ChOneName", "staff ", "tick RaCondition09", "click SpeedButton35"}
            << "Query7d" << 0 << "LaSumNet1" << "0.00" << -1 << noLabel << "";
        // Returning to the staff tab searches today again, even though "all" was ticked before.
        QTest::newRow("staff tab shown again is today")
            << QStringList{"show", "tick RaCondition09", "click SpeedButton35", "tab 1", "tab 0"} << "Query7d" << 2
            << "LaSumNet1" << "1,200.75" << 1 << noLabel << "";

        // Paid visits.
        QTest::newRow("paid visits tab ticks today") << QStringList{"show", "tab 1"} << "Qsell_person2" << 2
                                                     << "LaSumNet4" << "800.00" << 1 << "Spcondition1"
                                                     << "แสดงรายรับวันที่ 15 มีนาคม 2569";
        QTest::newRow("paid visits reversed range")
            << QStringList{"show", "tab 1", "tick Ra2", "date DateTimePicker12 2026-03-15",
                           "date DateTimePicker13 2026-03-01", "click SpeedButton204"}
            << "Qsell_person2" << 3 << "LaSumNet4" << "900.00" << 2 << "Spcondition1"
            << "แสดงรายรับของวันที่ 1 มี.ค. 69 ถึงวันที่ 15 มี.ค. 69";
        QTest::newRow("paid visits picked month")
            << QStringList{"show", "tab 1", "tick Ra5", "date DateTimePicker14 2025-03-01", "click SpeedButton204"}
            << "Qsell_person2" << 1 << "LaSumNet4" << "50.00" << 0 << noLabel << "";
        QTest::newRow("paid visits all") << QStringList{"show", "tab 1", "tick Ra3", "click SpeedButton204"}
                                         << "Qsell_person2" << 6 << "LaSumNet4" << "1,220.00" << 5 << "Spcondition1"
                                         << "แสดงรายรับทั้งหมด ";
        // Next on the last row keeps the cursor there, at row 1 of 2.
        QTest::newRow("paid visits first then next on the last row")
            << QStringList{"show", "tab 1", "click SpFirst1", "click SpLast1", "click SpNext1"} << "Qsell_person2"
            << 2 << "LaSumNet4" << "800.00" << 1 << noLabel << "";
        // Prior on the first row stays at row 0.
        QTest::newRow("paid visits first and prior")
            << QStringList{"show", "tab 1", "click SpFirst1", "click SpPrior1"} << "Qsell_person2" << 2 << "LaSumNet4"
            << "800.00" << 0 << noLabel << "";

        // Social security: today is today only.
        QTest::newRow("social security tab ticks today") << QStringList{"show", "tab 2"} << "Query40" << 2
                                                         << "LaSumNet2" << "950.00" << 1 << noLabel << "";
        QTest::newRow("social security all")
            << QStringList{"show", "tab 2", "tick RaCondition091", "click SpeedButton136"} << "Query40" << 5
            << "LaSumNet2" << "3,050.00" << 4 << noLabel << "";
        // Two Next clicks from the first row stop at row 1, the last of two.
        QTest::newRow("social security navigation")
            << QStringList{"show", "tab 2", "click SpFirstad1", "click SpNextad1", "click SpNextad1"} << "Query40" << 2
            << "LaSumNet2" << "950.00" << 1 << noLabel << "";

        // The 30-baht scheme: today only, the first row current.
        QTest::newRow("30-baht tab ticks today") << QStringList{"show", "tab 3"} << "Query41" << 7 << "LaSumNet3"
                                                 << "210.00" << 0 << noLabel << "";
        QTest::newRow("30-baht all") << QStringList{"show", "tab 3", "tick RaCondition092", "click SpeedButton139"}
                                     << "Query41" << 8 << "LaSumNet3" << "240.00" << 0 << noLabel << "";
        // The 30-baht list opens on row 0; Last then Prior gives row 5 of 7.
        QTest::newRow("30-baht last") << QStringList{"show", "tab 3", "click SpLastad2", "click SpPriorad2"}
                                      << "Query41" << 7 << "LaSumNet3" << "210.00" << 5 << noLabel << "";

        // Credit cards.
        QTest::newRow("credit-card tab ticks today") << QStringList{"show", "tab 4"} << "qry" << 2 << "LaSumNet5"
                                                     << "850.00" << 1 << noLabel << "";
        // Picking 9 March 2026 covers March 2026 only, leaving out 12 March 2025: 650 + 200 + 300
        // = 1,150.
        QTest::newRow("credit cards picked month keeps to its year")
            << QStringList{"show", "tab 4", "tick rbSameMount", "date dMount 2026-03-09", "click SpeedButton1"} << "qry"
            << 3 << "LaSumNet5" << "1,150.00" << 2 << noLabel << "";
        // The start picker is later than the stop picker, yet 2 to 15 March is searched: 300 + 650
        // + 200 = 1,150.
        QTest::newRow("credit cards reversed range")
            << QStringList{"show", "tab 4", "tick rbBetween", "date dstart 2026-03-15", "date dstop 2026-03-02",
                           "click SpeedButton1"}
            << "qry" << 3 << "LaSumNet5" << "1,150.00" << 2 << noLabel << "";
        QTest::newRow("credit cards all") << QStringList{"show", "tab 4", "tick rbAll", "click SpeedButton1"} << "qry"
                                          << 4 << "LaSumNet5" << "1,250.00" << 3 << noLabel << "";
        QTest::newRow("credit cards navigation")
            << QStringList{"show", "tab 4", "click SpeedButton4", "click SpeedButton6", "click SpeedButton7",
                           "click SpeedButton5"}
            << "qry" << 2 << "LaSumNet5" << "850.00" << 0 << noLabel << "";

        // Navigation on an empty list does nothing.
        QTest::newRow("navigation on an empty list")
            << QStringList{"show", "check ChOneName", "staff nobody", "click SpeedButton35", "click SpNextad",
                           "click SpFirstad", "click SpLastad", "click SpPriorad"}
            << "Query7d" << 0 << "LaSumNet1" << "0.00" << -1 << noLabel << "";
    }
    void commands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, query);
        QFETCH(int, rows);
        QFETCH(QString, totalLabel);
        QFETCH(QString, total);
        QFETCH(int, current);
        QFETCH(QString, label);
        QFETCH(QString, text);
        // The spy is set before the window exists, so any message box raised while the steps run
        // fails the last check.
        MessageSpy spy;
        Window win;
        for (const QString &step : steps)
            win.run(step);
        // Result lists are found by object name like the controls, so one data table covers all
        // five tabs.
        auto *q = win.child<TakingsRows>(query);
        QCOMPARE(q->recordCount(), rows);
        QCOMPARE(win.child<QLabel>(totalLabel)->text(), total);
        QCOMPARE(q->recNo(), current);
        // Captions are read only where a row names one.
        if (!label.isEmpty())
            QCOMPARE(win.child<QLabel>(label)->text(), text);
        QCOMPARE(spy.texts(), QStringList());
    }

    // A second desk books a payment while the list is open: searching again
    // lists it and keeps the row the user stood on.
    void secondDeskKeepsRow()
    {
        // Paid visits today are 2 rows totalling 800.00 before the second desk adds one.
        MessageSpy spy;
        Window win;
        win.run("show");
        win.run("tab 1");
        QCOMPARE(win.w->Qsell_person2->recordCount(), 2);
        win.w->DBGrid71->selectRow(0);
        QCOMPARE(win.w->Qsell_person2->recNo(), 0);
        // The kept row is identified by its ID, not its position, since a new row could shift
        // positions.
        const qint64 kept = win.w->Qsell_person2->field("ID").asInt64();

        auto desk2 = tdb->newConnection();
        // Written on a separate connection, so the form sees it only by searching again.
        desk2->exec("insert into sell_person (NUMBER, LOGINDATE, NET) values ('B', :d, 25)", {{":d", kToday}});
        const qint64 added = desk2->lastInsertId();
        win.run("click SpeedButton204");
        QCOMPARE(win.w->Qsell_person2->recordCount(), 3);
        // Searching again with the same option keeps the row the user stood on, and the total
        // becomes 800 + 25 = 825.00.
        QCOMPARE(win.w->Qsell_person2->field("ID").asInt64(), kept);
        QCOMPARE(win.w->DBGrid71->currentIndex().row(), 0);
        QCOMPARE(win.w->LaSumNet4->text(), QStringLiteral("825.00"));

        // Another option is a new search: it stands on the last row.
        win.run("tick Ra4");
        win.run("click SpeedButton204");
        // A search with another option lands on the last row, here the row just added.
        QCOMPARE(win.w->Qsell_person2->field("ID").asInt64(), added);
        // The added row is removed so later tests see the seeded totals.
        desk2->exec("delete from sell_person where ID = :id", {{":id", added}});
        QCOMPARE(spy.texts(), QStringList());
    }

    // Showing the window again resets only the pickers of tabs 1 to 4; the
    // options ticked on tabs 2 to 5 stay, the staff tab shows today.
    void secondShow()
    {
        // Each test builds its own form, so earlier tests' ticks and dates cannot leak in.
        Window win;
        win.run("show");
        const QDate other(2025, 1, 9);
        for (QDateEdit *p : {win.w->DateTimePicker1, win.w->DateTimePicker2, win.w->DateTimePicker3,
                             win.w->DateTimePicker6, win.w->DateTimePicker7, win.w->DateTimePicker8,
                             win.w->DateTimePicker9, win.w->DateTimePicker10, win.w->DateTimePicker11,
                             win.w->DateTimePicker12, win.w->DateTimePicker13, win.w->DateTimePicker14,
                             win.w->dstart, win.w->dstop, win.w->dMount})
            p->setDate(other);
        // On the staff tab this option is undone by the second show, while the other tabs' options
        // below are kept.
        win.run("tick RaCondition09");
        win.run("tick Ra3");
        win.run("tick RaCondition091");
        win.run("tick RaCondition092");
        win.run("tick rbAll");
        // Hiding and showing again reruns whatever the form does when it is shown.
        win.run("hide");
        win.run("show");
        for (QDateEdit *p : {win.w->DateTimePicker1, win.w->DateTimePicker2, win.w->DateTimePicker3,
                             win.w->DateTimePicker6, win.w->DateTimePicker7, win.w->DateTimePicker8,
                             win.w->DateTimePicker9, win.w->DateTimePicker10, win.w->DateTimePicker11,
                             win.w->DateTimePicker12, win.w->DateTimePicker13, win.w->DateTimePicker14})
            QCOMPARE(p->date(), kToday);
        // The credit-card pickers keep the date set before hiding.
        for (QDateEdit *p : {win.w->dstart, win.w->dstop, win.w->dMount})
            QCOMPARE(p->date(), other);
        QVERIFY(win.w->RaCondition01->isChecked());
        QVERIFY(win.w->Ra3->isChecked());
        QVERIFY(win.w->RaCondition091->isChecked());
        QVERIFY(win.w->RaCondition092->isChecked());
        QVERIFY(win.w->rbAll->isChecked());
        // Counts match the "all" results: 6 paid visits, 5 social security, 8 thirty-baht and 4
        // card rows.
        QCOMPARE(win.w->Qsell_person2->recordCount(), 6);
        QCOMPARE(win.w->Query40->recordCount(), 5);
        QCOMPARE(win.w->Query41->recordCount(), 8);
        QCOMPARE(win.w->qry->recordCount(), 4);

        // Shown again with another tab in front: that tab shows today.
        win.run("tab 2");
        win.run("tick RaCondition091");
        win.run("hide");
        win.run("show");
        QVERIFY(win.w->RaCondition011->isChecked());
        // Today's social security rows: A and B, 2.
        QCOMPARE(win.w->Query40->recordCount(), 2);
    }

    // The staff list holds the users' full names (never a password), filled
    // when the window shows; a refill keeps what was chosen or typed.
    void staffList()
    {
        Window win;
        // The list is empty until the window is first shown.
        QCOMPARE(win.w->ComboBox2->count(), 0);   // built before anyone logs in
        win.run("show");
        QStringList names;
        for (int i = 0; i < win.w->ComboBox2->count(); ++i)
            names << win.w->ComboBox2->itemText(i);
        // Full names appear in insertion order; no NAME or PASS value is listed.
        QCOMPARE(names, (QStringList{"หมอ สมชาย", "O'Neil", "พยาบาล ดวงใจ"}));
        QCOMPARE(win.w->ComboBox2->currentText(), QStringLiteral("หมอ สมชาย"));
        // Types a name; the refill on the next show must keep it.
        win.run("staff O'Neil");
        auto desk2 = tdb->newConnection();
        // Inserted by another connection after the first show; the next show lists 4 names.
        desk2->exec("insert into usr (NAME, PASS, FULLNAME) values ('d', 'secret-d', 'ผู้ช่วย ใหม่')");
        win.run("hide");
        win.run("show");
        QCOMPARE(win.w->ComboBox2->count(), 4);
        QCOMPARE(win.w->ComboBox2->currentText(), QStringLiteral("O'Neil"));
        // Removed so later tests see three users.
        desk2->exec("delete from usr where NAME = 'd'");
    }

    // The grids show money with two decimals, right-aligned, dates in the
    // Buddhist era and card numbers masked.
    void gridCells()
    {
        Window win;
        win.run("show");
        win.run("tab 4");
        TakingsModel *m = win.w->DataSource5;
        // Today's credit-card rows: A's 650 and C's 200.
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("เงินสุทธิ"));
        // Dates are shown as day/month/Buddhist year: 15/03/2026 reads 15/03/2569.
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("15/03/2569"));
        QCOMPARE(m->data(m->index(0, 5)).toString(), QStringLiteral("650.00"));
        QCOMPARE(m->data(m->index(1, 5)).toString(), QStringLiteral("200.00"));
        QCOMPARE(m->data(m->index(0, 5), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        QCOMPARE(m->data(m->index(0, 7)).toString(), QStringLiteral("XXXX-XXXX-XXXX-4242"));
        QCOMPARE(m->data(m->index(1, 7)).toString(), QString());   // a patient without a card row
        // DataSource1 is read without searching its tab; its first row shows 1000.50 with a
        // thousands separator.
        QCOMPARE(win.w->DataSource1->data(win.w->DataSource1->index(0, 8)).toString(), QStringLiteral("1,000.50"));
        win.run("tab 2");
        // A's social security amount, 700, formatted with two decimals.
        QCOMPARE(win.w->DataSource3->data(win.w->DataSource3->index(0, 6)).toString(), QStringLiteral("700.00"));
        QCOMPARE(win.w->DBGrid11->layoutDirection(), Qt::RightToLeft);
    }

    // A staff name longer than the filter's box shows from its start: as the
    // list first fills, when another is picked, and when the list is read
    // again keeping the one chosen.
    void longStaffNameShowsFromItsStart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("first fill") << "first";
        QTest::newRow("picked") << "picked";
        QTest::newRow("read again") << "again";
    }
    void longStaffNameShowsFromItsStart()
    {
        QFETCH(QString, how);
        // As long as the column holds, in wide letters.
        const QString one = QStringLiteral("นางสาว") + QString(24, QChar(0x0E12));
        const QString two = QStringLiteral("นายแพทย์") + QString(22, QChar(0x0E2C));
        std::unique_ptr<db::Connection> desk = tdb->newConnection();
        // As in readsThroughTheConnectionItIsGiven, the temporary table hides the real users, so
        // only these two names are listed.
        desk->exec("create temporary table usr select * from usr where 1 = 0");
        desk->exec("insert into usr (USRID, NAME, PASS, FULLNAME) values (1, 'd', 'secret-d', :a), "
                   "(2, 'e', 'secret-e', :b)", {{":a", one}, {":b", two}});
        Window win(desk.get());
        win.run("show");
        // Widget sizes are final only once the window is exposed; the width check below needs
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));
        win.w->PageControl18->setCurrentWidget(win.w->TabSheet40);
        QComboBox *staff = win.w->ComboBox2;
        win.w->fillStaffList();
        QString shown = one;
        if (how != "first") {
            // Index 1 holds the second name.
            staff->setCurrentIndex(1);   // as a pick from its list sets it
            shown = two;
        }
        if (how == "again")
            win.w->fillStaffList();
        QCOMPARE(staff->currentText(), shown);
        // The name really is wider than the edit box, so the cursor check is meaningful.
        QVERIFY(staff->lineEdit()->fontMetrics().horizontalAdvance(shown) > staff->lineEdit()->width());
        // Cursor position 0 means the text is scrolled to its start.
        QCOMPARE(staff->lineEdit()->cursorPosition(), 0);
    }

    // The staff grid's columns run right to left; a name its column cuts
    // shows its start and "…" where it is cut, at every width.
    void staffNamesCutWhereTheyAre()
    {
        Window win;
        win.run("show");
        // Column widths and cut text can be checked only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));
        win.w->PageControl18->setCurrentWidget(win.w->TabSheet40);
        QVERIFY(win.w->DBGrid11->isVisible());
        QVERIFY(win.w->DBGrid11->model()->rowCount() > 0);
        // Widths run from 30 px in steps of 3 to 20 px past the full width of the longest seeded
        // name, so cut and uncut cases are both tried.
        const int whole = win.w->DBGrid11->fontMetrics().horizontalAdvance(QStringLiteral("หมอ สมชาย")) + 20;
        for (int width = 30; width <= whole; width += 3) {
            win.w->DBGrid11->setColumnWidth(0, width);
            // The helper returns the cells cut elsewhere than at the column's end; an empty list
            // means every cell passed.
            const QStringList wrong = cutOtherwiseThanAtColumnEnd(win.w->DBGrid11, 0);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 px: ").arg(width) + wrong.join(QStringLiteral(" | "))));
        }
    }

    // A failing search shows the standard error box; the total keeps its
    // last text.
    void failingSearchShowsError()
    {
        Window win;
        win.run("show");
        win.run("tab 4");
        // The total before the failure, which the failed search must leave unchanged.
        QCOMPARE(win.w->LaSumNet5->text(), QStringLiteral("850.00"));
        // Renaming the card table makes the credit-card search fail on the server.
        tdb->conn().exec("rename table patiencecredit to patiencecredit_away");
        // The spy starts after the first search, so only the failing search's messages are
        // counted.
        MessageSpy spy;
        win.run("click SpeedButton1");
        // Renamed back before any check, since a failed QCOMPARE returns at once and would
        // otherwise leave the table missing for later tests.
        tdb->conn().exec("rename table patiencecredit_away to patiencecredit");
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown().at(0).kind, MessageKind::Error);
        QCOMPARE(win.w->LaSumNet5->text(), QStringLiteral("850.00"));
        // The list is empty after the failure, although the label keeps 850.00.
        QCOMPARE(win.w->qry->recordCount(), 0);
    }
};

// QTEST_MAIN builds the application object that widgets need; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp.
QTEST_MAIN(TestFormLogin)
#include "tst_formlogin.moc"
