/*
 * Names the server lock of each database and tests whether a connection other than this one holds
 * it.
 */
#include "session/restorelock.h"

#include "db/connection.h"

namespace session {

QString restoreLockName(const QString &database)
{
    return QStringLiteral("tolvaro-restore:") + database;
}

bool restoreRunning(db::Connection &c)
{
    // IS_USED_LOCK gives NULL for a free lock, so the result is NULL when free, 0 when this
    // connection holds it and 1 when another does.
    const QVariant holder = c.scalar(QStringLiteral("select IS_USED_LOCK(:n) <> CONNECTION_ID()"),
                                     {{QStringLiteral(":n"), restoreLockName(c.target().database)}});
    return !holder.isNull() && holder.toInt() == 1;
}

} // namespace session
