#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Handing things to the desktop and to outside programs. Nothing goes through
// a shell: no text of a setting or a field is ever read as a command.

// Opens a local document (help file, sample form) with the desktop's "open".
// False when the file does not exist or the desktop refuses it.
bool openDocument(const QString &path);
// Opens a web address with the desktop's "open", only when it is http or https.
bool openWebAddress(const QString &address);
// Starts a program by its full path with an argument list, detached.
// False for a relative name, a missing or non-executable file, or a failed start.
bool startProgram(const QString &program, const QStringList &arguments = {},
                  const QString &workingFolder = {});

// Tests stand in for the desktop: `open` receives each URL that would be
// opened, `start` each program with its arguments; their result is returned.
// Returns the previous hooks; default-constructed hooks restore the desktop.
struct DesktopHooks
{
    std::function<bool(const QUrl &)> open;
    std::function<bool(const QString &, const QStringList &)> start;
};
DesktopHooks setDesktopHooks(DesktopHooks hooks);
