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
// hashes, a visit's stamp, the payment amounts of treat and sell_person and
// the purchase price of an order line kept to the satang, a server-given
// user number, the workstation column of the scratch tables, the register's
// keys, the table where commits are marked, and the one-time masking of
// stored card data). Empty for a current database.
QStringList pendingSchemaChanges(Connection &c);

// How long a schema change waits for a table that another desk is using
// before it gives up until the next start.
constexpr int kSchemaLockWaitSeconds = 2;

// What bringing the database up to date came to.
enum class SchemaUpgrade {
    Current,     // nothing was missing
    Applied,     // the missing changes ran (one the account may not make is left out)
    TableInUse,  // another desk holds a table: it and the changes after it wait for a later start
};

// Makes `changes` (as pendingSchemaChanges gives them), each taking its
// table for itself before it starts: a table that another desk holds in an
// open transaction is given up after kSchemaLockWaitSeconds, before a single
// row of it is copied, and the changes after it are left for a later start
// too, so the start waits once at most. Another refusal (no right to alter a
// table) leaves that change for the next start and goes on.
SchemaUpgrade applySchemaChanges(Connection &c, const QStringList &changes);

// pendingSchemaChanges, then applySchemaChanges. A current database costs
// the one read and takes no table lock.
SchemaUpgrade applyStartupColumnAdditions(Connection &c);

// The comment that marks the card table once its stored card numbers are
// cut to their last four digits and the security codes are emptied.
QString maskedCardsMarker();

} // namespace db
