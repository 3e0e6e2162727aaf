#pragma once
#include <QStringList>

namespace db {

class Connection;

// The 33 column additions that every start runs, in their fixed order. Each
// appends one column to a table that lacks it; on a table that has it the
// server refuses the statement, which is expected.
QStringList startupColumnAdditions();

// Brings the connected database up to date: runs the column additions, then
// the program's own catch-ups for an older database (room for password
// hashes, the workstation column of the shared scratch tables). Each
// statement runs by itself and a refused one is skipped, so running this on
// a database that is already up to date changes nothing.
void applyStartupColumnAdditions(Connection &c);

} // namespace db
