/*
 * Drives the settings window against a test database and a temporary program folder: the logo
 * preview rule, the patient-number settings kept in shared text files, the practice profile's save
 * and cancel with a second connection writing meanwhile, logo pictures, the lab and other price
 * lists, the phrase pages, focus and Tab order, and a tab that is never shown. init clears the
 * tables, seeds one practice row and the tax-number file, and builds a new window for each test.
 * run() turns short text steps such as "click SpeedButton18" into user actions on whichever price
 * list's tab is current, and the data-driven tests list such steps with the table contents,
 * messages and editor state expected afterwards.
 */
#include "db/connection.h"
#include "db/query.h"
#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/formsetting.h"
#include "settings/listeditor.h"
#include "settings/settingsrules.h"
#include "common/itemsfile.h"
#include "session/practiceprofile.h"
#include "session/session.h"
#include "session/workstationoptions.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// The folder the program runs from, which is also the shared folder here.
struct Folders
{
    // Deleted with the struct, taking every file a test wrote with it.
    QTemporaryDir dir;
    Folders()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Items"));
        setProgramFolder(dir.path() + QLatin1Char('/'));
    }
    // Clears the program folder so nothing goes on pointing at the deleted directory.
    ~Folders() { setProgramFolder(QString()); }
    // Files under Items are the shared settings files; path() names files directly in the program
    // folder, where the logo copies land.
    QString items(const QString &name) const { return dir.path() + QStringLiteral("/Items/") + name; }
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString &name, const QString &text) const { writeItemsFile(items(name), text); }
    // "-" for a missing file.
    QString read(const QString &name) const
    {
        return QFile::exists(items(name)) ? readItemsFile(items(name)) : QStringLiteral("-");
    }
};

// Lists a price table as NAME=PRICE joined by ';', ordered by name and then price, so two rows of
// one name, as in the "other changed and deleted by its id" row, always come out the same way; the
// expected strings in priceLists_data are written in this form.
QString tablePrices(db::Connection &c, const QString &table)
{
    QStringList rows;
    QSqlQuery q = c.run(QStringLiteral("select NAME, PRICE from %1 order by NAME, PRICE").arg(table));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return rows.join(QLatin1Char(';'));
}

// STATUS is the phrase page's number, so a phrase added on page 1 reads "1:" followed by its text.
QString phrases(db::Connection &c)
{
    QStringList rows;
    QSqlQuery q = c.run(QStringLiteral("select STATUS, NAME from state order by STATUS, NAME"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    return rows.join(QLatin1Char(';'));
}

// Always PNG data whatever the extension, so receiptLogo's wide.jpg holds a PNG under a .jpg name.
void savePng(const QString &path, const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(path, "PNG"));
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<Folders> folders;
    std::unique_ptr<TaFormSetting> w;

    db::Connection &conn() { return tdb->conn(); }

    // The old window is destroyed before the new one is built, so two windows never exist at once.
    void newWindow()
    {
        w.reset();
        w = std::make_unique<TaFormSetting>();
        w->resize(1366, 740);
    }

    // One step as the user takes it on the price lists, the phrase pages or
    // the profile.
    void run(const QString &command)
    {
        // The first word is the verb and all the rest, blanks included, the argument: "price "
        // gives an empty argument and "name cbc " keeps its trailing blank, which rows in
        // priceLists_data rely on.
        const QString verb = command.section(' ', 0, 0);
        const QString arg = command.section(' ', 1);
        settings::ListEditor *lab = w->labEditor, *other = w->otherEditor;
        // The boxes and the list follow the current tab: TabSheet59 means the other list with
        // Edit89 and Memo49, any other tab the lab list with Edit13 and Edit14.
        const bool onOther = w->PageControl17->currentWidget() == w->TabSheet59;
        settings::ListEditor *list = onOther ? other : lab;
        QLineEdit *name = onOther ? w->Edit89 : w->Edit13;
        QLineEdit *price = onOther ? w->Memo49 : w->Edit14;
        if (verb == "tab") {
            w->PageControl17->setCurrentWidget(w->findChild<QWidget *>(arg));
        } else if (verb == "page") {
            w->PageControl17->setCurrentWidget(w->TabSheet33);
            // Steps count pages from 1, PageControl12 from 0.
            w->PageControl12->setCurrentIndex(arg.toInt() - 1);
        } else if (verb == "click") {
            QAbstractButton *b = w->findChild<QAbstractButton *>(arg);
            QVERIFY2(b, qPrintable(arg));
            // A greyed-out button fails the step instead of being clicked.
            QVERIFY2(b->isEnabled(), qPrintable(arg + " disabled"));
            b->click();
        } else if (verb == "disabled") {
            QAbstractButton *b = w->findChild<QAbstractButton *>(arg);
            QVERIFY2(b && !b->isEnabled(), qPrintable(arg + " enabled"));
        } else if (verb == "name") {
            name->setText(arg);
        } else if (verb == "price") {
            price->setText(arg);
        } else if (verb == "row") {
            // Rows count from 0 in the order the list shows them: with A and B seeded, "row 1"
            // lands on B.
            list->list()->moveTo(arg.toInt());
        } else if (verb == "phrase") {
            // Each phrase page's box is Edit plus 56 plus the page number, so page 1 uses Edit57
            // and page 4 Edit60.
            w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(56 + w->PageControl12->currentIndex() + 1))
                ->setText(arg);
        } else {
            QFAIL(qPrintable("unknown step " + command));
        }
    }

private slots:
    void initTestCase()
    {
        tdb = std::make_unique<TestDatabase>();
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
    }
    void cleanupTestCase()
    {
        w.reset();
        db::Connection::main().disconnect();
        tdb.reset();
    }
    void init()
    {
        // cleanup deletes the previous folder, so each test starts with an empty Items folder.
        folders = std::make_unique<Folders>();
        for (const char *t : {"lab", "other", "state", "icd9", "my"})
            conn().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        conn().exec("insert into my (NAME, NAME_ENG, ADDRESS, PHONE, TIME_) values"
                    " ('คลินิกหมอดี', 'Dr Dee Clinic', '1 ถนนสุขุมวิท', '02-111-2222', '17.00-20.00')");
        // The tax number is kept in num.txt, not in the practice row; the profile tests see it in
        // Edit39.
        folders->write("num.txt", "0105551234567");
        newWindow();
    }
    void cleanup()
    {
        w.reset();
        folders.reset();
    }

    void fitRule_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("preview");
        // The long side becomes 82 and the short side follows the ratio, centred in the other
        // direction: 200x100 gives 82 by 41 moved down to y 23.
        QTest::newRow("wide 200x100") << QSize(200, 100) << QRect(2, 23, 82, 41);
        QTest::newRow("tall 50x100") << QSize(50, 100) << QRect(23, 2, 41, 82);
        QTest::newRow("square") << QSize(300, 300) << QRect(2, 2, 82, 82);
        // 3x1 scales to 82 by 27, the third of a pixel from 82/3 dropped.
        QTest::newRow("drops the remainder") << QSize(3, 1) << QRect(2, 30, 82, 27);
    }
    void fitRule()
    {
        QFETCH(QSize, picture);
        QFETCH(QRect, preview);
        QCOMPARE(settings::fitLogoPreview(picture), preview);
    }

    // The numbering radios and the start value, through the shared files.
    void numberingFiles_data()
    {
        // number, start and counter are the contents of number.txt, auto_number.txt and t_num.txt
        // afterwards; errors counts the messages shown; startEnabled is whether Edit63 can be
        // typed in.
        QTest::addColumn<bool>("withStartFile");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("startEnabled");
        // Stored before each row: number "1", start "HN-0001", counter "HN-0042".
        QTest::newRow("unchanged value writes nothing")
            << true << QStringList{"start HN-0001", "save"} << "1" << "HN-0001" << "HN-0042" << 0 << true;
        // Saving a new start value also writes it as the counter, so numbering begins again from
        // it.
        QTest::newRow("changed value restarts the counter")
            << true << QStringList{"start HN-0100", "save"} << "1" << "HN-0100" << "HN-0100" << 0 << true;
        // Choosing typed numbers writes "0" to number.txt and greys Edit63, after which the save
        // leaves the start file alone.
        QTest::newRow("typed mode saves nothing")
            << true << QStringList{"custom", "start 9", "save"} << "0" << "HN-0001" << "HN-0042" << 0 << false;
        // Going back to automatic writes the box's value as the start with no save pressed, but
        // leaves the counter.
        QTest::newRow("switching back keeps the counter")
            << true << QStringList{"custom", "start 500", "auto"} << "1" << "500" << "HN-0042" << 0 << true;
        // A value no number can follow from is refused with a message; the
        // start value and the counter stay.
        QTest::newRow("empty value refused")
            << true << QStringList{"start ", "save"} << "1" << "HN-0001" << "HN-0042" << 1 << true;
        QTest::newRow("blank value refused")
            << true << QStringList{"start    ", "save"} << "1" << "HN-0001" << "HN-0042" << 1 << true;
        QTest::newRow("no number after the hyphen refused")
            << true << QStringList{"start HN-", "save"} << "1" << "HN-0001" << "HN-0042" << 1 << true;
        QTest::newRow("letters refused")
            << true << QStringList{"start ABC", "save"} << "1" << "HN-0001" << "HN-0042" << 1 << true;
        // The empty box is refused when automatic numbering is chosen again, with the one message
        // counted.
        QTest::newRow("switching back with an empty value keeps the start value")
            << true << QStringList{"start ", "custom", "auto"} << "1" << "HN-0001" << "HN-0042" << 1 << true;
        // With no start file the save is refused with a message and no start file is created.
        QTest::newRow("missing start file")
            << false << QStringList{"start 7", "save"} << "1" << "-" << "HN-0042" << 1 << true;
        // Applying a log-in's settings sets number.txt and Edit63 from the number mode alone,
        // leaving the start and counter files.
        QTest::newRow("log-in with typed numbers")
            << true << QStringList{"login 0"} << "0" << "HN-0001" << "HN-0042" << 0 << false;
        QTest::newRow("log-in with automatic numbers")
            << true << QStringList{"login 1"} << "1" << "HN-0001" << "HN-0042" << 0 << true;
    }
    void numberingFiles()
    {
        QFETCH(bool, withStartFile);
        QFETCH(QStringList, steps);
        // Files and box as after a log-in in automatic mode, before any step.
        folders->write("number.txt", "1");
        if (withStartFile)
            folders->write("auto_number.txt", "HN-0001");
        folders->write("t_num.txt", "HN-0042");
        w->Edit63->setText("HN-0001");
        MessageSpy spy;
        for (const QString &step : steps) {
            const QString verb = step.section(' ', 0, 0), arg = step.section(' ', 1);
            if (verb == "start")
                w->Edit63->setText(arg);
            else if (verb == "save")
                w->Button56->click();
            else if (verb == "custom")
                w->RaIdCustom->click();
            else if (verb == "auto")
                w->RaIdAuto->click();
            else if (verb == "login") {
                session::LoginSettings s;
                s.autoNumber = "HN-0001";
                s.refresh = "0";
                s.numberMode = arg;
                w->applyLoginSettings(s);
            }
        }
        // QTEST compares with the named column of the current data row.
        QTEST(folders->read("number.txt"), "number");
        QTEST(folders->read("auto_number.txt"), "start");
        QTEST(folders->read("t_num.txt"), "counter");
        QTEST(int(spy.shown().size()), "errors");
        QTEST(w->Edit63->isEnabled(), "startEnabled");
    }

    // The start value must be a number, or letters, a hyphen and a number,
    // that fits a patient number.
    void startValueRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("usable");
        QTest::newRow("number") << "1" << true;
        QTest::newRow("leading zeros") << "000100" << true;
        QTest::newRow("prefix") << "HN-0001" << true;
        QTest::newRow("Thai prefix") << QStringLiteral("คน-01") << true;
        // Twenty characters is the longest value accepted; the next row is one character more.
        QTest::newRow("twenty characters") << "HN-00000000000000001" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("line break") << "100\r\n" << false;
        QTest::newRow("blank before the number") << " 100" << false;
        QTest::newRow("blank after the number") << "HN-0100 " << false;
        QTest::newRow("letters") << "ABC" << false;
        QTest::newRow("letter after the digits") << "12A" << false;
        QTest::newRow("nothing after the hyphen") << "HN-" << false;
        QTest::newRow("Thai digits") << QStringLiteral("๑๒๓") << false;
        QTest::newRow("twenty-one characters") << "HN-000000000000000001" << false;
        // The en dash before the hyphen is a character the code page cannot hold.
        QTest::newRow("outside the code page") << QStringLiteral("HN\u2013-1") << false;
    }
    void startValueRule()
    {
        QFETCH(QString, value);
        QFETCH(bool, usable);
        // An empty refusal text means the value is accepted.
        QCOMPARE(settings::startValueRefusal(value).isEmpty(), usable);
    }

    void profileSaveAndCancel()
    {
        MessageSpy spy;
        // Opening Query1 loads the practice row into the boxes and num.txt into Edit39.
        w->Query1->open();
        QCOMPARE(w->Edit44->text(), QStringLiteral("คลินิกหมอดี"));
        QCOMPARE(w->Edit39->text(), QStringLiteral("0105551234567"));
        // Renamed twice: the second save finds the row by its new name.
        w->Edit44->setText(QStringLiteral("คลินิก 'หมอดี' สาขา 2"));
        w->Edit39->setText("0105559999999");
        // The tax number's file, on the practice's share, is written outside
        // the row's transaction.
        QList<int> depths;
        // Records the transaction depth each time num.txt is written; 0 means no transaction is
        // open at that moment.
        setItemsFileWriteObserver([&](const QString &path) {
            if (QFileInfo(path).fileName() == "num.txt")
                depths << db::Connection::main().transactionDepth();
        });
        w->SpeedButton108->click();
        setItemsFileWriteObserver({});
        // num.txt is written exactly once by the save.
        QCOMPARE(depths, QList<int>{0});
        QCOMPARE(spy.texts(), QStringList{"บันทึกข้อมูลเรียบร้อยแล้ว"});
        // DBEdit18 shows the saved name.
        QCOMPARE(w->DBEdit18->text(), QStringLiteral("คลินิก 'หมอดี' สาขา 2"));
        w->Edit44->setText(QStringLiteral("คลินิกหมอดี"));
        w->Edit42->setText(QStringLiteral("99 ซอย 'สุข'"));
        w->SpeedButton108->click();
        // The second save updates the one row and adds none.
        QCOMPARE(conn().scalar("select count(*) from my").toInt(), 1);
        QCOMPARE(conn().scalar("select concat(NAME, '|', ADDRESS, '|', PHONE) from my").toString(),
                 QStringLiteral("คลินิกหมอดี|99 ซอย 'สุข'|02-111-2222"));
        QCOMPARE(folders->read("num.txt"), QStringLiteral("0105559999999"));
        // Cancel brings back the row as loaded and the stored tax number.
        w->Edit41->setText("typed");
        w->Edit39->setText("typed");
        // SpeedButton110 is cancel.
        w->SpeedButton110->click();
        QCOMPARE(w->Edit41->text(), QStringLiteral("02-111-2222"));
        QCOMPARE(w->Edit39->text(), QStringLiteral("0105559999999"));
    }

    // Another desk changed the row meanwhile: a save writes only what this
    // desk changed, and nothing at all once the row it loaded is gone.
    void profileWithAnotherDesk()
    {
        MessageSpy spy;
        w->Query1->open();
        // A second connection, standing for another desk writing to the same row.
        auto desk2 = tdb->newConnection();
        // The other desk changes only ADDRESS while this window changes only PHONE; the save keeps
        // both.
        desk2->exec("update my set ADDRESS = 'ที่อยู่ใหม่'");
        w->Edit41->setText("02-999-0000");
        w->SpeedButton108->click();
        QCOMPARE(conn().scalar("select concat(ADDRESS, '|', PHONE) from my").toString(),
                 QStringLiteral("ที่อยู่ใหม่|02-999-0000"));
        // After the save the window shows the row as stored, the other desk's address included.
        QCOMPARE(w->Edit42->text(), QStringLiteral("ที่อยู่ใหม่"));
        // Renaming the row from the other desk leaves no row under the name this window loaded, so
        // the next save is refused: TIME_ and num.txt both keep their earlier values.
        desk2->exec("update my set NAME = 'ชื่อใหม่'");
        w->Edit40->setText("9.00-12.00");
        w->Edit39->setText("111");
        spy.clear();
        w->SpeedButton108->click();
        QCOMPARE(spy.shown().size(), 1);
        QVERIFY(!spy.texts().first().contains("เรียบร้อย"));
        QCOMPARE(conn().scalar("select TIME_ from my").toString(), QStringLiteral("17.00-20.00"));
        QCOMPARE(folders->read("num.txt"), QStringLiteral("0105551234567"));
        QCOMPARE(w->Edit44->text(), QStringLiteral("ชื่อใหม่"));   // shown as it now is
    }

    void profileNoRowAndFailedFile()
    {
        MessageSpy spy;
        // With no practice row the save inserts one.
        conn().exec("delete from my");
        w->Query1->open();
        w->Edit44->setText(QStringLiteral("คลินิกใหม่"));
        w->SpeedButton108->click();
        QCOMPARE(spy.texts(), QStringList{"บันทึกข้อมูลเรียบร้อยแล้ว"});
        QCOMPARE(conn().scalar("select NAME from my").toString(), QStringLiteral("คลินิกใหม่"));
        // The tax-number file cannot be written: the row stays as it was.
        QVERIFY(QFile::remove(folders->items("num.txt")));
        // A folder in the file's place makes writing num.txt fail.
        QVERIFY(QDir().mkpath(folders->items("num.txt")));
        spy.clear();
        w->Edit44->setText(QStringLiteral("อีกชื่อ"));
        w->SpeedButton108->click();
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown().first().kind, MessageKind::Error);
        QCOMPARE(conn().scalar("select NAME from my").toString(), QStringLiteral("คลินิกใหม่"));
        // A field the code page cannot hold is refused before anything is written.
        QVERIFY(QDir().rmdir(folders->items("num.txt")));
        spy.clear();
        // The emoji cannot be held by the code page, so the name field is refused.
        w->Edit44->setText(QStringLiteral("คลินิก 😀"));
        w->SpeedButton108->click();
        QCOMPARE(spy.shown().first().kind, MessageKind::Error);
        QVERIFY(spy.texts().first().contains(QStringLiteral("ชื่อคลินิก(ไทย)")));
        QCOMPARE(conn().scalar("select NAME from my").toString(), QStringLiteral("คลินิกใหม่"));
        QCOMPARE(folders->read("num.txt"), QStringLiteral("-"));
    }

    // The shared profile and options follow the window at every change, as
    // the desks read them at the moment of printing.
    void profileAndOptionsFollowTheWindow()
    {
        const session::PracticeProfileService &service = session::practiceProfile();
        // Fields in the profile's order, the tax number from num.txt and no logo.
        const session::PracticeProfile stored{"คลินิกหมอดี", "Dr Dee Clinic", "1 ถนนสุขุมวิท",
                                              "02-111-2222", "17.00-20.00", "0105551234567", QImage()};
        w->Query1->open();
        QVERIFY(service.profile() == stored);
        QSignalSpy changed(&service, &session::PracticeProfileService::changed);
        w->Edit40->setText("9.00-12.00");
        // Typing updates the shared profile at once, before any save, with one changed signal.
        QCOMPARE(service.profile().hours, "9.00-12.00");
        QCOMPARE(changed.count(), 1);
        w->SpeedButton110->click();   // cancel: the stored row again
        QVERIFY(service.profile() == stored);
        QTemporaryDir pick;
        savePng(pick.path() + "/logo.png", QSize(40, 20));
        // Replaces the file dialog with the picture made just above.
        w->chooseFile = [&](const QString &, const QString &, const QString &) { return pick.path() + "/logo.png"; };
        w->Button27->click();
        QCOMPARE(service.profile().logo.size(), QSize(40, 20));
        // The shared logo is the very picture Image5 shows.
        QCOMPARE(service.profile().logo, w->Image5->pixmap().toImage());

        const session::WorkstationOptions &options = session::workstationOptions();
        session::LoginSettings s;
        s.autoNumber = "HN-0001";
        s.refresh = "0";
        s.numberMode = "0";
        s.paper = "CUSTOM";
        w->applyLoginSettings(s);
        // A log-in paper of "CUSTOM" means continuous paper.
        QCOMPARE(options.paper(), std::optional(report::Paper::Continuous));
        QVERIFY(options.typedNumbering());
        QVERIFY(!options.automaticNumbering());
        QCOMPARE(options.startNumber(), "HN-0001");
        // History tab shown after the log-in; the tick on cbHisPatient1 below turns it off.
        QVERIFY(options.showHistoryTab());
        w->RaA4->click();
        w->RaIdAuto->click();
        w->Edit63->setText("HN-0002");
        w->cbHisPatient1->click();
        QCOMPARE(options.paper(), std::optional(report::Paper::A4));
        QVERIFY(options.automaticNumbering());
        QVERIFY(!options.typedNumbering());
        QCOMPARE(options.startNumber(), "HN-0002");
        QVERIFY(!options.showHistoryTab());
        // Empty until a label printer is chosen.
        QCOMPARE(options.labelPrinter(), QString());
        w->ComboBox1->addItem("Label-1");
        w->ComboBox1->setCurrentIndex(0);
        // The first item added is already current, so setCurrentIndex(0) changes nothing and the
        // change handler is called directly.
        w->ComboBox1Change();
        QCOMPARE(options.labelPrinter(), "Label-1");
    }

    // The window works on the connection its creator gives it, the program's
    // one closed meanwhile.
    void ownConnection()
    {
        auto desk = tdb->newConnection();
        // The window is given its own connection, and the main one is closed next, so any work
        // done through the main connection would fail.
        w = std::make_unique<TaFormSetting>(*desk);
        db::Connection::main().disconnect();
        MessageSpy spy;
        w->show();
        w->Query1->open();
        QCOMPARE(w->Edit44->text(), QStringLiteral("คลินิกหมอดี"));
        w->Edit41->setText("02-333-4444");
        w->SpeedButton108->click();
        // Adds CBC at 80 to the lab list through the window.
        const QStringList steps{"tab TabSheet32", "click SpeedButton19", "name CBC", "price 80", "click SpeedButton18"};
        for (const QString &step : steps)
            run(step);
        // The users tab opens Query45 on the given connection.
        w->PageControl17->setCurrentWidget(w->TabSheet34);
        const bool usersOpen = w->Query45->isOpen();
        w.reset();
        // Reconnected for the tests that follow, after the window has gone.
        db::Connection::main().connect();
        // One saved message for the profile and one for the new price.
        QCOMPARE(spy.texts(), QStringList({"บันทึกข้อมูลเรียบร้อยแล้ว", "บันทึกข้อมูลเรียบร้อยแล้ว"}));
        QCOMPARE(conn().scalar("select PHONE from my").toString(), QStringLiteral("02-333-4444"));
        QCOMPARE(tablePrices(conn(), "lab"), QStringLiteral("CBC=80"));
        QVERIFY(usersOpen);
    }

    void practiceLogo()
    {
        MessageSpy spy;
        QTemporaryDir pick;
        QDir(pick.path()).mkpath("a/b");
        savePng(pick.path() + "/a/b/logo.png", QSize(40, 20));
        QString chosen;
        w->chooseFile = [&](const QString &, const QString &, const QString &) { return chosen; };

        // A picture that does not load: refused, nothing written.
        QFile bad(pick.path() + "/broken.png");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        // An earlier logo path, which a refused picture must leave in place.
        folders->write("logo.txt", "C:\\old\\old.png");
        chosen = bad.fileName();
        w->Button27->click();
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(spy.shown().first().kind, MessageKind::Error);
        QCOMPARE(folders->read("logo.txt"), QStringLiteral("C:\\old\\old.png"));
        // Nothing is copied into the program folder for the broken picture.
        QVERIFY(!QFile::exists(folders->path("broken.png")));

        // A picture named with folders: its copy goes into the shared folder
        // under its bare name, and the next log-in loads it.
        chosen = pick.path() + "/a/b/../b/logo.png";
        spy.clear();
        w->Button27->click();
        QCOMPARE(spy.texts(), QStringList());
        QCOMPARE(folders->read("logo.txt"), chosen);
        QVERIFY(QFile::exists(folders->path("logo.png")));
        QVERIFY(QFile::exists(folders->path("Logo.Img")));
        QVERIFY(!w->Image5->pixmap().isNull());
        // readLoginSettings needs the other log-in files, so they are written just before the
        // read; the program folder serves as both folders it takes.
        const session::LoginSettings s = [&] {
            folders->write("printerlabel.txt", "");
            folders->write("refresh.txt", "0");
            folders->write("paper.txt", "A4");
            folders->write("number.txt", "1");
            folders->write("auto_number.txt", "1");
            return session::readLoginSettings(programFolder(), programFolder());
        }();
        QCOMPARE(s.logo.size(), QSize(40, 20));

        // A picture without a picture extension is not copied.
        QVERIFY(QFile::copy(pick.path() + "/a/b/logo.png", pick.path() + "/Items.txt"));
        chosen = pick.path() + "/Items.txt";
        spy.clear();
        w->Button27->click();
        QCOMPARE(spy.shown().size(), 1);
        QVERIFY(!QFile::exists(folders->path("Items.txt")));
        QCOMPARE(folders->read("logo.txt"), pick.path() + "/a/b/../b/logo.png");
    }

    void receiptLogo()
    {
        MessageSpy spy;
        QTemporaryDir pick;
        // A PNG under a .jpg name; savePng writes PNG whatever the extension.
        savePng(pick.path() + "/wide.jpg", QSize(200, 100));
        QString chosen = pick.path() + "/wide.jpg";
        w->chooseFile = [&](const QString &, const QString &, const QString &) { return chosen; };
        w->SpeedButton1->click();
        QCOMPARE(spy.shown().size(), 0);
        // The same rectangle fitLogoPreview gives for 200x100.
        QCOMPARE(w->im->geometry(), QRect(2, 23, 82, 41));
        // Stored as ComLogo.jpeg at the picture's own size, not the preview's.
        QImage stored(folders->items("ComLogo.jpeg"));
        QCOMPARE(stored.size(), QSize(200, 100));
        // An unreadable picture leaves the stored logo and says so.
        QFile bad(pick.path() + "/bad.jpg");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("xx");
        bad.close();
        chosen = bad.fileName();
        w->SpeedButton1->click();
        QCOMPARE(spy.shown().size(), 1);
        QCOMPARE(QImage(folders->items("ComLogo.jpeg")).size(), QSize(200, 100));
        // The show previews the stored logo.
        newWindow();
        w->show();
        QCOMPARE(w->im->geometry(), QRect(2, 23, 82, 41));
    }

    void priceTexts_data()
    {
        QTest::addColumn<bool>("lab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // Lab prices are written with two decimals; grouping commas are dropped, so "1,250.5" is
        // 1250.50.
        QTest::newRow("lab 150") << true << "150" << "150.00";
        QTest::newRow("lab grouped") << true << "1,250.5" << "1250.50";
        // Letters are dropped from the typed text, leaving the digits 123.
        QTest::newRow("lab letters dropped") << true << "12a3" << "123.00";
        // Prices of the other list drop trailing zeros: 150.00 becomes 150 and 35.50 becomes 35.5.
        QTest::newRow("other 150.00") << false << "150.00" << "150";
        QTest::newRow("other 35.50") << false << "35.50" << "35.5";
        // Text with no digit is 0.
        QTest::newRow("other no digit") << false << "บาท" << "0";
    }
    void priceTexts()
    {
        QFETCH(bool, lab);
        QFETCH(QString, typed);
        QTEST(settings::priceText(lab ? settings::labList() : settings::otherList(), settings::priceSatang(typed)),
              "written");
    }

    // The price lists' command sequences on the real server.
    void priceLists_data()
    {
        // "lab:CBC=100" puts CBC at price 100 into the lab table; rows are split on ';'.
        QTest::addColumn<QString>("seed");      // "table:NAME=PRICE;..."
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("lab");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("state");         // 0 idle, 1 new, 2 change

        // The saved message and the message for a name already in the list.
        const QString saved = "บันทึกข้อมูลเรียบร้อยแล้ว", dup = "รายชื่อนี้มีอยู่แล้ว";
        QTest::newRow("lab add grouped price")
            << "" << QStringList{"tab TabSheet32", "click SpeedButton19", "name CBC", "price 1,250.5",
                                  "click SpeedButton18"}
            << "CBC=1250.5" << "" << QStringList{saved} << 0;
        // "cbc " with its trailing blank clashes with CBC, and so does "cbc"; both saves are
        // refused and the editor stays in its new state.
        QTest::newRow("lab refuses another case and a trailing blank")
            << "lab:CBC=100" << QStringList{"tab TabSheet32", "click SpeedButton19", "name cbc ", "price 5",
                                             "click SpeedButton18", "name cbc", "click SpeedButton18"}
            << "CBC=100" << "" << QStringList{dup, dup} << 1;
        // The empty name is refused first; then the empty price; nothing is written.
        QTest::newRow("lab empty name, then empty price")
            << "" << QStringList{"tab TabSheet32", "click SpeedButton19", "price 5", "click SpeedButton18",
                                  "name FBS", "price ", "click SpeedButton18"}
            << "" << "" << QStringList{"กรุณาระบุชื่อ LAB", "กรุณาระบุราคา"} << 1;
        // Row 1 is FBS; renaming it Cbc clashes with CBC, and the editor stays in its change
        // state.
        QTest::newRow("lab rename onto another name refused")
            << "lab:CBC=100;lab:FBS=50" << QStringList{"tab TabSheet32", "row 1", "click SpeedButton16",
                                                       "name Cbc", "click SpeedButton18"}
            << "CBC=100;FBS=50" << "" << QStringList{dup} << 2;
        // Renaming CBC to Cbc clashes only with itself and is allowed; its price "12a3" is written
        // as 123.
        QTest::newRow("lab rename to its own name in another case")
            << "lab:CBC=100;lab:FBS=50" << QStringList{"tab TabSheet32", "row 0", "click SpeedButton16",
                                                       "name Cbc", "price 12a3", "click SpeedButton18"}
            << "Cbc=123;FBS=50" << "" << QStringList{saved} << 0;
        // Change begun on A, then the list moved to B: the save writes B.
        QTest::newRow("change saves the row current at that moment")
            << "lab:A=1;lab:B=2" << QStringList{"tab TabSheet32", "row 0", "click SpeedButton16", "row 1",
                                                "price 5", "click SpeedButton18"}
            << "A=1;B=5" << "" << QStringList{saved} << 0;
        // After cancel the save button is greyed out and nothing is written.
        QTest::newRow("cancel returns to the row")
            << "lab:A=1" << QStringList{"tab TabSheet32", "click SpeedButton16", "name Z", "price 9",
                                        "click SpeedButton11", "disabled SpeedButton18"}
            << "A=1" << "" << QStringList{} << 0;
        QTest::newRow("delete on an empty list does nothing")
            << "" << QStringList{"tab TabSheet32", "click SpeedButton17"} << "" << "" << QStringList{} << 0;
        QTest::newRow("lab delete")
            << "lab:A=1;lab:B=2" << QStringList{"tab TabSheet32", "row 1", "click SpeedButton17"}
            << "A=1" << "" << QStringList{"ลบข้อมูลเรียบร้อยแล้ว"} << 0;
        QTest::newRow("quote stored as typed")
            << "" << QStringList{"tab TabSheet59", "click SpeedButton193", "name ล้างแผล 'ใหญ่'", "price 35.50",
                                  "click SpeedButton196"}
            << "" << "ล้างแผล 'ใหญ่'=35.5" << QStringList{saved} << 0;
        // Two rows share the name X, so only the id tells them apart: row 1 is X=2, renamed Y; the
        // list then shows X=1 and Y=2, so row 0 deletes X=1.
        QTest::newRow("other changed and deleted by its id")
            << "other:X=1;other:X=2" << QStringList{"tab TabSheet59", "row 1", "click SpeedButton194",
                                                    "name Y", "click SpeedButton196", "row 0",
                                                    "click SpeedButton195"}
            << "" << "Y=2" << QStringList{saved, "ลบข้อมูลเรียบร้อยแล้ว"} << 0;
        // A name differing from Dressing only in case is refused on the other list too.
        QTest::newRow("other refuses a name in another case")
            << "other:Dressing=100" << QStringList{"tab TabSheet59", "click SpeedButton193", "name DRESSING",
                                                   "price 1", "click SpeedButton196"}
            << "" << "Dressing=100" << QStringList{dup} << 1;
    }
    void priceLists()
    {
        QFETCH(QString, seed);
        QFETCH(QStringList, steps);
        // Seeds through bound values, so names with quotes need no escaping.
        for (const QString &s : seed.split(';', Qt::SkipEmptyParts)) {
            const QString table = s.section(':', 0, 0), row = s.section(':', 1);
            conn().exec(QStringLiteral("insert into %1 (NAME, PRICE) values (:n, :p)").arg(table),
                        {{":n", row.section('=', 0, 0)}, {":p", row.section('=', 1).toDouble()}});
        }
        w->show();
        MessageSpy spy;
        for (const QString &step : steps)
            run(step);
        QTEST(tablePrices(conn(), "lab"), "lab");
        QTEST(tablePrices(conn(), "other"), "other");
        QTEST(spy.texts(), "messages");
        // The editor of the tab the steps ended on.
        const settings::ListEditor *e =
            w->PageControl17->currentWidget() == w->TabSheet59 ? w->otherEditor : w->labEditor;
        QTEST(int(e->state()), "state");
    }

    // A price saved or given up by the keys alone: the button pressed goes
    // grey and, once the message is answered, the focus is on the list that
    // shows the row, where the arrow keys and Tab go on from; never on the
    // tab bar above the form.
    void saveLeavesFocusOnTheList_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("list");
        const QStringList saved{"บันทึกข้อมูลเรียบร้อยแล้ว"};
        QTest::newRow("lab added") << "" << QStringList{"tab TabSheet32", "click SpeedButton19", "name CBC", "price 100"}
                                   << "SpeedButton18" << saved << "DBGrid15";
        QTest::newRow("lab changed") << "lab:CBC=100" << QStringList{"tab TabSheet32", "row 0", "click SpeedButton16",
                                                                     "price 120"}
                                     << "SpeedButton18" << saved << "DBGrid15";
        QTest::newRow("lab change given up") << "lab:CBC=100" << QStringList{"tab TabSheet32", "row 0",
                                                                             "click SpeedButton16", "price 120"}
                                             << "SpeedButton11" << QStringList{} << "DBGrid15";
        QTest::newRow("other added") << "" << QStringList{"tab TabSheet59", "click SpeedButton193", "name ล้างแผล",
                                                          "price 50"}
                                     << "SpeedButton196" << saved << "DBGrid64";
    }
    void saveLeavesFocusOnTheList()
    {
        QFETCH(QString, seed);
        QFETCH(QStringList, steps);
        QFETCH(QString, save);
        QFETCH(QStringList, messages);
        QFETCH(QString, list);
        // s.section('=', 1) on the whole "lab:CBC=100" still yields "100", as the name and the
        // table come before the '='.
        for (const QString &s : seed.split(';', Qt::SkipEmptyParts))
            conn().exec(QStringLiteral("insert into %1 (NAME, PRICE) values (:n, :p)").arg(s.section(':', 0, 0)),
                        {{":n", s.section(':', 1).section('=', 0, 0)}, {":p", s.section('=', 1).toDouble()}});
        w->show();
        w->activateWindow();
        // Focus checks need the window to be the active one.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        MessageSpy spy;
        for (const QString &step : steps)
            run(step);
        auto *button = w->findChild<QAbstractButton *>(save);
        button->setFocus(Qt::TabFocusReason);
        // Space on the focused button, as a keyboard user presses it.
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(spy.texts(), messages);
        // Lets focus changes posted after the message settle before focus is read.
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), list);
        // The list's current row is the one the save or cancel showed, the first of its single
        // row.
        QCOMPARE(w->findChild<QTableView *>(list)->currentIndex().row(), 0);
    }

    // Tab and Shift+Tab from a page go round through the window's tab bar,
    // and through the bar of the pages inside it, and on past each, whatever
    // was ticked, switched or shown again before.
    void tabChainReachesTheTabBars_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("page");
        // Every starting state with every page: nine rows.
        for (const char *before : {"nothing", "box ticked, shown again", "pages switched"})
            for (const char *page : {"TabSheet31", "TabSheet33", "TabSheet34"})
                QTest::addRow("%s, %s", before, page) << before << page;
    }
    void tabChainReachesTheTabBars()
    {
        QFETCH(QString, before);
        QFETCH(QString, page);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTabBar *bar = w->PageControl17->tabBar();
        if (before == "box ticked, shown again") {
            w->PageControl17->setCurrentWidget(w->TabSheet31);
            QCheckBox *box = w->TabSheet31->findChild<QCheckBox *>();
            QVERIFY(box);
            box->setFocus();
            // Ticks the page's first check box from the keyboard before the window is hidden and
            // shown again.
            QTest::keyClick(box, Qt::Key_Space);
            // Another window used meanwhile, then this one again.
            w->hide();
            w->show();
        } else if (before == "pages switched") {
            bar->setFocus();
            // Four Right presses move the window's bar along its pages, one moves the inner bar,
            // and Left moves the outer bar back by one.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(bar, Qt::Key_Right);
            w->PageControl12->tabBar()->setFocus();
            QTest::keyClick(w->PageControl12->tabBar(), Qt::Key_Right);
            QTest::keyClick(bar, Qt::Key_Left);
        }
        QWidget *sheet = w->findChild<QWidget *>(page);
        w->PageControl17->setCurrentWidget(sheet);
        // The window's bar always, and the inner bar too when the page holds PageControl12.
        QList<QTabBar *> bars{bar};
        if (sheet == w->TabSheet33)
            bars << w->PageControl12->tabBar();
        for (const bool back : {false, true}) {
            QWidget *from = nullptr;
            // The first widget of the page Tab can stop on, leaving out tab bars and widgets that
            // hand focus to a proxy.
            for (QWidget *c : sheet->findChildren<QWidget *>()) {
                if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()
                    && !qobject_cast<QTabBar *>(c)) {
                    from = c;
                    break;
                }
            }
            QVERIFY(from);
            from->setFocus(Qt::TabFocusReason);
            QList<QWidget *> walk;
            for (int i = 0; i < 80; ++i) {
                QTest::keyClick(w->focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                walk << w->focusWidget();
            }
            // Tab moves focus only; the page stays chosen.
            QCOMPARE(w->PageControl17->currentWidget(), sheet);
            for (QTabBar *b : bars) {
                const qsizetype at = walk.indexOf(b);
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 not reached by %2").arg(b->parentWidget()->objectName(),
                                                                                      back ? "Shift+Tab" : "Tab")));
                // Each bar must be reached, and the following Tab must move on from it.
                QVERIFY2(walk.at(at + 1) != b, "stays on the tab bar");
            }
        }
    }

    // Prices in the lists' grids read as money everywhere else does.
    void priceGridsShowMoney()
    {
        conn().exec("insert into lab (NAME, PRICE) values ('CBC', 1250.5), ('FBS', 0)");
        conn().exec("insert into other (NAME, PRICE) values ('ทำแผล', 1118.5)");
        w->show();
        const auto prices = [this](const char *sheet) {
            run(QStringLiteral("tab ") + QLatin1String(sheet));
            QWidget *tab = w->findChild<QWidget *>(QLatin1String(sheet));
            QTableView *grid = tab ? tab->findChild<QTableView *>() : nullptr;
            QStringList out;
            // Column 1 is the price.
            for (int r = 0; grid && r < grid->model()->rowCount(); ++r)
                out << grid->model()->index(r, 1).data().toString();
            return out;
        };
        // Group separators and two decimals, zero included.
        QCOMPARE(prices("TabSheet32"), (QStringList{"1,250.50", "0.00"}));
        QCOMPARE(prices("TabSheet59"), QStringList{"1,118.50"});
    }

    // A second desk adds the same name after this desk read its list.
    void duplicateFromAnotherDesk()
    {
        w->show();
        run("tab TabSheet32");
        auto desk2 = tdb->newConnection();
        // Written after the window read its list, so the clash is found on the server, not in the
        // list the window holds.
        desk2->exec("insert into lab (NAME, PRICE) values ('CBC', 80)");
        MessageSpy spy;
        run("click SpeedButton19");
        run("name cbc");
        run("price 90");
        run("click SpeedButton18");
        QCOMPARE(spy.texts(), QStringList{"รายชื่อนี้มีอยู่แล้ว"});
        QCOMPARE(tablePrices(conn(), "lab"), QStringLiteral("CBC=80"));
    }

    // A code of the lookup is taken by a double click or by Enter on it.
    void icd9Lookup_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double click") << false;
        QTest::newRow("Enter") << true;
    }
    void icd9Lookup()
    {
        QFETCH(bool, byEnter);
        // UPNAME is NAME in capitals.
        conn().exec("insert into icd9 (CODE, NAME, UPNAME) values"
                    " ('51.22', 'Cholecystectomy', 'CHOLECYSTECTOMY'),"
                    " ('51.23', 'Cholangiogram', 'CHOLANGIOGRAM'),"
                    " ('99.1', '50% dextrose', '50% DEXTROSE'),"
                    " ('99.2', '5000 units', '5000 UNITS')");
        w->show();
        MessageSpy spy;
        run("tab TabSheet59");
        // Button68 opens the lookup, showing every code.
        run("click Button68");
        QVERIFY(!w->DBGrid70->isHidden());
        QCOMPARE(w->QIcd9cm->recordCount(), 4);
        // Only "50% dextrose" matches, so "%" is searched as typed: read as a wildcard it would
        // also match "5000 units".
        run("name 50%");
        QCOMPARE(w->QIcd9cm->recordCount(), 1);
        // "chol" matches both cholecystectomy and cholangiogram in any case.
        run("name chol");
        QCOMPARE(w->QIcd9cm->recordCount(), 2);
        run("click SpeedButton193");
        // SpeedButton197 cancels the new row but leaves the lookup open.
        run("click SpeedButton197");   // cancel leaves the lookup open
        QVERIFY(!w->DBGrid70->isHidden());
        run("name cholecys");
        QCOMPARE(w->QIcd9cm->recordCount(), 1);
        if (byEnter) {
            w->DBGrid70->setFocus();
            w->DBGrid70->setCurrentIndex(w->DBGrid70->model()->index(0, 0));
            QTest::keyClick(w->DBGrid70, Qt::Key_Return);
        } else {
            emit w->DBGrid70->doubleClicked(w->DBGrid70->model()->index(0, 0));
        }
        // Taking a code closes the lookup, puts its name in the box with price 0, and starts a new
        // row.
        QVERIFY(w->DBGrid70->isHidden());
        QCOMPARE(w->Edit89->text(), QStringLiteral("Cholecystectomy"));
        QCOMPARE(w->Memo49->text(), QStringLiteral("0"));
        QCOMPARE(w->otherEditor->state(), settings::ListEditor::State::New);
        QCOMPARE(w->Label296->text(), QStringLiteral("1"));
        run("price 12000");
        run("click SpeedButton196");
        QCOMPARE(tablePrices(conn(), "other"), QStringLiteral("Cholecystectomy=12000"));
        // Typing while the lookup is closed searches nothing.
        const int before = w->QIcd9cm->recordCount();
        run("click SpeedButton194");
        run("name 5");
        QCOMPARE(w->QIcd9cm->recordCount(), before);
    }

    void stockPhrases()
    {
        w->show();
        MessageSpy spy;
        run("page 1");
        run("phrase ไข้");
        run("click Button33");
        // The box is cleared after each phrase is added.
        QCOMPARE(w->Edit57->text(), QString());
        run("phrase ปวดหัว");
        run("click Button33");
        run("page 4");
        run("phrase ไข้");
        run("click Button43");
        QCOMPARE(spy.texts(), QStringList{});
        // Ordered by page, then text: the same phrase may live on two pages.
        QCOMPARE(phrases(conn()), QStringLiteral("1:ไข้;1:ปวดหัว;4:ไข้"));
        // Already a symptom: refused, the grid on it, the text kept.
        run("page 1");
        QCOMPARE(w->QState->recordCount(), 2);
        run("phrase ไข้");
        run("click Button33");
        QCOMPARE(spy.texts(), QStringList{"รายชื่อนี้มีอยู่แล้ว"});
        // The grid moves to the existing phrase.
        QCOMPARE(w->QState->field("NAME").asString(), QStringLiteral("ไข้"));
        QCOMPARE(w->Edit57->text(), QStringLiteral("ไข้"));
        // The server's comparison decides: another case and a trailing blank
        // are the same phrase.
        conn().exec("insert into state (NAME, STATUS) values ('Fever', '1')");
        run("phrase FEVER ");
        run("click Button33");
        QCOMPARE(spy.texts().size(), 2);
        // The grid moves to Fever, the server's match for "FEVER ".
        QCOMPARE(w->QState->field("NAME").asString(), QStringLiteral("Fever"));
        conn().exec("delete from state where NAME = 'Fever'");
        run("phrase ไข้");
        // Refused again, leaving the grid on the existing phrase, which Button39 deletes next.
        run("click Button33");
        // Deleting it from the symptoms leaves the diagnosis.
        run("click Button39");
        QCOMPARE(phrases(conn()), QStringLiteral("1:ปวดหัว;4:ไข้"));
        run("phrase ");
        run("click Button33");
        QCOMPARE(spy.texts().last(), QStringLiteral("กรุณาใส่ชื่อ"));
        // A quote is stored as typed; an empty list deletes nothing.
        run("page 3");
        // Button41 deletes on the empty page 3 and nothing happens.
        run("click Button41");
        run("phrase ให้ยา 'พารา'");
        run("click Button40");
        QCOMPARE(phrases(conn()), QStringLiteral("1:ปวดหัว;3:ให้ยา 'พารา';4:ไข้"));
    }

    void showAndWebTab()
    {
        // The image-capture box shows only where the program is installed,
        // and is never ticked by the show.
        w->show();
        QVERIFY(w->Ch8->isHidden());
        // The image-capture box depends on this file's existence, looked up when the window is
        // shown.
        const QString program = session::imageProgramPath(programFolder());
        QVERIFY(QDir().mkpath(QFileInfo(program).absolutePath()));
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        w->hide();
        // Hidden and shown again so the show looks for the program once more.
        w->show();
        QVERIFY(!w->Ch8->isHidden());
        QVERIFY(!w->Ch8->isChecked());
        QFile::remove(program);

        QCOMPARE(w->Edit52->text(), QString());
        QCOMPARE(w->Edit55->text(), QString());
        QStringList opened;
        // Replaces the opener of addresses with one that records them; the previous hooks are put
        // back after the clicks.
        const DesktopHooks previous = setDesktopHooks({[&](const QUrl &u) { opened << u.toString(); return true; },
                                                       nullptr});
        MessageSpy spy;
        // The local-file address is not opened and gives the one message counted below; only the
        // web address reaches the opener.
        w->Edit52->setText("file:///etc/passwd");
        w->SpeedButton124->click();
        w->Edit55->setText("https://example.org/help");
        w->SpeedButton127->click();
        setDesktopHooks(previous);
        QCOMPARE(opened, QStringList{"https://example.org/help"});
        QCOMPARE(spy.shown().size(), 1);
    }

    // The network tab is never shown, so nothing chooses it: not Right from
    // the restore tab before it, not Ctrl+Tab from a page, not the wheel over
    // the tabs; Tab both ways never reaches its box or its save button.
    void networkTabNeverChosen_data()
    {
        QTest::addColumn<QString>("input");
        for (const char *input : {"Right", "Ctrl+Tab", "Ctrl+Shift+Tab", "wheel"})
            QTest::newRow(input) << QString::fromLatin1(input);
    }
    void networkTabNeverChosen()
    {
        QFETCH(QString, input);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTabBar *bar = w->PageControl17->tabBar();
        // The restore tab sits just before the network tab.
        const int restore = w->PageControl17->indexOf(w->TabSheet16);
        // Ctrl+Shift+Tab starts from the first page, every other input from the restore tab.
        w->PageControl17->setCurrentIndex(input == "Ctrl+Shift+Tab" ? 0 : restore);
        if (input == "Right") {
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Right);
        } else if (input == "wheel") {
            const QPoint at = bar->tabRect(restore).center();
            // One notch of the wheel downwards over the restore tab.
            QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        } else {
            // A box or button of the page, which leaves Ctrl+Tab to the pages.
            for (QWidget *c : w->PageControl17->currentWidget()->findChildren<QWidget *>()) {
                if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)
                    && (qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractButton *>(c))) {
                    c->setFocus();
                    break;
                }
            }
            QVERIFY(w->PageControl17->currentWidget()->isAncestorOf(QApplication::focusWidget()));
            // Ctrl+Tab goes forward a page, Ctrl+Shift+Tab back.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            input == "Ctrl+Tab" ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        }
        QVERIFY(w->PageControl17->currentWidget() != w->TabSheet57);
        QVERIFY(!w->TabSheet57->isVisible());
        for (const bool back : {false, true}) {
            bar->setFocus();
            // Sixty Tab presses each way from the window's bar; focus must never land inside
            // TabSheet57.
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                QVERIFY(!w->TabSheet57->isAncestorOf(QApplication::focusWidget()));
            }
        }
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
