/*
 * Applies the usr-table rules behind the staff panel: checking the form, encoding the rights boxes
 * as the ADMIN string and REINDEX, and adding, changing and deleting users. Every refusal is
 * thrown as UserRefused, which carries where the panel's focus should go. Each write first opens a
 * transaction, then reads the acting user's staff right afresh. Where a right could be lost, it
 * locks the staff holders. It then checks that the login and the full name are unique before
 * writing. A duplicate-key error from a concurrent save is turned into the same refusal as that
 * check. New passwords are stored through password::hash, while changeUser verifies the current
 * password against either a stored hash or stored plain text.
 */
#include "settings/users.h"

#include "session/password.h"
#include "session/session.h"
#include "common/columnwidths.h"
#include "common/fieldcheck.h"
#include "db/connection.h"

#include <QSqlQuery>

namespace users {

namespace {

// The boxes in the order of the rights string's characters 3..10.
constexpr int kAfterFirst[] = {2, 3, 4, 5, 6, 7, 9, 10};

// The reserved full name that checkFields refuses for any user.
const QString kNoDoctorName = QStringLiteral("ไม่ระบุชื่อแพทย์");

const QString kLoginMissing = QStringLiteral("กรุณาใส่ \"ชื่อล๊อกอิน\" ก่อน");
const QString kConfirmWrong = QStringLiteral("ยืนยันรหัสผ่านไม่ถูกต้อง");
const QString kFullNameMissing = QStringLiteral("กรุณาใส่ \"ชื่อเต็ม\" ด้วย");
const QString kNewPasswordMissing = QStringLiteral("กรุณาใส่ \"รหัสผ่านใหม่\" ด้วย");
const QString kNewPasswordWrong = QStringLiteral("รหัสผ่านใหม่ไม่ถูกต้อง");
const QString kPasswordMissing = QStringLiteral("กรุณาใส่ \"รหัสผ่าน\" ด้วย");
const QString kNotANumber = QStringLiteral("กรุณาใส่ค่าที่เป็นตัวเลข");
const QString kLoginTaken = QStringLiteral("ชื่อล็อกอินนี้มีผู้ใช้อื่นใช้แล้ว");
const QString kFullNameTaken = QStringLiteral("ชื่อเต็มนี้มีผู้ใช้อื่นใช้แล้ว");
const QString kFullNameReserved = QStringLiteral("ชื่อเต็มนี้สงวนไว้ใช้ในโปรแกรม กรุณาใช้ชื่ออื่น");
const QString kNoStaffRight = QStringLiteral("ผู้ใช้ที่เข้าระบบอยู่ไม่มีสิทธิ์จัดการบุคลากร");
const QString kLastStaff = QStringLiteral("ต้องมีผู้ใช้อย่างน้อยหนึ่งคนที่มีสิทธิ์ \"บุคลากร\"");
const QString kSelf = QStringLiteral("ไม่สามารถลบผู้ใช้ที่กำลังเข้าระบบอยู่ได้");

// All refusals go through here, so every one thrown carries a Focus.
[[noreturn]] void refuse(const QString &message, Focus focus)
{
    throw UserRefused(message, focus);
}

// A licence number: empty is 0; anything else must be a whole number.
qint64 licenceNumber(const QString &text)
{
    // An empty licence box stores 0; text such as "12a" fails toLongLong and is refused.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        refuse(kNotANumber, Focus::No);
    return n;
}

void checkCommon(const UserForm &f)
{
    // The order decides which refusal wins: a missing login comes before a mismatched
    // confirmation, which comes before a missing full name. Two empty passwords count as matching
    // here.
    if (f.login.isEmpty())
        refuse(kLoginMissing, Focus::User);
    if (f.confirm != f.password)
        refuse(kConfirmWrong, Focus::Password2);
    if (f.fullName.isEmpty())
        refuse(kFullNameMissing, Focus::Fullname);
}

void checkFields(const UserForm &f)
{
    // Refused with the keys in the field, as the other refusals here are.
    if (const QString r = fieldRefusal(QStringLiteral("ชื่อล็อคอิน"), f.login, columnWidth("usr", "NAME")); !r.isEmpty())
        refuse(r, Focus::User);
    if (const QString r = fieldRefusal(QStringLiteral("ชื่อเต็ม"), f.fullName, columnWidth("usr", "FULLNAME"));
        !r.isEmpty())
        refuse(r, Focus::Fullname);
    if (f.fullName == kNoDoctorName)
        refuse(kFullNameReserved, Focus::Fullname);
}

// The logged-in user's own row grants the right, read afresh.
void requireStaffRight(db::Connection &c, qint64 actingUsrId)
{
    if (!session::rightsOfUser(c, actingUsrId).staff)
        refuse(kNoStaffRight, Focus::Unchanged);
}

// The users holding the staff right, locked until the transaction ends, so
// two desks cannot each take the right from a different last holder.
QList<qint64> lockStaffHolders(db::Connection &c)
{
    QList<qint64> ids;
    // "for update" locks every usr row, not only the holders. The staff filter is applied here by
    // parseRights, not in SQL.
    QSqlQuery q = c.run(QStringLiteral("select USRID, ADMIN from usr for update"));
    while (q.next())
        if (session::parseRights(q.value(1).toString()).staff)
            ids << q.value(0).toLongLong();
    return ids;
}

void checkUnique(db::Connection &c, const UserForm &f, qint64 exceptUsrId)
{
    // addUser passes 0 here; changeUser passes the edited user's id so that the user's own name
    // does not count as taken.
    const db::Params login{{QStringLiteral(":v"), f.login}, {QStringLiteral(":id"), exceptUsrId}};
    if (c.scalar(QStringLiteral("select count(*) from usr where NAME = :v and USRID <> :id"), login).toLongLong() > 0)
        refuse(kLoginTaken, Focus::User);
    const db::Params full{{QStringLiteral(":v"), f.fullName}, {QStringLiteral(":id"), exceptUsrId}};
    if (c.scalar(QStringLiteral("select count(*) from usr where FULLNAME = :v and USRID <> :id"), full).toLongLong()
        > 0)
        refuse(kFullNameTaken, Focus::Fullname);
}

// A lost race with another desk ends on the unique keys: the same refusal.
[[noreturn]] void refuseDuplicate(const db::DbError &e)
{
    // Only a detail text naming FULLNAME is told as a full-name clash; any other duplicate key is
    // told as a login clash.
    if (e.detail().contains(QStringLiteral("FULLNAME"), Qt::CaseInsensitive))
        refuse(kFullNameTaken, Focus::Fullname);
    refuse(kLoginTaken, Focus::User);
}

} // namespace

QString rightsString(const Boxes &b)
{
    // The first character is always '1'. Worked case: Ch1, Ch2 and Ch10 ticked gives "11" +
    // "100000" + "0" + "1" = "1110000001".
    QString s = b[1] ? QStringLiteral("11") : QStringLiteral("10");
    for (int box : kAfterFirst)
        s += b[box] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

qint64 imageRight(const Boxes &b)
{
    return b[8] ? 1 : 0;
}

Boxes readRights(const QString &admin, qint64 reindex)
{
    Boxes b{};
    // Positions are 1-based; a position past the end of the string reads as unticked.
    auto at = [&](int position) { return position <= admin.size() && admin.at(position - 1) == u'1'; };
    // Box 1 needs both of the first two characters to be '1'; "10…" leaves it cleared.
    b[1] = at(1) && at(2);
    for (int i = 0; i < 8; ++i)
        b[kAfterFirst[i]] = at(i + 3);
    // Only a REINDEX of exactly 1 ticks Ch8.
    b[8] = reindex == 1;
    return b;
}

QString userListSql()
{
    return QStringLiteral("select USRID, NAME, FULLNAME, EDIT, LOGINDATE, LOGINTIME, LOGOUTDATE, LOGOUTTIME,"
                          " ADMIN, REINDEX from usr");
}

qint64 addUser(db::Connection &c, const UserForm &f, qint64 actingUsrId)
{
    // The form checks run before the transaction, so bad input costs no database work.
    checkCommon(f);
    if (f.password.isEmpty())
        refuse(kPasswordMissing, Focus::Password1);
    const qint64 licence = licenceNumber(f.licence);
    checkFields(f);

    // The right is read in the write's transaction: read before it, an
    // outage the window has told would end the save untold.
    db::Transaction tx(c);
    requireStaffRight(c, actingUsrId);
    // The read-based check gives the usual refusal; the catch below covers a row inserted by
    // another desk after this read.
    checkUnique(c, f, 0);
    qint64 id = 0;
    try {
        id = c.exec(QStringLiteral("insert into usr (NAME, PASS, FULLNAME, ADMIN, EDIT, REINDEX)"
                                   " values (:n, :p, :f, :a, :e, :r)"),
                    {{QStringLiteral(":n"), f.login},
                     {QStringLiteral(":p"), password::hash(f.password)},
                     {QStringLiteral(":f"), f.fullName},
                     {QStringLiteral(":a"), rightsString(f.boxes)},
                     {QStringLiteral(":e"), licence},
                     {QStringLiteral(":r"), imageRight(f.boxes)}})
                 .lastInsertId;
    } catch (const db::DbError &e) {
        // Errors other than a duplicate key pass up unchanged.
        if (!e.isDuplicateKey())
            throw;
        refuseDuplicate(e);
    }
    tx.commit();
    return id;
}

void changeUser(db::Connection &c, qint64 usrId, const UserForm &f, qint64 actingUsrId)
{
    checkCommon(f);
    // The reads that check the change run in its transaction, as in addUser.
    db::Transaction tx(c);
    QSqlQuery row = c.run(QStringLiteral("select NAME, PASS, ADMIN from usr where USRID = :id"),
                          {{QStringLiteral(":id"), usrId}});
    // A missing row gets the same message as wrong credentials.
    if (!row.next())
        refuse(kConfirmWrong, Focus::Unchanged);
    const QString storedName = row.value(0).toString();
    const QString storedPass = row.value(1).toString();
    const bool hadStaff = session::parseRights(row.value(2).toString()).staff;
    // finish() releases this result before further statements run on the same connection.
    row.finish();
    // Rows whose password is still stored as plain text are compared directly.
    const bool passwordOk = password::isHash(storedPass) ? password::verify(f.password, storedPass)
                                                          : f.password == storedPass;
    // The typed login must equal the stored one, which is why the log-in name cannot change here.
    if (f.login != storedName || !passwordOk)
        refuse(kConfirmWrong, Focus::Unchanged);
    // A new password is required on every change, and PASS is always overwritten below.
    if (f.newPassword.isEmpty() || f.newConfirm.isEmpty())
        refuse(kNewPasswordMissing, Focus::Edit16);
    if (f.newConfirm != f.newPassword)
        refuse(kNewPasswordWrong, Focus::Edit16);
    const qint64 licence = licenceNumber(f.licence);
    checkFields(f);
    requireStaffRight(c, actingUsrId);

    const QList<qint64> holders = lockStaffHolders(c);
    // This refuses only when the edited user held the right, box 7 is cleared, and that user is
    // the sole holder. Worked case: holders {5} while editing user 5 is refused, but holders {5,
    // 9} is allowed.
    if (hadStaff && !f.boxes[7] && holders == QList<qint64>{usrId})
        refuse(kLastStaff, Focus::Rights);
    checkUnique(c, f, usrId);
    try {
        c.exec(QStringLiteral("update usr set REINDEX = :r, EDIT = :e, ADMIN = :a, PASS = :p, FULLNAME = :f"
                              " where USRID = :id"),
               {{QStringLiteral(":r"), imageRight(f.boxes)},
                {QStringLiteral(":e"), licence},
                {QStringLiteral(":a"), rightsString(f.boxes)},
                {QStringLiteral(":p"), password::hash(f.newPassword)},
                {QStringLiteral(":f"), f.fullName},
                {QStringLiteral(":id"), usrId}});
    } catch (const db::DbError &e) {
        if (!e.isDuplicateKey())
            throw;
        refuseDuplicate(e);
    }
    tx.commit();
}

void deleteUser(db::Connection &c, qint64 usrId, qint64 actingUsrId)
{
    // Self-deletion is refused before any database work.
    if (usrId == actingUsrId)
        refuse(kSelf, Focus::Unchanged);
    db::Transaction tx(c);
    requireStaffRight(c, actingUsrId);
    const QList<qint64> holders = lockStaffHolders(c);
    // This refuses only when the target is the sole holder: holders {3} while deleting user 4 goes
    // ahead. Deleting an id with no row deletes nothing and still commits.
    if (holders == QList<qint64>{usrId})
        refuse(kLastStaff, Focus::Unchanged);
    c.exec(QStringLiteral("delete from usr where USRID = :id"), {{QStringLiteral(":id"), usrId}});
    tx.commit();
}

} // namespace users
