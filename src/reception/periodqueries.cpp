#include "reception/periodqueries.h"

#include "common/thaidate.h"
#include "db/query.h"
#include "reception/patientexport.h"


namespace periodlists {

namespace {
bool usableYear(int y) { return y >= 1 && y <= 9999; }
}

Period dayPeriod(const QDate &day)
{
    return {day, day};
}

Period monthPeriod(int commonEraYear, int month)
{
    if (!usableYear(commonEraYear) || month < 1 || month > 12)
        return {};
    const QDate first(commonEraYear, month, 1);
    return {first, first.addMonths(1).addDays(-1)};
}

Period yearPeriod(int commonEraYear)
{
    if (!usableYear(commonEraYear))
        return {};
    return {QDate(commonEraYear, 1, 1), QDate(commonEraYear, 12, 31)};
}

QString periodListSql()
{
    // The register's columns that the grids, the exports and the printouts
    // read (so NUMBER and the names are the patient's own, not the visit's
    // copies), then the visit's key, date and time. A year can hold a few
    // hundred thousand visits: no column nobody reads.
    static const QString sql = [] {
        QStringList cols;
        for (const QString &c : patientexport::columns())
            cols << QStringLiteral("patience.") + c;
        cols << QStringLiteral("patience.SOCSEC") << QStringLiteral("treat.TREATID")
             << QStringLiteral("treat.TREATDATE") << QStringLiteral("treat.RECEIPTTIME");
        return QStringLiteral("select ") + cols.join(QStringLiteral(", "))
            // The dates pick the rows, so the visits lead and each finds
            // its patient by key; left to itself the server reads every
            // patient first and sorts a temporary table (a year: a third
            // slower).
            + QStringLiteral(" from treat straight_join patience on patience.NUMBER = treat.NUMBER"
                             " where treat.TREATDATE >= :first and treat.TREATDATE <= :last"
                             " order by treat.TREATDATE, treat.TREATID");
    }();
    return sql;
}

void openPeriodList(db::Query &q, const Period &period)
{
    // A NULL bound date compares as unknown: no row, as a month with no
    // name or a year no date can have should list.
    const QVariant none(QMetaType::fromType<QDate>());
    q.reopen(periodListSql(), {{QStringLiteral(":first"), period.isValid() ? QVariant(period.first) : none},
                               {QStringLiteral(":last"), period.isValid() ? QVariant(period.last) : none}});
}

int monthFromBox(int currentIndex, const QString &text)
{
    const QStringList &names = thaiMonthNames();
    for (int i = 1; i <= 12; ++i) {
        if (currentIndex == i - 1 || text == names.at(i - 1))
            return i;
    }
    return 0;
}

std::optional<int> commonEraYearOfBox(const QString &yearText)
{
    const QString t = yearText.trimmed();
    if (t.size() != 4)
        return std::nullopt;
    int be = 0;
    for (const QChar ch : t) {
        const int digit = ch.digitValue();   // Thai digits read as well
        if (digit < 0)
            return std::nullopt;
        be = be * 10 + digit;
    }
    if (be < 1000)
        return std::nullopt;   // "0999" is no year anyone types for a visit
    return be - 543;
}

QString dayCaption(const QDate &day, int visits)
{
    return QStringLiteral("รายชื่อคนไข้วันที่ ") + formatThaiDate(QStringLiteral("dd mmmm eeee"), day)
        + QStringLiteral(" เป็นจำนวน ") + QString::number(visits) + QStringLiteral(" รายชื่อ");
}

QString monthCaption(int visits)
{
    return QStringLiteral("รายชื่อคนไข้ทั้งหมด ") + QString::number(visits) + QStringLiteral(" รายชื่อ");
}

QString yearCaption(const QString &yearText, int visits)
{
    return QStringLiteral("รายชื่อคนไข้ พ.ศ.") + yearText + QStringLiteral(" เป็นจำนวน ")
        + QString::number(visits) + QStringLiteral(" รายชื่อ");
}

QString dayExportName(const QDate &day)
{
    return QStringLiteral("patience_") + formatThaiDate(QStringLiteral("dd-mm-eeee"), day);
}

QString monthExportName(const QString &monthText, const QString &yearText)
{
    return QStringLiteral("patience_") + monthText + QLatin1Char('_') + yearText;
}

QString yearExportName(const QString &yearText)
{
    return QStringLiteral("patience_") + yearText;
}

} // namespace periodlists
