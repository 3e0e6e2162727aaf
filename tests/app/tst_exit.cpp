// The program ends with status 0: its database connection ends before the
// application object, as the program's own entry arranges it.
#include "app/formpwd.h"
#include "app/programscope.h"
#include "app/windows.h"
#include "db/connection.h"
#include "support/testdb.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

namespace {

const char *const kChildFlag = "--as-program";

// What the program's entry does around the message loop, with a fresh
// database in place of the installed one.
int runAsProgram(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const ProgramConnectionScope connection;
    // As in the program, the log-in window is the first to use the connection.
    createAllWindows();
    TestDatabase tdb;
    db::Connection &c = db::Connection::main();
    c.disconnect();
    c.setTarget(tdb.target());
    c.connect();
    c.scalar(QStringLiteral("select count(*) from usr"));
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return 0;
}

} // namespace

class TestExit : public QObject
{
    Q_OBJECT
private slots:
    void endsWithStatusZero()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag)});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], kChildFlag) == 0)
            return runAsProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestExit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_exit.moc"
