/*
 * Checks the server-settings helpers against files in a temporary program folder: parsing the
 * four-line server file, choosing the program directory from a host name, saving and reloading the
 * file, repointing a live connection from it, and reading the workstation's built-in account.
 * writeRaw creates the Items subfolder and writes bytes unchanged, so a test controls the exact
 * file contents. The repoint tests also need the running test server that TestDatabase gives.
 * Parsed values are compared as one host, password, user, protocol list, so a single QCOMPARE
 * covers a whole parse.
 */
#include "common/error.h"
#include "db/serversettings.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

class TestServerSettings : public QObject
{
    Q_OBJECT

    static void writeRaw(const QString &dir, const QByteArray &bytes)
    {
        // mkpath creates Items when it is absent, so the file can be written into a fresh
        // temporary folder.
        QDir(dir).mkpath("Items");
        QFile f(dir + "/Items/serverdb.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");   // host, password, user, protocol
        QTest::newRow("as saved") << "HostName:srv1\r\nPassword:pw\r\nUser:clinic\r\nProtocal:mysql-4.0\r\n"
                                  << QStringList{"srv1", "pw", "clinic", "mysql-4.0"};
        // The parser drops a fixed count of leading characters from each line without checking
        // them: nine from the first, second and fourth lines, five from the third. So
        // "XXXXXXXXXlocalhost" gives "localhost", the nine-letter "abcdefghi" gives an empty
        // password, "12345root" gives "root" and "zzzzzzzzzp" gives "p". The last line needs no
        // line ending.
        QTest::newRow("prefixes not checked") << "XXXXXXXXXlocalhost\r\nabcdefghi\r\n12345root\r\nzzzzzzzzzp"
                                              << QStringList{"localhost", "", "root", "p"};
        // A third line of exactly five characters leaves an empty user, and a missing fourth line
        // leaves an empty protocol.
        QTest::newRow("short user line") << "HostName:h\r\nPassword:x\r\nUser:\r\n"
                                         << QStringList{"h", "x", "", ""};
        // All five characters of the user line are dropped whatever they are, so the user is empty
        // even though the label is wrong.
        QTest::newRow("user of five chars") << "HostName:h\r\nPassword:\r\nUsers\r\nProtocal:q"
                                            << QStringList{"h", "", "", "q"};
        // An empty text gives four empty values, not an error.
        QTest::newRow("empty file") << "" << QStringList{"", "", "", ""};
        // Bare LF endings split lines too, and only the first four lines are read.
        QTest::newRow("extra lines ignored, LF only") << "HostName:a\nPassword:b\nUser:c\nProtocal:d\nmore\n"
                                                      << QStringList{"a", "b", "c", "d"};
        // Values are not trimmed: the blanks around the host and inside the password survive.
        QTest::newRow("blanks kept") << "HostName: h \r\nPassword:p w\r\n"
                                     << QStringList{" h ", "p w", "", ""};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        const db::ServerFileValues v = db::parseServerDb(text);
        // The extra parentheses keep the braced list's commas from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{v.host, v.password, v.user, v.protocol}), values);
    }

    void proDir_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("proDir");
        // Only the exact text "localhost" gives back the local directory passed in. Every other
        // host, including a different case, the loopback address and a trailing blank, gives a
        // network share path built from the host text unchanged.
        QTest::newRow("localhost") << "localhost" << "/opt/tolvaro/";
        QTest::newRow("case differs") << "LocalHost" << "\\\\LocalHost\\Brondel\\Tolvaro";
        QTest::newRow("loopback address") << "127.0.0.1" << "\\\\127.0.0.1\\Brondel\\Tolvaro";
        QTest::newRow("server name") << "RECEPTION" << "\\\\RECEPTION\\Brondel\\Tolvaro";
        QTest::newRow("trailing blank") << "localhost " << "\\\\localhost \\Brondel\\Tolvaro";
    }
    void proDir()
    {
        QFETCH(QString, host);
        QFETCH(QString, proDir);
        QCOMPARE(db::proDirFor(host, "/opt/tolvaro/"), proDir);
    }

    void saveWritesFourLinesOwnerOnly()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("Items");
        // The folder path ends in a slash because the file's relative path is appended to it
        // directly.
        const QString prog = dir.path() + "/";
        // The empty password and the Thai user check both an empty line and the single-byte
        // encoding.
        db::saveServerDb(prog, {"srv", "", "ผู้ใช้", "mysql-4.0"});
        QFile f(prog + "Items/serverdb.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Thai in the single-byte code page, each line ended by CR LF.
        QCOMPARE(f.readAll(), QByteArray("HostName:srv\r\nPassword:\r\nUser:\xBC\xD9\xE9\xE3\xAA\xE9\r\nProtocal:mysql-4.0\r\n"));
        // Masking out the group and other read and write bits must leave nothing, so only the
        // owner can read or write the file.
        QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Loading decodes the same code page, so the Thai user round-trips and the empty password
        // comes back empty.
        const db::ServerFileValues back = db::loadServerDb(prog);
        QCOMPARE(back.user, QStringLiteral("ผู้ใช้"));
        QCOMPARE(back.password, QString());
    }

    void repointConnects()
    {
        TestDatabase tdb;
        QTemporaryDir dir;
        const QString prog = dir.path() + "/";
        // The server's own account, which the file must carry for the repoint to succeed.
        const db::Target server = TestDatabase::serverTarget();
        writeRaw(prog, ("HostName:localhost\r\nPassword:" + server.password + "\r\nUser:" + server.user
                        + "\r\nProtocal:mysql-4.0\r\n").toUtf8());
        db::Connection c("repoint");
        db::Target t = tdb.target();
        t.user = "nobody";                        // the built-in account is replaced by the file's
        t.password = "wrong";
        c.setTarget(t);
        // repointFromServerDb returns the program folder it was given and leaves the connection
        // open on the file's account.
        QCOMPARE(db::repointFromServerDb(c, prog), prog);
        QVERIFY(c.isConnected());
        QCOMPARE(c.target().database, tdb.name());  // port and database stay as built
        // A query on a table of the test database shows the connection reaches the right database,
        // not just the server.
        QCOMPARE(c.scalar("select count(*) from maxid").toInt(), 1);
    }

    void repointFailuresLeaveConnectionClosed()
    {
        TestDatabase tdb;
        QTemporaryDir dir;
        const QString prog = dir.path() + "/";
        db::Connection c("repoint-fail");
        c.setTarget(tdb.target());
        // Connected first, so the test can see the repoint close the connection.
        c.connect();
        // No file: stops after the disconnect, keeping the old values.
        QVERIFY_THROWS_EXCEPTION(AppError, db::repointFromServerDb(c, prog));
        QVERIFY(!c.isConnected());
        QCOMPARE(c.target().user, tdb.target().user);
        // A refused account: closed, with the new values.
        writeRaw(prog, "HostName:localhost\r\nPassword:bad\r\nUser:nosuchuser\r\nProtocal:mysql-4.0\r\n");
        // A refused account throws the database error type, not AppError, after the file's values
        // were already put on the connection.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::repointFromServerDb(c, prog));
        QVERIFY(!c.isConnected());
        QCOMPARE(c.target().user, QString("nosuchuser"));
    }

    void builtInAccountIsAWorkstationSetting()
    {
        QTemporaryDir dir;
        const QString prog = dir.path() + "/";
        // With no account file, builtInTarget gives the built-in host, port, database and account.
        db::Target t = db::builtInTarget(prog);
        QCOMPARE(t.host, QString("localhost"));
        QCOMPARE(t.port, 3306);
        QCOMPARE(t.database, QString("kavrin4"));
        QCOMPARE(t.user, QString("root"));
        QCOMPARE(t.password, QString("qzvk"));
        QDir(prog).mkpath("Items");
        QFile f(prog + "Items/dbaccount.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An account file in Items replaces only the user and password, written in the same
        // label-and-value line form as the server file.
        f.write("User:clinic\r\nPassword:s3cret\r\n");
        f.close();
        t = db::builtInTarget(prog);
        QCOMPARE(t.user, QString("clinic"));
        QCOMPARE(t.password, QString("s3cret"));
    }
};

QTEST_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
