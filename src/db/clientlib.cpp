/*
 * Reaches below Qt's driver into the MariaDB client library: it finds the socket behind an open Qt
 * connection, and keeps a SpareLine, a raw client connection with bounded connect, read and write
 * waits that sends one statement at a time. Every outcome is sorted by error code: codes below
 * 2000 come from the server and count as answers, while client-side codes mean silence or a broken
 * line. endOwnSession checks with a prepared statement that a session is still this program's
 * before sending KILL over the same line.
 */
#include "db/clientlib.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <mysql.h>

#include <algorithm>
#include <utility>

namespace db::detail {

int socketOf(const QSqlDatabase &d)
{
    if (!d.isOpen() || !d.driver())
        return -1;
    const QVariant h = d.driver()->handle();
    // The handle's type name varies with the driver build; any other type is not a MYSQL pointer,
    // so -1.
    if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0))
        return -1;
    MYSQL *m = *static_cast<MYSQL *const *>(h.constData());
    return m ? int(mysql_get_socket(m)) : -1;
}

SpareLine::SpareLine()
{
    // The client library needs per-thread setup, paired with mysql_thread_end in the destructor on
    // the same thread.
    mysql_thread_init();
}

SpareLine::~SpareLine()
{
    close();
    mysql_thread_end();
}

SpareLine::Outcome SpareLine::open(const ServerAddress &a, int seconds, int readSeconds)
{
    close();
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        return Outcome::Silent;
    // Zero or negative waits are raised to one second.
    const unsigned wait = unsigned(std::max(1, seconds));
    const unsigned read = unsigned(std::max(1, readSeconds));
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &wait);
    mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &read);
    mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &read);
    // Kept so that ask() can tell a broken line from a read timeout.
    m_readSeconds = int(read);
    if (mysql_real_connect(m, a.host.constData(), a.user.constData(), a.password.constData(), nullptr,
                           a.port, nullptr, 0)) {
        m_handle = m;
        return Outcome::Answered;
    }
    // A refusal the server itself gave is an answer; silence or a refused
    // port is not.
    const unsigned code = mysql_errno(m);
    mysql_close(m);
    return code != 0 && code < 2000 ? Outcome::Refused : Outcome::Silent;
}

int SpareLine::socket() const
{
    return m_handle ? int(mysql_get_socket(m_handle)) : -1;
}

SpareLine::Outcome SpareLine::ask(const QByteArray &sql)
{
    if (!m_handle)
        return Outcome::Silent;
    QElapsedTimer waited;
    waited.start();
    if (mysql_query(m_handle, sql.constData()) == 0) {
        // A result must be read and freed before the line takes another statement.
        if (MYSQL_RES *r = mysql_store_result(m_handle))
            mysql_free_result(r);
        return Outcome::Answered;
    }
    const unsigned code = mysql_errno(m_handle);
    if (code != 0 && code < 2000)
        return Outcome::Answered;
    // With readSeconds 2 the bound is 1500 ms: a failure after 300 ms is Ended, one after 1900 ms
    // is Silent.
    return waited.elapsed() < qint64(m_readSeconds) * 1000 - 500 ? Outcome::Ended : Outcome::Silent;
}

bool SpareLine::endOwnSession(const OwnSession &s)
{
    if (!m_handle)
        return false;
    MYSQL_STMT *st = mysql_stmt_init(m_handle);
    if (!st)
        return false;
    long long values[2] = {s.id, s.serverStart};
    MYSQL_BIND bind[2] = {};
    for (int i = 0; i < 2; ++i) {
        bind[i].buffer_type = MYSQL_TYPE_LONGLONG;
        bind[i].buffer = &values[i];
    }
    const auto failed = [&] {
        const unsigned code = mysql_stmt_errno(st);
        mysql_stmt_close(st);
        return code != 0 && code < 2000;   // refused: answered all the same
    };
    // The length leaves out the array's terminating null.
    if (mysql_stmt_prepare(st, kStillOwnSessionSql, sizeof kStillOwnSessionSql - 1) != 0
        || mysql_stmt_bind_param(st, bind) != 0 || mysql_stmt_execute(st) != 0
        || mysql_stmt_store_result(st) != 0)
        return failed();
    const bool own = mysql_stmt_num_rows(st) > 0;
    mysql_stmt_close(st);
    // A session no longer its own needs no ending, so that case also returns true.
    return !own || ask("KILL CONNECTION " + QByteArray::number(s.id)) == Outcome::Answered;
}

void SpareLine::close()
{
    if (m_handle)
        mysql_close(std::exchange(m_handle, nullptr));
}

} // namespace db::detail
