#include "visit/amounts.h"

#include "common/error.h"
#include "common/numbers.h"

namespace typedamounts {

TypedAmount typedAmount(const QString &text)
{
    TypedAmount a;
    try {
        NumberFromText(text);
    } catch (const ConversionError &) {
        a.status = TypedAmount::Status::NotANumber;
        return a;
    }
    try {
        a.satang = satangFromText(text);
    } catch (const ConversionError &) {
        // A number too long for satang in 64 bits: far above the bound too.
        a.status = TypedAmount::Status::TooLarge;
        return a;
    }
    if (a.satang > kMaxTypedSatang || a.satang < -kMaxTypedSatang)
        a.status = TypedAmount::Status::TooLarge;
    return a;
}

} // namespace typedamounts
