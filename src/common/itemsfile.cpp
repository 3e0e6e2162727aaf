/*
 * Reads and writes the Items settings files whole through the Windows-874 table and splits or
 * joins their lines. readItemsFile throws on an unreadable file or on any byte the code page
 * leaves undefined, instead of returning replacement characters. writeItemsFile encodes first,
 * then writes through a QSaveFile so that any failure leaves the old file. A process-wide
 * observer, stored by setItemsFileWriteObserver, is told each path before its write is tried.
 */
#include "common/itemsfile.h"

#include "common/codepage.h"
#include "common/error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString readItemsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("ไม่สามารถเปิดไฟล์ %1").arg(path));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure of its own, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("ไม่สามารถอ่านไฟล์ %1").arg(path));
    bool ok = true;
    const QString text = decodeWindows874(bytes, &ok);
    if (!ok)
        throw AppError(QStringLiteral("ไฟล์ %1 มีอักขระที่อ่านไม่ได้").arg(path));
    return text;
}

namespace {
std::function<void(const QString &)> &writeObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}
} // namespace

void setItemsFileWriteObserver(std::function<void(const QString &path)> observer)
{
    writeObserver() = std::move(observer);
}

void writeItemsFile(const QString &path, const QString &text, FileAccess access)
{
    // The observer runs before encoding, so it also hears of writes that the encoding then
    // refuses.
    if (writeObserver())
        writeObserver()(path);
    // Encoding comes before the file is opened, so a refused character leaves no temporary file
    // behind.
    const Windows874Encoded encoded = encodeWindows874(text);
    if (!encoded.ok())
        throw AppError(QStringLiteral("ไม่สามารถบันทึกอักขระ \"%1\" ลงในไฟล์ %2").arg(encoded.unmappable, path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("ไม่สามารถสร้างไฟล์ %1").arg(path));
    // Narrow the permissions before anything is written into the temporary file.
    if (access == FileAccess::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // The temporary file is dropped so nothing with the wider permissions is ever committed.
        file.cancelWriting();
        throw AppError(QStringLiteral("ไม่สามารถกำหนดสิทธิ์ของไฟล์ %1").arg(path));
    }
    // On a short write commit() is skipped and the uncommitted temporary file is discarded when
    // file goes out of scope.
    if (file.write(encoded.bytes) != encoded.bytes.size() || !file.commit())
        throw AppError(QStringLiteral("ไม่สามารถบันทึกไฟล์ %1").arg(path));
}

void narrowToOwnerOnly(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;
    // The "user" bits are the owner's when the owner asks; they are kept too.
    constexpr QFileDevice::Permissions ownerReadWrite =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const QFileDevice::Permissions now = QFile::permissions(path);
    // Nothing beyond owner and user read/write is set: no change. A 0644 file has group and other
    // read bits, so it goes on.
    if (!(now & ~ownerReadWrite))
        return;
    // Only the owner read/write bits already set are kept: 0644 becomes 0600 and 0444 becomes
    // 0400.
    if (!QFile::setPermissions(path, now & (QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
        throw AppError(QStringLiteral("ไม่สามารถกำหนดสิทธิ์ของไฟล์ %1 ให้เจ้าของไฟล์อ่านได้เท่านั้น").arg(path));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    // Each CR, LF or CR LF ends a line: "a\r\nb\rc\n" gives "a", "b", "c"; "\n\n" gives two empty
    // lines; empty text gives no lines.
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            // A CR followed by LF is one break, not two.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString lineAt(const QString &text, int index)
{
    // A negative index gives empty text, as does an index past the end through value(); each call
    // splits the whole text again.
    return index < 0 ? QString() : splitLines(text).value(index);
}

QString linesText(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

QString joinLines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}
