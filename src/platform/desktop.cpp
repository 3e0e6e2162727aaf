/*
 * Opens files and web addresses through the desktop and starts programs detached, each only after
 * checks on the path or address. Hooks, when set, receive these calls in place of the desktop.
 */
#include "platform/desktop.h"

#include "platform/paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace {

DesktopHooks &hooks()
{
    // A function-local static, built on first use and shared by every call.
    static DesktopHooks h;
    return h;
}

bool openUrl(const QUrl &url)
{
    if (hooks().open)
        return hooks().open(url);
    return QDesktopServices::openUrl(url);
}

} // namespace

bool openDocument(const QString &path)
{
    const QFileInfo info(localPath(path));
    if (!info.isFile())
        return false;
    return openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool openWebAddress(const QString &address)
{
    // StrictMode makes a malformed address invalid instead of repairing it. An address with no
    // host, such as "http:foo", is refused below.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return false;
    return openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    const QString local = localPath(program);
    const QFileInfo info(local);
    // A bare name would be looked up on PATH; only the named file may run.
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return false;
    if (hooks().start)
        return hooks().start(local, arguments);
    return QProcess::startDetached(local, arguments,
                                   workingFolder.isEmpty() ? info.absolutePath() : localPath(workingFolder));
}

DesktopHooks setDesktopHooks(DesktopHooks newHooks)
{
    // The old hooks are moved out before the new ones go in, so the caller gets them back to
    // restore later.
    DesktopHooks previous = std::move(hooks());
    hooks() = std::move(newHooks);
    return previous;
}
