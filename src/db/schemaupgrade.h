#pragma once
#include <QStringList>

#include <functional>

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
// keys, the table where commits are marked, the triggers that give a visit
// a new stamp at every write of it or of its order lines, and the one-time
// masking of stored card data). Empty for a current database.
QStringList pendingSchemaChanges(Connection &c);

// How long one try of a schema change waits for a table that another desk
// is using; the desks' own statements on that table queue behind the try.
constexpr int kSchemaLockWaitSeconds = 2;
// The pause between two rounds of tries, when the desks' statements go through.
constexpr int kSchemaRetryPauseMs = 1000;
// How long the changes are tried again for a table another desk keeps busy.
constexpr int kSchemaWaitLimitSeconds = 60;

// How long to keep trying, and what to tell meanwhile: the tables still
// busy and the seconds waited so far, after each round.
struct SchemaWait
{
    int limitSeconds = kSchemaWaitLimitSeconds;
    std::function<void(const QStringList &busyTables, int seconds)> progress;
    // The server's reason for the first change the desk's writes need that
    // it refused for another cause than a busy table.
    std::function<void(const QString &reason)> refused;
};

// What bringing the database up to date came to.
enum class SchemaUpgrade {
    Current,     // nothing was missing
    Applied,     // the missing changes ran (a key or the masking of card data may be left out)
    TableInUse,  // another desk kept a table busy past the limit: its changes are not made
    Refused,     // the server refused a change the desk's writes need (no right to alter a table)
};

// Makes `changes` (as pendingSchemaChanges gives them), each taking its
// table for itself before it starts: a table that another desk holds in an
// open transaction is given up after kSchemaLockWaitSeconds, before a single
// row of it is copied. The changes of other tables go on meanwhile (a change
// that names a table kept back waits with it), and the ones kept back are
// tried again round after round until they are made or `wait` runs out.
// Another refusal (no right to alter a table) leaves that change, and those
// that name its table, for the next start and goes on. A change refused
// because another desk made part of it meanwhile is made again as what is
// still missing. When a change other than a key or the masking of card data
// is still missing at the end (not made by another desk meanwhile), the
// database lacks what the desk writes, and the result says so.
SchemaUpgrade applySchemaChanges(Connection &c, const QStringList &changes, const SchemaWait &wait = {});

// pendingSchemaChanges, then applySchemaChanges. A current database costs
// the one read and takes no table lock.
SchemaUpgrade applyStartupColumnAdditions(Connection &c, const SchemaWait &wait = {});

// The statements that take the stamp's triggers away (a restore swaps the
// tables between databases, which a table with triggers cannot do); the
// next applyStartupColumnAdditions makes them again.
QStringList visitStampTriggerDrops();

// The comment that marks the card table once its stored card numbers are
// cut to their last four digits and the security codes are emptied.
QString maskedCardsMarker();

} // namespace db
