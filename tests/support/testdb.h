#pragma once
#include "db/connection.h"

#include <memory>

// A fresh database on the private server for one test case or suite, made
// from the installation's SQL files and dropped again at the end.
class TestDatabase
{
public:
    enum FromSqlFileTag { FromSqlFile };

    // schema.sql + first_rows.sql from install/.
    TestDatabase();
    // Another SQL file, relative to the source tree (e.g. an older schema).
    TestDatabase(FromSqlFileTag, const QString &relativePath);
    ~TestDatabase();

    const QString &name() const { return m_name; }
    // A connected connection to this database.
    db::Connection &conn() { return *m_conn; }
    // Another workstation: a second, independent connection.
    std::unique_ptr<db::Connection> newConnection() const;
    // Where the private server is (the built-in target with this database).
    db::Target target() const;

    // The server's account and address, from the scripts' environment.
    static db::Target serverTarget();
    // Runs every statement of an SQL file (";" at a line end ends one).
    static void runSqlFile(db::Connection &c, const QString &relativePath);
    static QString sourcePath(const QString &relativePath);

private:
    void create(const QStringList &files);

    QString m_name;
    std::unique_ptr<db::Connection> m_admin;
    std::unique_ptr<db::Connection> m_conn;
};
