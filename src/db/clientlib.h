#pragma once
// The few things the connection needs of the MariaDB client library itself,
// below what Qt's driver offers. Not for use outside the db library.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class QSqlDatabase;
struct st_mysql;

namespace db::detail {

// The socket of an open connection; -1 when there is none.
int socketOf(const QSqlDatabase &d);

// A session of this program's, named by its id and the start of the server
// run it belongs to (seconds since the epoch): ids begin again from 1 when
// the server starts again, so an id alone may name another desk's session.
struct OwnSession
{
    qint64 id = 0;
    qint64 serverStart = 0;
};

// The session's id and the server run's start, read at each connect.
inline constexpr char kSessionIdentitySql[] =
    "SELECT CONNECTION_ID(), CAST(UNIX_TIMESTAMP() - VARIABLE_VALUE AS SIGNED) "
    "FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME'";
// One row when the session bound first (its id) is still this program's to
// end: the server run bound second is the one running, and the session is
// of the asking session's own account and host. A clock step may move the
// start read by a second either way.
inline constexpr char kStillOwnSessionSql[] =
    "SELECT 1 FROM information_schema.PROCESSLIST p WHERE p.ID = ? "
    "AND p.USER = SUBSTRING_INDEX(USER(), '@', 1) "
    "AND (p.HOST = SUBSTRING_INDEX(USER(), '@', -1) OR p.HOST LIKE CONCAT(SUBSTRING_INDEX(USER(), '@', -1), ':%')) "
    "AND ABS(UNIX_TIMESTAMP() - (SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
    "WHERE VARIABLE_NAME = 'UPTIME') - ?) <= 2";

// Where a check of the server connects, copied for a thread of its own.
struct ServerAddress
{
    QByteArray host;
    unsigned port = 0;
    QByteArray user;
    QByteArray password;
};

// A connection of the watch's own beside the program's, kept open so that a
// check of the server is one round trip on a line already greeted: a server
// slow to greet new connections still answers it at once. Used by one thread.
class SpareLine
{
public:
    enum class Outcome { Answered, Refused, Ended, Silent };

    // Made and ended on the thread that uses it.
    SpareLine();
    ~SpareLine();
    SpareLine(const SpareLine &) = delete;
    SpareLine &operator=(const SpareLine &) = delete;

    // Opens the line, waiting up to `seconds` for the greeting and up to
    // `readSeconds` for each later answer. Refused: the server said no (a
    // wrong password, too many connections), which is an answer too; Silent
    // otherwise.
    Outcome open(const ServerAddress &a, int seconds, int readSeconds);
    bool isOpen() const { return m_handle != nullptr; }
    int socket() const;
    // Sends one statement. Answered: the server answered it, if only with a
    // refusal. Ended: the line broke before its read limit (the far end
    // closed it, as a server does to a line idle too long); Silent: nothing
    // came within the limit. A line that got no answer is of no further
    // use: close it.
    Outcome ask(const QByteArray &sql);
    // Ends `s` if it is still this program's (kStillOwnSessionSql); true
    // when the server answered, whichever it was.
    bool endOwnSession(const OwnSession &s);
    void close();

private:
    ::st_mysql *m_handle = nullptr;
    int m_readSeconds = 1;
};

} // namespace db::detail
