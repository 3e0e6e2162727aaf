/*
 * Makes a throwaway database for each TestDatabase on the server named by environment variables,
 * fills it by running SQL files one statement at a time, and drops it in the destructor. create
 * builds a unique name, opens an admin connection with no database to drop and recreate it, then
 * opens the working connection on the new database and runs the files in order. The admin
 * connection is kept until the destructor so the drop can still run there.
 */
#include "testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <atomic>
#include <stdexcept>

namespace {
// Shared by every instance in the process, so two databases made in one run never get the same
// name.
std::atomic<int> g_counter{0};

QString env(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    // An empty variable counts as unset.
    return v.isEmpty() ? fallback : v;
}
} // namespace

db::Target TestDatabase::serverTarget()
{
    db::Target t;
    t.host = QStringLiteral("localhost");
    t.port = env("DB_PORT", QStringLiteral("3306")).toInt();
    t.user = env("DB_USER", QStringLiteral("root"));
    t.password = env("DB_PASSWORD", QStringLiteral("qzvk"));
    // No database, so the admin connection can create and drop them.
    t.database = QString();
    return t;
}

QString TestDatabase::sourcePath(const QString &relativePath)
{
    QString root = qEnvironmentVariable("TOLVARO_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(TOLVARO_SOURCE_DIR);
    return root + QLatin1Char('/') + relativePath;
}

void TestDatabase::runSqlFile(db::Connection &c, const QString &relativePath)
{
    QFile f(sourcePath(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + f.fileName()).toStdString());
    const QString text = QString::fromUtf8(f.readAll());
    QString stmt;
    // Lines add up until one ends in ";", e.g. "CREATE TABLE a (" then "x int);" runs as one
    // statement with the last ";" chopped off.
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        // Comment lines never end a statement, even when they end in ";".
        if (line.startsWith(QLatin1String("--")) || (stmt.isEmpty() && line.isEmpty()))
            continue;
        stmt += rawLine + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            c.exec(stmt.trimmed().chopped(1));
            stmt.clear();
        }
    }
    // A last statement with no closing ";" still runs.
    if (!stmt.trimmed().isEmpty())
        c.exec(stmt.trimmed());
}

TestDatabase::TestDatabase()
{
    create({QStringLiteral("install/schema.sql"), QStringLiteral("install/first_rows.sql")});
}

TestDatabase::TestDatabase(FromSqlFileTag, const QString &relativePath)
{
    create({relativePath});
}

void TestDatabase::create(const QStringList &files)
{
    QString app = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    // For example an executable "tst-gridfit" gives a name like t_tst_gridfit_4242_0, from its
    // base name, pid and counter.
    app.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    m_name = QStringLiteral("t_%1_%2_%3").arg(app.left(30)).arg(QCoreApplication::applicationPid())
                 .arg(g_counter++);
    const int n = g_counter;
    m_admin = std::make_unique<db::Connection>(QStringLiteral("testadmin_%1").arg(n));
    m_admin->setTarget(serverTarget());
    m_admin->connect();
    m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    m_admin->exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET tis620").arg(m_name));
    m_conn = std::make_unique<db::Connection>(QStringLiteral("test_%1").arg(n));
    m_conn->setTarget(target());
    m_conn->connect();
    for (const QString &f : files)
        runSqlFile(*m_conn, f);
}

TestDatabase::~TestDatabase()
{
    // The working connection closes before the drop.
    m_conn.reset();
    // Failures are swallowed because a destructor must not throw.
    try {
        if (m_admin)
            m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (...) {
    }
}

db::Target TestDatabase::target() const
{
    db::Target t = serverTarget();
    t.database = m_name;
    return t;
}

std::unique_ptr<db::Connection> TestDatabase::newConnection() const
{
    // A separate counter keeps each extra connection's name distinct.
    static std::atomic<int> k{0};
    auto c = std::make_unique<db::Connection>(QStringLiteral("test_extra_%1").arg(k++));
    c->setTarget(target());
    c->connect();
    return c;
}
