// Time from process start to the log-in window shown with every window
// created, next to a bare Qt program that shows one window.
//   bench_startup          both, in child processes
//   bench_startup bare     one bare run (prints ms)
//   bench_startup shell    one shell run (prints ms to the log-in window, less
//                          the start-up picture's second, and to every window made)
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "app/windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Milliseconds since this process started.
double sinceProcessStart()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE *f = std::fopen("/proc/self/stat", "r");
    unsigned long long startTicks = 0;
    if (f) {
        char buf[4096];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = 0;
        const char *p = std::strrchr(buf, ')');
        for (int field = 2; p && field < 22; ++field)
            p = std::strchr(p + 1, ' ');
        if (p)
            startTicks = std::strtoull(p + 1, nullptr, 10);
    }
    const double startMs = startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

int runOnce(int argc, char **argv, bool shell)
{
    QApplication app(argc, argv);
    QWidget *target = nullptr;
    if (shell) {
        app.setFont(QFont(QStringLiteral("Garuda"), 10));
        // As the program starts: the module windows follow the log-in window.
        createStartupWindows();
        aFormSplash->show();
        target = aFormPwd;
        // The start-up picture's second runs as in the program (the module
        // windows are made during it); it is taken off the time shown, so it
        // must not drift as a coarse timer may.
        aFormSplash->Timer1->setTimerType(Qt::PreciseTimer);
    } else {
        target = new QWidget;
        target->show();
    }
    QTimer poll;
    poll.setInterval(1);
    double shownAt = -1, readyAt = -1;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (readyAt < 0 && (!shell || aFormMain))
            readyAt = sinceProcessStart();
        if (shownAt < 0 && target->isVisible())
            shownAt = sinceProcessStart() - (shell ? aFormSplash->Timer1->interval() : 0);
        if (shownAt >= 0 && readyAt >= 0) {
            std::printf("%.1f %.1f\n", shownAt, readyAt);
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    poll.start();
    return app.exec();
}

// Medians of the two times a run prints (shown, all windows made).
std::pair<double, double> median(const QString &program, const QString &mode, int runs)
{
    QList<double> shown, ready;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(program, {mode});
        p.waitForFinished(30000);
        const QStringList t = QString::fromLatin1(p.readAllStandardOutput()).split(' ');
        shown.append(t.value(0).toDouble());
        ready.append(t.value(1).toDouble());
    }
    std::sort(shown.begin(), shown.end());
    std::sort(ready.begin(), ready.end());
    return {shown.at(runs / 2), ready.at(runs / 2)};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "bare")
        return runOnce(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "shell")
        return runOnce(argc, argv, true);
    const QString self = QString::fromLocal8Bit(argv[0]);
    const double bare = median(self, QStringLiteral("bare"), 5).first;
    const auto [shell, ready] = median(self, QStringLiteral("shell"), 5);
    std::printf("bare Qt window shown:          %7.1f ms\n", bare);
    std::printf("log-in window shown (shell):   %7.1f ms  (%.1fx; the start-up picture's 1 s not counted)\n",
                shell, bare > 0 ? shell / bare : 0.0);
    std::printf("every window made:             %7.1f ms  (during the start-up picture's 1 s)\n", ready);
    return 0;
}
