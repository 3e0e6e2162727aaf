// The connection settings dialog: OK re-points the one connection and saves
// Items\serverdb.txt; a failed connect saves nothing; closing it changes nothing.
#include "app/formconnect.h"
#include "common/itemsfile.h"
#include "db/connection.h"
#include "db/serversettings.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An unreadable or missing file gives an empty array, so a comparison against "before" still
// works.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Desk
{
    QTemporaryDir dir;
    TestDatabase tdb;
    MessageSpy messages;
    QString programDir;
    QString file;
    QByteArray before;

    Desk()
    {
        programDir = dir.path() + QStringLiteral("/Prog/");
        QDir().mkpath(programDir + QStringLiteral("Items"));
        // Points the program at the temporary folder, so the dialog reads and writes the fixture's
        // file and not an installed one.
        setProgramFolder(programDir);
        file = db::serverDbPath(programDir);
        const db::Target t = TestDatabase::serverTarget();
        // The fields are passed in the order the file lists them: host, password, user, protocol.
        db::saveServerDb(programDir, {t.host, t.password, t.user, QStringLiteral("mysql-4.0")});
        before = fileBytes(file);
        db::Connection &c = db::Connection::main();
        c.disconnect();
        c.setTarget(tdb.target());
        c.connect();
    }
    ~Desk()
    {
        // The destructor body runs before the members are destroyed, so the connection is closed
        // while the test database still exists. The program folder is cleared for the next test.
        db::Connection::main().disconnect();
        setProgramFolder(QString());
    }
};

} // namespace

class TestFormConnect : public QObject
{
    Q_OBJECT
private slots:
    void readsTheFileAtCreation()
    {
        Desk d;
        // The dialog fills its boxes when it is constructed. No show is needed to read them.
        TaFormConnect w;
        const db::Target t = TestDatabase::serverTarget();
        QCOMPARE(w.Edit1->text(), t.host);
        QCOMPARE(w.Edit2->text(), t.user);
        QCOMPARE(w.Edit3->text(), t.password);
        QCOMPARE(w.Edit3->echoMode(), QLineEdit::Password);
        // Shows the fixture's protocol coming back from the file.
        QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("mysql-4.0"));
    }

    void okSavesOwnerOnlyWithCrLf()
    {
        Desk d;
        TaFormConnect w;
        w.show();
        // The protocol box is edited as text, so a value the list may not offer still goes
        // through.
        w.ComboBox1->setEditText(QStringLiteral("mysql-3.23"));
        w.Button1->click();
        // No message at all means the connect and the save both succeeded. On failure the spy's
        // texts are printed.
        QVERIFY2(d.messages.shown().isEmpty(), qPrintable(d.messages.texts().join('|')));
        QVERIFY(!w.isVisible());
        const db::Target t = TestDatabase::serverTarget();
        // Exact bytes, in the file's fixed order of HostName, Password, User and Protocal, each
        // line ending in CR LF, with the new protocol.
        QCOMPARE(fileBytes(d.file),
                 QStringLiteral("HostName:%1\r\nPassword:%2\r\nUser:%3\r\nProtocal:mysql-3.23\r\n")
                     .arg(t.host, t.password, t.user).toLatin1());
        // Every group and other bit must be clear, since the file holds the password.
        QCOMPARE(QFile::permissions(d.file)
                     & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        db::Connection &c = db::Connection::main();
        QVERIFY(c.isConnected());
        // The one main connection has been re-pointed with the new protocol and still answers a
        // query.
        QCOMPARE(c.target().protocol, QStringLiteral("mysql-3.23"));
        QCOMPARE(c.scalar(QStringLiteral("select 1")).toInt(), 1);
    }

    void wrongPasswordSavesNothing()
    {
        Desk d;
        TaFormConnect w;
        w.show();
        w.Edit3->setText(QStringLiteral("wrong password"));
        w.Button1->click();
        QCOMPARE(d.messages.shown().size(), 1);
        QCOMPARE(d.messages.shown().first().kind, MessageKind::Error);
        // The error shown must not echo the password that was typed.
        QVERIFY(!d.messages.shown().first().text.contains(QStringLiteral("wrong password")));
        QVERIFY(w.isVisible());
        QCOMPARE(w.Edit3->text(), QStringLiteral("wrong password"));   // kept for a correction
        // A failed connect leaves the file byte for byte as it was.
        QCOMPARE(fileBytes(d.file), d.before);
    }

    void closingChangesNothing()
    {
        Desk d;
        TaFormConnect w;
        w.show();
        w.Edit1->setText(QStringLiteral("elsewhere.invalid"));
        w.Edit3->setText(QStringLiteral("other"));
        // close returns true, so the dialog did not refuse to close.
        QVERIFY(w.close());
        QCOMPARE(fileBytes(d.file), d.before);
        db::Connection &c = db::Connection::main();
        QVERIFY(c.isConnected());
        // The typed host "elsewhere.invalid" is not applied. The connection keeps the test
        // database's host and still works.
        QCOMPARE(c.target().host, d.tdb.target().host);
        QCOMPARE(c.scalar(QStringLiteral("select 1")).toInt(), 1);
    }
};

QTEST_MAIN(TestFormConnect)
#include "tst_formconnect.moc"
