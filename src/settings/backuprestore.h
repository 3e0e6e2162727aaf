#pragma once
#include "common/error.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db { class Connection; }

// Backing the database up into a file and restoring it from one, on the
// database host. The backup is one consistent snapshot written by the
// server's dump program; the restore checks the whole file, loads it into a
// staging database and swaps every table in at once, so a failure at any step
// leaves the live tables as they were. Neither ever touches the server's own
// files.
namespace backup {

// A refusal before anything was done, or a failed step after which the live
// tables and the chosen folder's earlier files are as they were. The message
// is Thai; the server's or the client program's text follows as detail.
class BackupFailed : public AppError
{
public:
    using AppError::AppError;
};

// The tables the installation makes; a backup must hold every one of them
// that the live database has.
const QStringList &installationTables();

// "Kavrin4_2026-12-09(14-05-03).sql"
QString backupFileName(const QDateTime &at);
// The moment a backup file's name gives; nothing for another name.
std::optional<QDateTime> backupFileMoment(const QString &fileName);

// The Thai refusal for backing up into / restoring from `folder` on this
// connection; empty when allowed. Refused: a connection whose host is not
// "localhost" (not on the database host), a folder that is missing, and any
// folder inside the server's data directory (compared as canonical paths).
QString backupPlaceRefusal(db::Connection &c, const QString &folder);
QString restorePlaceRefusal(db::Connection &c, const QString &folder);

// The client program `name` ("mariadb-dump", "mariadb") by its full path, or
// its other name ("mysqldump", "mysql"); empty when neither is installed.
QString clientProgram(const QString &name);

// Percent done (0..100). May run the event loop (without user input).
using Progress = std::function<void(int percent)>;

// How far a dump has come, from the dump program's running account of its
// tables ("-- Retrieving table structure for table x...", on its error
// output with --verbose) and the size its file has reached. Each table counts
// by its share of the stored data; the text a table becomes is judged by the
// bytes per stored byte of the tables already done, as Thai text takes three
// bytes in a dump for one stored.
class DumpProgress
{
public:
    // The tables in the order they are dumped, with their stored sizes.
    explicit DumpProgress(const QList<QPair<QString, qint64>> &tables);
    // More of the program's error output; what is not its running account
    // is kept for an error message.
    void feed(const QByteArray &errorOutput);
    // 0..95 for a file of `fileSize` bytes so far.
    int percent(qint64 fileSize);
    QString otherOutput() const;

private:
    QHash<QString, int> m_index;
    QList<qint64> m_weight;
    qint64 m_total = 1;
    qint64 m_done = 0;          // the stored size of the tables finished
    int m_current = -1;
    qint64 m_startSize = 0;     // the file's size when the current table began
    qint64 m_lastSize = 0;
    int m_last = 0;
    QByteArray m_pending;
    QByteArray m_other;
};

// Dumps every table of the database in one consistent snapshot into a new
// file backupFileName(now) of `folder` (never replacing a file) and returns
// its path. The file appears only when the dump ended well and whole.
QString backupDatabase(db::Connection &c, const QString &folder, const QDateTime &now,
                       const Progress &progress = {});

// What a whole-file check found.
struct DumpSummary
{
    QSet<QString> tables;   // the tables the file creates
};

// Checks a backup file through to its end: it must end with the dump's
// closing line, create every table of `required`, and hold only the
// statements a dump of its tables holds (comments, SET, DROP/CREATE TABLE,
// LOCK/UNLOCK TABLES, INSERT, ALTER TABLE .. KEYS), each naming one of them.
// Throws BackupFailed saying what is wrong.
DumpSummary checkDumpFile(const QString &path, const QStringList &required);
// The same check for restoring onto this connection's database: the file
// must hold every installation table the database has.
DumpSummary checkBackupFile(db::Connection &c, const QString &path);

// How many other connections use this connection's database: the other
// desks still in the program (at its log-in or logged in). `ours`, when not
// 0, is the server's id of another connection of this same desk (the one
// whose window runs the work), which is no other desk.
int otherConnections(db::Connection &c, qint64 ours = 0);
// "มีเครื่องอื่นเชื่อมต่อฐานข้อมูลอยู่ N เครื่อง ..." while any other
// connection uses the database; empty when this one is alone. A restore
// replaces every table, so it waits until every other desk has left.
QString otherDesksRefusal(db::Connection &c, qint64 ours = 0);

// Held by the restoring connection from the restore's question to its end:
// a server lock named after the database, which the log-in respects (no
// desk logs in, so no desk writes, while it is held). Holds taken on the same
// connection nest. Throws BackupFailed when another connection holds it.
class RestoreLock
{
public:
    explicit RestoreLock(db::Connection &c);
    ~RestoreLock();
    RestoreLock(const RestoreLock &) = delete;
    RestoreLock &operator=(const RestoreLock &) = delete;

private:
    db::Connection &m_conn;
};

// Whether `name` is a staging database a restore of `live` makes (the
// loaded tables, or the old tables after the swap).
bool isStagingName(const QString &live, const QString &name);
// Drops the staging databases of earlier restores of this connection's
// database that died on the way: those no connection uses. Nothing while
// another desk's restore runs. Failures are passed over.
void dropDeadStaging(db::Connection &c);

// One short printable line of a longer text (a server's or a client
// program's message, a statement from a file): its first line, without the
// statement text a server quotes after "near", bytes that are no text shown
// as "?", at most `maxChars` characters.
QString shortLine(const QString &text, int maxChars = 120);
// A failed step's message: the Thai reason, the file's name, and at most one
// short line of detail.
QString failureMessage(const QString &reason, const QString &path, const QString &detail);

// Restores the database from a backup file: the check above, a load into a
// staging database, one RENAME TABLE swapping every table of the file in at
// once, the old tables dropped after, then the tables brought up to date as
// a log-in does. Tables the file does not hold stay.
// Refused while another connection (but `ours`, see otherConnections())
// uses the database; holds RestoreLock throughout.
void restoreDatabase(db::Connection &c, const QString &path, const Progress &progress = {}, qint64 ours = 0);

} // namespace backup
