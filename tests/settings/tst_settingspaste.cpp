/*
 * Checks that text pasted into the settings window's boxes over its column's length stays whole in
 * the box, and that the save button refuses it with exactly one message naming the field while the
 * database stays unchanged. Each data row gives a box, the button that saves it and the message
 * expected. initTestCase builds a temporary program folder and a test database holding one
 * practice row and one admin user, and init opens a fresh window for every row with that user
 * logged in. stored() takes a text snapshot of the saved tables before and after the click, so any
 * write at all shows up as a difference.
 */
#include "db/query.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/formsetting.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Text pasted into the settings window's boxes: never cut, whatever its
// length; each save checks it against its column.
class TestSettingsPaste : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Program folder for the whole run; initTestCase gives it the Items subfolder before any
    // window opens.
    QTemporaryDir dir;
    std::unique_ptr<TaFormSetting> w;
    // Filled from the inserted user's lastInsertId and handed to every window through loggedInUser
    // in init.
    qint64 admin = 0;   // the logged-in user of the window

    db::Connection &conn() { return tdb->conn(); }

    // What the window's saves write: the practice, the phrases, the users.
    QString stored()
    {
        QStringList rows;
        // Each query yields one column built with concat_ws, and the orderings keep two snapshots
        // of unchanged tables identical.
        for (const char *sql : {"select concat_ws('|', NAME, NAME_ENG, ADDRESS, PHONE, TIME_) from my",
                                "select concat_ws('|', STATUS, NAME) from state order by STATUS, NAME",
                                "select concat_ws('|', NAME, FULLNAME, ADMIN) from usr order by USRID"}) {
            QSqlQuery q = conn().run(QString::fromLatin1(sql));
            while (q.next())
                rows << q.value(0).toString();
        }
        return rows.join(u';');
    }
    void click(const QString &button)
    {
        auto *b = w->findChild<QAbstractButton *>(button);
        // Fails the row, naming the button, when the button is missing or greyed out.
        QVERIFY2(b && b->isEnabled(), qPrintable(button));
        b->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(dir.path()).mkpath("Items"));
        setProgramFolder(dir.path() + QLatin1Char('/'));
        tdb = std::make_unique<TestDatabase>();
        // The window reaches the test database through the main connection, so it is targeted and
        // connected before any window is built.
        db::Connection::main().setTarget(tdb->target());
        db::Connection::main().connect();
        conn().exec("delete from my");
        // Exactly one practice row, so the profile save has a row to update.
        conn().exec("insert into my (NAME, NAME_ENG, ADDRESS, PHONE, TIME_) values"
                    " ('คลินิกหมอดี', 'Dr Dee Clinic', '1 ถนนสุขุมวิท', '02-111-2222', '17.00-20.00')");
        conn().exec("delete from usr");
        admin = conn()
                    .exec("insert into usr (NAME, PASS, FULLNAME, ADMIN, EDIT, REINDEX)"
                          " values ('admin', 'x', 'ผู้ดูแลระบบ', '1111111111', 0, 1)")
                    .lastInsertId;
    }
    void cleanupTestCase()
    {
        // The window goes first, while the connection it uses is still open, then the connection
        // and the database.
        w.reset();
        db::Connection::main().disconnect();
        tdb.reset();
        setProgramFolder(QString());
    }
    void init()
    {
        w = std::make_unique<TaFormSetting>();
        w->loggedInUser = [this] { return admin; };
        w->resize(1366, 740);
        w->show();
    }
    void cleanup() { w.reset(); }

    void overlongPasteRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("message");
        QTest::newRow("clinic name") << "Edit44" << "SpeedButton108"
                                     << "ชื่อคลินิก(ไทย) ยาวเกินไป (ไม่เกิน 200 ตัวอักษร)";
        QTest::newRow("opening hours") << "Edit40" << "SpeedButton108" << "เวลาทำการ ยาวเกินไป (ไม่เกิน 100 ตัวอักษร)";
        QTest::newRow("symptom phrase") << "Edit57" << "Button33" << "อาการ ยาวเกินไป (ไม่เกิน 120 ตัวอักษร)";
        QTest::newRow("log-in name") << "User" << "Add" << "ชื่อล็อคอิน ยาวเกินไป (ไม่เกิน 20 ตัวอักษร)";
        QTest::newRow("full name") << "Fullname" << "Add" << "ชื่อเต็ม ยาวเกินไป (ไม่เกิน 30 ตัวอักษร)";
    }
    // A paste longer than its column stays whole in its box; the save
    // refuses it naming the box and writes nothing.
    void overlongPasteRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, save);
        QFETCH(QString, message);
        // Symptom phrases live on the first page inside TabSheet33; the user boxes need a new user
        // begun with SpNew and every other box filled, so that only the long box can be refused;
        // the profile boxes need the practice row loaded by Query1.
        if (save == "Button33") {
            w->PageControl17->setCurrentWidget(w->TabSheet33);
            w->PageControl12->setCurrentIndex(0);
        } else if (save == "Add") {
            w->PageControl17->setCurrentWidget(w->TabSheet34);
            click("SpNew");
            for (auto [name, text] : {std::pair{"User", "somchai"}, {"Password1", "pw1"}, {"Password2", "pw1"},
                                      {"Fullname", "หมอ สมชาย"}})
                w->findChild<QLineEdit *>(QLatin1String(name))->setText(QString::fromUtf8(text));
        } else {
            w->Query1->open();
        }
        // Snapshot taken after the setup, so only the save's writes are compared.
        const QString before = stored();
        QLineEdit *e = w->findChild<QLineEdit *>(box);
        QVERIFY(e);
        // 201 characters is one more than the largest limit, 200 for the clinic name, so every row
        // is over its limit.
        const QString pasted(201, QChar(u'ก'));   // longer than each of these columns
        QApplication::clipboard()->setText(pasted);
        e->selectAll();
        // The box must have no length limit of its own, or QLineEdit would cut the paste and the
        // comparison with pasted below would fail.
        e->paste();
        // Made after the setup so it records only what the save shows.
        MessageSpy spy;
        click(save);
        QCOMPARE(spy.texts(), QStringList{message});
        QCOMPARE(e->text(), pasted);
        QCOMPARE(stored(), before);
    }
};

QTEST_MAIN(TestSettingsPaste)
#include "tst_settingspaste.moc"
