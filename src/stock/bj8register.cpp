/*
 * Builds the SQL, bound values and printed cells of the monthly substance register. period turns a
 * month index and a Buddhist year text into a half-open date range. registerSql and registerParams
 * select one substance's rows inside that range. registerDate and registerQuantity render each
 * row's cells.
 */
#include "stock/bj8register.h"

#include "common/numbers.h"
#include "common/thaidate.h"

#include <cmath>

namespace bj8 {

QString substancesSql()
{
    return QStringLiteral("select distinct code, bj8drug from bj8");
}

QStringList yearChoices(const QDate &today)
{
    // The list holds the previous Buddhist year first, then the current one.
    const int be = buddhistYear(today.year());
    return {QString::number(be - 1), QString::number(be)};
}

Period period(int monthIndex, const QString &yearText)
{
    if (monthIndex < 0 || monthIndex > 11)
        throw AppError(kChooseMonth);
    double year = 0;
    try {
        year = NumberFromText(yearText);
    } catch (const ConversionError &) {
        throw AppError(kBadYear);
    }
    // A Buddhist year of the dates the register can hold.
    if (year != std::floor(year) || year < 2400 || year > 3000)
        throw AppError(kBadYear);
    // Buddhist to Gregorian: month index 1 with "2567" gives 1 February 2024 and next 1 March
    // 2024. BJ8DATE < :next then takes in the month's last day, whatever its length.
    const QDate first(int(year) - 543, monthIndex + 1, 1);
    return {first, first.addMonths(1)};
}

QString registerSql()
{
    return QStringLiteral("select * from bj8 where CODE <=> :code and BJ8DRUG <=> :drug "
                          "and BJ8DATE >= :first and BJ8DATE < :next order by BJ8DRUG, BJ8DATE, BJ8TIME");
}

db::Params registerParams(const QVariant &code, const QVariant &drug, const Period &p)
{
    // A null QVariant typed as a string, so a missing code or name binds as a string-typed SQL
    // null; with the null-safe <=> it matches rows whose column is null.
    const QVariant noText{QMetaType(QMetaType::QString)};
    return {{QStringLiteral(":code"), code.isNull() ? noText : code},
            {QStringLiteral(":drug"), drug.isNull() ? noText : drug},
            {QStringLiteral(":first"), p.first},
            {QStringLiteral(":next"), p.next}};
}

QString registerDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDate d = value.toDate();
    // A value that does not convert to a valid date prints as its own text rather than vanishing.
    return d.isValid() ? formatThaiDate(QStringLiteral("dd/mm/eeee"), d) : value.toString();
}

QString registerQuantity(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return generalFloatText(value.toDouble());
}

} // namespace bj8
