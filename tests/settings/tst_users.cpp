/*
 * Qt Test cases for the staff tab of the settings form and the users functions behind it. Pure
 * cases check how ticked boxes turn into the ADMIN and REINDEX columns and back. Scripted cases
 * drive the live window with short steps through run(), then compare the message texts, the stored
 * usr rows and the focused widget. Other cases call users:: directly for refusals, password
 * hashing, two connections racing and a schema upgrade. The database connects once per case, while
 * init() gives every test a fresh window and a usr table holding only the seeded admin.
 */
#include "session/password.h"
#include "session/session.h"
#include "db/query.h"
#include "db/schemaupgrade.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/formsetting.h"
#include "settings/users.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Builds a Boxes value with the listed indices set and every other entry value-initialised to
// false; indices are used as given, so box numbers start at 1, e.g. {7, 9} sets b[7] and b[9].
users::Boxes boxes(const QList<int> &ticked)
{
    users::Boxes b{};
    for (int i : ticked)
        b[i] = true;
    return b;
}

// One character per box from 1 to 10, so boxes({1, 2}) gives "1100000000"; entry 0 is never read.
QString boxesText(const users::Boxes &b)
{
    QString s;
    for (int i = 1; i <= 10; ++i)
        s += b[i] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

} // namespace

// Each slot runs between init() and cleanup(), so a test sees only the admin row plus what it
// seeds or saves itself.
class TestUsers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Temporary program folder with an Items subfolder, replaced for every test.
    std::unique_ptr<QTemporaryDir> folder;
    // The form under test; it is destroyed before the program folder is cleared and the directory
    // removed.
    std::unique_ptr<TaFormSetting> w;
    qint64 admin = 0;   // the logged-in user of the window

    // The test database's own connection, used to seed rows and read them back without going
    // through the form.
    db::Connection &conn() { return tdb->conn(); }

    // Writes straight into usr with EDIT 0, skipping every check of the form, so PASS is stored
    // exactly as passed (plain text or a hash); returns the new USRID.
    qint64 seedUser(const QString &name, const QString &pass, const QString &full, const QString &rights,
                    qint64 reindex = 0)
    {
        return conn()
            .exec("insert into usr (NAME, PASS, FULLNAME, ADMIN, EDIT, REINDEX) values (:n, :p, :f, :a, 0, :r)",
                  {{":n", name}, {":p", pass}, {":f", full}, {":a", rights}, {":r", reindex}})
            .lastInsertId;
    }

    // The users as stored, without the passwords: "NAME|FULLNAME|ADMIN|EDIT|REINDEX;...".
    QString stored()
    {
        QStringList rows;
        // Ordering by USRID puts the admin seeded in init() first, which is why expected strings
        // begin with adminRow.
        QSqlQuery q = conn().run("select NAME, FULLNAME, ADMIN, EDIT, REINDEX from usr order by USRID");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString()}
                        .join('|');
        return rows.join(';');
    }

    // One step on the staff tab as the user takes it.
    void run(const QString &command)
    {
        // The verb is the first word and arg everything after the first space; for "set" the field
        // name is arg's first word and the rest is the text, which may hold spaces or be empty
        // ("set User " clears the field).
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        if (verb == "click") {
            auto *b = w->findChild<QToolButton *>(arg);
            // A missing or disabled button fails the test with the button's name instead of
            // silently clicking nothing.
            QVERIFY2(b && b->isEnabled(), qPrintable(arg));
            b->click();
        } else if (verb == "set") {
            w->findChild<QLineEdit *>(arg.section(' ', 0, 0))->setText(arg.section(' ', 1));
        } else if (verb == "focus") {
            w->findChild<QWidget *>(arg)->setFocus();
        } else if (verb == "tick" || verb == "untick") {
            // Takes comma-separated box numbers, e.g. "tick 3,10".
            for (const QString &n : arg.split(','))
                w->Ch[n.toInt()]->setChecked(verb == "tick");
        } else if (verb == "row") {
            // Makes the named user the current record by an exact NAME match; no signal is sent to
            // the form.
            QVERIFY2(w->Query45->locateExact("NAME", arg), qPrintable(arg));
        } else if (verb == "dbl") {
            QVERIFY(w->Query45->locateExact("NAME", arg));
            // Emits the grid's doubleClicked for column 0 of the row given by recNo(), without
            // synthesising mouse events.
            emit w->DBGrid0->doubleClicked(w->DBGrid0->model()->index(w->Query45->recNo(), 0));
        } else if (verb == "enter") {
            QVERIFY(w->Query45->locateExact("NAME", arg));
            // The grid gets the focus first so that the Return key reaches it.
            w->DBGrid0->setFocus();
            QTest::keyClick(w->DBGrid0, Qt::Key_Return);
        } else {
            // Unknown verbs fail the test, so a mistyped step cannot pass unnoticed.
            QFAIL(qPrintable("unknown step " + command));
        }
    }

private slots:
    // One test database for the whole case, with the main connection pointed at it and opened.
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
    }
    // The window goes first, then the main connection is closed, and only then is the database
    // released.
    void cleanupTestCase()
    {
        w.reset();
        db::Connection::main().disconnect();
        tdb.reset();
    }
    // Each test starts from a fresh program folder and a usr table holding only admin, with all
    // ten rights, REINDEX 1 and a hashed password. loggedInUser reads the admin member through the
    // captured this. The window is shown at a fixed size with the staff tab selected.
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QDir(folder->path()).mkpath("Items");
        setProgramFolder(folder->path() + '/');
        conn().exec("delete from usr");
        admin = seedUser("admin", password::hash("adm-pass"), QStringLiteral("ผู้ดูแลระบบ"), "1111111111", 1);
        w = std::make_unique<TaFormSetting>();
        w->loggedInUser = [this] { return admin; };
        w->resize(1366, 740);
        w->show();
        w->PageControl17->setCurrentWidget(w->TabSheet34);
    }
    // Reverses init(): the window is released before the program folder is cleared and the
    // temporary directory removed.
    void cleanup()
    {
        w.reset();
        setProgramFolder(QString());
        folder.reset();
    }

    // Expected ADMIN strings always start with '1' even with nothing ticked; box 8 is absent from
    // ADMIN and appears only as REINDEX. For {7, 9} the rows expect '1' at characters 8 and 9,
    // giving "1000000110".
    void rightsString_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("admin");
        QTest::addColumn<qint64>("reindex");
        QTest::newRow("all") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << "1111111111" << qint64(1);
        QTest::newRow("none") << QList<int>{} << "1000000000" << qint64(0);
        QTest::newRow("only drug information") << QList<int>{10} << "1000000001" << qint64(0);
        QTest::newRow("staff and amounts") << QList<int>{7, 9} << "1000000110" << qint64(0);
        QTest::newRow("image program only") << QList<int>{8} << "1000000000" << qint64(1);
    }
    // Checks both directions, so every row must round-trip: the boxes give ADMIN and REINDEX, and
    // those read back to the same boxes.
    void rightsString()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, admin);
        QFETCH(qint64, reindex);
        QCOMPARE(users::rightsString(boxes(ticked)), admin);
        QCOMPARE(users::imageRight(boxes(ticked)), reindex);
        QCOMPARE(users::readRights(admin, reindex), boxes(ticked));
    }

    // Box 1 is ticked only when the first two characters are both '1'. Boxes 2 to 7 come from
    // characters 3 to 8, boxes 9 and 10 from characters 9 and 10, and box 8 from REINDEX.
    void readRights_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<qint64>("reindex");
        QTest::addColumn<QString>("boxes");   // Ch1..Ch10
        QTest::newRow("10 and eight 1") << "1011111111" << qint64(0) << "0111111011";
        QTest::newRow("01 leaves patients") << "0111111111" << qint64(0) << "0111111011";
        // A missing tenth character leaves box 10 unticked, giving "1111111010".
        QTest::newRow("nine characters") << "111111111" << qint64(0) << "1111111010";
        QTest::newRow("empty") << "" << qint64(0) << "0000000000";
        QTest::newRow("empty with image right") << "" << qint64(1) << "0000000100";
        // Only '1' ticks a box, and REINDEX 2 leaves box 8 unticked: "1x1 11Y111" gives
        // "0101101011".
        QTest::newRow("other characters") << "1x1 11Y111" << qint64(2) << "0101101011";
    }
    void readRights()
    {
        QFETCH(QString, admin);
        QFETCH(qint64, reindex);
        // QTEST compares against the "boxes" column of the current row.
        QTEST(boxesText(users::readRights(admin, reindex)), "boxes");
    }

    // A user loads into the form by a double click on the list or by Enter
    // on it, as stored; the panel shows one user's boxes at a time: nothing
    // carries over.
    void loadingClearsTheBoxes_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("double click") << "dbl";
        QTest::newRow("Enter") << "enter";
    }
    // "short" stores only "11" with REINDEX 0, so after admin's full rights the rows expect box 1
    // alone to stay ticked.
    void loadingClearsTheBoxes()
    {
        QFETCH(QString, by);
        seedUser("short", "x", "Short Rights", "11");
        // Reopened so that the row seeded after the form was built shows in the list.
        w->Query45->reopen(users::userListSql());
        run(by + " admin");
        QCOMPARE(w->Fullname->text(), QStringLiteral("ผู้ดูแลระบบ"));
        QCOMPARE(w->Ch[7]->isChecked(), true);
        QCOMPARE(w->Ch8->isChecked(), true);
        run(by + " short");
        QCOMPARE(w->Fullname->text(), QStringLiteral("Short Rights"));
        for (int i = 2; i <= 10; ++i)
            QVERIFY2(!w->Ch[i]->isChecked(), qPrintable(QString::number(i)));
        QVERIFY(w->Ch[1]->isChecked());
        QVERIFY(w->SpNew->isEnabled());   // no change of state
    }

    // The staff tab's command sequences, with the refusals that write nothing.
    void commands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("users");
        QTest::addColumn<QString>("focus");

        // EDIT 0 and REINDEX 1, as init() seeds admin.
        const QString adminRow = QStringLiteral("admin|ผู้ดูแลระบบ|1111111111|0|1");
        const QString saved = "บันทึกข้อมูลเรียบร้อยแล้ว";
        // Fills the form without saving; ticking 1 and 2 stores "1110000000", the No field lands
        // in EDIT, and with box 8 unticked REINDEX is 0.
        const QStringList newUser = {"click SpNew", "set User somchai", "set Password1 pw1", "set Password2 pw1",
                                     "set Fullname หมอ สมชาย", "set No 12345", "tick 1,2"};
        QTest::newRow("add a user with two rights")
            << newUser + QStringList{"click Add"} << QStringList{saved}
            << adminRow + ";somchai|หมอ สมชาย|1110000000|12345|0" << "";
        // A later "set" overrides the prefix's value. Each refusal leaves only adminRow and puts
        // focus on the offending field.
        QTest::newRow("empty log-in name")
            << newUser + QStringList{"set User ", "click Add"} << QStringList{"กรุณาใส่ \"ชื่อล๊อกอิน\" ก่อน"}
            << adminRow << "User";
        QTest::newRow("confirmation differs")
            << newUser + QStringList{"set Password2 pw2", "click Add"} << QStringList{"ยืนยันรหัสผ่านไม่ถูกต้อง"}
            << adminRow << "Password2";
        QTest::newRow("empty full name")
            << newUser + QStringList{"set Fullname ", "click Add"} << QStringList{"กรุณาใส่ \"ชื่อเต็ม\" ด้วย"}
            << adminRow << "Fullname";
        QTest::newRow("empty password")
            << newUser + QStringList{"set Password1 ", "set Password2 ", "click Add"}
            << QStringList{"กรุณาใส่ \"รหัสผ่าน\" ด้วย"} << adminRow << "Password1";
        // What the columns cannot hold is refused with the keys in its field.
        QTest::newRow("full name longer than its column")
            << newUser + QStringList{QStringLiteral("set Fullname นายแพทย์สมศักดิ์ ศรีสุวรรณวงศ์ใ"), "focus No", "click Add"}
            << QStringList{"ชื่อเต็ม ยาวเกินไป (ไม่เกิน 30 ตัวอักษร)"} << adminRow << "Fullname";
        // "focus No" moves focus away before clicking, so the expected focus shows that the form
        // sends it back to the refused field.
        QTest::newRow("log-in name with a letter the code page lacks")
            << newUser + QStringList{QStringLiteral("set User somchai€"), "focus No", "click Add"}
            << QStringList{QStringLiteral("ชื่อล็อคอิน มีตัวอักษรที่บันทึกไม่ได้: €")} << adminRow << "User";
        QTest::newRow("licence not a whole number")
            << newUser + QStringList{"set No 12a", "click Add"} << QStringList{"กรุณาใส่ค่าที่เป็นตัวเลข"}
            << adminRow << "No";
        // An empty licence field is stored as 0 rather than refused.
        QTest::newRow("licence left empty is 0")
            << newUser + QStringList{"set No ", "click Add"} << QStringList{saved}
            << adminRow + ";somchai|หมอ สมชาย|1110000000|0|0" << "";
        // The clash check ignores letter case: "ADMIN" collides with "admin".
        QTest::newRow("log-in name another user has, in another case")
            << newUser + QStringList{"set User ADMIN", "click Add"}
            << QStringList{"ชื่อล็อกอินนี้มีผู้ใช้อื่นใช้แล้ว"} << adminRow << "User";
        QTest::newRow("full name another user has")
            << newUser + QStringList{"set Fullname ผู้ดูแลระบบ", "click Add"}
            << QStringList{"ชื่อเต็มนี้มีผู้ใช้อื่นใช้แล้ว"} << adminRow << "Fullname";
        // Quotes and SQL-like text end up in NAME and FULLNAME as typed; admin's row is untouched
        // and the new row gets "1000000000".
        QTest::newRow("quote and SQL text stored as typed")
            << QStringList{"click SpNew", "set User o'k--", "set Password1 p'w", "set Password2 p'w",
                           "set Fullname ก', ADMIN='1111111111", "click Add"}
            << QStringList{saved} << adminRow + ";o'k--|ก', ADMIN='1111111111|1000000000|0|0" << "";
        // In a change, Password1 and Password2 carry the current password and Edit15 and Edit16
        // the new one and its confirmation. Ticking 3 and 10 and unticking 2 from {1, 2} leaves
        // {1, 3, 10}, which stores as "1101000001".
        QTest::newRow("change rights and password")
            << newUser + QStringList{"click Add", "row somchai", "click Change", "set Password1 pw1",
                                      "set Password2 pw1", "set Edit15 new", "set Edit16 new", "tick 3,10",
                                      "untick 2", "click Add"}
            << QStringList{saved, saved} << adminRow + ";somchai|หมอ สมชาย|1101000001|12345|0" << "";
        // A wrong current password brings the confirmation refusal, and the row keeps its earlier
        // rights.
        QTest::newRow("change with a wrong current password")
            << newUser + QStringList{"click Add", "row somchai", "click Change", "set Password1 nope",
                                      "set Password2 nope", "set Edit15 new", "set Edit16 new", "tick 9",
                                      "click Add"}
            << QStringList{saved, "ยืนยันรหัสผ่านไม่ถูกต้อง"} << adminRow + ";somchai|หมอ สมชาย|1110000000|12345|0"
            << "";
        // Editing the log-in name during a change brings the same refusal as a wrong password, and
        // the stored name is unchanged.
        QTest::newRow("change with the log-in name edited")
            << newUser + QStringList{"click Add", "row somchai", "click Change", "set User somchai2",
                                      "set Password1 pw1", "set Password2 pw1", "set Edit15 new",
                                      "set Edit16 new", "click Add"}
            << QStringList{saved, "ยืนยันรหัสผ่านไม่ถูกต้อง"} << adminRow + ";somchai|หมอ สมชาย|1110000000|12345|0"
            << "";
        // The current password is right, but an empty new password is refused with focus on
        // Edit16.
        QTest::newRow("change without a new password")
            << QStringList{"row admin", "click Change", "set Password1 adm-pass", "set Password2 adm-pass",
                           "click Add"}
            << QStringList{"กรุณาใส่ \"รหัสผ่านใหม่\" ด้วย"} << adminRow << "Edit16";
        QTest::newRow("new passwords differ")
            << QStringList{"row admin", "click Change", "set Password1 adm-pass", "set Password2 adm-pass",
                           "set Edit15 a", "set Edit16 b", "click Add"}
            << QStringList{"รหัสผ่านใหม่ไม่ถูกต้อง"} << adminRow << "Edit16";
        // admin is the only holder of box 7, so unticking it is refused and nothing is written.
        QTest::newRow("taking the staff right from its last holder")
            << QStringList{"row admin", "click Change", "set Password1 adm-pass", "set Password2 adm-pass",
                           "set Edit15 a", "set Edit16 a", "untick 7", "click Add"}
            << QStringList{"ต้องมีผู้ใช้อย่างน้อยหนึ่งคนที่มีสิทธิ์ \"บุคลากร\""} << adminRow << "";
        // admin is the logged-in user returned by loggedInUser.
        QTest::newRow("deleting yourself")
            << QStringList{"row admin", "click Delete"} << QStringList{"ไม่สามารถลบผู้ใช้ที่กำลังเข้าระบบอยู่ได้"}
            << adminRow << "";
        QTest::newRow("delete another user")
            << newUser + QStringList{"click Add", "row somchai", "click Delete"}
            << QStringList{saved, "ลบข้อมูลเรียบร้อยแล้ว"} << adminRow << "";
        QTest::newRow("cancel writes nothing")
            << newUser + QStringList{"click Cancle"} << QStringList{} << adminRow << "";
    }
    // Runs the steps with the spy live, then compares in turn the texts, the stored rows, each
    // box's caption and, when one is given, the focused field.
    void commands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, focus);
        MessageSpy spy;
        for (const QString &step : steps)
            run(step);
        QTEST(spy.texts(), "messages");
        QTEST(stored(), "users");
        // Every box, a refusal too, carries the program's title.
        for (const ShownMessage &m : spy.shown())
            QCOMPARE(m.caption, QStringLiteral("Tolvaro3.0"));
        // An empty focus column means the row does not check focus.
        if (!focus.isEmpty())
            QCOMPARE(w->focusWidget() ? w->focusWidget()->objectName() : QString(), focus);
    }

    // A user saved or given up by the keys alone: the button pressed goes
    // grey and the focus is on the list of staff, never on the tab bar.
    void keysLeaveFocusOnTheList_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("saved") << "Add" << QStringList{"บันทึกข้อมูลเรียบร้อยแล้ว"};
        QTest::newRow("given up") << "Cancle" << QStringList{};
    }
    // The window must be active for focus to be checked. The button receives Tab-reason focus and
    // then Space, as a keyboard user would press it.
    void keysLeaveFocusOnTheList()
    {
        QFETCH(QString, button);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        MessageSpy spy;
        for (const char *s : {"click SpNew", "set User nurse", "set Password1 pw", "set Password2 pw",
                                 "set Fullname พยาบาล ดวงใจ"})
            run(QString::fromUtf8(s));
        auto *b = w->findChild<QToolButton *>(button);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        QTEST(spy.texts(), "messages");
        QVERIFY(!b->isEnabled());
        // Checked application-wide, so focus left on any other widget, the tab bar included,
        // fails.
        QCOMPARE(QApplication::focusWidget(), w->DBGrid0);
    }

    // The same with the box that tells the save shown and answered by
    // Enter: the focus comes back to the list, not the tab bar.
    void savedByKeysWithTheBoxAnswered()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (const char *s : {"click SpNew", "set User nurse", "set Password1 pw", "set Password2 pw",
                                 "set Fullname พยาบาล ดวงใจ"})
            run(QString::fromUtf8(s));
        // The box as the program shows it, modal over the window.
        QString told;
        // The hook shows a real modal QMessageBox in place of the usual display and answers it.
        // The previous hook is restored once Add returns, so later tests get it back.
        const MessageHook previous = setMessageHook([this, &told](const ShownMessage &m) {
            const std::unique_ptr<QMessageBox> box = makeMessageBox(m, w.get());
            QTimer answer;
            // The timer repeats, so until the box is the active modal window each tick does
            // nothing and the next one tries again.
            connect(&answer, &QTimer::timeout, box.get(), [&] {
                if (QApplication::activeModalWidget() == box.get() && box->isActiveWindow()) {
                    told = box->text();
                    QTest::keyClick(box.get(), Qt::Key_Return);
                }
            });
            // Enter pressed once the box has been read.
            answer.start(kBoxKeysPauseMs + 100);
            // Blocks inside Add's handler until the Return key closes the box.
            box->exec();
            return true;
        });
        w->Add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->Add, Qt::Key_Space);
        setMessageHook(previous);
        QCOMPARE(told, QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"));
        QCOMPARE(conn().scalar("select FULLNAME from usr where NAME = 'nurse'").toString(), QStringLiteral("พยาบาล ดวงใจ"));
        // QTRY_COMPARE polls, because focus may come back only after events run once the box has
        // closed.
        QTRY_COMPARE(w->focusWidget(), w->DBGrid0);
        QCOMPARE(w->Query45->field("NAME").asString(), QStringLiteral("nurse"));
    }

    // A user saved here logs in through the log-in's own check, with the
    // password stored as a hash only.
    void savedUserLogsIn()
    {
        MessageSpy spy;
        for (const char *s : {"click SpNew", "set User nurse", "set Password1 ดวงใจ-1", "set Password2 ดวงใจ-1",
                                 "set Fullname พยาบาล ดวงใจ", "tick 1", "click Add"})
            run(QString::fromUtf8(s));
        QCOMPARE(w->Query45->field("NAME").asString(), QStringLiteral("nurse"));   // the new user current
        // The list query does not carry the PASS column.
        QVERIFY(!w->Query45->hasField("PASS"));
        const QString pass = conn().scalar("select PASS from usr where NAME = 'nurse'").toString();
        QVERIFY(password::isHash(pass));
        QVERIFY(!pass.contains(QStringLiteral("ดวงใจ-1")));
        // Goes through the same check the log-in uses, against the stored hash.
        const auto user = session::checkUser(conn(), "nurse", QStringLiteral("ดวงใจ-1"));
        QVERIFY(user.has_value());
        // Only box 1 was ticked, giving "1100000000"; with box 7 unticked the parsed rights lack
        // staff.
        QCOMPARE(user->rights, QStringLiteral("1100000000"));
        QVERIFY(!session::parseRights(user->rights).staff);
        QVERIFY(!session::checkUser(conn(), "nurse", "wrong"));
        // Changed with its current password: the new one logs in, the old does not.
        for (const char *s : {"row nurse", "click Change", "set Password1 ดวงใจ-1", "set Password2 ดวงใจ-1",
                                 "set Edit15 n2", "set Edit16 n2", "click Add"})
            run(QString::fromUtf8(s));
        QCOMPARE(w->Query45->field("NAME").asString(), QStringLiteral("nurse"));
        QVERIFY(session::checkUser(conn(), "nurse", "n2"));
        QVERIFY(!session::checkUser(conn(), "nurse", QStringLiteral("ดวงใจ-1")));
        // After a save the form is back in view mode: the new-password field is hidden and the
        // log-in name cannot be edited.
        QVERIFY(w->Edit15->isHidden());
        QVERIFY(w->User->isReadOnly());
    }

    // An older row keeps its password in plain text until it is changed.
    void plainTextRowChangedToHash()
    {
        // PASS is seeded in plain text; the change below accepts "old-pass" as the current
        // password and writes a hash.
        const qint64 id = seedUser("old", "old-pass", "Old User", "1100000000", 1);
        w->Query45->reopen(users::userListSql());
        MessageSpy spy;
        for (const char *s : {"row old", "click Change", "set Password1 old-pass", "set Password2 old-pass",
                                 "set Edit15 fresh", "set Edit16 fresh", "click Add"})
            run(QString::fromUtf8(s));
        QCOMPARE(spy.texts(), QStringList{"บันทึกข้อมูลเรียบร้อยแล้ว"});
        const QString pass = conn().scalar("select PASS from usr where USRID = :i", {{":i", id}}).toString();
        QVERIFY(password::isHash(pass));
        QVERIFY(password::verify("fresh", pass));
        // The hidden image-program box was ticked by the loading: kept.
        QVERIFY(w->Ch8->isHidden());
        // REINDEX stays 1 even though its box cannot be seen or ticked.
        QCOMPARE(conn().scalar("select REINDEX from usr where USRID = :i", {{":i", id}}).toLongLong(), qint64(1));
    }

    // Rights fail closed: a logged-in user without the staff right writes nothing.
    void actingUserWithoutStaffRight()
    {
        // Character 8 of the ADMIN string is '0', so clerk lacks the staff right (box 7).
        const qint64 clerk = seedUser("clerk", "c", "Clerk", "1111111011");
        users::UserForm f;
        f.login = "x";
        f.password = f.confirm = "p";
        f.fullName = "X";
        QVERIFY_THROWS_EXCEPTION(users::UserRefused, users::addUser(conn(), f, clerk));
        QVERIFY_THROWS_EXCEPTION(users::UserRefused, users::deleteUser(conn(), admin, clerk));
        // An acting user id with no row is refused too.
        QVERIFY_THROWS_EXCEPTION(users::UserRefused, users::addUser(conn(), f, 999999));
        // Only admin and clerk remain: none of the refused calls wrote.
        QCOMPARE(conn().scalar("select count(*) from usr").toInt(), 2);
        // With a second holder, the first may lose the right.
        const qint64 boss = seedUser("boss", "b", "Boss", "1111111111");
        users::UserForm change;
        change.login = "admin";
        change.password = change.confirm = "adm-pass";
        change.fullName = QStringLiteral("ผู้ดูแลระบบ");
        change.newPassword = change.newConfirm = "adm2";
        change.boxes = boxes({1, 2});
        // boss also holds the staff right, so admin can be changed to {1, 2}, stored as
        // "1110000000".
        users::changeUser(conn(), admin, change, boss);
        QCOMPARE(conn().scalar("select ADMIN from usr where USRID = :i", {{":i", admin}}).toString(),
                 QStringLiteral("1110000000"));
        // Now boss is the last holder: deleting it is refused, also by another holder-less user.
        QVERIFY_THROWS_EXCEPTION(users::UserRefused, users::deleteUser(conn(), boss, admin));
        // admin, clerk and boss are all still there.
        QCOMPARE(conn().scalar("select count(*) from usr").toInt(), 3);
    }

    // Two desks add the same log-in name at once: one row, one refusal.
    void sameNameFromTwoDesks()
    {
        // The second thread opens its own named connection and inserts "twin" inside an open
        // transaction. It sets stage to 1 and commits only after 700 ms, so the main thread's
        // addUser runs while that row is still uncommitted.
        std::atomic<int> stage{0};
        const db::Target target = tdb->target();
        std::thread desk2([&] {
            db::Connection d(QStringLiteral("desk2-thread"));
            d.setTarget(target);
            d.connect();
            d.begin();
            d.exec("insert into usr (NAME, PASS, FULLNAME, ADMIN) values ('twin', 'h', 'Twin Two', '1000000000')");
            stage = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            d.commit();
            stage = 2;
        });
        // addUser must not start before the other insert is in place.
        while (stage < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        users::UserForm f;
        f.login = "twin";
        f.password = f.confirm = "p";
        f.fullName = "Twin One";
        try {
            users::addUser(conn(), f, admin);
            QFAIL("the second insert was not refused");
        } catch (const users::UserRefused &r) {
            // The expected refusal is the same one as a name clash, with focus on the log-in
            // field.
            QCOMPARE(r.message(), QStringLiteral("ชื่อล็อกอินนี้มีผู้ใช้อื่นใช้แล้ว"));
            QCOMPARE(r.focus(), users::Focus::User);
        }
        // Joined before counting, so the other transaction has committed.
        desk2.join();
        QCOMPARE(conn().scalar("select count(*) from usr where NAME = 'twin'").toInt(), 1);
        // The row kept is the other thread's, not the refused one.
        QCOMPARE(conn().scalar("select FULLNAME from usr where NAME = 'twin'").toString(), QStringLiteral("Twin Two"));
    }

    // An older database whose user number is not given by the server gets
    // it at start-up.
    void userNumberBecomesAutoIncrement()
    {
        // Drops AUTO_INCREMENT from USRID, so the pending change that restores it must show up.
        conn().exec("alter table usr modify USRID INT NOT NULL");
        QVERIFY(db::pendingSchemaChanges(conn()).contains("ALTER TABLE usr MODIFY USRID INT NOT NULL AUTO_INCREMENT"));
        db::applyStartupColumnAdditions(conn());
        QVERIFY(db::pendingSchemaChanges(conn()).isEmpty());
        users::UserForm f;
        f.login = "next";
        f.password = f.confirm = "p";
        f.fullName = "Next";
        // The new USRID must come from the server and be greater than admin's.
        QVERIFY(users::addUser(conn(), f, admin) > admin);
    }
};

// QTEST_MAIN supplies main() and the application object the widgets need; the .moc include follows
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
