#pragma once
// What the reception benchmarks share: timing figures, memory, statement
// counts and the mariadb client run beside the program's own code.
#include "db/connection.h"
#include "db/query.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

namespace {

QTextStream out(stdout);

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

struct Stats
{
    double median = 0, max = 0;
};
Stats stats(QList<double> t)
{
    std::sort(t.begin(), t.end());
    return t.isEmpty() ? Stats{} : Stats{t[t.size() / 2], t.last()};
}

// A text as an SQL literal, for the statements handed to the mariadb client.
QString quoted(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Resident memory of this process, in MB.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Statements the server has had from this connection so far (the question
// itself counts one).
qint64 questions(db::Connection &c)
{
    db::Query q(c);
    q.reopen(QStringLiteral("show session status like 'Questions'"));
    return q.isEmpty() ? 0 : q.fieldAt(0, QStringLiteral("Value")).asInt64();
}

struct Client
{
    db::Target target;
    QString database;
    // tis620 writes rows as the program's exports do; statements holding Thai
    // literals need utf8mb4.
    QString charset = QStringLiteral("tis620");

    // Runs the statements through the mariadb client, its rows to `file`
    // (or discarded); the milliseconds taken, -1 on failure. The statements
    // go in on standard input, so a long run is not cut by the argument limit.
    double run(const QString &sql, const QString &file = QString()) const
    {
        const QStringList args = {
            QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"), QStringLiteral("-h127.0.0.1"),
            QStringLiteral("-P%1").arg(target.port), QStringLiteral("-u") + target.user,
            QStringLiteral("-p") + target.password, QStringLiteral("--default-character-set=") + charset,
            QStringLiteral("-B"), QStringLiteral("-N"), database};
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(file.isEmpty() ? QProcess::nullDevice() : file);
        p.start(QStringLiteral("mariadb"), args);
        p.write(sql.toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            out << "  mariadb client failed: " << p.readAllStandardError() << "\n";
            return -1;
        }
        return t.nsecsElapsed() / 1e6;
    }
};

} // namespace
