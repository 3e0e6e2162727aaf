#pragma once
#include <QByteArray>
#include <QString>

// Windows-874, the single-byte Thai code page of the settings files and of the
// text the database keeps: ASCII, TIS-620 (0xA1..0xFB = U+0E01..U+0E5B) and
// the few Windows extras (euro, ellipsis, curly quotes, bullet, dashes, NBSP).
// Our own table, so the result never depends on what the platform offers.

struct Windows874Encoded
{
    QByteArray bytes;
    // Each character without a byte in the code page, once, in order of first
    // appearance. When not empty, `bytes` is not to be used.
    QString unmappable;
    bool ok() const { return unmappable.isEmpty(); }
};

Windows874Encoded encodeWindows874(const QString &text);

// Bytes that the code page leaves undefined decode to U+FFFD and clear *ok,
// so such text can never be written back unnoticed.
QString decodeWindows874(const QByteArray &bytes, bool *ok = nullptr);

bool fitsWindows874(const QString &text);
