#pragma once

#include <QString>

namespace db { class Connection; }

namespace session {

// The server lock a restore holds from its question to its end, named after
// the database; the log-in refuses while another connection holds it.
QString restoreLockName(const QString &database);

// Whether another connection is restoring this connection's database.
bool restoreRunning(db::Connection &c);

} // namespace session
