/*
 * Carries out the log-in rules against the database without any widget: checkUser finds the user
 * by exact name and password and turns an old plain-text password into a hash, loginRefusal blocks
 * log-in during a restore, startSessionRows and endSessionRows stamp the usr and login tables, and
 * parseRights reads the ADMIN flags. The rest reads the settings files and the logo at log-in, and
 * derives the polling interval and whether the image-capture program may be offered.
 */
#include "session/session.h"

#include "session/password.h"
#include "common/error.h"
#include "common/itemsfile.h"
#include "common/numbers.h"
#include "db/connection.h"
#include "db/query.h"
#include "platform/paths.h"
#include "session/restorelock.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <limits>

namespace session {

std::optional<UserRow> checkUser(db::Connection &c, const QString &name, const QString &password)
{
    // The server's comparison ignores case and trailing blanks; the name must
    // match as typed, so the rows it finds are checked again here.
    db::Query q(c);
    // Several rows can share the name as the server compares it; the first in USRID order whose
    // name matches exactly and whose password fits is the one returned.
    q.setSql(QStringLiteral("select USRID, NAME, PASS, FULLNAME, ADMIN, EDIT, REINDEX from usr "
                            "where NAME = :name order by USRID"));
    q.bind(QStringLiteral(":name"), name);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (q.field(QStringLiteral("NAME")).asString() != name)
            continue;
        const QString stored = q.field(QStringLiteral("PASS")).asString();
        const qint64 id = q.field(QStringLiteral("USRID")).asInt64();
        // Two paths: a stored hash is checked through libsodium, anything else is compared as
        // plain text.
        if (password::isHash(stored)) {
            if (!password::verify(password, stored))
                continue;
        } else {
            if (stored != password)
                continue;
            // An old plain-text password: keep it only as a hash from now on.
            // A database whose PASS cannot hold a hash yet keeps the old
            // value: the user still logs in, and a later log-in stores it.
            try {
                // The PASS = :old condition leaves the row alone when its password was changed
                // since it was read.
                c.exec(QStringLiteral("update usr set PASS = :hash where USRID = :id and PASS = :old"),
                       {{QStringLiteral(":hash"), password::hash(password)},
                        {QStringLiteral(":id"), id},
                        {QStringLiteral(":old"), stored}});
            } catch (const db::DbError &) {
            }
        }
        // Fields come from the row that passed, so its exact stored NAME is returned.
        UserRow u;
        u.usrId = id;
        u.name = q.field(QStringLiteral("NAME")).asString();
        u.fullName = q.field(QStringLiteral("FULLNAME")).asString();
        u.licence = q.field(QStringLiteral("EDIT")).asInt64();
        u.rights = q.field(QStringLiteral("ADMIN")).asString();
        u.imageRight = q.field(QStringLiteral("REINDEX")).asInt64();
        return u;
    }
    // No row passed both the exact-name and the password test.
    return std::nullopt;
}

QString loginRefusal(db::Connection &c)
{
    // A lock held by another connection means a restore is running; the lock held by this
    // connection does not count.
    if (restoreRunning(c))
        return QStringLiteral("กำลังกู้คืนข้อมูลที่เครื่อง Server กรุณาเข้าใช้โปรแกรมเมื่อกู้คืนข้อมูลเสร็จแล้ว");
    return {};
}

qint64 startSessionRows(db::Connection &c, qint64 usrId, const QString &fullName,
                        const QDate &loginDate, const QTime &loginTime, const QDate &today)
{
    // Both statements run in one transaction that commits only after the insert succeeds.
    db::Transaction tx(c);
    // Clearing the log-out stamps marks the user's row as in a session again.
    c.exec(QStringLiteral("update usr set LOGINDATE = :d, LOGINTIME = :t, LOGOUTDATE = NULL, "
                          "LOGOUTTIME = NULL where USRID = :id"),
           {{QStringLiteral(":d"), loginDate}, {QStringLiteral(":t"), loginTime},
            {QStringLiteral(":id"), usrId}});
    // A user without a full name gets an empty name, not NULL.
    const QString loginName = db::nonNullText(fullName);
    // The session row's date is today while its time is the captured log-in time; both amounts
    // start at zero.
    const db::ExecResult r = c.exec(
        QStringLiteral("insert into login (LOGINNAME, LOGINDATE, LOGINTIME, OTHERIN, OTHEROUT) "
                       "values (:name, :d, :t, 0.00, 0.00)"),
        {{QStringLiteral(":name"), loginName}, {QStringLiteral(":d"), today},
         {QStringLiteral(":t"), loginTime}});
    tx.commit();
    // The id the insert generated is the new LOGINID.
    return r.lastInsertId;
}

void endSessionRows(db::Connection &c, qint64 usrId, qint64 loginId, const QDateTime &now)
{
    // A loginId of 0 or less has no session row to close; the user's row is stamped regardless.
    if (loginId > 0) {
        c.exec(QStringLiteral("update login set LOGOUTDATE = :d, LOGOUTTIME = :t where LOGINID = :id"),
               {{QStringLiteral(":d"), now.date()}, {QStringLiteral(":t"), now.time()},
                {QStringLiteral(":id"), loginId}});
    }
    c.exec(QStringLiteral("update usr set LOGOUTDATE = :d, LOGOUTTIME = :t where USRID = :id"),
           {{QStringLiteral(":d"), now.date()}, {QStringLiteral(":t"), now.time()},
            {QStringLiteral(":id"), usrId}});
}

Rights parseRights(const QString &admin)
{
    auto at = [&admin](int position) {
        // Positions count from 1. Example: "0110" gives position 2 true, 3 true, 4 false, and 5
        // false because the text has only four characters. Position 1 is never read.
        return admin.size() >= position && admin.at(position - 1) == QLatin1Char('1');
    };
    Rights r;
    r.patients = at(2);
    r.examination = at(3);
    r.charges = at(4);
    r.drugStock = at(5);
    r.income = at(6);
    r.settings = at(7);
    r.staff = at(8);
    r.cashierAmounts = at(9);
    r.drugReference = at(10);
    return r;
}

Rights rightsOfUser(db::Connection &c, qint64 usrId)
{
    // No query for 0 or a negative id: every right stays false.
    if (usrId <= 0)
        return {};
    const QVariant admin = c.scalar(QStringLiteral("select ADMIN from usr where USRID = :id"),
                                    {{QStringLiteral(":id"), usrId}});
    // An empty or null ADMIN text gives no rights at all.
    return parseRights(admin.toString());
}

QString imageProgramPath(const QString &programDir)
{
    return besideProgramFolder(programDir, QStringLiteral("Quillet/Quillet.exe"));
}

bool imageProgramAllowed(const QString &programDir, qint64 imageRight)
{
    // REINDEX must be exactly 1 and the path must be an existing file, not a folder.
    return imageRight == 1 && QFileInfo(imageProgramPath(programDir)).isFile();
}

int pollingIntervalMs(const QString &refreshText)
{
    // Example: "2.5" seconds gives 2500 ms; "0.0015" gives 1.5, truncated to 1 ms.
    const double ms = std::trunc(NumberFromText(refreshText) * 1000.0);
    // Values beyond the int range are clamped before the cast, since converting an out-of-range
    // double to int is undefined.
    if (ms >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (ms <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(ms);
}

QString logoFileName(const QString &stored)
{
    // Example: "C:\logos\clinic.png" gives "clinic.png"; text without a backslash is returned
    // whole, and forward slashes are not cut.
    const int cut = stored.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? stored : stored.mid(cut + 1);
}

LoginSettings readLoginSettings(const QString &programDir, const QString &proDir)
{
    LoginSettings s;
    // The label printer, refresh and paper files come from the program folder; the numbering and
    // logo files come from the shared folder.
    s.printerLabel = readItemsFile(itemsFile(programDir, QStringLiteral("printerlabel.txt")));
    // A patient number is one line: a line break left in the file by hand
    // must not become part of every new number.
    s.autoNumber = lineAt(readItemsFile(itemsFile(proDir, QStringLiteral("auto_number.txt"))), 0);
    s.refresh = readItemsFile(itemsFile(programDir, QStringLiteral("refresh.txt")));
    s.numberMode = readItemsFile(itemsFile(proDir, QStringLiteral("number.txt")));
    s.paper = readItemsFile(itemsFile(programDir, QStringLiteral("paper.txt")));
    // The refresh text is converted here, so a refresh file that is no number stops the log-in
    // before anything is written.
    s.pollingMs = pollingIntervalMs(s.refresh);

    s.logoName = logoFileName(readItemsFile(itemsFile(proDir, QStringLiteral("logo.txt"))));
    // An empty logo.txt is how a practice without a logo is set up.
    if (!bareFileName(s.logoName).isEmpty()) {
        const QString path = fileInFolder(proDir, s.logoName);
        QImageReader reader(path);
        // A missing file and a file that is no picture both leave a null image; the reader's
        // reason goes to the log before the AppError.
        s.logo = reader.read();
        if (s.logo.isNull()) {
            qWarning("practice logo %s: %s", qUtf8Printable(path), qUtf8Printable(reader.errorString()));
            throw AppError(QStringLiteral("อ่านรูปสัญลักษณ์คลินิกไม่ได้: %1 (ไฟล์ไม่มีอยู่หรือไม่ใช่รูปภาพ)").arg(path));
        }
    }
    return s;
}

} // namespace session
