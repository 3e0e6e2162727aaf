#pragma once
#include "db/connection.h"

#include <QString>

// The per-workstation connection settings file Items\serverdb.txt and the
// shared folder ProDir that its host fixes.
namespace db {

struct ServerFileValues
{
    QString host;
    QString password;
    QString user;
    QString protocol;
};

// Reads the four lines by position: the first 9 characters of lines 1, 2 and 4
// and the first 5 of line 3 are skipped whatever they hold; a missing line
// reads as empty; lines after the fourth are ignored.
ServerFileValues parseServerDb(const QString &text);
// "HostName:", "Password:", "User:", "Protocal:" lines, each ended by CR LF.
QString serverDbText(const ServerFileValues &v);

// The file beside the program; loading throws AppError when it is missing.
QString serverDbPath(const QString &programDir);
ServerFileValues loadServerDb(const QString &programDir);
// Replaces the file, readable by its owner only (it holds a password).
void saveServerDb(const QString &programDir, const ServerFileValues &v);

// ProDir: the program folder when the host is exactly "localhost", otherwise
// \\host\Brondel\Tolvaro.
QString proDirFor(const QString &host, const QString &programDir);

// Points the connection at the values' host and account and connects.
void connectWith(Connection &c, const ServerFileValues &v);

// Re-points the connection from the file: disconnect, read, set host,
// password, user and protocol, connect. Returns the new ProDir. Stops with
// the error at the failing step, leaving the connection closed.
QString repointFromServerDb(Connection &c, const QString &programDir);

// The built-in target. Its account is a per-workstation setting
// (Items\dbaccount.txt, lines "User:" and "Password:") whose defaults are
// the built-in values.
Target builtInTarget(const QString &programDir);
QString dbAccountPath(const QString &programDir);

} // namespace db
