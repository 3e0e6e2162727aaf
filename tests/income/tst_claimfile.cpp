/*
 * Tests that the income window's social-security hand-over writes the selected visit as a
 * Windows-874 text file, one field per CR LF line, readable only by its owner, and then starts the
 * claim program, and that the summary button starts its own program without writing anything. A
 * Window fixture pins today's date and the practice profile, records program launches instead of
 * running them, and drives the form through short step strings. initTestCase seeds one patient
 * with three visits and puts stub programs in a temporary program folder. init deletes the
 * hand-over file so each test sees only what it wrote itself.
 */
#include "common/codepage.h"
#include "db/query.h"
#include "income/claimfile.h"
#include "income/formlogin.h"
#include "income/takingsgrid.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "support/testdb.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Visits 1 and 2 fall on this date and visit 3 on the day before, so the date filters give the
// same rows whatever the clock says.
const QDate kToday(2026, 3, 15);

// Failures come back as a one-item sentinel list, so QCOMPARE prints the reason in its diff. The
// last line must end in CR LF, which leaves an empty piece after splitting that is then dropped:
// "a\r\nb\r\n" splits to a, b and an empty string, which becomes a, b.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"<no file>"};
    const QByteArray bytes = f.readAll();
    if (!bytes.endsWith("\r\n"))
        return {"<no CR LF at the end>"};
    QStringList lines = decodeWindows874(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

// Each unused item slot is three blank lines for name, quantity and price, so emptyItems(11) gives
// 33 lines.
QStringList emptyItems(int n)
{
    QStringList l;
    for (int i = 0; i < 3 * n; ++i)
        l << QString();
    return l;
}

// Creates any missing parent folders first. Returns false if the file cannot be opened or its
// permissions cannot be set. The script is never actually run because launches are hooked, but the
// window starts nothing when the file is absent, as summaryHandOver shows.
bool makeProgram(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The income window on the social-security tab, with the desktop and the
// practice profile stood in for.
struct Window
{
    // Held by pointer so the form is destroyed with the fixture, before the desktop hooks are put
    // back.
    std::unique_ptr<TaFormLogin> w;
    // Each launch is recorded as the program path, followed by its arguments joined with spaces
    // when there are any.
    QStringList started;
    // Restored by the destructor so later tests get the hooks that were in place before.
    DesktopHooks previous;

    Window() : w(std::make_unique<TaFormLogin>())
    {
        w->today = [] { return kToday; };
        w->claimLinks.practice = [] {
            return session::PracticeProfile{
                .thaiName = "คลินิกหมอดี", .address = "1 ถ.สุขุมวิท, กรุงเทพฯ", .phone = "02-123-4567"};
        };
        // The first hook member is left empty. The launcher returns true so the window treats the
        // start as successful.
        previous = setDesktopHooks({{}, [this](const QString &program, const QStringList &args) {
                                        started << program + (args.isEmpty() ? "" : " " + args.join(' '));
                                        return true;
                                    }});
    }
    ~Window() { setDesktopHooks(previous); }

    // The verb is the first space-separated word and the argument is the rest. A failing QVERIFY
    // or QFAIL returns only from this helper, so the calling test records the failure but keeps
    // running its later checks.
    void run(const QString &command)
    {
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        if (verb == "all") {
            w->RaCondition091->setChecked(true);
            w->SpeedButton136->click();
        } else if (verb == "today") {
            w->RaCondition011->setChecked(true);
            w->SpeedButton136->click();
        } else if (verb == "select") {
            // Moves the query cursor to this visit, and the print button then works on that row.
            QVERIFY(w->Query40->locateExact("TREATID", arg.toLongLong()));
        } else if (verb == "click") {
            auto *b = w->findChild<QToolButton *>(arg);
            QVERIFY(b);
            b->click();
        } else {
            QFAIL(qPrintable("unknown step " + command));
        }
    }
    void run(const QStringList &steps)
    {
        for (const QString &s : steps)
            run(s);
    }
};

} // namespace

class TestClaimFile : public QObject
{
    Q_OBJECT

    TestDatabase *tdb = nullptr;
    // The main connection's own target, put back in cleanupTestCase.
    db::Target saved;
    QTemporaryDir folder;   // stands in for the program folder

    // This resolves inside the temporary folder because initTestCase sets it as the program
    // folder.
    QString file() const { return folder.filePath("Plugin/TransportValue.ini"); }
    QString claimProgram() const { return folder.filePath("Plugin/Ormic3"); }
    QString summaryProgram() const { return folder.filePath("Plugin2/RUZUDuzovizo"); }

    // The 17 expected header lines. The patient name has two spaces between first and last name,
    // the date is dd/MM/yyyy, and the second detail field ('ไม่ส่ง') never appears.
    QStringList head(const QString &hn, const QString &date) const
    {
        return {"คลินิกหมอดี", "02-123-4567", "1 ถ.สุขุมวิท, กรุงเทพฯ", "นาย สมชาย  ใจดี", "1234567890", "41",
                "3100100123456", "บริษัท ไทยดี จำกัด", "คุณสมศรี", "99 ถ.พระราม 4", "โรงพยาบาลศิริราช", hn, date,
                "10:15:00", "ไข้หวัด", "พักผ่อน", "นัด 1 สัปดาห์"};
    }

private slots:
    void initTestCase()
    {
        // Set before anything else so every program and file path points into the temporary
        // folder.
        setProgramFolder(folder.path());
        tdb = new TestDatabase;
        saved = db::Connection::main().target();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        db::Connection &c = tdb->conn();
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSECNO, SOCSEC, IDENCARDNO, SOCSECCOMP,"
               " SOCSECCOMPCON, SOCSECCOMPADD, SOCSECHOSP, SOCSECMONEY) values"
               " ('S1', 'นาย', 'สมชาย', 'ใจดี', '1234567890', 41, '3100100123456', 'บริษัท ไทยดี จำกัด', 'คุณสมศรี',"
               " '99 ถ.พระราม 4', 'โรงพยาบาลศิริราช', 700)");
        // 1: paid, two coded lines and an uncoded procedure; 2: paid, 15
        // coded lines; 3: not paid, one coded line.
        c.exec("insert into treat (TREATID, TREATDATE, NUMBER, CREDIT, RECEIPTTIME, TREATDETAIL, TREATDETAIL1,"
               " TREATDETAIL2, TREATDETAIL3) values"
               " (1, '2026-03-15', 'S1', 2, '10:15:00', 'ไข้หวัด', 'ไม่ส่ง', 'พักผ่อน', 'นัด 1 สัปดาห์'),"
               " (2, '2026-03-15', 'S1', 2, '10:15:00', 'ไข้หวัด', 'ไม่ส่ง', 'พักผ่อน', 'นัด 1 สัปดาห์'),"
               " (3, '2026-03-14', 'S1', 2, '10:15:00', 'ไข้หวัด', 'ไม่ส่ง', 'พักผ่อน', 'นัด 1 สัปดาห์')");
        // These costs become the four charge lines. Visit 3 has no row here, and its charge lines
        // come out blank.
        c.exec("insert into sell_person (TREATID, NUMBER, COSTDRUG, COSTLAB, COSTOTHER, COSTDF) values"
               " (1, 'S1', 75, 0, 150, 200), (2, 'S1', 1500, 0, 0, 200)");
        c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE) values"
               " (1, 1, 'P500', 'พาราเซตามอล 500', 10, 1.5), (1, 2, '', 'ทำแผล', 1, 150),"
               " (1, 1, 'AMX', 'อะม็อกซี่, 250', 20, 3), (3, 1, 'P500', 'พาราเซตามอล 500', 4, 1.5)");
        // Visit 2 gets 15 coded drug lines, priced 12.5 each with quantity 1 to 15.
        for (int i = 1; i <= 15; ++i)
            c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, PRICE) values (2, 1, :c, :n, :q, 12.5)",
                   {{":c", QString("C%1").arg(i)}, {":n", QString("ยา %1").arg(i)}, {":q", i}});
        QVERIFY(makeProgram(claimProgram()));
        QVERIFY(makeProgram(summaryProgram()));
    }
    void cleanupTestCase()
    {
        setProgramFolder({});
        db::Connection::main().disconnect();
        db::Connection::main().setTarget(saved);
        delete tdb;
    }
    void init() { QFile::remove(file()); }

    // The file for a paid visit, byte for byte, and then the program.
    void paidVisit()
    {
        Window win;
        MessageSpy spy;
        win.run({"all", "select 1", "click btnPrintForm"});
        QCOMPARE(spy.texts(), QStringList());
        const QStringList expected = head("S1", "15/03/2026") + QStringList{"75", "0", "150", "200"}
            + QStringList{"พาราเซตามอล 500", "10", "1.5", "อะม็อกซี่, 250", "20", "3"} + emptyItems(11)
            + QStringList{"700"};
        // 17 header lines, 4 charges, 6 lines for two items, 33 blank lines for 11 empty slots and
        // the final amount make 61. The uncoded procedure is not among the items.
        QCOMPARE(expected.size(), 61);
        QCOMPARE(fileLines(file()), expected);
        // Only its owner may read it: user read and write, nothing for group or others.
        QCOMPARE(QFile(file()).permissions() & 0x0777,
                 QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser));
        QCOMPARE(win.started, QStringList{claimProgram()});
    }

    // Fifteen items are all written; a later hand-over replaces the file.
    void manyItemsThenAnotherVisit()
    {
        Window win;
        MessageSpy spy;
        win.run({"all", "select 2", "click btnPrintForm"});
        QStringList items;
        for (int i = 1; i <= 15; ++i)
            items << QString("ยา %1").arg(i) << QString::number(i) << "12.5";
        QCOMPARE(fileLines(file()), (head("S1", "15/03/2026") + QStringList{"1500", "0", "0", "200"} + items
                                     + QStringList{"700"}));
        // 17 + 4 + 45 + 1 = 67: with 15 items none of the slots stays empty.
        QCOMPARE(fileLines(file()).size(), 67);
        win.run({"select 1", "click btnPrintForm"});
        // Back to 61, so the second hand-over replaced the file instead of appending to it.
        QCOMPARE(fileLines(file()).size(), 61);
        QCOMPARE(win.started, (QStringList{claimProgram(), claimProgram()}));
    }

    // A visit not yet paid asks first; its items still come by the visit's key.
    void unpaidVisit_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no: nothing written") << false;
        QTest::newRow("yes: empty charge lines") << true;
    }
    void unpaidVisit()
    {
        QFETCH(bool, answer);
        Window win;
        // The spy answers the yes/no question with this row's value.
        MessageSpy spy(answer);
        win.run({"all", "select 3", "click btnPrintForm"});
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown()[0].kind, MessageKind::YesNo);
        if (!answer) {
            QVERIFY(!QFile::exists(file()));
            QCOMPARE(win.started, QStringList());
            return;
        }
        // Blank charges, one item and 12 empty slots: 17 + 4 + 3 + 36 + 1 = 61.
        QCOMPARE(fileLines(file()), (head("S1", "14/03/2026") + QStringList{"", "", "", ""}
                                     + QStringList{"พาราเซตามอล 500", "4", "1.5"} + emptyItems(12)
                                     + QStringList{"700"}));
        QCOMPARE(win.started, QStringList{claimProgram()});
    }

    // No row, a vanished visit and a file that cannot be written: a message,
    // no file, nothing started.
    void nothingHandedOver()
    {
        {
            Window win;
            MessageSpy spy;
            win.w->RaCondition051->setChecked(true);   // a month without visits
            // Sets the month to look at, 2020-01, which has no visits.
            win.w->DateTimePicker8->setDate(QDate(2020, 1, 1));
            win.w->SpeedButton136->click();
            QCOMPARE(win.w->Query40->recordCount(), 0);
            win.run("click btnPrintForm");
            QCOMPARE(spy.shown().size(), 1);
            QCOMPARE(spy.shown()[0].kind, MessageKind::Notice);
            QVERIFY(!QFile::exists(file()));
            QCOMPARE(win.started, QStringList());
        }
        {
            // Another desk deletes the visit after the list was read.
            Window win;
            MessageSpy spy;
            // Inserted after initTestCase, so only this block ever sees visit 9.
            tdb->conn().exec("insert into treat (TREATID, TREATDATE, NUMBER, CREDIT) values (9, '2026-03-15', 'S1', 2)");
            win.run({"all", "select 9"});
            // The window's list still shows the row, but it no longer exists in the database.
            tdb->conn().exec("delete from treat where TREATID = 9");
            win.run("click btnPrintForm");
            QCOMPARE(spy.shown().size(), 1);
            QVERIFY(!QFile::exists(file()));
            QCOMPARE(win.started, QStringList());
        }
        {
            // The file's place is taken by a folder: the error, nothing started.
            Window win;
            MessageSpy spy;
            // A directory at the file's path makes opening it for writing fail.
            QVERIFY(QDir().mkpath(file()));
            win.run({"all", "select 1", "click btnPrintForm"});
            // Removed before the checks, because a failing QCOMPARE would return and leave the
            // directory in place for later tests.
            QDir(file()).removeRecursively();
            QCOMPARE(spy.shown().size(), 1);
            QCOMPARE(spy.shown()[0].kind, MessageKind::Error);
            QCOMPARE(win.started, QStringList());
        }
    }

    // The summary program starts with nothing handed over; a missing program
    // says nothing.
    void summaryHandOver()
    {
        Window win;
        MessageSpy spy;
        win.run("click SpeedButton8");
        QCOMPARE(win.started, QStringList{summaryProgram()});
        QVERIFY(!QFile::exists(file()));
        // With the program gone, the second click must neither start anything nor show a message.
        // It is renamed back before the checks so a failure does not leave it missing.
        QVERIFY(QFile::rename(summaryProgram(), summaryProgram() + ".away"));
        win.run("click SpeedButton8");
        QVERIFY(QFile::rename(summaryProgram() + ".away", summaryProgram()));
        QCOMPARE(win.started.size(), 1);
        QCOMPARE(spy.texts(), QStringList());
    }
};

QTEST_MAIN(TestClaimFile)
#include "tst_claimfile.moc"
