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

// The characters of `text` that a tis620 column of the database cannot hold,
// each once, in order of first appearance; empty when all fit. tis620 is
// Windows-874 without the extras above: the server refuses the euro sign,
// curly quotes, dashes, bullet, ellipsis and the no-break space (typical of
// text pasted from a word processor).
QString notInTis620(const QString &text);
