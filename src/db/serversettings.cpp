/*
 * Reads and writes the per-workstation server settings file as four prefixed lines, turns its host
 * into the shared folder path, and re-points a connection from that file. Loading goes from path
 * to read to a positional parse. Repointing disconnects before reading, sets all four values,
 * connects, and only then derives the folder.
 */
#include "db/serversettings.h"

#include "common/itemsfile.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace db {

ServerFileValues parseServerDb(const QString &text)
{
    ServerFileValues v;
    // "HostName:" is 9 characters, so "HostName:db01".mid(9) gives "db01"; "User:" is 5, hence
    // mid(5) below.
    v.host = lineAt(text, 0).mid(9);
    v.password = lineAt(text, 1).mid(9);
    v.user = lineAt(text, 2).mid(5);
    v.protocol = lineAt(text, 3).mid(9);
    return v;
}

QString serverDbText(const ServerFileValues &v)
{
    return linesText({QStringLiteral("HostName:") + v.host, QStringLiteral("Password:") + v.password,
                      QStringLiteral("User:") + v.user, QStringLiteral("Protocal:") + v.protocol});
}

QString serverDbPath(const QString &programDir)
{
    return itemsFile(programDir, QStringLiteral("serverdb.txt"));
}

ServerFileValues loadServerDb(const QString &programDir)
{
    return parseServerDb(readItemsFile(serverDbPath(programDir)));
}

void saveServerDb(const QString &programDir, const ServerFileValues &v)
{
    writeItemsFile(serverDbPath(programDir), serverDbText(v), FileAccess::OwnerOnly);
}

QString proDirFor(const QString &host, const QString &programDir)
{
    // Byte-wise: "LocalHost" or "127.0.0.1" is another machine's share.
    if (host == QLatin1String("localhost"))
        return programDir;
    return QStringLiteral("\\\\") + host + QStringLiteral("\\Brondel\\Tolvaro");
}

void connectWith(Connection &c, const ServerFileValues &v)
{
    // Closing first means the new values take effect only at the connect below.
    c.disconnect();
    c.setHost(v.host);
    c.setPassword(v.password);
    c.setUser(v.user);
    c.setProtocol(v.protocol);
    c.connect();
}

QString repointFromServerDb(Connection &c, const QString &programDir)
{
    c.disconnect();   // closed, too, when the file cannot be read
    const ServerFileValues v = loadServerDb(programDir);
    connectWith(c, v);
    return proDirFor(v.host, programDir);
}

QString dbAccountPath(const QString &programDir)
{
    return itemsFile(programDir, QStringLiteral("dbaccount.txt"));
}

Target builtInTarget(const QString &programDir)
{
    Target t;
    t.user = QStringLiteral("root");
    t.password = QStringLiteral("qzvk");
    const QString path = dbAccountPath(programDir);
    // A missing file keeps the built-in account, but a file short of a line leaves that value
    // empty rather than built-in.
    if (QFileInfo::exists(path)) {
        const QString text = readItemsFile(path);
        t.user = lineAt(text, 0).mid(5);
        t.password = lineAt(text, 1).mid(9);
    }
    return t;
}

} // namespace db
