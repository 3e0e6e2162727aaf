#pragma once
#include "db/connection.h"

#include <functional>

namespace db {

// One statement a connection of this program ran on the server.
struct RanStatement
{
    QString connection;          // the Qt connection name
    QString sql;                 // as the program wrote it, ":name" placeholders and all
    Params params;
    qint64 insertId = 0;         // the key an insert gave out, else 0
    bool sessionSetup = false;   // one of the settings every new session gets
};
using StatementWatcher = std::function<void(const RanStatement &)>;

// Tells `watcher` of every statement any connection of this program runs,
// once the server has answered, on the thread that ran it (a count running
// meanwhile has a thread and a connection of its own). For measuring what a
// step sends, on whichever connection; an empty watcher tells no one. Set it
// while no statement runs.
void watchStatements(StatementWatcher watcher);

} // namespace db
