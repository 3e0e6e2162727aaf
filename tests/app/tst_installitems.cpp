// The build gives the program folder its settings files; the ones that hold
// the database password are readable by their owner only, and the program
// keeps them so when it starts.
#include "app/startup.h"
#include "common/itemsfile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool runInstall(const QString &dest)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            {qEnvironmentVariable("TOLVARO_SOURCE_DIR") + QStringLiteral("/scripts/install-items.sh"), dest});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The permission bits as the file system has them (QFile's "user" bits
// depend on who asks).
QFileDevice::Permissions bits(const QString &path)
{
    return QFile::permissions(path)
        & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

class TestInstallItems : public QObject
{
    Q_OBJECT
private slots:
    void freshFolder()
    {
        QTemporaryDir dir;
        QVERIFY(runInstall(dir.path()));
        const QString secret = dir.path() + "/Items/serverdb.txt";
        QVERIFY(QFile::exists(secret));
        QCOMPARE(bits(secret), kOwnerOnly);
        QCOMPARE(readItemsFile(secret), readItemsFile(qEnvironmentVariable("TOLVARO_SOURCE_DIR") + QStringLiteral("/install/Items/serverdb.txt")));
        // Files without a secret keep the usual permissions.
        QVERIFY(bits(dir.path() + "/Items/paper.txt") & QFileDevice::ReadOther);
        QVERIFY(QFile::exists(dir.path() + "/Skins"));
    }

    // An earlier build left the file readable by everyone, and the user
    // changed it: the content stays, the permissions are narrowed.
    void earlierBuildsFileNarrowed()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Items"));
        const QString secret = dir.path() + "/Items/serverdb.txt";
        writeItemsFile(secret, "HostName:server2\r\nPassword:other\r\nUser:clinic\r\nProtocal:mysql-4.0\r\n");
        QVERIFY(QFile::setPermissions(secret, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        writeItemsFile(dir.path() + "/Items/paper.txt", "CUSTOM");
        QVERIFY(runInstall(dir.path()));
        QCOMPARE(bits(secret), kOwnerOnly);
        QVERIFY(readItemsFile(secret).startsWith("HostName:server2\r\n"));
        QCOMPARE(readItemsFile(dir.path() + "/Items/paper.txt"), QStringLiteral("CUSTOM"));
    }

    // A copy of the program folder left both secret files readable by
    // everyone: the start narrows them, content unchanged, and leaves the
    // other settings files alone.
    void programStartNarrowsSecrets_data()
    {
        QTest::addColumn<bool>("withAccountFile");
        QTest::newRow("both files") << true;
        QTest::newRow("no account file") << false;
    }
    void programStartNarrowsSecrets()
    {
        QFETCH(bool, withAccountFile);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("Items"));
        const QString programDir = dir.path() + "/";
        const QString server = dir.path() + "/Items/serverdb.txt";
        const QString account = dir.path() + "/Items/dbaccount.txt";
        const QString paper = dir.path() + "/Items/paper.txt";
        const auto everyone = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        writeItemsFile(server, "HostName:server2\r\nPassword:other\r\nUser:clinic\r\nProtocal:mysql-4.0\r\n");
        QVERIFY(QFile::setPermissions(server, everyone));
        if (withAccountFile) {
            writeItemsFile(account, "User:clinic\r\nPassword:secret\r\n");
            QVERIFY(QFile::setPermissions(account, everyone | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        }
        writeItemsFile(paper, "A4");
        QVERIFY(QFile::setPermissions(paper, everyone));

        narrowSecretFiles(programDir);

        QCOMPARE(bits(server), kOwnerOnly);
        QVERIFY(readItemsFile(server).startsWith("HostName:server2\r\n"));
        if (withAccountFile) {
            QCOMPARE(bits(account), kOwnerOnly);
            QCOMPARE(readItemsFile(account), QStringLiteral("User:clinic\r\nPassword:secret\r\n"));
        } else {
            QVERIFY(!QFile::exists(account));
        }
        QCOMPARE(bits(paper), everyone);
    }
};

QTEST_GUILESS_MAIN(TestInstallItems)
#include "tst_installitems.moc"
