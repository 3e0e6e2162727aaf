/*
 * Tests the items-file helpers, which keep text files in Windows-874 on disk. readItemsFile
 * returns the exact decoded text and throws AppError on a missing file or an undefined byte.
 * writeItemsFile replaces the whole file, refuses unmappable text without touching the old file,
 * and with FileAccess::OwnerOnly leaves mode 0600. narrowToOwnerOnly strips bits from an existing
 * file, while splitLines, lineAt, joinLines and linesText handle the CR LF line lists these files
 * hold.
 */
#include "common/error.h"
#include "common/itemsfile.h"

#include <QtTest>

#include <QTemporaryDir>

#include <sys/stat.h>

class TestItemsFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readExact();
    void writeReplacesWhole();
    void writeOwnerOnly();
    void narrowToOwnerOnly_data();
    void narrowToOwnerOnly();
    void narrowLeavesMissingFileMissing();
    void refusesUnmappableKeepingOldFile();
    void missingFileOrFolder();
    void undefinedByteRefused();
    void splitLines_data();
    void splitLines();
    void lineAt_data();
    void lineAt();
    void joinAndLinesText();

private:
    QByteArray fileBytes(const QString &path);
    int mode(const QString &path);
    // Recreated by init before every test, so no file carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestItemsFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QByteArray TestItemsFile::fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

int TestItemsFile::mode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits; -1
    // signals that stat failed.
    return int(st.st_mode & 07777);
}

void TestItemsFile::readExact()
{
    const QString path = m_dir->filePath("skin.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Leading and trailing blanks and an empty last line are written on purpose, so reading must
    // keep them.
    f.write("  \xE4\xC1\xE8\xE3\xAA\xE9 Skins \r\nline2\r\n\r\n");
    f.close();
    // Blanks, the trailing CR LF and the empty last line all stay.
    QCOMPARE(readItemsFile(path), QStringLiteral("  ไม่ใช้ Skins \r\nline2\r\n\r\n"));
}

void TestItemsFile::writeReplacesWhole()
{
    const QString path = m_dir->filePath("serverdb.txt");
    writeItemsFile(path, QStringLiteral("a very long old content that must go entirely\r\n"));
    const QString text = linesText({"HostName:localhost", QStringLiteral("Password:รหัส"), "User:", "Protocal:mysql-4.0"});
    writeItemsFile(path, text);
    // The Thai password must land as Windows-874 bytes, one per letter, and the older, longer
    // content must be gone.
    QCOMPARE(fileBytes(path), QByteArray("HostName:localhost\r\nPassword:\xC3\xCB\xD1\xCA\r\nUser:\r\nProtocal:mysql-4.0\r\n"));
    QCOMPARE(readItemsFile(path), text);
    writeItemsFile(path, QString());
    // Writing empty text leaves a zero-length file rather than removing it.
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestItemsFile::writeOwnerOnly()
{
    const QString path = m_dir->filePath("serverdb.txt");
    // An existing file readable by everyone is narrowed.
    writeItemsFile(path, "old\r\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    writeItemsFile(path, "Password:secret\r\n", FileAccess::OwnerOnly);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(readItemsFile(path), QStringLiteral("Password:secret\r\n"));

    const QString fresh = m_dir->filePath("fresh.txt");
    writeItemsFile(fresh, "x", FileAccess::OwnerOnly);
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

void TestItemsFile::narrowToOwnerOnly_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("readable by everyone") << 0644 << 0600;
    QTest::newRow("writable by everyone") << 0666 << 0600;
    QTest::newRow("readable by the group") << 0640 << 0600;
    QTest::newRow("executable") << 0755 << 0600;
    QTest::newRow("owner executes") << 0700 << 0600;
    // Narrowing only removes bits. Group, other and execute bits go, so 0755 and 0700 both give
    // 0600, but owner write is never added, so 0444 becomes 0400.
    QTest::newRow("read-only for everyone stays read-only") << 0444 << 0400;
    QTest::newRow("owner only stays") << 0600 << 0600;
    QTest::newRow("owner reads only stays") << 0400 << 0400;
}

void TestItemsFile::narrowToOwnerOnly()
{
    QFETCH(int, before);
    QFETCH(int, after);
    const QString path = m_dir->filePath("dbaccount.txt");
    writeItemsFile(path, "User:clinic\r\nPassword:secret\r\n");
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
    ::narrowToOwnerOnly(path);
    // Compared as octal strings so a failure prints the mode in its usual form.
    QCOMPARE(QString::number(mode(path), 8), QString::number(after, 8));
    ::chmod(QFile::encodeName(path).constData(), 0600);
    // The bytes must be unchanged, so narrowing touches only the mode.
    QCOMPARE(fileBytes(path), QByteArray("User:clinic\r\nPassword:secret\r\n"));
}

void TestItemsFile::narrowLeavesMissingFileMissing()
{
    const QString path = m_dir->filePath("serverdb.txt");
    ::narrowToOwnerOnly(path);
    // Narrowing a path that does not exist must not create it.
    QVERIFY(!QFileInfo::exists(path));
}

void TestItemsFile::refusesUnmappableKeepingOldFile()
{
    const QString path = m_dir->filePath("t_num.txt");
    writeItemsFile(path, "HN-0099");
    try {
        writeItemsFile(path, QStringLiteral("HN-0100 café"));
        QFAIL("no error for an unmappable character");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("é")), qPrintable(e.message()));
    }
    // The refused write must not truncate or partly overwrite the old file.
    QCOMPARE(fileBytes(path), QByteArray("HN-0099"));
}

void TestItemsFile::missingFileOrFolder()
{
    QVERIFY_THROWS_EXCEPTION(AppError, readItemsFile(m_dir->filePath("missing.txt")));
    QVERIFY_THROWS_EXCEPTION(AppError, writeItemsFile(m_dir->filePath("NoItems/skin.txt"), "x"));
    // A write into a missing folder throws and must not create the folder.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("NoItems")));
}

void TestItemsFile::undefinedByteRefused()
{
    const QString path = m_dir->filePath("bad.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ok\xFF");
    f.close();
    QVERIFY_THROWS_EXCEPTION(AppError, readItemsFile(path));
}

void TestItemsFile::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one without break") << "a" << QStringList{"a"};
    // A break ends a line rather than separating two, so a trailing CR LF adds no empty line;
    // "\r\n" alone still gives one empty line.
    QTest::newRow("trailing crlf adds no line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("empty middle line") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("lone lf and cr") << "a\nb\rc" << QStringList{"a", "b", "c"};
    // CR LF counts as one break but LF CR as two, with an empty line between them.
    QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("only a break") << "\r\n" << QStringList{""};
    QTest::newRow("blanks kept") << " a \r\n" << QStringList{" a "};
}

void TestItemsFile::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(::splitLines(text), lines);
}

void TestItemsFile::lineAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("line");
    const QString file = "HostName:db1\r\nPassword:x\r\nUser:clinic\r\n";
    QTest::newRow("first") << file << 0 << "HostName:db1";
    QTest::newRow("third") << file << 2 << "User:clinic";
    QTest::newRow("missing fourth") << file << 3 << "";
    // Out-of-range indexes, negative ones included, give an empty string rather than throwing.
    QTest::newRow("negative") << file << -1 << "";
    QTest::newRow("empty file") << "" << 0 << "";
}

void TestItemsFile::lineAt()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, line);
    QCOMPARE(::lineAt(text, index), line);
}

void TestItemsFile::joinAndLinesText()
{
    // linesText ends every line with CR LF, while joinLines only puts it between lines. splitLines
    // undoes linesText, empty middle lines included.
    QCOMPARE(linesText({"a", "b"}), "a\r\nb\r\n");
    QCOMPARE(joinLines({"a", "b"}), "a\r\nb");
    QCOMPARE(linesText({}), "");
    QCOMPARE(joinLines({"only"}), "only");
    QCOMPARE(::splitLines(linesText({"x", "", "y"})), (QStringList{"x", "", "y"}));
}

QTEST_APPLESS_MAIN(TestItemsFile)
#include "tst_itemsfile.moc"
