/*
 * Converts between text, double and satang (hundredths in a qint64) by way of Decimal, a sign plus
 * digit strings, so rounding acts on the shortest decimal form of a double rather than on its
 * binary value. Doubles enter through shortestDigits and decimalOf, typed text through
 * keptNumberText and decimalOfKeptText. roundDecimal rounds half away from zero, and formatDecimal
 * lays the digits out by a Picture parsed from a pattern of 0, #, comma and point. Conversion
 * failures throw ConversionError; an unsupported picture throws AppError.
 */
#include "common/numbers.h"

#include "common/error.h"

#include <QVariant>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A decimal number held as its digits, so rounding works on what a person
// reads rather than on the binary double.
struct Decimal
{
    bool negative = false;
    std::string intDigits;  // may carry leading zeros or be empty
    std::string fracDigits;

    // Empty digit strings count as zero, so a default Decimal is zero.
    bool isZero() const
    {
        return intDigits.find_first_not_of('0') == std::string::npos
            && fracDigits.find_first_not_of('0') == std::string::npos;
    }
};

// value = 0.<digits> x 10^pointPos
Decimal decimalFromDigits(bool negative, const std::string &digits, int pointPos)
{
    Decimal d;
    d.negative = negative;
    const int n = int(digits.size());
    // With digits "1005": pointPos 1 gives 1.005, pointPos -1 gives 0.01005 (fraction "01005"),
    // pointPos 6 gives integer "100500".
    if (pointPos <= 0) {
        d.intDigits = "0";
        d.fracDigits = std::string(size_t(-pointPos), '0') + digits;
    } else if (pointPos >= n) {
        d.intDigits = digits + std::string(size_t(pointPos - n), '0');
    } else {
        d.intDigits = digits.substr(0, size_t(pointPos));
        d.fracDigits = digits.substr(size_t(pointPos));
    }
    return d;
}

// The shortest decimal digits that read back as `value` (finite), with the
// position of the decimal point as in decimalFromDigits.
void shortestDigits(double value, bool &negative, std::string &digits, int &pointPos)
{
    char buf[64];
    // Without a precision to_chars gives the shortest digits that round-trip; 64 bytes holds any
    // double in this form.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string s(buf, res.ptr);  // e.g. "-1.005e+00"
    size_t i = 0;
    negative = false;
    if (s[0] == '-') {
        negative = true;
        i = 1;
    }
    const size_t e = s.find('e');
    digits.clear();
    for (size_t k = i; k < e; ++k) {
        if (s[k] != '.')
            digits += s[k];
    }
    // The exponent plus one: "1.005e+00" gives pointPos 1, and "1.2e-03" gives -2, since 0.0012 is
    // 0.12 x 10^-2.
    pointPos = std::stoi(s.substr(e + 1)) + 1;
}

Decimal decimalOf(double value)
{
    bool negative;
    std::string digits;
    int pointPos;
    shortestDigits(value, negative, digits, pointPos);
    return decimalFromDigits(negative, digits, pointPos);
}

// Adds one unit in the last place of a digit string; may grow by one digit.
void incrementDigits(std::string &digits)
{
    // The carry runs from the right: "0999" becomes "1000", and "99" grows to "100".
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}

// Rounds to `decimals` places, half away from zero.
void roundDecimal(Decimal &d, int decimals)
{
    std::string frac = d.fracDigits;
    // Already short enough: padded with zeros, no rounding; fraction "5" at 2 places becomes "50".
    if (int(frac.size()) <= decimals) {
        frac.append(size_t(decimals) - frac.size(), '0');
        d.fracDigits = frac;
        return;
    }
    // Only the first dropped digit decides: 1.005 has the digits "1" and "005" and rounds to 1.01,
    // though the double itself lies just below 1.005.
    const bool up = frac[size_t(decimals)] >= '5';
    frac.resize(size_t(decimals));
    if (up) {
        // The increment runs over integer and fraction digits together so the carry crosses the
        // point: 9.995 at 2 places gives "999", then "1000", then integer "10" and fraction "00".
        std::string all = d.intDigits + frac;
        incrementDigits(all);
        d.intDigits = all.substr(0, all.size() - size_t(decimals));
        frac = all.substr(all.size() - size_t(decimals));
    }
    d.fracDigits = frac;
    if (d.isZero())
        d.negative = false;  // no "-0.00"
}

std::string stripLeadingZeros(const std::string &s)
{
    const size_t p = s.find_first_not_of('0');
    // All zeros or empty gives an empty string, not "0".
    return p == std::string::npos ? std::string() : s.substr(p);
}

struct Picture
{
    int minInt = 0;
    bool grouping = false;
    int minDec = 0;
    int maxDec = 0;
};

// Before the point each '0' raises minInt and '#' only holds a place; after it each mark adds a
// place to maxDec and minDec becomes the place of the last '0'. "#,##0.00" gives grouping, minInt
// 1 and two places; "######0.#0" also gives minDec 2. A comma after the point, a second point or
// any other character throws.
Picture parsePicture(const QString &picture)
{
    Picture p;
    bool afterPoint = false;
    for (const QChar c : picture) {
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            p.grouping = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++p.maxDec;
                if (c == u'0')
                    p.minDec = p.maxDec;
            } else if (c == u'0') {
                ++p.minInt;
            }
        } else {
            throw AppError(QStringLiteral("Unsupported number picture: %1").arg(picture));
        }
    }
    return p;
}

QString formatDecimal(Decimal d, const Picture &p)
{
    // Rounded to the most places first; trailing zeros beyond minDec are dropped after.
    roundDecimal(d, p.maxDec);
    std::string intPart = stripLeadingZeros(d.intDigits);
    // An empty integer part stays empty when minInt is 0: 0.5 in "#.##" prints ".5".
    if (int(intPart.size()) < p.minInt)
        intPart.insert(0, size_t(p.minInt) - intPart.size(), '0');
    std::string frac = d.fracDigits;
    while (int(frac.size()) > p.minDec && frac.back() == '0')
        frac.pop_back();
    // left counts the digits still to come, so a comma goes before each group of three: "1234567"
    // becomes "1,234,567".
    if (p.grouping && intPart.size() > 3) {
        std::string grouped;
        const size_t n = intPart.size();
        for (size_t i = 0; i < n; ++i) {
            grouped += intPart[i];
            const size_t left = n - 1 - i;
            if (left > 0 && left % 3 == 0)
                grouped += ',';
        }
        intPart = grouped;
    }
    std::string out;
    // The sign is printed only for a nonzero rounded value.
    if (d.negative && !d.isZero())
        out += '-';
    out += intPart;
    if (!frac.empty())
        out += '.' + frac;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString pictureOf(AmountFormat format)
{
    switch (format) {
    case AmountFormat::Money: return QStringLiteral("#,##0.00");
    case AmountFormat::Grouped: return QStringLiteral("#,###,##0.#0");
    case AmountFormat::Plain: return QStringLiteral("######0.#0");
    case AmountFormat::Fixed2: return QStringLiteral("0.00");
    }
    // Reached only by a value outside the four named enumerators.
    return QStringLiteral("0.00");
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The characters NumberFromText keeps, checked to form one decimal number.
std::string keptNumberText(const QString &text)
{
    // All other characters are dropped, so "1,234.50 บาท" keeps "1234.50"; text with none of them
    // reads as "0".
    std::string kept;
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == u'-' || c == u'.')
            kept += char(c.unicode());
    }
    if (kept.empty())
        return "0";

    // -?(digits[.digits] | .digits)
    size_t i = kept[0] == '-' ? 1 : 0;
    size_t intCount = 0, fracCount = 0;
    while (i < kept.size() && kept[i] >= '0' && kept[i] <= '9') {
        ++i;
        ++intCount;
    }
    if (i < kept.size() && kept[i] == '.') {
        ++i;
        while (i < kept.size() && kept[i] >= '0' && kept[i] <= '9') {
            ++i;
            ++fracCount;
        }
    }
    // The kept text must be an optional minus, digits, at most one point and at least one digit:
    // "5." and ".5" pass, while "1-2", "1.2.3", "-" and "." throw.
    if (i != kept.size() || intCount + fracCount == 0)
        throw ConversionError(QStringLiteral("'%1' ไม่ใช่ตัวเลขที่ถูกต้อง").arg(QString::fromLatin1(kept.c_str())));
    return kept;
}

Decimal decimalOfKeptText(const std::string &kept)
{
    Decimal d;
    size_t i = 0;
    // kept is never empty here, so reading kept[0] is in range.
    if (kept[0] == '-') {
        d.negative = true;
        i = 1;
    }
    const size_t point = kept.find('.');
    if (point == std::string::npos) {
        d.intDigits = kept.substr(i);
    } else {
        d.intDigits = kept.substr(i, point - i);
        d.fracDigits = kept.substr(point + 1);
    }
    return d;
}

qint64 satangOfDecimal(Decimal d)
{
    roundDecimal(d, 2);
    // After rounding to 2 places the integer and fraction digits together are the satang count:
    // 12.345 becomes 12.35, digits "1235".
    const std::string digits = stripLeadingZeros(d.intDigits + d.fracDigits);
    // At most 18 digits keeps the value below 10^18, inside qint64.
    if (digits.size() > 18)
        throw ConversionError(QStringLiteral("จำนวนเงินมากเกินไป"));
    qint64 v = 0;
    for (const char c : digits)
        v = v * 10 + (c - '0');
    return d.negative ? -v : v;
}

} // namespace

int wholeNumberFromText(const QString &text)
{
    bool ok = false;
    // No characters are filtered here: anything toInt rejects, or a value outside int, throws.
    const int n = text.toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' ไม่ใช่จำนวนเต็มที่ถูกต้อง").arg(text));
    return n;
}

double NumberFromText(const QString &text)
{
    const std::string kept = keptNumberText(text);
    double value = 0;
    const auto res = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    // Out of range with no digit before the point is an underflow: a long run
    // of zeros after the point is a valid, if silly, way to type nothing.
    if (res.ec == std::errc::result_out_of_range && stripLeadingZeros(decimalOfKeptText(kept).intDigits).empty())
        return 0.0;
    // A huge integer part lands here as out of range and throws, as does any result that is not
    // finite.
    if (res.ec != std::errc() || res.ptr != kept.data() + kept.size() || !std::isfinite(value))
        throw ConversionError(QStringLiteral("'%1' ไม่ใช่ตัวเลขที่ถูกต้อง").arg(QString::fromLatin1(kept.c_str())));
    return value == 0 ? 0.0 : value;  // "-0" reads as plain 0
}

QString formatFloat(const QString &picture, double value)
{
    const Picture p = parsePicture(picture);
    // The picture is parsed first, so a bad picture throws even for NaN or infinity.
    if (!std::isfinite(value))
        return nonFiniteText(value);
    return formatDecimal(decimalOf(value), p);
}

QString MoneyText(double value)
{
    return formatAmount(value, AmountFormat::Money);
}

QString formatAmount(double value, AmountFormat format)
{
    return formatFloat(pictureOf(format), value);
}

QString formatSatang(qint64 satang, AmountFormat format)
{
    Decimal d;
    d.negative = satang < 0;
    // Through the unsigned magnitude so the smallest qint64 has no overflow.
    quint64 magnitude = d.negative ? 0 - quint64(satang) : quint64(satang);
    std::string digits = std::to_string(magnitude);
    // Padded to three digits so an integer digit always remains: 5 satang becomes "005", integer
    // "0", fraction "05", that is 0.05.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    d.intDigits = digits.substr(0, digits.size() - 2);
    d.fracDigits = digits.substr(digits.size() - 2);
    // The digits are exact, so formatting satang never passes through a double.
    return formatDecimal(d, parsePicture(pictureOf(format)));
}

QString generalFloatText(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Both zero and negative zero print "0".
    if (value == 0)
        return QStringLiteral("0");

    bool negative;
    std::string digits;
    int pointPos;
    shortestDigits(value, negative, digits, pointPos);

    // Cut to 15 significant digits, rounding up on the sixteenth: 0.1 + 0.2, shortest form
    // 0.30000000000000004, prints "0.3".
    constexpr size_t kPrecision = 15;
    if (digits.size() > kPrecision) {
        const bool up = digits[kPrecision] >= '5';
        digits.resize(kPrecision);
        if (up) {
            incrementDigits(digits);
            if (digits.size() > kPrecision) {  // 9.99.. became 10.0..
                digits.pop_back();
                ++pointPos;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // Scientific when the point lies past the fifteenth digit or more than three zeros follow the
    // point: 1e15 gives "1E15" while 1e14 prints in full, and 0.00012 stays fixed while 0.000012
    // gives "1.2E-5".
    if (pointPos > int(kPrecision) || pointPos < -3) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += 'E' + std::to_string(pointPos - 1);
    } else {
        const Decimal d = decimalFromDigits(false, digits, pointPos);
        out += d.intDigits;
        if (!d.fracDigits.empty())
            out += '.' + d.fracDigits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

qint64 satangFromDouble(double value)
{
    if (!std::isfinite(value))
        throw ConversionError(QStringLiteral("จำนวนเงินไม่ถูกต้อง"));
    return satangOfDecimal(decimalOf(value));
}

qint64 satangFromText(const QString &text)
{
    // The same text rules as NumberFromText, but the digits go to satang without a double: "0.005"
    // gives 1.
    return satangOfDecimal(decimalOfKeptText(keptNumberText(text)));
}

qint64 satangFromValue(const QVariant &value)
{
    // A null variant reads as 0.
    if (value.isNull())
        return 0;
    // Floating values go through their shortest decimal and text through the typed-text rules;
    // other types are taken as whole baht.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return satangFromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return satangFromText(value.toString());
    default:
        break;
    }
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    // The bounds are checked before multiplying, so whole * 100 cannot overflow.
    if (!ok || whole > std::numeric_limits<qint64>::max() / 100 || whole < std::numeric_limits<qint64>::min() / 100)
        throw ConversionError(QStringLiteral("จำนวนเงินไม่ถูกต้อง"));
    return whole * 100;
}

double bahtFromSatang(qint64 satang)
{
    return double(satang) / 100.0;
}

AmountFieldCheck checkAmountField(const QString &text)
{
    // Stops at the first character that is neither an ASCII digit nor a point and returns the text
    // without that one character (a surrogate pair as a whole) and true: "12a3b" gives "123b".
    // Text with no such character comes back unchanged with false.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isAsciiDigit(c) && c != u'.') {
            QString rest = text;
            const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            rest.remove(i, pair ? 2 : 1);
            return {rest, true};
        }
    }
    return {text, false};
}
