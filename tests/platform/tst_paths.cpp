/*
 * Tests the path helpers that turn Windows-style paths, share names, drive letters and COM port
 * names into paths on this machine, and that reduce names read from files to a bare file name.
 * Some cases set the program folder, network root or drive root, or redirect a serial port. Those
 * settings outlive a single test, so cleanup clears the folders and roots after each test
 * function, and each case starts from the defaults.
 */
#include "common/error.h"
#include "platform/paths.h"

#include <QtTest>

class TestPaths : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void programFolder();
    void localPath_data();
    void localPath();
    void itemsFile_data();
    void itemsFile();
    void bareFileName_data();
    void bareFileName();
    void fileInFolderRefusesNoName();
    void serialDevice();
    void folderAboveProgram_data();
    void folderAboveProgram();
};

// Qt Test calls cleanup after every test function. An empty string puts the default back, as
// programFolder shows.
void TestPaths::cleanup()
{
    setProgramFolder(QString());
    setNetworkRoot(QString());
    setDriveRoot(QString());
}

void TestPaths::programFolder()
{
    // The folder always ends in a separator, so a name can be appended to it directly.
    QVERIFY(::programFolder().endsWith(u'/'));
    QCOMPARE(::programFolder(), QCoreApplication::applicationDirPath() + u'/');
    setProgramFolder("/opt/tolvaro");
    QCOMPARE(::programFolder(), "/opt/tolvaro/");
    setProgramFolder(QString());
    QCOMPARE(::programFolder(), QCoreApplication::applicationDirPath() + u'/');
}

void TestPaths::localPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("local");
    // A share becomes a folder under /mnt named after its host, and backslashes become slashes:
    // \\db1\Brondel\... gives /mnt/db1/Brondel/...
    QTest::newRow("share") << "\\\\db1\\Brondel\\Tolvaro\\Items\\t_num.txt" << "/mnt/db1/Brondel/Tolvaro/Items/t_num.txt";
    // Separators that come doubled collapse to one.
    QTest::newRow("share doubled separator") << "\\\\db1\\Brondel\\Tolvaro\\\\Items\\x" << "/mnt/db1/Brondel/Tolvaro/Items/x";
    QTest::newRow("address host") << "\\\\192.168.1.5\\Brondel\\Tolvaro" << "/mnt/192.168.1.5/Brondel/Tolvaro";
    // A backslash at the start of a name joined to the program folder gives no doubled slash.
    QTest::newRow("program folder plus backslash name") << "/opt/tolvaro/\\Items\\serverdb.txt" << "/opt/tolvaro/Items/serverdb.txt";
    QTest::newRow("local unchanged") << "/opt/tolvaro/Items/skin.txt" << "/opt/tolvaro/Items/skin.txt";
    // The drive letter becomes a lower-case folder under /mnt: C:\mysql\data gives
    // /mnt/c/mysql/data.
    QTest::newRow("drive") << "C:\\mysql\\data" << "/mnt/c/mysql/data";
    QTest::newRow("drive forward slash") << "D:/Backup_Data/" << "/mnt/d/Backup_Data/";
    // A relative path stays relative; only its separators change.
    QTest::newRow("relative") << "Items\\logo.jpg" << "Items/logo.jpg";
    QTest::newRow("thai names") << QStringLiteral("\\\\เครื่อง1\\Brondel\\ไฟล์") << QStringLiteral("/mnt/เครื่อง1/Brondel/ไฟล์");
}

void TestPaths::localPath()
{
    QFETCH(QString, path);
    QFETCH(QString, local);
    QCOMPARE(::localPath(path), local);
}

void TestPaths::itemsFile_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("program folder") << "/opt/tolvaro/" << "serverdb.txt" << "/opt/tolvaro/Items/serverdb.txt";
    QTest::newRow("shared folder") << "\\\\db1\\Brondel\\Tolvaro" << "t_num.txt" << "/mnt/db1/Brondel/Tolvaro/Items/t_num.txt";
    // A name read from a file is cut to its last part, so it cannot climb out of Items:
    // ..\..\etc\passwd gives Items/passwd.
    QTest::newRow("name from a file is made bare") << "/opt/tolvaro/" << "..\\..\\etc\\passwd" << "/opt/tolvaro/Items/passwd";
}

void TestPaths::itemsFile()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(::itemsFile(base, name), path);
}

void TestPaths::bareFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bare");
    QTest::newRow("plain") << "Blue.qss" << "Blue.qss";
    QTest::newRow("thai") << QStringLiteral("สีฟ้า.qss") << QStringLiteral("สีฟ้า.qss");
    QTest::newRow("blanks kept") << "My Skin.qss" << "My Skin.qss";
    QTest::newRow("backslash folders") << "..\\..\\Windows\\win.ini" << "win.ini";
    QTest::newRow("slash folders") << "../../etc/passwd" << "passwd";
    QTest::newRow("absolute") << "/etc/shadow" << "shadow";
    QTest::newRow("drive") << "C:\\x\\y.txt" << "y.txt";
    // A drive-relative name loses its drive as well.
    QTest::newRow("drive relative") << "C:y.txt" << "y.txt";
    QTest::newRow("share") << "\\\\host\\share\\z.txt" << "z.txt";
    QTest::newRow("dots inside name kept") << "a..b.txt" << "a..b.txt";
    // Names that leave no file name give an empty string: "..", ".", a trailing separator, or
    // "Skins/..".
    QTest::newRow("parent only") << ".." << "";
    QTest::newRow("dot only") << "." << "";
    QTest::newRow("trailing separator") << "Skins\\" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("parent after folder") << "Skins/.." << "";
}

void TestPaths::bareFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, bare);
    QCOMPARE(::bareFileName(name), bare);
}

void TestPaths::fileInFolderRefusesNoName()
{
    // The name is made bare first. When nothing is left, fileInFolder throws AppError instead of
    // returning the folder itself.
    QCOMPARE(fileInFolder("/opt/tolvaro/Skins", "..\\Blue.qss"), "/opt/tolvaro/Skins/Blue.qss");
    QVERIFY_THROWS_EXCEPTION(AppError, fileInFolder("/opt/tolvaro/Skins", ".."));
    QVERIFY_THROWS_EXCEPTION(AppError, fileInFolder("/opt/tolvaro/Skins", ""));
}

void TestPaths::folderAboveProgram_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("above");
    // Only the last folder is dropped, whatever its length; a trailing separator is optional and
    // doubled ones collapse: /opt/clinic/TolvaroProg/ gives /opt/clinic/.
    QTest::newRow("eleven letters") << "/opt/clinic/TolvaroProg/" << "/opt/clinic/";
    QTest::newRow("short name") << "/opt/clinic/bin/" << "/opt/clinic/";
    QTest::newRow("long name") << "/srv/tolvaro/Tolvaro program 3.0/" << "/srv/tolvaro/";
    QTest::newRow("no separator at the end") << "/opt/clinic/build" << "/opt/clinic/";
    QTest::newRow("doubled separators") << "/opt//clinic//app//" << "/opt/clinic/";
    QTest::newRow("Thai name") << "/home/คลินิก/โปรแกรม/" << "/home/คลินิก/";
    // A drive path goes through the same mapping as localPath before its last folder is dropped.
    QTest::newRow("drive path") << "C:\\Tolvaro\\Prog\\" << "/mnt/c/Tolvaro/";
    QTest::newRow("top folder") << "/prog/" << "/";
}

void TestPaths::folderAboveProgram()
{
    QFETCH(QString, programDir);
    QFETCH(QString, above);
    QCOMPARE(::folderAboveProgram(programDir), above);
    // The backslash-separated relative name is joined to the folder above with slashes.
    QCOMPARE(besideProgramFolder(programDir, "Quillet\\Quillet.exe"), above + "Quillet/Quillet.exe");
}

void TestPaths::serialDevice()
{
    // COMn maps to ttyS with n minus one, case ignored: COM2 gives /dev/ttyS1. COM0, other port
    // names and device paths give an empty string.
    QCOMPARE(::serialDevice("COM1"), "/dev/ttyS0");
    QCOMPARE(::serialDevice("COM2"), "/dev/ttyS1");
    QCOMPARE(::serialDevice("com2"), "/dev/ttyS1");
    QCOMPARE(::serialDevice("COM0"), QString());
    QCOMPARE(::serialDevice("LPT1"), QString());
    QCOMPARE(::serialDevice("/dev/ttyS0"), QString());

    // A redirect replaces the device of that one port only, and an empty redirect restores the
    // default.
    redirectSerialDevice("COM1", "/dev/pts/7");
    QCOMPARE(::serialDevice("COM1"), "/dev/pts/7");
    QCOMPARE(::serialDevice("COM2"), "/dev/ttyS1");
    redirectSerialDevice("COM1", QString());
    QCOMPARE(::serialDevice("COM1"), "/dev/ttyS0");
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
