/*
 * Builds the ordered line list of one social-security visit and writes it as the hand-over file
 * for the outside claim program. claimFor reads the visit with its patient, then its first payment
 * row, then its coded order lines, appending values in a fixed order the reading program depends
 * on. writeClaimFile encodes the lines to Windows-874 and replaces the file only after a complete
 * write. The path helpers join names onto programFolder().
 */
#include "income/claimfile.h"

#include "common/codepage.h"
#include "common/error.h"
#include "common/fileerror.h"
#include "income/incomeexports.h"
#include "platform/paths.h"

#include <QFileDevice>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace claimfile {

namespace {

// Looks the field up by name in the query's current row. A missing column throws instead of
// silently writing an empty line and shifting every later line.
QString text(const QSqlQuery &q, const char *field)
{
    const QSqlRecord rec = q.record();
    const int i = rec.indexOf(QLatin1String(field));
    if (i < 0)
        throw db::DbError(QStringLiteral("ไม่พบฟิลด์ '%1'").arg(QLatin1String(field)));
    return incomeexports::valueText(q.value(i), rec.field(i).metaType());
}

} // namespace

Claim claimFor(db::Connection &conn, const session::PracticeProfile &practice, qint64 treatId)
{
    const db::Params id = {{QStringLiteral(":id"), treatId}};
    Claim c;
    QSqlQuery visit = conn.run(
        QStringLiteral("SELECT treat.TREATDATE, treat.RECEIPTTIME, treat.TREATDETAIL, treat.TREATDETAIL2,"
                       " treat.TREATDETAIL3, treat.NUMBER, patience.NAMET, patience.NAMEF, patience.NAMEL,"
                       " patience.SOCSECNO, patience.SOCSEC, patience.IDENCARDNO, patience.SOCSECCOMP,"
                       " patience.SOCSECCOMPCON, patience.SOCSECCOMPADD, patience.SOCSECHOSP, patience.SOCSECMONEY"
                       " FROM treat LEFT JOIN patience ON patience.NUMBER = treat.NUMBER"
                       " WHERE treat.TREATID = :id"),
        id);
    // An unknown visit returns with found false and no lines at all.
    if (!visit.next())
        return c;
    c.found = true;
    QStringList &l = c.lines;
    // Line order so far: three practice lines, then one name line (title, first name, two spaces,
    // last name), then the 13 fields below, 17 lines in all.
    l << practice.thaiName << practice.phone << practice.address;
    l << text(visit, "NAMET") + QStringLiteral(" ") + text(visit, "NAMEF") + QStringLiteral("  ") + text(visit, "NAMEL");
    for (const char *f : {"SOCSECNO", "SOCSEC", "IDENCARDNO", "SOCSECCOMP", "SOCSECCOMPCON", "SOCSECCOMPADD",
                          "SOCSECHOSP", "NUMBER", "TREATDATE", "RECEIPTTIME", "TREATDETAIL", "TREATDETAIL2",
                          "TREATDETAIL3"})
        l << text(visit, f);
    // The amount is a whole number; one never entered reads as 0.
    const qint64 amount = visit.value(visit.record().indexOf(QStringLiteral("SOCSECMONEY"))).toLongLong();

    QSqlQuery charges = conn.run(QStringLiteral("SELECT COSTDRUG, COSTLAB, COSTOTHER, COSTDF FROM sell_person"
                                                " WHERE TREATID = :id ORDER BY ID LIMIT 1"),
                                 id);
    c.paid = charges.next();
    for (const char *f : {"COSTDRUG", "COSTLAB", "COSTOTHER", "COSTDF"})
        l << (c.paid ? text(charges, f) : QString());

    // Lines with an empty CODE are left out; SELLID keeps the items in entry order.
    QSqlQuery items = conn.run(
        QStringLiteral("SELECT NAME, QUANTITY, PRICE FROM sell WHERE CODE <> '' AND TREATID = :id ORDER BY SELLID"),
        id);
    int count = 0;
    while (items.next()) {
        l << text(items, "NAME") << text(items, "QUANTITY") << text(items, "PRICE");
        ++count;
    }
    // Padding to kItemSlots: 5 items give 8 empty slots, i.e. 24 empty lines, so 21 + 39 + 1 = 61
    // lines. With 15 items nothing is padded: 21 + 45 + 1 = 67, which is 22 + 3·15.
    for (; count < kItemSlots; ++count)
        l << QString() << QString() << QString();
    l << QString::number(amount);
    return c;
}

void writeClaimFile(const QString &path, const QStringList &lines)
{
    QString all;
    // Every line, including the last, ends in CR LF.
    for (const QString &line : lines)
        all += line + QStringLiteral("\r\n");
    const Windows874Encoded enc = encodeWindows874(all);
    // Encoding is checked before the file is opened, so an unmappable character leaves the old
    // file untouched.
    if (!enc.ok())
        throw AppError(QStringLiteral("บันทึกไฟล์ไม่ได้: มีอักขระที่ไม่ใช่ภาษาไทยหรืออังกฤษ (%1)").arg(enc.unmappable));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(fileNotSavedMessage(path, f));
    // National ID numbers and diagnoses: for the owner's eyes only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed commit both throw. An uncommitted QSaveFile discards its temporary
    // file, so the old file stays in place.
    if (f.write(enc.bytes) != enc.bytes.size() || !f.commit())
        throw AppError(fileNotSavedMessage(path, f));
}

QString claimFilePath()
{
    // programFolder() is joined without adding a separator.
    return programFolder() + QStringLiteral("Plugin/TransportValue.ini");
}

QString claimProgramPath()
{
    return programFolder() + programFileName(QStringLiteral("Plugin/Ormic3"));
}

QString summaryProgramPath()
{
    return programFolder() + programFileName(QStringLiteral("Plugin2/RUZUDuzovizo"));
}

} // namespace claimfile
