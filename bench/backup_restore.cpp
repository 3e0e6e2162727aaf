// Backup and restore of the shared benchmark database through the program's
// own functions, next to a plain `mariadb-dump` of the same database and a
// plain `mariadb` load of the same file. The benchmark database is only read:
// the restores go into a copy made for them, dropped at the end, and the
// files are removed.
// Usage: bench_backup_restore [--rounds N]   (BENCH_DB names the database; one round unless asked)
#include "settings/backuprestore.h"

#include "benchkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// A client program with the account on its command line, its standard input
// and output from and to files; the milliseconds taken.
double plainRun(const QString &program, QStringList args, const db::Target &t, const QString &in,
                const QString &outFile)
{
    args = QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--host=127.0.0.1"),
                       QStringLiteral("--port=%1").arg(t.port), QStringLiteral("--user=") + t.user,
                       QStringLiteral("--password=") + t.password, QStringLiteral("--default-character-set=utf8mb4")}
        + args;
    QProcess p;
    if (!in.isEmpty())
        p.setStandardInputFile(in);
    p.setStandardOutputFile(outFile.isEmpty() ? QProcess::nullDevice() : outFile);
    QElapsedTimer e;
    e.start();
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        bench::fail(QFileInfo(program).fileName() + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError()));
    return e.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Program<QCoreApplication> program(argc, argv);
    bench::Kit kit;
    const int rounds = QCoreApplication::arguments().contains(QStringLiteral("--rounds")) ? kit.rounds() : 1;
    const QString dumpProgram = backup::clientProgram(QStringLiteral("mariadb-dump"));
    const QString loadProgram = backup::clientProgram(QStringLiteral("mariadb"));
    if (dumpProgram.isEmpty() || loadProgram.isEmpty())
        bench::fail(QStringLiteral("the mariadb client programs are not installed"));
    const QString dirPath = qEnvironmentVariable("BENCH_TMP", QDir::tempPath());
    QTemporaryDir dir(dirPath + QStringLiteral("/bench-backup-XXXXXX"));
    if (!dir.isValid())
        bench::fail(QStringLiteral("no temporary folder in ") + dirPath);

    db::Connection &c = kit.conn();
    const db::Target target = c.target();
    const QString copy = target.database.left(56) + QStringLiteral("_copy");
    const qint64 visits = c.scalar(QStringLiteral("select count(*) from treat")).toLongLong();
    QList<double> progBackup, plainDump, progRestore, plainLoad;
    double backupPeak = 0, restorePeak = 0;
    qint64 backupStatements = 0, restoreStatements = 0, restoredVisits = 0;
    QString file;
    // The plain dump and load take the options the program gives them, so
    // they send the same statements.
    const QStringList dumpArgs{QStringLiteral("--single-transaction"), QStringLiteral("--quick"),
                               QStringLiteral("--hex-blob"), QStringLiteral("--skip-triggers"), target.database};
    const QStringList loadArgs{QStringLiteral("--binary-mode"), QStringLiteral("--batch"), copy};
    // One dump first, untimed, so neither timed run pays for reading the
    // tables into the server's memory.
    plainRun(dumpProgram, dumpArgs, target, QString(), QString());
    for (int r = 0; r < rounds; ++r) {
        if (!file.isEmpty())
            QFile::remove(file);
        // The program's backup, then a plain dump of the same database.
        qint64 before = kit.questions();
        double base = bench::statusMb("VmRSS:");
        bench::resetPeak();
        QElapsedTimer t;
        t.start();
        int shown = 0;
        try {
            file = backup::backupDatabase(c, dir.path(), QDateTime::currentDateTime(), [&](int p) { shown = p; });
        } catch (const AppError &e) {
            bench::fail(QStringLiteral("backup: ") + e.message());
        }
        progBackup << t.nsecsElapsed() / 1e6;
        backupPeak = std::max(backupPeak, bench::statusMb("VmHWM:") - base);
        backupStatements = kit.questions() - before - 1;
        if (shown != 100)
            bench::fail(QStringLiteral("backup: the progress ended at %1%").arg(shown));
        const QString plainFile = dir.filePath(QStringLiteral("plain.sql"));
        plainDump << plainRun(dumpProgram, dumpArgs, target, QString(), plainFile);
        // The backup is on the disk when it says done; the plain dump's file
        // may still be in the page cache: what putting it on the disk costs.
        QElapsedTimer synced;
        synced.start();
        {
            QFile f(plainFile);
            if (f.open(QIODevice::ReadOnly))
                ::fsync(f.handle());
        }
        bench::out() << "INFO\tbackup file " << QFileInfo(file).size() / (1024 * 1024) << " MB, plain dump "
                     << QFileInfo(plainFile).size() / (1024 * 1024) << " MB; the plain dump's file then took "
                     << qRound(synced.nsecsElapsed() / 1e6) << " ms more to reach the disk\n";
        QFile::remove(plainFile);

        // A plain load of the backup into a fresh copy; then the program's
        // restore of the same file onto that copy.
        c.exec(QStringLiteral("drop database if exists `%1`").arg(copy));
        c.exec(QStringLiteral("create database `%1` character set tis620 collate tis620_thai_ci").arg(copy));
        plainLoad << plainRun(loadProgram, loadArgs, target, file, QString());
        db::Target copyTarget = target;
        copyTarget.database = copy;
        {
            db::Connection onCopy(QStringLiteral("bench_copy"));
            onCopy.setTarget(copyTarget);
            onCopy.connect();
            const auto questions = [&] {
                QSqlQuery q = onCopy.run(QStringLiteral("show session status like 'Questions'"));
                return q.next() ? q.value(1).toLongLong() : 0;
            };
            before = questions();
            base = bench::statusMb("VmRSS:");
            bench::resetPeak();
            t.restart();
            try {
                backup::restoreDatabase(onCopy, file);
            } catch (const AppError &e) {
                bench::fail(QStringLiteral("restore: ") + e.message());
            }
            progRestore << t.nsecsElapsed() / 1e6;
            restorePeak = std::max(restorePeak, bench::statusMb("VmHWM:") - base);
            restoreStatements = questions() - before - 1;
            restoredVisits = onCopy.scalar(QStringLiteral("select count(*) from treat")).toLongLong();
        }
        c.exec(QStringLiteral("drop database if exists `%1`").arg(copy));
        if (restoredVisits != visits)
            bench::fail(QStringLiteral("restore: %1 visits of %2 came back").arg(restoredVisits).arg(visits));
    }
    QFile::remove(file);
    kit.row(QStringLiteral("backup (whole database)"), bench::median(progBackup), bench::median(plainDump), backupPeak,
            backupStatements, 1);
    kit.row(QStringLiteral("restore (whole database)"), bench::median(progRestore), bench::median(plainLoad),
            restorePeak, restoreStatements, restoredVisits);
    return 0;
}
