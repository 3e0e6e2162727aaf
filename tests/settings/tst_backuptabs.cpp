/*
 * Drives the settings window's backup and restore tabs the way a user would. Each row of sequences
 * is a list of text steps, and run splits each step into a verb and an argument. A step becomes a
 * click, a dialog or message answer, SQL sent from a second connection, or a check on messages,
 * labels, the profile field or a text summary of the database. init rebuilds the window over a
 * fresh temporary program folder and reseeds usr, appointment, my and patience, so every row
 * starts from the same state. The save, open and folder dialogs are lambdas that return
 * dialogAnswer, so a "dialog" or "folder" step must come before the click that opens the dialog.
 * Two further cases run a restore directly: one checks that log-ins are refused during the
 * restore's question, the other that the event loop keeps turning while a table lock holds the
 * restore up.
 */
#include "session/password.h"
#include "session/session.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/backuprestore.h"
#include "settings/backuptabs.h"
#include "ui/meanwhile.h"
#include "settings/formsetting.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The backup and restore tabs driven as the user drives them: each case is a
// sequence of commands, one per step, against the program's connection while
// a second connection plays another desk.
class TestBackupTabs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Second connection to the same test database, standing for another desk; the "desk2" step
    // sends SQL through it and "leave" disconnects it, which is why init reconnects it.
    std::unique_ptr<db::Connection> desk2;
    // New for each case; it holds the program folder and any settings or bad files, and cleanup
    // resets it so its contents go with it.
    std::unique_ptr<QTemporaryDir> dir;
    // The settings window under test, built in init and destroyed in cleanup, so no tab state
    // carries over between cases.
    std::unique_ptr<TaFormSetting> w;
    // Records the text of every message shown and supplies the answer to each question; the
    // "said", "silent" and "answer" steps read and set it.
    std::unique_ptr<MessageSpy> spy;
    // Returned by the tabs' userId link; init sets it to 1, the admin row whose ADMIN string the
    // "rights" step rewrites.
    qint64 user = 0;
    QString dialogAnswer;        // what the next file dialog returns
    QStringList started;         // programs started
    QString lastFile;            // the last backup or settings file written

    // The program's own connection: the fixture's is closed, so that the
    // program and desk2 are the only desks.
    db::Connection &conn() { return db::Connection::main(); }
    // The tabs object whose buttons and file and folder dialog hooks the cases use directly.
    settings::BackupTabs *tabs() { return w->backupTabs; }
    // Ends in a slash because backupFile and the label check append subfolder names straight onto
    // it.
    QString programDir() const { return dir->path() + QStringLiteral("/Tolvaro/"); }

    // Summarises the database as one comma-joined string: each user as id followed by name (for
    // example "1admin"), each appointment as id followed by procedure, the profile ADDRESS, and
    // the patience first names in NUMBER order. Right after init this gives the start string of
    // sequences_data.
    QString state()
    {
        QStringList out;
        QSqlQuery u = conn().run(QStringLiteral("select USRID, NAME from usr order by USRID"));
        while (u.next())
            out << u.value(0).toString() + u.value(1).toString();
        QSqlQuery a = conn().run(QStringLiteral("select APPOINTMENTID, PROCEDURE_ from appointment order by 1"));
        while (a.next())
            out << a.value(0).toString() + a.value(1).toString();
        out << conn().scalar(QStringLiteral("select ADDRESS from my")).toString();
        out << conn().scalar(QStringLiteral("select group_concat(NAMEF order by NUMBER) from patience")).toString();
        return out.join(QLatin1Char(','));
    }

    // The one backup file of the tab's default folder.
    QString backupFile()
    {
        // Only files named after the backup pattern in the default Backup_Data folder are counted.
        const QStringList files = QDir(programDir() + QStringLiteral("Backup_Data"))
                                      .entryList({QStringLiteral("Kavrin4_*.sql")}, QDir::Files);
        // Returns an empty path unless exactly one backup matches, so a case with no backup or two
        // backups hands the dialog nothing instead of an arbitrary file.
        return files.size() == 1 ? programDir() + QStringLiteral("Backup_Data/") + files.first() : QString();
    }

    // Splits at the first space only, so arguments such as SQL, a label name followed by a path,
    // or a state string keep their spaces. A failed QVERIFY or QCOMPARE returns from run, and the
    // callers notice it through QTest::currentTestFailed.
    void run(const QString &command)
    {
        const QString verb = command.section(u' ', 0, 0);
        const QString arg = command.section(u' ', 1);
        if (verb == QLatin1String("tab")) {
            // The argument is the object name of a page in PageControl17; "showing the tab again
            // puts the folder back" depends on leaving a page and coming back to it.
            w->PageControl17->setCurrentWidget(w->findChild<QWidget *>(arg));
        } else if (verb == QLatin1String("rights")) {
            // Rewrites user 1's ten-character rights string; "rights 1111111011" clears the eighth
            // character, and the "no staff right" case shows that this disables the four command
            // buttons.
            conn().exec(QStringLiteral("update usr set ADMIN = :a where USRID = 1"), {{QStringLiteral(":a"), arg}});
        } else if (verb == QLatin1String("dialog")) {
            // "@file" the last file written, "@new" a new settings file, "@data" the server's data folder
            if (arg == QLatin1String("@file"))
                dialogAnswer = lastFile;
            else if (arg == QLatin1String("@new"))
                dialogAnswer = dir->filePath(QStringLiteral("settings.Hwq"));
            else if (arg == QLatin1String("@data"))
                dialogAnswer = conn().scalar(QStringLiteral("select @@datadir")).toString();
            else if (arg == QLatin1String("@bad"))
                dialogAnswer = dir->filePath(QStringLiteral("bad.Hwq"));
            else if (arg == QLatin1String("@backup"))
                dialogAnswer = backupFile();
            else
                dialogAnswer = arg;
        } else if (verb == QLatin1String("folder")) {
            // Any argument other than @data, such as @tmp, makes the folder dialog return the
            // temporary folder itself.
            dialogAnswer = arg == QLatin1String("@data")
                ? conn().scalar(QStringLiteral("select @@datadir")).toString() : dir->path();
            // The answer is set before the click because the stubbed folderDialog reads
            // dialogAnswer only when the button is clicked.
            tabs()->chooseBackupFolder->click();
        } else if (verb == QLatin1String("click")) {
            auto *b = w->findChild<QPushButton *>(arg);
            // Fails with the button's name when it is missing, rather than crashing on a null
            // pointer.
            QVERIFY2(b, qPrintable(arg));
            // A disabled button's click does nothing, so this failure keeps later checks from
            // failing far from the real cause.
            QVERIFY2(b->isEnabled(), qPrintable(arg + " disabled"));
            b->click();
        } else if (verb == QLatin1String("disabled")) {
            auto *b = w->findChild<QPushButton *>(arg);
            // Passes only when the button exists and is disabled; a misspelt name fails here as
            // well.
            QVERIFY2(b && !b->isEnabled(), qPrintable(arg + " enabled"));
        } else if (verb == QLatin1String("answer")) {
            // "enter": as the Enter key answers the box the question opens
            if (arg == QLatin1String("enter"))
                spy->answerWithEnter();
            else
                spy->setAnswer(arg == QLatin1String("yes"));
        } else if (verb == QLatin1String("said")) {
            // Checks only the most recent message, by substring, so the step tests what the click
            // just before it produced; the failure text lists every message seen.
            QVERIFY2(!spy->texts().isEmpty() && spy->texts().last().contains(arg),
                     qPrintable(spy->texts().join(QStringLiteral(" / "))));
        } else if (verb == QLatin1String("silent")) {
            // The spy is cleared only at the end of init, so this asserts that no message at all
            // has appeared since the case began.
            QVERIFY2(spy->texts().isEmpty(), qPrintable(spy->texts().join(QStringLiteral(" / "))));
        } else if (verb == QLatin1String("desk2")) {
            // The changes made here are what the import or restore later has to undo or keep.
            desk2->exec(arg);
        } else if (verb == QLatin1String("leave")) {
            // desk2 closes its program; the server needs a moment to see it gone.
            desk2->disconnect();
            // The connection long work keeps since a backup is this desk's own.
            ui::Meanwhile::closeConnection();
            // Polls until no other connection is counted, because a restore is refused while
            // otherConnections is above zero, as "restore refused while another desk is connected"
            // shows.
            QTRY_COMPARE(backup::otherConnections(conn()), 0);
        } else if (verb == QLatin1String("state")) {
            // Compares the whole summary; the argument may contain pipes and a newline because run
            // keeps everything after the first space.
            QCOMPARE(state(), arg);
        } else if (verb == QLatin1String("label")) {
            // The argument is a label name followed by a path under the program folder; the
            // expected text goes through toNativeSeparators, so on Windows its slashes become
            // backslashes.
            QCOMPARE(w->findChild<QLabel *>(arg.section(u' ', 0, 0))->text(),
                     QDir::toNativeSeparators(programDir() + arg.section(u' ', 1)));
        } else if (verb == QLatin1String("profile")) {
            // In these cases Edit42 follows the profile ADDRESS, but only when the window reads it
            // again: it keeps the old value after desk2 changes ADDRESS, and updates after an
            // import or restore.
            QCOMPARE(w->Edit42->text(), arg);
        } else if (verb == QLatin1String("started")) {
            // File names of started programs, in order and comma-joined; "started " with an empty
            // argument means nothing was started.
            QCOMPARE(started.join(u','), arg);
        } else if (verb == QLatin1String("badfile")) {
            QFile f(dir->filePath(QStringLiteral("bad.Hwq")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A settings file whose second line holds one value where the profile section needs
            // more, so parsing refuses it at that line; it is also offered to restore as a
            // non-backup file.
            f.write("(my)\r\nx|\r\n(appointment)\r\n(usr)\r\n(END)\r\n");
        } else if (verb == QLatin1String("program")) {
            // Creates the outside backup program in a folder beside the program folder, not inside
            // it.
            QDir(dir->path()).mkpath(QStringLiteral("Ostrevin"));
            QFile f(dir->filePath(QStringLiteral("Ostrevin/Backup_Restore")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // Set after close so the written file is complete; only the owner may read, write and
            // execute it.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            // An unknown verb fails the case, so a mistyped step cannot pass silently.
            QFAIL(qPrintable("unknown command " + command));
        }
    }

private slots:
    // Points the program's main connection at the fixture database, closes the fixture's own
    // connection, and opens desk2 as the one other desk.
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        tdb->conn().disconnect();
        desk2 = tdb->newConnection();
        // The first hook is left empty; the second records each started program's file name
        // instead of starting it and reports success, which is what "started" compares.
        setDesktopHooks({{}, [this](const QString &program, const QStringList &) {
            started << QFileInfo(program).fileName();
            return true;
        }});
    }
    // Tears down in roughly the reverse order of initTestCase: the window first, then the hooks,
    // the connections, and the database fixture last.
    void cleanupTestCase()
    {
        w.reset();
        setDesktopHooks({});
        db::Connection::main().disconnect();
        desk2.reset();
        tdb.reset();
    }
    void init()
    {
        // Each case gets a new program folder containing Items/num.txt as an empty file.
        dir = std::make_unique<QTemporaryDir>();
        QDir(dir->path()).mkpath(QStringLiteral("Tolvaro/Items"));
        QFile num(dir->filePath(QStringLiteral("Tolvaro/Items/num.txt")));   // the profile's tax number
        QVERIFY(num.open(QIODevice::WriteOnly));
        num.close();
        // Points the program at this case's folder; cleanup sets it back to empty before the
        // folder is deleted.
        setProgramFolder(programDir());
        // A "leave" step in the previous case disconnects desk2.
        if (!desk2->isConnected())
            desk2->connect();
        // The three tables are emptied and refilled; my is only updated, so the profile keeps its
        // one row and just ADDRESS changes.
        for (const char *t : {"usr", "appointment", "patience"})
            conn().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        conn().exec(QStringLiteral("update my set ADDRESS = 'เดิม'"));
        // User 1 holds every rights character and user 2 holds few; both share the hash of the
        // same password.
        conn().exec(QStringLiteral("insert into usr (USRID, NAME, PASS, ADMIN, FULLNAME) values "
                                   "(1, 'admin', :h, '1111111111', 'ผู้ดูแล'), (2, 'nurse', :h, '1100000000', 'พยาบาล')"),
                    {{QStringLiteral(":h"), password::hash(QStringLiteral("pw"))}});
        // The procedure holds a pipe and a newline, characters the settings file has to escape, so
        // every round trip through the file exercises them.
        conn().exec(QStringLiteral("insert into appointment (APPOINTMENTID, NUMBER, PROCEDURE_) values "
                                   "(4, 'HN1', 'ตรวจ|ฟัน\nซ้ำ')"));
        conn().exec(QStringLiteral("insert into patience (NUMBER, NAMEF) values ('HN1', 'สมชาย')"));
        started.clear();
        // Created before the window and cleared after show, so messages raised while building or
        // showing the window count for neither "said" nor "silent".
        spy = std::make_unique<MessageSpy>(true);
        w = std::make_unique<TaFormSetting>();
        w->resize(1366, 740);
        // The rights check reads whichever id user holds, here user 1, whose rights string the
        // "rights" step rewrites.
        w->backupTabs->links.userId = [this] { return user; };
        // The same lambda serves both save and open, and it records lastFile, so after a save
        // "dialog @file" opens exactly the file just written.
        const auto answer = [this](const QString &, const QString &, const QString &) {
            lastFile = dialogAnswer;
            return dialogAnswer;
        };
        w->backupTabs->saveFileDialog = answer;
        w->backupTabs->openFileDialog = answer;
        // Unlike the file dialogs, the folder answer is not recorded in lastFile.
        w->backupTabs->folderDialog = [this](const QString &, const QString &) { return dialogAnswer; };
        user = 1;
        w->show();
        spy->clear();
    }
    void cleanup()
    {
        // The window and spy go before the program folder is cleared and the temporary folder is
        // removed.
        w.reset();
        spy.reset();
        setProgramFolder(QString());
        dir.reset();
    }

    // Each row is a step list for run; start is what state() gives right after init.
    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        const QString start = QStringLiteral("1admin,2nurse,4ตรวจ|ฟัน\nซ้ำ,เดิม,สมชาย");
        // desk2 changes ADDRESS before the export, then deletes user 2 and the appointment and
        // changes ADDRESS again. The import restores the exported rows, so state shows the
        // exported address, and the profile field changes only after the import.
        QTest::newRow("settings file out and back")
            << QStringList{"desk2 update my set ADDRESS = 'ไฟล์'", "tab TabSheet39", "dialog @new",
                           "click Button29", "silent",
                           "desk2 delete from usr where USRID = 2", "desk2 delete from appointment",
                           "desk2 update my set ADDRESS = 'ใหม่'", "profile เดิม", "tab TabSheet16", "dialog @file",
                           "click Button30", "said นำเข้าข้อมูลเรียบร้อยแล้ว",
                           "state 1admin,2nurse,4ตรวจ|ฟัน\nซ้ำ,ไฟล์,สมชาย", "profile ไฟล์"};
        // With the question declined, state keeps desk2's deletion of user 2, so a declined import
        // writes nothing.
        QTest::newRow("import declined changes nothing")
            << QStringList{"tab TabSheet39", "dialog @new", "click Button29", "desk2 delete from usr where USRID = 2",
                           "tab TabSheet16", "answer no", "dialog @file", "click Button30",
                           "said ในไฟล์มีการนัดหมาย 1 รายการ และผู้ใช้ 2 คน",
                           "state 1admin,4ตรวจ|ฟัน\nซ้ำ,เดิม,สมชาย"};
        // Enter must count as declining: the state after the answer is the same as for "answer
        // no".
        QTest::newRow("import answered by Enter changes nothing")
            << QStringList{"tab TabSheet39", "dialog @new", "click Button29", "desk2 delete from usr where USRID = 2",
                           "tab TabSheet16", "answer enter", "dialog @file", "click Button30",
                           "said ในไฟล์มีการนัดหมาย 1 รายการ และผู้ใช้ 2 คน",
                           "state 1admin,4ตรวจ|ฟัน\nซ้ำ,เดิม,สมชาย"};
        // The refusal names the failing line, and the database keeps its start state.
        QTest::newRow("bad settings file refused in Thai")
            << QStringList{"tab TabSheet16", "badfile", "dialog @bad", "click Button30", "said บรรทัดที่ 2",
                           "state " + start};
        QTest::newRow("missing settings file")
            << QStringList{"tab TabSheet16", "dialog /nonexistent/x.Hwq", "click Button30",
                           "said ไม่สามารถเปิดไฟล์ได้", "state " + start};
        // With the staff right taken away, all four backup and restore buttons on the two tabs are
        // disabled.
        QTest::newRow("no staff right, no commands")
            << QStringList{"rights 1111111011", "tab TabSheet39", "disabled Button29", "disabled Button1",
                           "tab TabSheet16", "disabled Button30", "disabled Button2"};
        // Both tabs show Backup_Data under the program folder. desk2 changes three tables after
        // the backup and then leaves, and the restore brings back exactly the init state.
        QTest::newRow("database backed up and restored")
            << QStringList{"tab TabSheet39", "label Label202 Backup_Data", "click Button1",
                           "said สำรองข้อมูลเรียบร้อยแล้ว",
                           "desk2 update patience set NAMEF = 'เปลี่ยน'", "desk2 update my set ADDRESS = 'ใหม่'",
                           "desk2 delete from usr where USRID = 2", "leave",
                           "tab TabSheet16", "label Label203 Backup_Data", "dialog @backup", "click Button2",
                           "said กู้คืนข้อมูลเรียบร้อยแล้ว", "state " + start};
        // The profile field shows the backed-up address right after the restore, with no further
        // step.
        QTest::newRow("restore reads the profile again")
            << QStringList{"desk2 update my set ADDRESS = 'สำรอง'", "profile เดิม", "tab TabSheet39", "click Button1",
                           "leave", "tab TabSheet16", "dialog @backup", "click Button2", "said กู้คืนข้อมูลเรียบร้อยแล้ว",
                           "profile สำรอง"};
        // The backup and the "leave" come first, so the refusal is caused by the file and not by
        // another desk.
        QTest::newRow("restore refuses a file that is no backup as a file")
            << QStringList{"tab TabSheet39", "click Button1", "leave", "tab TabSheet16", "badfile", "dialog @bad",
                           "click Button2",
                           "said ไฟล์ที่เลือกใช้กู้คืนข้อมูลไม่ได้ กรุณาเลือกไฟล์สำรองข้อมูลที่ถูกต้อง", "state " + start};
        // desk2's ADDRESS change made after the backup remains, showing that a declined restore
        // writes nothing.
        QTest::newRow("restore declined changes nothing")
            << QStringList{"tab TabSheet39", "click Button1", "desk2 update my set ADDRESS = 'ใหม่'", "leave",
                           "tab TabSheet16", "answer no", "dialog @backup", "click Button2",
                           "said ต้องการกู้คืนข้อมูลหรือไม่", "state 1admin,2nurse,4ตรวจ|ฟัน\nซ้ำ,ใหม่,สมชาย"};
        QTest::newRow("restore answered by Enter changes nothing")
            << QStringList{"tab TabSheet39", "click Button1", "desk2 update my set ADDRESS = 'ใหม่'", "leave",
                           "tab TabSheet16", "answer enter", "dialog @backup", "click Button2",
                           "said ต้องการกู้คืนข้อมูลหรือไม่", "state 1admin,2nurse,4ตรวจ|ฟัน\nซ้ำ,ใหม่,สมชาย"};
        // Without "leave", desk2 stays connected and the restore refuses, reporting one other
        // desk.
        QTest::newRow("restore refused while another desk is connected")
            << QStringList{"tab TabSheet39", "click Button1", "desk2 update my set ADDRESS = 'ใหม่'",
                           "tab TabSheet16", "dialog @backup", "click Button2",
                           "said มีเครื่องอื่นเชื่อมต่อฐานข้อมูลอยู่ 1 เครื่อง กรุณาออกจากโปรแกรมที่เครื่องอื่นก่อน",
                           "state 1admin,2nurse,4ตรวจ|ฟัน\nซ้ำ,ใหม่,สมชาย"};
        // Choosing the server's own data folder for the backup is refused when the backup is
        // started.
        QTest::newRow("backup into the data folder refused")
            << QStringList{"tab TabSheet39", "folder @data", "click Button1", "said กรุณาเลือกโหลเดอร์ให้ถูกต้อง"};
        // A folder chosen with @tmp is dropped when the page is left and shown again; the label
        // returns to the default folder.
        QTest::newRow("showing the tab again puts the folder back")
            << QStringList{"tab TabSheet39", "folder @tmp", "tab TabSheet31", "tab TabSheet39",
                           "label Label202 Backup_Data"};
        // Without the outside program, both buttons start nothing and show no message.
        QTest::newRow("outside program missing: nothing happens")
            << QStringList{"tab TabSheet39", "click Button3", "tab TabSheet16", "click Button4", "started ",
                           "silent"};
        // Both tabs' buttons start the same program file.
        QTest::newRow("both buttons start the one program")
            << QStringList{"program", "tab TabSheet39", "click Button3", "tab TabSheet16", "click Button4",
                           "started Backup_Restore,Backup_Restore", "silent"};
    }
    // Stops at the first failed step and names it, because a failed check inside run only returns
    // from run.
    void sequences()
    {
        QFETCH(QStringList, steps);
        for (const QString &s : steps) {
            run(s);
            if (QTest::currentTestFailed()) {
                qWarning() << "at step" << s;
                return;
            }
        }
    }

    // From the restore's question to its end no desk logs in; then it can.
    void noLogInWhileRestoreAsks()
    {
        // Makes a backup, lets desk2 leave, and prepares the open dialog's answer, leaving the
        // restore click itself to this case.
        for (const char *s : {"tab TabSheet39", "click Button1", "leave", "tab TabSheet16", "dialog @backup"}) {
            run(QLatin1String(s));
            if (QTest::currentTestFailed())
                return;
        }
        QStringList shown, during;
        // Stands in for each message box shown during the restore. At the restore's question a new
        // desk is refused log-in; at the done message the refusal is empty.
        const MessageHook previous = setMessageHook([&](const ShownMessage &m) {
            shown << m.text;
            // A desk starts its program and tries to log in, then leaves.
            auto late = tdb->newConnection();
            during << session::loginRefusal(*late);
            late.reset();
            // Waits up to 250 × 20 ms = 5 s for the server to drop the late connection, so it is
            // not counted as a desk when the restore checks again.
            for (int i = 0; i < 250 && backup::otherConnections(conn()) > 0; ++i)
                QTest::qWait(20);
            return true;
        });
        tabs()->Button2->click();
        // Puts back the previous hook so later cases see the usual message handling.
        setMessageHook(previous);
        // Refused at the question; allowed again once the done message shows.
        QCOMPARE(during, (QStringList{QStringLiteral("กำลังกู้คืนข้อมูลที่เครื่อง Server "
                                                     "กรุณาเข้าใช้โปรแกรมเมื่อกู้คืนข้อมูลเสร็จแล้ว"),
                                      QString()}));
        // Exactly two messages are expected: the question and then the done message.
        QVERIFY2(shown.size() == 2 && shown.last() == QStringLiteral("กู้คืนข้อมูลเรียบร้อยแล้ว"),
                 qPrintable(shown.join(QStringLiteral(" / "))));
        desk2->connect();
        // After the restore, a desk connecting again gets no refusal.
        QCOMPARE(session::loginRefusal(*desk2), QString());
    }

    // A desk in the middle of a transaction holds a table the restore swaps:
    // the restore waits for it with the window still answering, and goes on
    // once the desk is done.
    void restoreHeldUpKeepsTheWindowAnswering()
    {
        for (const char *s : {"tab TabSheet39", "click Button1", "leave", "tab TabSheet16", "dialog @backup"}) {
            run(QLatin1String(s));
            if (QTest::currentTestFailed())
                return;
        }
        // The desk's current database is another one, so it is not counted
        // as a desk of this one; its transaction holds usr all the same. It
        // lives on a thread of its own: should the window hold its thread,
        // the desk lets go once the restore has waited a good while.
        const QString waiting = QStringLiteral("Waiting for table metadata lock");
        // Shared between the test thread and the desk thread: holding says the lock is taken,
        // letGo releases it.
        std::atomic<bool> holding{false}, letGo{false};
        // The read inside an open transaction keeps its lock on usr until the rollback.
        std::thread desk([&] {
            db::Target t = tdb->target();
            t.database = QStringLiteral("mysql");
            db::Connection c(QStringLiteral("holdingdesk"));
            c.setTarget(t);
            c.connect();
            c.begin();
            c.run(QStringLiteral("select count(*) from `%1`.usr").arg(tdb->name()));
            holding = true;
            while (!letGo) {
                // TIME is in seconds, so the desk gives up once some statement has waited 8 s on
                // the lock, which keeps a blocked window from hanging the test.
                const int waited = c.scalar(QStringLiteral("select coalesce(max(TIME), 0) from "
                                                           "information_schema.processlist where STATE = :s"),
                                            {{QStringLiteral(":s"), waiting}})
                                       .toInt();
                if (waited >= 8)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            c.rollback();
        });
        // Spins until the desk holds the lock, so the restore is sure to be held up.
        while (!holding)
            std::this_thread::yield();
        // Looks from outside the database too, not to count as a desk.
        db::Target t = tdb->target();
        t.database = QStringLiteral("mysql");
        db::Connection watcher(QStringLiteral("restorewatcher"));
        watcher.setTarget(t);
        watcher.connect();
        bool ranWhileWaiting = false;
        QTimer look;
        look.setInterval(10);
        // Each 10 ms tick can only run if the restore's waiting keeps the event loop turning. The
        // first time a connection on the test database is seen waiting for the lock, the tick
        // clicks restore again and releases the desk.
        connect(&look, &QTimer::timeout, this, [&] {
            if (ranWhileWaiting)
                return;
            if (watcher.scalar(QStringLiteral("select count(*) from information_schema.processlist"
                                              " where DB = :db and STATE = :s"),
                               {{QStringLiteral(":db"), tdb->name()}, {QStringLiteral(":s"), waiting}})
                    .toInt()
                > 0) {
                ranWhileWaiting = true;
                tabs()->Button2->click();   // a second restore meanwhile starts nothing
                letGo = true;
            }
        });
        look.start();
        // Returns only when the restore ends.
        tabs()->Button2->click();
        look.stop();
        // Set again in case the timer never fired, so join cannot block forever.
        letGo = true;
        desk.join();
        QVERIFY2(ranWhileWaiting, "the window did not answer while the restore waited");
        run(QStringLiteral("said กู้คืนข้อมูลเรียบร้อยแล้ว"));
        // Exactly one done message is expected, so the second click during the wait added none.
        QCOMPARE(spy->texts().count(QStringLiteral("กู้คืนข้อมูลเรียบร้อยแล้ว")), 1);
    }

    // The folder choice the tabs open shows no untranslated kind line.
    void folderChoiceInThai()
    {
        QTemporaryDir folder;
        QString kind;
        // The zero timer fires once the modal dialog's event loop is running; if the dialog is not
        // a QFileDialog, kind stays empty and the comparison below fails.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            if (auto *combo = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                kind = combo->currentText();
            // Accepting the dialog returns the folder it opened on.
            static_cast<QDialog *>(d)->accept();
        });
        const QString chosen = settings::chooseFolder(nullptr, QStringLiteral("เลือกโฟลเดอร์"), folder.path());
        QCOMPARE(kind, QStringLiteral("โฟลเดอร์ (*)"));
        // Compared as canonical paths because the temporary path may pass through a symbolic link.
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());
    }
};

QTEST_MAIN(TestBackupTabs)
#include "tst_backuptabs.moc"
