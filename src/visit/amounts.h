#pragma once
#include <QString>
#include <QtGlobal>

// The rule for an amount typed at a desk (the doctor's fee and discount, the
// cashier's fee, discount and cash): at most 9,999,999.99, seven digits before
// the point. A clinic's bill never comes near it, the money columns
// (DECIMAL(21,2)) and the day's totals that add such amounts up hold it many
// times over, and a longer number is a slip of the keys, refused as too large
// before any arithmetic is done with it.
namespace typedamounts {

inline constexpr qint64 kMaxTypedSatang = 999999999;
inline const QString kAmountTooLargeMessage = QStringLiteral("ตัวเลขมากเกินไป ใส่ได้ไม่เกิน 9,999,999.99");

// A typed amount read as NumberFromText reads it, in satang (a percentage in
// hundredths of a percent), and held to kMaxTypedSatang either way.
struct TypedAmount
{
    enum class Status { Ok, NotANumber, TooLarge };
    Status status = Status::Ok;
    qint64 satang = 0;
    bool ok() const { return status == Status::Ok; }
};
TypedAmount typedAmount(const QString &text);

} // namespace typedamounts
