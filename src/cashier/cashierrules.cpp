/*
 * Cashier money rules in whole satang. Line prices are turned from doubles into millionths of a
 * baht through their shortest decimal text, so binary noise never enters a total. The checked add,
 * subtract and multiply helpers throw ConversionError on overflow. netAmount then turns the items,
 * the fee, the typed discount and the payer into a status and a net. The helpers around it build
 * the bill's patient and appointment texts, the change, the booked values and whole-baht rounding.
 */
#include "cashier/cashierrules.h"

#include "common/error.h"
#include "common/numbers.h"
#include "common/thaidate.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace cashier {

namespace {

// Checked money arithmetic: a result that does not fit is thrown, never wrapped.
qint64 added(qint64 a, qint64 b)
{
    qint64 r = 0;
    // Compiler builtin that reports overflow instead of wrapping, so a huge total becomes an error
    // and not a wrong figure.
    if (__builtin_add_overflow(a, b, &r))
        throw ConversionError(kAmountOverflowMessage);
    return r;
}

qint64 subtracted(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        throw ConversionError(kAmountOverflowMessage);
    return r;
}

qint64 multiplied(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw ConversionError(kAmountOverflowMessage);
    return r;
}

// a / b rounded half away from zero (b > 0).
qint64 divideRounded(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    const qint64 r = a % b;
    // Half away from zero. Example: 15/10 gives q=1, r=5, and 2·5≥10 rounds to 2. For -15/10, q=-1
    // and r=-5 round to -2. 14/10 stays 1.
    if (2 * (r < 0 ? -r : r) >= b)
        return a < 0 ? q - 1 : q + 1;
    return q;
}

constexpr int kMicroDigits = 6;   // price digits kept after the point

// A price in millionths of a baht, from its shortest decimal text.
qint64 microBaht(double price)
{
    if (!std::isfinite(price))
        throw ConversionError(QStringLiteral("ราคาไม่ถูกต้อง"));
    // Shortest text of the double: 12.3 prints as "12.3", not its binary expansion; the 'f' format
    // never uses an exponent.
    QString t = QString::number(price, 'f', QLocale::FloatingPointShortest);
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const qsizetype dot = t.indexOf(u'.');
    const QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    bool roundUp = false;
    // Only the seventh digit decides rounding. Example: "0.1234567" keeps "123456" and rounds up
    // to 123457.
    if (frac.size() > kMicroDigits) {
        roundUp = frac.at(kMicroDigits) >= u'5';
        frac.truncate(kMicroDigits);
    }
    // Pads the digits to six. Example: "12.5" gives frac "500000" and v = 12·1000000 + 500000 =
    // 12500000.
    frac = frac.leftJustified(kMicroDigits, u'0');
    bool ok1 = true, ok2 = true;
    const qint64 bahtPart = whole.isEmpty() ? 0 : whole.toLongLong(&ok1);
    const qint64 micro = frac.toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw ConversionError(QStringLiteral("ราคาไม่ถูกต้อง"));
    qint64 v = added(multiplied(bahtPart, 1000000), micro);
    if (roundUp)
        v = added(v, 1);
    return negative ? -v : v;
}

// Whether a percentage as typed is above 100 on its own digits, before any
// rounding: 100.001 is, 100.000 is not. The text reads as a number.
bool percentAbove100(const QString &text)
{
    // Only digits, points and a minus sign are kept; any other character is dropped before the
    // comparison.
    QString kept;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            kept += c;
    if (kept.startsWith(u'-'))
        return false;
    const qsizetype dot = kept.indexOf(u'.');
    QString whole = dot < 0 ? kept : kept.left(dot);
    const QString fraction = dot < 0 ? QString() : kept.mid(dot + 1);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    // With leading zeros stripped, more than three whole digits is above 100, and fewer is not.
    // Three digits compare as text, so "250" > "100".
    if (whole.size() != 3)
        return whole.size() > 3;
    if (whole != QLatin1String("100"))
        return whole > QLatin1String("100");
    // Exactly 100 is above only when a fraction digit is non-zero.
    return std::any_of(fraction.begin(), fraction.end(), [](QChar c) { return c != u'0'; });
}

// The age column read as a whole number; 0 when it is none.
qint64 ageOf(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

qint64 lineSatang(qint64 quantity, double price)
{
    // Millionths times quantity, over 10000, gives satang. Example: quantity 3 at 12.5 gives
    // 12500000·3 = 37500000, and 37500000/10000 = 3750 satang.
    return divideRounded(multiplied(quantity, microBaht(price)), 10000);
}

BillSums sumLines(const QList<LineAmounts> &lines)
{
    BillSums s;
    for (const LineAmounts &l : lines) {
        const qint64 amount = lineSatang(l.quantity, l.price);
        s.items = added(s.items, amount);
        s.cost = added(s.cost, lineSatang(l.quantity, l.priceBuy));
        // Lines of any other type add to items and cost but to no kind's sum.
        switch (l.type) {
        case qint64(LineKind::Drug): s.drugs = added(s.drugs, amount); break;
        case qint64(LineKind::Lab): s.lab = added(s.lab, amount); break;
        case qint64(LineKind::Other): s.other = added(s.other, amount); break;
        default: break;   // counted in the total only, as the sums by kind do
        }
    }
    return s;
}

int payerOf(const QVariant &credit)
{
    if (credit.isNull())
        return 0;
    bool ok = false;
    const qint64 v = credit.toString().trimmed().toLongLong(&ok);
    // Only the payer codes 1 to 4 count; NULL, text or any other number gives 0.
    return ok && v >= 1 && v <= 4 ? int(v) : 0;
}

QString patientLine(const QString &title, const QString &firstName, const QString &surname,
                    const QString &ageText, const QVariant &credit)
{
    static const QString payers[] = {
        QString(),
        QStringLiteral("   คนไข้ชำระเงินสด"),
        QStringLiteral("   คนไข้ประกันสังคม"),
        QStringLiteral("   คนไข้ประกันสุขภาพ"),
        QStringLiteral("   คนไข้บัตรเครดิต"),
    };
    const int payer = payerOf(credit);
    // With no known payer, the whole patient line is empty, names included.
    if (payer == 0)
        return QString();
    QString line = title + firstName + QStringLiteral("   ") + surname;
    const qint64 age = ageOf(ageText);
    // An age that is 0 or not a number leaves out the age part.
    if (age != 0)
        line += QStringLiteral("   : อายุ %1 ปี :").arg(age);
    return line + payers[payer];
}

QString appointmentText(const std::optional<Appointment> &a)
{
    // A missing appointment and one with an invalid date show the same fixed text.
    if (!a || !a->date.isValid())
        return kNoAppointmentText;
    return formatThaiDate(QStringLiteral("d mmmm 'พ.ศ.'eeee"), a->date)
        + QStringLiteral("  เวลา  ") + a->begin + QStringLiteral(" ถึง ") + a->end;
}

std::optional<qint64> feeFromText(const QString &text)
{
    const TypedAmount a = typedAmount(text);
    if (!a.ok())
        return std::nullopt;
    // Satang rounded half away from zero to whole baht: 1250 gives 13.
    return wholeBaht(a.satang);
}

std::optional<qint64> percentOf(qint64 amountSatang, qint64 percent)
{
    qint64 product = 0;
    // A typed percent arrives in hundredths (typing "10" gives 1000), hence the 10000 divisor.
    // Example: total 50000 and "10" give 50000·1000/10000 = 5000 satang.
    if (__builtin_mul_overflow(amountSatang, percent, &product))
        return std::nullopt;
    return divideRounded(product, 10000);
}

Net netAmount(qint64 itemsSatang, qint64 feeSatang, const QString &discountText,
              DiscountUnit unit, const QVariant &credit)
{
    Net n;
    // An overflowing total comes back as TooLarge with total zeroed.
    if (__builtin_add_overflow(itemsSatang, feeSatang, &n.total)) {
        n.total = 0;
        n.status = Net::Status::TooLarge;
        return n;
    }
    const TypedAmount given = typedAmount(discountText);
    switch (given.status) {
    case TypedAmount::Status::Ok:
        break;
    case TypedAmount::Status::NotANumber:
        n.status = Net::Status::NotANumber;
        return n;
    case TypedAmount::Status::TooLarge:
        n.status = Net::Status::TooLarge;
        return n;
    }
    if (unit == DiscountUnit::Baht) {
        n.discount = given.satang;
    } else if (const std::optional<qint64> d = percentOf(n.total, given.satang)) {
        n.discount = *d;
    } else {
        n.status = Net::Status::TooLarge;
        return n;
    }
    // Payers 2 and 3 return a fixed net (0 and 3000 satang) before the discount is checked against
    // the total, so their discount is never tested.
    switch (payerOf(credit)) {
    case 2:
        n.net = 0;
        n.text = formatSatang(n.net, AmountFormat::Money);
        return n;
    case 3:
        n.net = 3000;
        n.text = formatSatang(n.net, AmountFormat::Money);
        return n;
    default:
        break;
    }
    // The percent text is also checked on its own digits, because a value such as 100.001 could
    // round to a discount no larger than the total.
    if (n.discount > n.total || n.discount < 0
        || (unit == DiscountUnit::Percent && percentAbove100(discountText))) {
        n.status = Net::Status::DiscountAboveTotal;
        return n;
    }
    n.net = n.total - n.discount;
    n.text = formatSatang(n.net, AmountFormat::Money);
    return n;
}

QString discountThatNets(qint64 itemsSatang, qint64 feeSatang, DiscountUnit unit, const QVariant &credit,
                         const QStringList &candidates)
{
    // Candidates are tried in order; the first that nets without an error wins, and "0" is used
    // when none does.
    for (const QString &d : candidates)
        if (netAmount(itemsSatang, feeSatang, d, unit, credit).ok())
            return d;
    return QStringLiteral("0");
}

QString netMessage(Net::Status status)
{
    switch (status) {
    case Net::Status::Ok: break;
    case Net::Status::NotANumber: return kNotANumberMessage;
    case Net::Status::DiscountAboveTotal: return kDiscountAboveTotalMessage;
    case Net::Status::TooLarge: return kAmountTooLargeMessage;
    }
    return QString();
}

std::optional<qint64> changeFor(qint64 netSatang, const QString &cashText)
{
    const TypedAmount cash = typedAmount(cashText);
    // Cash that is not a number, or less than the net, gives no change.
    if (!cash.ok() || cash.satang < netSatang)
        return std::nullopt;
    return cash.satang - netSatang;
}

QByteArray displayText(const QString &netText)
{
    return QByteArrayLiteral("NET : ") + netText.toLatin1() + QByteArrayLiteral(" Bath");
}

BookingValues bookingValues(const BillSums &sums, qint64 feeSatang, qint64 netSatang)
{
    BookingValues v;
    v.cost = sums.cost;
    v.items = sums.items;
    v.drugs = sums.drugs;
    v.lab = sums.lab;
    v.other = sums.other;
    v.fee = feeSatang;
    // Discount is what the total and net differ by, and the net is taken back from it, so the
    // discount and net always add up to the total; each step throws on overflow.
    const qint64 total = added(sums.items, feeSatang);
    v.discount = subtracted(total, netSatang);
    v.net = subtracted(total, v.discount);
    return v;
}

qint64 wholeBaht(qint64 satang)
{
    return divideRounded(satang, 100);
}

} // namespace cashier
