#include "common/fieldcheck.h"

#include "common/codepage.h"

QString fieldRefusal(const QString &caption, const QString &text, int width)
{
    // Text pasted from a word processor (curly quotes, dashes) or typed from
    // another script is refused here in Thai rather than by the server.
    const QString bad = notInTis620(text);
    if (!bad.isEmpty())
        return QStringLiteral("%1 มีตัวอักษรที่บันทึกไม่ได้: %2").arg(caption, bad);
    // tis620 keeps one byte per letter, so the letters are the column's count.
    if (width >= 0 && text.size() > width)
        return QStringLiteral("%1 ยาวเกินไป (ไม่เกิน %2 ตัวอักษร)").arg(caption).arg(width);
    return {};
}

void requireStorableField(const QString &caption, const QString &text, int width)
{
    const QString refusal = fieldRefusal(caption, text, width);
    if (!refusal.isEmpty())
        throw FieldRefused(refusal);
}

bool storableText(const QString &text)
{
    return notInTis620(text).isEmpty();
}
