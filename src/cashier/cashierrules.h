#pragma once
#include "visit/amounts.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// The cashier's rules that need no window: the bill's sums, the patient line,
// the appointment line, the net amount, the cash and the booking amounts.
// Every amount is in satang (hundredths of a baht).
namespace cashier {

// The order-line kinds (sell.TYPE).
enum class LineKind { Lab = 0, Drug = 1, Other = 2 };

// What the bill needs of one order line.
struct LineAmounts
{
    qint64 type = 0;        // sell.TYPE
    qint64 quantity = 0;
    double price = 0;       // per unit, baht
    double priceBuy = 0;    // cost per unit, baht
};

// The most any amount typed at the desk may be, and how a typed amount
// reads: the rule the doctor's fee and discount boxes follow too.
using typedamounts::kAmountTooLargeMessage;
using typedamounts::kMaxTypedSatang;
using typedamounts::TypedAmount;
using typedamounts::typedAmount;

// Money arithmetic that would not fit in 64 bits: thrown rather than wrapped.
inline const QString kAmountOverflowMessage = QStringLiteral("จำนวนเงินมากเกินไป");

// One line's amount: quantity x price, rounded once to the satang (half away
// from zero) on the decimal price as shown, never on a binary product.
// Throws ConversionError when the amount does not fit.
qint64 lineSatang(qint64 quantity, double price);

// The sums of a visit's lines, by kind. Throws ConversionError when a sum
// does not fit.
struct BillSums
{
    qint64 items = 0;   // every line: quantity x price
    qint64 cost = 0;    // every line: quantity x cost
    qint64 drugs = 0;   // TYPE 1
    qint64 lab = 0;     // TYPE 0
    qint64 other = 0;   // TYPE 2
    bool operator==(const BillSums &) const = default;
};
BillSums sumLines(const QList<LineAmounts> &lines);

// Payer of a visit: 1 cash, 2 social security, 3 the 30-baht scheme, 4 credit
// card; 0 for an empty or any other value (which the net treats as cash).
int payerOf(const QVariant &credit);

// The patient line: title and first name, the surname, the age when it reads
// as a whole number other than 0, and the payer; empty for an unknown payer.
QString patientLine(const QString &title, const QString &firstName, const QString &surname,
                    const QString &ageText, const QVariant &credit);

// The next appointment as the queue page shows it.
struct Appointment
{
    QDate date;
    QString begin;  // TIMEBEGIN as stored
    QString end;    // TIMELATER as stored
};
inline const QString kNoAppointmentText = QStringLiteral("ไม่มีการนัดผู้ป่วย");
// "5 มีนาคม พ.ศ.2569  เวลา  09:00:00 ถึง 10:00:00", or kNoAppointmentText.
QString appointmentText(const std::optional<Appointment> &a);

// The doctor's fee as typed: whole baht, rounded half away from zero; empty
// reads as 0. Empty optional when the text does not read as a number or is
// above kMaxTypedSatang.
std::optional<qint64> feeFromText(const QString &text);

// A percent discount: `percent` (in hundredths of a percent, 5 % = 500) of
// `amount`, to the satang, half away from zero. The one rounding of a percent
// discount, whatever shows or stores it. Empty optional when the product does
// not fit.
std::optional<qint64> percentOf(qint64 amountSatang, qint64 percent);

enum class DiscountUnit { Baht, Percent };

inline const QString kFeeNotStoredMessage = QStringLiteral("ค่าแพทย์ที่พิมพ์ยังไม่ได้บันทึก จึงกลับเป็นค่าแพทย์ที่บันทึกไว้");
inline const QString kAmountsUncheckedMessage =
    QStringLiteral("ตรวจสอบสิทธิ์การแก้ไขยอดเงินไม่ได้ ค่าแพทย์และส่วนลดจึงคงเป็นค่าที่บันทึกไว้");
inline const QString kDiscountAboveTotalMessage = QStringLiteral("ส่วนลดมากกว่ายอดเงินรวม");

// The net amount of a bill.
struct Net
{
    enum class Status { Ok, NotANumber, DiscountAboveTotal, TooLarge };
    Status status = Status::Ok;
    qint64 total = 0;     // items + fee
    qint64 discount = 0;  // the discount as given, in satang
    qint64 net = 0;       // what the patient pays at the desk
    QString text;         // LaNet: "0" for social security, else "#,##0.00"
    bool ok() const { return status == Status::Ok; }
};

// Total = items + fee; the discount in baht or percent of the total (rounded
// once, by percentOf); then the payer rule: social security pays 0, the
// 30-baht scheme 30.00, every other payer the total less the discount. A
// discount above the total, or a percentage above 100 as typed (100.001 too,
// whose amount rounds to the total), is refused where it would count (not
// for payers 2 and 3); a discount above kMaxTypedSatang, or a total or
// percentage that does not fit, is refused for every payer.
Net netAmount(qint64 itemsSatang, qint64 feeSatang, const QString &discountText,
              DiscountUnit unit, const QVariant &credit);

// The discount a refused one gives way to: the first of `candidates` (the
// last discount that netted, then the visit's stored one) that nets against
// the total as it is now, else "0".
QString discountThatNets(qint64 itemsSatang, qint64 feeSatang, DiscountUnit unit, const QVariant &credit,
                         const QStringList &candidates);

// What the desk tells the cashier about a net that was refused.
QString netMessage(Net::Status status);

// The cash typed against a net: the change when the cash covers it.
// Empty optional when it does not (or the text is no number, or is above
// kMaxTypedSatang).
std::optional<qint64> changeFor(qint64 netSatang, const QString &cashText);

// The bytes sent to the customer displays: "NET : " + the net text + " Bath".
QByteArray displayText(const QString &netText);

// What a booking writes, in satang; every amount is written to the satang.
struct BookingValues
{
    qint64 cost = 0;      // B
    qint64 items = 0;     // I
    qint64 drugs = 0;
    qint64 lab = 0;
    qint64 other = 0;
    qint64 fee = 0;       // F
    qint64 discount = 0;  // D: everything of the total the patient does not pay
    qint64 net = 0;       // P = I + F - D
    bool operator==(const BookingValues &) const = default;
};
// Throws ConversionError when an amount does not fit.
BookingValues bookingValues(const BillSums &sums, qint64 feeSatang, qint64 netSatang);

// Satang as whole baht, half away from zero: the doctor's fee is whole baht.
qint64 wholeBaht(qint64 satang);

} // namespace cashier
