#pragma once
#include <QString>
#include <QtGlobal>

class QVariant;

// Reading typed amounts and writing amounts as text.
//
// All rounding is half away from zero on the decimal value a person sees:
// a double is first taken as its shortest round-trip decimal text (1.005
// stays "1.005", not 1.00499999...), then rounded on those digits.

// Keeps "-", "." and the ASCII digits of `text`, reads an empty result as 0
// and converts the rest. Throws ConversionError when the kept characters are
// no decimal number ("1.2.3", "10-2", "-") or the number is out of range.
double NumberFromText(const QString &text);

// A typed whole number read strictly (QString::toInt): no digits are picked
// out of other text. Throws ConversionError "'text' ไม่ใช่จำนวนเต็มที่ถูกต้อง".
int wholeNumberFromText(const QString &text);

// `value` with the format "#,##0.00".
QString MoneyText(double value);

// The amount formats the windows use.
enum class AmountFormat {
    Money,      // "#,##0.00"      1,234.50
    Grouped,    // "#,###,##0.#0"  1,234.50 (same digits as Money)
    Plain,      // "######0.#0"    1234.50, the form written into statements
    Fixed2,     // "0.00"          1234.50
};

QString formatAmount(double value, AmountFormat format);
QString formatSatang(qint64 satang, AmountFormat format);

// A numeric picture of digit placeholders: "0" (always a digit), "#" (a digit
// only when needed), one optional "." and "," anywhere before it for thousands
// separators. Covers the pictures above and simple ones like "0" or "#,##0".
// Throws AppError on any other character (a programming error).
QString formatFloat(const QString &picture, double value);

// The general float text: up to 15 significant digits, no trailing zeros,
// exponent form ("1E20", "1.5E-7") only for very large or small values.
// 1.5 -> "1.5", 100 -> "100", 0.1 + 0.2 -> "0.3".
QString generalFloatText(double value);

// Money in satang (hundredths of a baht), rounded once.
// Throws ConversionError for a value that is not finite or out of range.
qint64 satangFromDouble(double value);
// The text read by the rules of NumberFromText, rounded on its own digits
// (no detour through a double). Throws ConversionError like NumberFromText.
qint64 satangFromText(const QString &text);
double bahtFromSatang(qint64 satang);
// An amount as the database gives it back (a whole number, a floating-point
// number, or the text of a decimal column), in satang; NULL reads as 0.
// Throws ConversionError like satangFromText.
qint64 satangFromValue(const QVariant &value);

// The character rule of amount fields: digits and "." only.
inline const QString kNotANumberMessage = QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข");

struct AmountFieldCheck
{
    QString text;       // the text with the first disallowed character removed
    bool refused = false; // true when a character was removed: show kNotANumberMessage
};

AmountFieldCheck checkAmountField(const QString &text);
