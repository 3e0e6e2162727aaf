#pragma once
// The few things the connection needs of the MariaDB client library itself,
// below what Qt's driver offers. Not for use outside the db library.
#include <QByteArray>
#include <QList>
#include <QString>

class QSqlDatabase;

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

// Opens a connection of its own, asks the server for nothing and closes it,
// within `seconds`; on the way it ends the given server sessions (writes
// left waiting when the server stopped answering). True when the server
// answered, if only with a refusal.
bool serverAnswers(const ServerAddress &a, int seconds, const QList<qint64> &sessionsToEnd);

} // namespace db::detail
