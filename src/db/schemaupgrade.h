#pragma once
#include <QStringList>

namespace db {

class Connection;

// The 33 column additions of an older database, in their fixed order, each
// as the statement that adds it by itself.
QStringList startupColumnAdditions();

// What an older database still lacks, read from information_schema in one
// query: the statements that bring it up to date, in order (the column
// additions grouped into one statement per table, the room for password
// hashes, the payment amounts of treat and sell_person and the purchase price
// of an order line kept to the satang, a server-given user number, the
// workstation column of the scratch tables, the register's keys, and the
// one-time masking of stored card data). Empty for a current database.
QStringList pendingSchemaChanges(Connection &c);

// How long a schema change waits for a table that another desk is using
// before it gives up until the next start.
constexpr int kSchemaLockWaitSeconds = 2;

// Brings the connected database up to date: one read of the schema, then
// only the missing changes, each waiting at most kSchemaLockWaitSeconds for
// its table. A change that cannot be made now (a desk holds the table, no
// right to alter it) is left for the next start; nothing is reported. A
// current database costs the one read and takes no table lock.
void applyStartupColumnAdditions(Connection &c);

// The comment that marks the card table once its stored card numbers are
// cut to their last four digits and the security codes are emptied.
QString maskedCardsMarker();

} // namespace db
