/*
 * Checks the desktop helpers: opening documents and web addresses, starting programs, and applying
 * style-sheet skins. Each test gets a fresh temporary folder from init, which also installs a hook
 * so that an open is recorded in m_opened and never reaches the desktop. cleanup removes the
 * hooks, the program folder and the style sheet, so no test sees another's state. The program
 * tests either clear the hooks to launch for real or install a start hook that records the path.
 */
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/skins.h"

#include <QtTest>

#include <QLabel>
#include <QTemporaryDir>

class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openDocument();
    void webAddress_data();
    void webAddress();
    void startProgramWithoutShell();
    void startProgramRefuses();
    void skinApplied();
    void noSkin();
    void missingSkinChangesNothing();

private:
    void write(const QString &path, const QByteArray &bytes);
    // Recreated in init for every test function, so each one writes into an empty folder; the one
    // it replaces is removed with it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every URL the open hook received; the hook returns true, so an open that reaches it counts
    // as done.
    QList<QUrl> m_opened;
};

void TestDesktop::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_opened.clear();
    // The first hook stands in for opening a URL; the second, left empty, is the start hook that
    // startProgramRefuses fills in.
    setDesktopHooks({[this](const QUrl &u) { m_opened << u; return true; }, {}});
}

void TestDesktop::cleanup()
{
    setDesktopHooks({});
    setProgramFolder(QString());
    qApp->setStyleSheet(QString());
}

void TestDesktop::write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestDesktop::openDocument()
{
    const QString help = m_dir->filePath("Tolvaro.chm");
    write(help, "help");
    QVERIFY(::openDocument(help));
    // The document reaches the hook as a file URL made from its local path.
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(help)});
    QVERIFY(!::openDocument(m_dir->filePath("missing.chm")));
    QVERIFY(!::openDocument(m_dir->path()));  // a folder is no document
    // Only the first call reached the hook: refused paths are turned away before it is called.
    QCOMPARE(m_opened.size(), 1);
}

void TestDesktop::webAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    // Only http and https with a host should open, whatever the case of the scheme; each refused
    // row must also leave m_opened empty.
    QTest::newRow("http") << "http://www.example.com/help" << true;
    QTest::newRow("https") << "https://www.example.com" << true;
    QTest::newRow("upper case scheme") << "HTTPS://example.com" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no scheme") << "www.example.com" << false;
    QTest::newRow("no host") << "http://" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDesktop::webAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QCOMPARE(openWebAddress(address), opened);
    QCOMPARE(m_opened.size(), opened ? 1 : 0);
}

// Arguments that a shell would read as commands reach the program unchanged.
void TestDesktop::startProgramWithoutShell()
{
    // With the hooks cleared the program is really started, so the script runs and its output can
    // be read.
    setDesktopHooks({});
    const QString program = m_dir->filePath("capture.sh");
    const QString out = m_dir->filePath("args.txt");
    // The script writes each argument it gets on its own line into args.txt beside itself, so the
    // file shows exactly what arrived.
    write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString marker = m_dir->filePath("hacked");
    // The second and third arguments would create the marker file if a shell parsed them.
    const QStringList args{"HN 0001", "; touch " + marker, "$(touch " + marker + ")"};
    QVERIFY(startProgram(program, args));
    // The start does not wait for the program, so the test polls until the file has content.
    QTRY_VERIFY(QFileInfo(out).size() > 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts), args);
    QVERIFY(!QFileInfo::exists(marker));
}

void TestDesktop::startProgramRefuses()
{
    QStringList started;
    // Only the start hook is set; it records each path that passes the checks and reports success
    // without running anything.
    setDesktopHooks({{}, [&](const QString &p, const QStringList &) { started << p; return true; }});
    const QString data = m_dir->filePath("notes.txt");
    write(data, "x");
    QVERIFY(!startProgram("sh", {"-c", "true"}));  // a bare name is never looked up
    QVERIFY(!startProgram(m_dir->filePath("missing.exe")));
    QVERIFY(!startProgram(data));  // not executable
    QVERIFY(started.isEmpty());
    // An existing executable given by full path passes, and only its path is recorded.
    QVERIFY(startProgram("/bin/true", {"x"}));
    QCOMPARE(started, QStringList{"/bin/true"});
}

void TestDesktop::skinApplied()
{
    // applySkin looks for skins in a Skins folder under this program folder.
    setProgramFolder(m_dir->path());
    QVERIFY(QDir(m_dir->path()).mkpath("Skins"));
    write(m_dir->filePath("Skins/Blue.qss"), "QLabel { color: #0000ff; }");
    QVERIFY(applySkin("Blue.qss"));
    QLabel label("x");
    label.ensurePolished();
    // The rule reaches the label's palette once it is polished, which shows the sheet was applied.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor("#0000ff"));
    // A name taken from skin.txt cannot leave the Skins folder.
    write(m_dir->filePath("outside.qss"), "QLabel { color: red; }");
    const QString blue = qApp->styleSheet();
    QVERIFY(!applySkin("..\\outside.qss"));
    QCOMPARE(qApp->styleSheet(), blue);
}

void TestDesktop::noSkin()
{
    qApp->setStyleSheet("QLabel { color: red; }");
    // Both kNoSkin and an empty name clear the application sheet and count as success.
    QVERIFY(applySkin(kNoSkin));
    QCOMPARE(qApp->styleSheet(), QString());
    qApp->setStyleSheet("QLabel { color: red; }");
    QVERIFY(applySkin(QString()));  // the empty skin.txt written for no skin
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestDesktop::missingSkinChangesNothing()
{
    setProgramFolder(m_dir->path());
    qApp->setStyleSheet("QLabel { color: green; }");
    QVERIFY(!applySkin("Missing.qss"));
    QVERIFY(!applySkin(".."));
    QVERIFY(!applySkinFile(m_dir->path()));  // a folder cannot be read as a skin
    QCOMPARE(qApp->styleSheet(), "QLabel { color: green; }");
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
