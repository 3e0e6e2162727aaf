// A box of a program the user is not in, under a real window manager: the
// test starts an X server of its own (Xvfb, on a display it picks itself)
// with openbox on it, and a second program, a small window the user types
// in with the keyboard (xdotool). Whether a new window is activated is the
// window manager's choice, so a box shown while the user types elsewhere may
// take the keys; it must not be shown until the user comes to its window.
// Skipped when Xvfb, openbox or xdotool is not installed.
#include "platform/messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// A program started directly, its output dropped but for `keepFd`; it ends
// with the test, however the test ends.
pid_t spawn(const QList<QByteArray> &args, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An X server with openbox on it, for this test alone.
class Desktop
{
public:
    Desktop()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                missing = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
                return;
            }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            missing = QStringLiteral("no pipe");
            return;
        }
        // The server picks a free display and writes its number.
        m_server = spawn({"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1366x768x24",
                          "-nolisten", "tcp"},
                         fds[1]);
        close(fds[1]);
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        // A loaded machine may take long to start it.
        while (!number.endsWith('\n') && poll(&p, 1, 60000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1)
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.endsWith('\n')) {
            missing = QStringLiteral("Xvfb did not start");
            return;
        }
        display = ':' + number.trimmed();
        qputenv("DISPLAY", display);
        m_wm = spawn({"openbox", "--sm-disable"});
    }
    ~Desktop()
    {
        end(m_wm);
        end(m_server);
    }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    QString missing;   // why the test cannot run here
    QByteArray display;

private:
    pid_t m_server = 0;
    pid_t m_wm = 0;
};

Desktop *desktop = nullptr;

// Runs xdotool (or xprop) to its end; its output.
QByteArray run(const QString &tool, const QStringList &args, bool *ok = nullptr)
{
    QProcess p;
    p.start(tool, args);
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return p.readAllStandardOutput();
}

bool activate(const QString &window)
{
    bool ok = false;
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, &ok);
    return ok;
}

// The other program: one line to type in, whose text it prints at every key.
int typist(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("typist"));
    edit.setGeometry(700, 300, 320, 40);
    QObject::connect(&edit, &QLineEdit::textChanged, [](const QString &text) {
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    });
    edit.show();
    return app.exec();
}

// Every box of the program on the screen now.
QList<QMessageBox *> boxesShown()
{
    QList<QMessageBox *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            out << box;
    return out;
}

using Raise = std::function<void(QWidget *)>;

// The doctor's window: a fee box, shown at a place of its own.
struct FeeWindow
{
    QWidget window;
    QLineEdit *fee = new QLineEdit(&window);

    FeeWindow()
    {
        window.setWindowTitle(QStringLiteral("doctor"));
        (new QVBoxLayout(&window))->addWidget(fee);
        window.setGeometry(40, 60, 400, 120);
        window.show();
    }
};

// Starts the other program, the typist, in `other`; gives its window's id
// (empty when it did not come).
QString startTypist(QProcess &other)
{
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--typist")});
    if (!other.waitForStarted(30000))
        return {};
    return QString::fromLatin1(run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                               QStringLiteral("--name"), QStringLiteral("^typist$")})
                                   .trimmed());
}

} // namespace

Q_DECLARE_METATYPE(Raise)

class TestBoxInBackground : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!desktop->missing.isEmpty())
            QSKIP(qPrintable(desktop->missing));
        // The window manager has taken the screen.
        QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                               QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                     .contains("window id"),
                                 60000);
    }

    // The doctor's program has its fee box open; the user types digits in
    // another program when the doctor's program raises a box. Nothing of it
    // shows while the user is there: every digit reaches the program in use,
    // none the fee. The box shows when the user comes to the doctor's
    // window, once, and the focus is back in the fee box after it.
    void boxWaitsForTheUserToComeBack_data()
    {
        QTest::addColumn<Raise>("raise");
        QTest::newRow("error of the window")
            << Raise([](QWidget *at) { showErrorBox(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง"), at); });
        QTest::newRow("notice of no window")
            << Raise([](QWidget *) { showMessage(QStringLiteral("ถูกบันทึกแล้ว")); });
    }
    void boxWaitsForTheUserToComeBack()
    {
        QFETCH(Raise, raise);
        FeeWindow w;
        QWidget &doctor = w.window;
        QLineEdit *fee = w.fee;
        QVERIFY(QTest::qWaitForWindowExposed(&doctor, 30000));
        const QString doctorId = QString::number(doctor.winId());
        QVERIFY(activate(doctorId));
        QTRY_VERIFY_WITH_TIMEOUT(doctor.isActiveWindow(), 30000);
        fee->setFocus();

        QProcess other;
        QString typed;
        connect(&other, &QProcess::readyReadStandardOutput, this, [&] {
            while (other.canReadLine())
                typed = QString::fromUtf8(other.readLine()).chopped(1);
        });
        const QString otherId = startTypist(other);
        QVERIFY(!otherId.isEmpty());
        QVERIFY(activate(otherId));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeWindow(), 30000);

        // Every box on the screen while the user is in the other program.
        int shownElsewhere = 0;
        bool typing = true;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QList<QMessageBox *> shown = boxesShown();
            if (shown.isEmpty())
                return;
            ++shownElsewhere;
            // A box that took the keys is closed once they are typed, as
            // the user would, so the test goes on.
            if (!typing)
                for (QMessageBox *box : shown)
                    box->done(QMessageBox::Ok);
        });
        watch.start(10);

        const QString digits = QStringLiteral("4578457845784578");
        QProcess keys;
        connect(&keys, &QProcess::finished, this, [&] { typing = false; });
        keys.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), digits});
        QTRY_VERIFY_WITH_TIMEOUT(typed.size() >= 4, 30000);
        raise(fee);
        QTRY_VERIFY_WITH_TIMEOUT(!typing, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(typed, digits, 30000);
        watch.stop();
        QCOMPARE(shownElsewhere, 0);
        QCOMPARE(fee->text(), QString());

        // The user comes to the doctor's window: the box is there, once,
        // and the user reads it and answers it with Enter.
        int answered = 0;
        QProcess enter;
        QElapsedTimer read;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            const QList<QMessageBox *> shown = boxesShown();
            if (shown.size() != 1 || !shown.first()->isActiveWindow()) {
                read.invalidate();
                return;
            }
            if (!read.isValid())
                read.start();
            if (read.elapsed() > kBoxKeysPauseMs + 300 && enter.state() == QProcess::NotRunning) {
                ++answered;
                read.start();
                enter.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            }
        });
        user.start(20);
        QVERIFY(activate(doctorId));
        QTRY_VERIFY_WITH_TIMEOUT(answered > 0 && boxesShown().isEmpty() && enter.state() == QProcess::NotRunning,
                                 30000);
        QTest::qWait(300);
        user.stop();
        QCOMPARE(answered, 1);
        QVERIFY(boxesShown().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), fee, 30000);
        bool ok = false;
        run(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("45")}, &ok);
        QVERIFY(ok);
        QTRY_COMPARE_WITH_TIMEOUT(fee->text(), QStringLiteral("45"), 30000);
        other.kill();
        other.waitForFinished(30000);
    }

    // The user goes to another program while the doctor's program waits on
    // the database and takes no events; the step fails as the wait ends. The
    // program has not heard yet that it lost the keyboard, but its box must
    // not come up over the program the user is in: it waits for the user.
    void boxAfterAWaitTheUserLeftIn()
    {
        FeeWindow w;
        QWidget &doctor = w.window;
        QLineEdit *fee = w.fee;
        QVERIFY(QTest::qWaitForWindowExposed(&doctor, 30000));
        const QString doctorId = QString::number(doctor.winId());

        QProcess other;
        const QString otherId = startTypist(other);
        QVERIFY(!otherId.isEmpty());
        QVERIFY(activate(doctorId));
        QTRY_VERIFY_WITH_TIMEOUT(doctor.isActiveWindow(), 30000);
        fee->setFocus();

        int shownElsewhere = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QList<QMessageBox *> shown = boxesShown();
            shownElsewhere += int(shown.size());
            for (QMessageBox *box : shown)
                box->done(QMessageBox::Ok);
        });
        watch.start(10);

        // The wait: the user switches meanwhile, and the program hears of it
        // only after the box is raised.
        std::thread user([&] { activate(otherId); });
        user.join();
        QTest::qSleep(300);
        showErrorBox(QStringLiteral("ฐานข้อมูลไม่ตอบสนอง"), fee);
        QTest::qWait(1500);
        QCOMPARE(shownElsewhere, 0);

        // Back at the doctor's window, the box is there.
        QVERIFY(activate(doctorId));
        QTRY_COMPARE_WITH_TIMEOUT(shownElsewhere, 1, 30000);
        watch.stop();
        other.kill();
        other.waitForFinished(30000);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--typist") == 0)
        return typist(argc, argv);
    // The boxes are shown for real, on the test's own screen.
    Desktop screen;
    desktop = &screen;
    qputenv("QT_QPA_PLATFORM", screen.missing.isEmpty() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    TestBoxInBackground test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boxinbackground.moc"
