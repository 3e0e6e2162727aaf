#pragma once
// The few things the connection needs of the MariaDB client library itself,
// below what Qt's driver offers. Not for use outside the db library.
#include <QByteArray>
#include <QList>
#include <QString>

class QSqlDatabase;
struct st_mysql;

namespace db::detail {

// The socket of an open connection; -1 when there is none.
int socketOf(const QSqlDatabase &d);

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
    enum class Outcome { Answered, Refused, Silent };

    // Made and ended on the thread that uses it.
    SpareLine();
    ~SpareLine();
    SpareLine(const SpareLine &) = delete;
    SpareLine &operator=(const SpareLine &) = delete;

    // Opens the line, waiting up to `seconds` for the greeting and up to
    // `readSeconds` for each later answer. Refused: the server said no (a
    // wrong password, too many connections), which is an answer too.
    Outcome open(const ServerAddress &a, int seconds, int readSeconds);
    bool isOpen() const { return m_handle != nullptr; }
    int socket() const;
    // Sends one statement; true when the server answered it, if only with a
    // refusal. A line that got no answer is of no further use: close it.
    bool ask(const QByteArray &sql);
    void close();

private:
    ::st_mysql *m_handle = nullptr;
};

} // namespace db::detail
