#pragma once
#include "common/error.h"
#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The monthly register of one psychotropic substance (form บ.จ.8) from the
// rows that dispensing writes into `bj8`.
namespace bj8 {

inline const QString kChooseMonth = QStringLiteral("กรุณาเลือกเดือน");
inline const QString kBadYear = QStringLiteral("กรุณาระบุปี พ.ศ. ให้ถูกต้อง");

// The substances that have register rows: code and name.
QString substancesSql();

// The year list of the header dialog: the Buddhist year of `today` less
// one, and that year.
QStringList yearChoices(const QDate &today);

// The month chosen, [first of the month, first of the next month).
struct Period
{
    QDate first, next;
};
// `monthIndex` 0 = January, -1 none chosen; `yearText` a Buddhist year.
// Throws AppError with kChooseMonth or kBadYear.
Period period(int monthIndex, const QString &yearText);

// The month's rows of one substance (code and name compared null-safe), in
// the register's order; binds :code, :drug, :first, :next.
QString registerSql();
db::Params registerParams(const QVariant &code, const QVariant &drug, const Period &p);

// A register date as printed: "dd/mm/eeee".
QString registerDate(const QVariant &value);
// A quantity as printed: the number without trailing zeros, empty for none.
QString registerQuantity(const QVariant &value);

} // namespace bj8
