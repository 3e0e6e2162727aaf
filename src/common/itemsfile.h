#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The small settings files of the `Items` folders: Windows-874 text with CR LF
// line ends, read whole and exactly (no trimming), written whole. Paths here
// are local paths (see platform/paths.h for itemsFile() and the mapping of
// backslash paths).

// The whole decoded content. Throws AppError when the file cannot be read or
// holds a byte the code page does not define.
QString readItemsFile(const QString &path);

enum class FileAccess {
    Normal,     // the usual permissions (kept when the file exists)
    OwnerOnly,  // readable and writable by its owner only (0600): secrets
};

// Replaces the file with `text` atomically: a reader sees the old or the new
// content, never half of it. The folder must exist. Throws AppError, leaving
// the old file as it was, when a character has no byte in Windows-874 (named
// in the message) or the file cannot be written.
void writeItemsFile(const QString &path, const QString &text, FileAccess access = FileAccess::Normal);
// Called with the path before every write of writeItemsFile (for tests that
// check when a step writes its files); none by default.
void setItemsFileWriteObserver(std::function<void(const QString &path)> observer);

// Takes from an existing file every permission beyond its owner's reading
// and writing (a secret that a copy left readable by others): 0644 becomes
// 0600; a file with no wider permission, or no file, is left as it is.
// Throws AppError when the permissions cannot be changed.
void narrowToOwnerOnly(const QString &path);

// Lines as a text box keeps them: a break is CR LF, a lone CR or a lone LF;
// a break at the very end starts no further line.
QStringList splitLines(const QString &text);
// Line `index` (0 = first); a missing line is empty.
QString lineAt(const QString &text, int index);
// Each line followed by CR LF, the last one too ("a\r\nb\r\n").
QString linesText(const QStringList &lines);
// The lines joined by CR LF, none after the last ("a\r\nb").
QString joinLines(const QStringList &lines);
