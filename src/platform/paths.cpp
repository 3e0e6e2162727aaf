/*
 * Maps the Windows-form paths that settings and the database hold onto local paths, and names the
 * program, installation and serial-device locations. Process-wide overrides live in file-scope
 * strings and a hash; each getter uses its default while its override is empty. localPath rewrites
 * share and drive prefixes under networkRoot and driveRoot, turns backslashes into slashes and
 * collapses runs of them. fileInFolder and itemsFile build on it after bareFileName has reduced
 * the name.
 */
#include "platform/paths.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace {

// Empty means the application's own directory.
QString g_programFolder;
QString g_networkRoot;
QString g_driveRoot;
// Keys are upper-cased port names, so lookups ignore case.
QHash<QString, QString> g_serialRedirects;

QString collapseSeparators(QString path)
{
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    return path.replace(runs, QStringLiteral("/"));
}

} // namespace

QString programFolder()
{
    // The trailing separator lets callers append a name directly.
    QString folder = g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString folderAboveProgram(const QString &programDir)
{
    QString dir = QDir::cleanPath(localPath(programDir));
    // Example: "/opt/app/bin/" cleans to "/opt/app/bin", whose last '/' is at 8, giving "/opt/app"
    // and then "/opt/app/". "/bin" or "bin" (cut 0 or -1) gives "/".
    const qsizetype cut = dir.lastIndexOf(u'/');
    dir = cut <= 0 ? QStringLiteral("/") : dir.left(cut);
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString besideProgramFolder(const QString &programDir, const QString &relative)
{
    // localPath again, because `relative` may carry backslashes and the join may double a
    // separator.
    return localPath(folderAboveProgram(programDir) + relative);
}

QString programFileName(const QString &name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".exe");
#else
    return name;
#endif
}

QString networkRoot()
{
    return g_networkRoot.isEmpty() ? QStringLiteral("/mnt") : g_networkRoot;
}

void setNetworkRoot(const QString &folder)
{
    g_networkRoot = folder;
}

QString driveRoot()
{
    return g_driveRoot.isEmpty() ? QStringLiteral("/mnt") : g_driveRoot;
}

void setDriveRoot(const QString &folder)
{
    g_driveRoot = folder;
}

QString localPath(const QString &path)
{
    // The root and the rest; doubled separators where they meet collapse.
    QString prefix, rest = path;
    // The separator after the colon is optional, so "C:x" matches with length 2.
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):[\\\\/]?"));
    // Example: "\\host\share\x" becomes "/mnt/" plus "host\share\x", then "/mnt/host/share/x".
    if (path.startsWith(QStringLiteral("\\\\"))) {
        prefix = networkRoot() + u'/';
        rest = path.mid(2);
    } else if (const QRegularExpressionMatch m = drive.match(path); m.hasMatch()) {
        // Example: "C:\x\y" becomes "/mnt/c/" plus "x\y", then "/mnt/c/x/y". The drive letter is
        // lowered.
        prefix = driveRoot() + u'/' + m.captured(1).toLower() + u'/';
        rest = path.mid(m.capturedLength());
    }
    rest.replace(u'\\', u'/');
    // Collapsing also absorbs a root set with a trailing slash, such as "/mnt/" plus "/".
    return collapseSeparators(prefix + rest);
}

QString itemsFile(const QString &base, const QString &name)
{
    // localPath inside fileInFolder turns these backslashes into separators.
    return fileInFolder(base + QStringLiteral("\\Items\\"), name);
}

QString bareFileName(const QString &name)
{
    // cut ends at the last separator of either kind; -1 when there is none, so mid(0) keeps the
    // whole name, and "dir\" leaves an empty name.
    qsizetype cut = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == u'/' || c == u'\\')
            cut = i;
    }
    QString bare = name.mid(cut + 1);
    // "C:x.txt" names a file relative to a drive; keep the file name only.
    if (bare.size() >= 2 && bare.at(1) == u':' && bare.at(0).isLetter() && bare.at(0).unicode() < 128)
        bare = bare.mid(2);
    // NUL is refused along with "." and "..".
    if (bare == QStringLiteral(".") || bare == QStringLiteral("..") || bare.contains(QChar(0)))
        return QString();
    return bare;
}

QString fileInFolder(const QString &folder, const QString &name)
{
    const QString bare = bareFileName(name);
    // Throwing keeps an empty name from resolving to the folder itself.
    if (bare.isEmpty())
        throw AppError(QStringLiteral("ชื่อไฟล์ไม่ถูกต้อง: %1").arg(name));
    QString dir = localPath(folder);
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + bare;
}

QString serialDevice(const QString &portName)
{
    const QString key = portName.toUpper();
    const auto redirected = g_serialRedirects.constFind(key);
    // A redirection wins over the COM mapping and works for any name, not only COM ones.
    if (redirected != g_serialRedirects.constEnd())
        return *redirected;
    // COM0 and leading zeros do not match; "COM3" gives "/dev/ttyS2".
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"));
    const QRegularExpressionMatch m = com.match(key);
    if (!m.hasMatch())
        return QString();
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

void redirectSerialDevice(const QString &portName, const QString &device)
{
    if (device.isEmpty())
        g_serialRedirects.remove(portName.toUpper());
    else
        g_serialRedirects.insert(portName.toUpper(), device);
}
