#include "common/codepage.h"

#include <QStringView>

namespace {

// Windows-874 bytes 0x80..0xA0 that carry a character; 0 = undefined.
constexpr char16_t kHighExtras[0x21] = {
    0x20AC, 0, 0, 0, 0, 0x2026, 0, 0,        // 0x80..0x87
    0, 0, 0, 0, 0, 0, 0, 0,                  // 0x88..0x8F
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90..0x97
    0, 0, 0, 0, 0, 0, 0, 0,                  // 0x98..0x9F
    0x00A0,                                  // 0xA0
};

char16_t charOfByte(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b <= 0xA0)
        return kHighExtras[b - 0x80];
    // TIS-620 maps 0xA1..0xFB straight onto the Thai block, except the four
    // unassigned code points U+0E3B..U+0E3E.
    if (b <= 0xFB && (b < 0xDB || b > 0xDE))
        return char16_t(0x0E00 + (b - 0xA0));
    return 0;
}

// -1 when the code point has no byte.
int byteOfChar(char32_t cp)
{
    if (cp < 0x80)
        return int(cp);
    if (cp >= 0x0E01 && cp <= 0x0E5B) {
        const int b = int(cp - 0x0E00 + 0xA0);
        return (b >= 0xDB && b <= 0xDE) ? -1 : b;
    }
    for (int i = 0; i <= 0x20; ++i) {
        if (kHighExtras[i] != 0 && kHighExtras[i] == cp)
            return 0x80 + i;
    }
    return -1;
}

// Calls fn with each character's code point and its text (a surrogate pair
// counts as one character).
template <typename Fn>
void forEachCharacter(const QString &text, Fn fn)
{
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        char32_t cp = view.at(i).unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < view.size() && view.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(view.at(i), view.at(i + 1));
            len = 2;
        }
        fn(cp, view.mid(i, len));
        i += len;
    }
}

} // namespace

Windows874Encoded encodeWindows874(const QString &text)
{
    Windows874Encoded result;
    result.bytes.reserve(text.size());
    forEachCharacter(text, [&](char32_t cp, QStringView ch) {
        const int b = byteOfChar(cp);
        if (b < 0) {
            if (!result.unmappable.contains(ch))
                result.unmappable += ch;
        } else {
            result.bytes += char(b);
        }
    });
    if (!result.ok())
        result.bytes.clear();
    return result;
}

QString decodeWindows874(const QByteArray &bytes, bool *ok)
{
    QString out;
    out.reserve(bytes.size());
    bool allDefined = true;
    for (const char c : bytes) {
        const char16_t u = charOfByte(static_cast<unsigned char>(c));
        // NUL is a defined byte; only the high undefined bytes map to 0 here.
        if (u == 0 && c != 0) {
            out += QChar(QChar::ReplacementCharacter);
            allDefined = false;
        } else {
            out += QChar(u);
        }
    }
    if (ok)
        *ok = allDefined;
    return out;
}

bool fitsWindows874(const QString &text)
{
    return encodeWindows874(text).ok();
}

QString notInTis620(const QString &text)
{
    QString bad;
    forEachCharacter(text, [&](char32_t cp, QStringView ch) {
        const int b = byteOfChar(cp);
        if ((b < 0 || (b >= 0x80 && b <= 0xA0)) && !bad.contains(ch))
            bad += ch;
    });
    return bad;
}
