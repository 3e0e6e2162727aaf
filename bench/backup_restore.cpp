// Backing up and restoring a practice of 100,000 patients, 1,000,000 visits
// and 3,000,000 order lines through the program's own functions, next to a
// plain mariadb-dump of the same database and a plain mariadb load of the
// same file into a fresh database. Makes and drops its own databases and
// removes its files.
// Usage: bench_backup_restore [runs] [patients] [visits] [order lines]
#include "benchclient.h"
#include "settings/backuprestore.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

// Every table's CHECKSUM TABLE, in name order.
QString checksums(db::Connection &c, const QString &schema)
{
    QStringList names;
    {
        QSqlQuery q = c.run(QStringLiteral("select TABLE_NAME from information_schema.TABLES "
                                           "where TABLE_SCHEMA = :s and TABLE_TYPE = 'BASE TABLE' order by TABLE_NAME"),
                            {{QStringLiteral(":s"), schema}});
        while (q.next())
            names << q.value(0).toString();
    }
    QString sums;
    for (const QString &n : names) {
        QSqlQuery q = c.run(QStringLiteral("checksum table `%1`.`%2`").arg(schema, n));
        q.next();
        sums += n + QLatin1Char('=') + q.value(1).toString() + QLatin1Char('\n');
    }
    return sums;
}

// Runs a client program with its password on the command line, as a user
// typing it would, standard input and output from and to files.
double plainRun(const QString &program, QStringList args, const db::Target &t, const QString &in,
                const QString &outFile)
{
    args.prepend(QStringLiteral("--password=") + t.password);
    args.prepend(QStringLiteral("--user=") + t.user);
    args.prepend(QStringLiteral("--port=%1").arg(t.port));
    args.prepend(QStringLiteral("--host=127.0.0.1"));
    args.prepend(QStringLiteral("--no-defaults"));
    QProcess p;
    if (!in.isEmpty())
        p.setStandardInputFile(in);
    p.setStandardOutputFile(outFile.isEmpty() ? QProcess::nullDevice() : outFile);
    QElapsedTimer e;
    e.start();
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << "  " << QFileInfo(program).fileName() << " failed: " << p.readAllStandardError() << "\n";
        return -1;
    }
    return e.nsecsElapsed() / 1e6;
}

QString seconds(double ms)
{
    return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s");
}

} // namespace

int run(const QStringList &a);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const AppError &e) {
        out << "failed: " << e.message() << "\n";
        return 1;
    }
}

int run(const QStringList &a)
{
    const int runs = qMax(1, a.value(1, QStringLiteral("3")).toInt());
    const int patients = a.value(2, QStringLiteral("100000")).toInt();
    const int visits = a.value(3, QStringLiteral("1000000")).toInt();
    const int lines = a.value(4, QStringLiteral("3000000")).toInt();

    const QString dumpProgram = backup::clientProgram(QStringLiteral("mariadb-dump"));
    const QString loadProgram = backup::clientProgram(QStringLiteral("mariadb"));
    if (dumpProgram.isEmpty() || loadProgram.isEmpty()) {
        out << "the mariadb client programs are not installed\n";
        return 1;
    }

    TestDatabase tdb;
    db::Connection &c = tdb.conn();
    QElapsedTimer fill;
    fill.start();
    c.exec(QStringLiteral(
        "insert into patience (NUMBER, NAMET, NAMEF, NAMEL, BIRTHDAY, ADDRESS, ADD1, SOCSEC)"
        " select concat('HN-', lpad(seq, 6, '0')), 'นาย', concat(elt(1 + seq mod 5, 'สมชาย', 'สมหญิง', 'อรุณ',"
        " 'วิไล', 'Anna'), seq mod 977), elt(1 + seq mod 4, 'ใจดี', 'รักไทย', 'แสงทอง', 'O''Neil'),"
        " concat(1 + seq mod 28, '/มกราคม/', 2480 + seq mod 80), 'กรุงเทพฯ', if(seq mod 2, 'ชาย', 'หญิง'), seq mod 80"
        " from seq_1_to_%1").arg(patients));
    c.exec(QStringLiteral(
        "insert into treat (TREATDATE, NUMBER, TREATDETAIL, CREDIT, FINISH, TOTAL, DAY1, DAY2)"
        " select date_add('2025-01-01', interval seq mod 730 day), concat('HN-', lpad(1 + seq mod %2, 6, '0')),"
        " 'ไข้ ไอ\nเจ็บคอ', 1 + seq mod 4, 1, 100 + seq mod 900, '170', '65' from seq_1_to_%1")
               .arg(visits).arg(patients));
    c.exec(QStringLiteral(
        "insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICEBUY, PRICETOTAL, USE1)"
        " select 1 + seq mod %2, seq mod 3, concat('C', seq mod 500), 'พาราเซตามอล', 1 + seq mod 5, 'เม็ด',"
        " (seq mod 500) + 0.25, seq mod 100, (1 + seq mod 5) * ((seq mod 500) + 0.25), 'ครั้งละ 1 เม็ด'"
        " from seq_1_to_%1").arg(lines).arg(visits));
    c.exec(QStringLiteral(
        "insert into appointment (NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, PROCEDURE_)"
        " select concat('HN-', lpad(1 + seq mod %1, 6, '0')), 'นพ.ทดสอบ', curdate() + interval (seq mod 60) day,"
        " '09:00:00', '09:30:00', 'ตรวจติดตาม' from seq_1_to_100000").arg(patients));
    c.exec(QStringLiteral("analyze table patience, treat, sell, appointment"));
    out << "Database " << tdb.name() << ": " << patients << " patients, " << visits << " visits, " << lines
        << " order lines, 100000 appointments (filled in " << seconds(fill.elapsed()) << ")\n";
    out.flush();

    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "no temporary folder\n";
        return 1;
    }
    const QString before = checksums(c, tdb.name());
    db::Target plainTarget = tdb.target();
    const QString plainDb = tdb.name().left(56) + QStringLiteral("_plain");
    QList<double> progBackup, plainDump, check, progRestore, plainLoad;
    qint64 progSize = 0, plainSize = 0;
    bool identical = true;

    for (int run = 0; run < runs; ++run) {
        // Backup: the program's dump into its folder, then a plain dump.
        QElapsedTimer t;
        t.start();
        QList<QPair<double, int>> shown;   // what the bar showed when
        const QString file = backup::backupDatabase(c, dir.path(), QDateTime::currentDateTime(),
                                                    [&](int p) { shown.append({t.nsecsElapsed() / 1e6, p}); });
        progBackup << t.nsecsElapsed() / 1e6;
        QStringList bar;
        for (const double part : {0.25, 0.5, 0.75}) {
            int p = 0;
            for (const auto &[at, percent] : shown)
                if (at <= progBackup.last() * part)
                    p = percent;
            bar << QString::number(p) + QLatin1Char('%');
        }
        progSize = QFileInfo(file).size();

        const QString plainFile = dir.filePath(QStringLiteral("plain.sql"));
        plainDump << plainRun(dumpProgram, {QStringLiteral("--single-transaction"), tdb.name()}, plainTarget,
                              QString(), plainFile);
        plainSize = QFileInfo(plainFile).size();

        // Restore: the program's check, load and swap of its own file ...
        t.restart();
        backup::checkBackupFile(c, file);
        check << t.nsecsElapsed() / 1e6;
        t.restart();
        backup::restoreDatabase(c, file);
        progRestore << t.nsecsElapsed() / 1e6;
        identical = identical && checksums(c, tdb.name()) == before;

        // ... and a plain load of the same file into a fresh database.
        c.exec(QStringLiteral("drop database if exists `%1`").arg(plainDb));
        c.exec(QStringLiteral("create database `%1` character set tis620").arg(plainDb));
        plainLoad << plainRun(loadProgram, {plainDb}, plainTarget, file, QString());
        c.exec(QStringLiteral("drop database if exists `%1`").arg(plainDb));

        QFile::remove(file);
        QFile::remove(plainFile);
        out << "  run " << run + 1 << ": backup " << seconds(progBackup.last()) << " (plain " << seconds(plainDump.last())
            << "; its bar at a quarter, half, three quarters of the time: " << bar.join(QLatin1Char('/')) << "), restore " << seconds(progRestore.last()) << " (check " << seconds(check.last()) << "; plain load "
            << seconds(plainLoad.last()) << ")\n";
        out.flush();
    }

    const double b = median(progBackup), pd = median(plainDump), r = median(progRestore), pl = median(plainLoad);
    out << "Backup and restore, median of " << runs << " run(s):\n";
    out << "  backup  (program, backupDatabase):     " << seconds(b) << ", file " << progSize / (1024 * 1024) << " MB\n";
    out << "  backup  (plain mariadb-dump --single-transaction): " << seconds(pd) << ", file "
        << plainSize / (1024 * 1024) << " MB  -> " << QString::number(b / pd, 'f', 2) << "x\n";
    out << "  restore (program, restoreDatabase):    " << seconds(r) << " (of it the whole-file check "
        << seconds(median(check)) << ")\n";
    out << "  restore (plain mariadb < file):        " << seconds(pl) << "  -> " << QString::number(r / pl, 'f', 2)
        << "x\n";
    out << "  restored tables identical (CHECKSUM TABLE): " << (identical ? "yes" : "NO") << "\n";
    out.flush();
    return identical ? 0 : 1;
}
