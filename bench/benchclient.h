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

    // Runs the statements through the mariadb client, its rows to `file`
    // (or discarded); the milliseconds taken, -1 on failure.
    double run(const QString &sql, const QString &file = QString()) const
    {
        const QStringList args = {
            QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"), QStringLiteral("-h127.0.0.1"),
            QStringLiteral("-P%1").arg(target.port), QStringLiteral("-u") + target.user,
            QStringLiteral("-p") + target.password, QStringLiteral("--default-character-set=tis620"),
            QStringLiteral("-B"), QStringLiteral("-N"), database, QStringLiteral("-e"), sql};
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.setStandardOutputFile(file.isEmpty() ? QProcess::nullDevice() : file);
        p.start(QStringLiteral("mariadb"), args);
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            out << "  mariadb client failed: " << p.readAllStandardError() << "\n";
            return -1;
        }
        return t.nsecsElapsed() / 1e6;
    }
};

} // namespace
