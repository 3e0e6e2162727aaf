/*
 * Builds DbError values out of Qt SQL errors. Each server error number gets a Thai sentence, and
 * the server's own text is kept as the detail. Failures of reaching the server are tagged with the
 * outage under way, and as a write given up while a transaction of this thread is begun or open.
 * It also sorts error codes into connection losses and, among those, losses that came before the
 * statement was sent.
 */
#include "db/connectiondetail.h"

namespace db {
namespace {

// The Thai sentence for a server error number.
QString thaiForServerError(int code)
{
    // Codes that share a sentence are grouped. Any code not listed gets the general refusal, and
    // so does 0, which codeOf gives when the error has no number.
    switch (code) {
    case 1062:
        return QStringLiteral("มีข้อมูลนี้อยู่แล้ว บันทึกซ้ำไม่ได้");
    case 1406: case 1264: case 1265: case 1292: case 1366: case 1300:
        return QStringLiteral("ข้อมูลบางช่องยาวเกินไปหรือมีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ รายการนี้ไม่ได้บันทึก");
    case 1048:
        return QStringLiteral("ข้อมูลที่จำเป็นยังไม่ครบ รายการนี้ไม่ได้บันทึก");
    case 1205: case 1213:
        return QStringLiteral("ข้อมูลนี้กำลังถูกใช้งานจากเครื่องอื่น รายการนี้ไม่ได้บันทึก กรุณาลองใหม่อีกครั้ง");
    case 1451: case 1452:
        return QStringLiteral("ข้อมูลนี้ยังเกี่ยวข้องกับรายการอื่น รายการนี้ไม่ได้บันทึก");
    case 1044: case 1045: case 1142: case 1143: case 1698:
        return QStringLiteral("บัญชีฐานข้อมูลนี้ไม่มีสิทธิ์ทำรายการนี้");
    case 1146: case 1054: case 1049:
        return QStringLiteral("โครงสร้างฐานข้อมูลไม่ตรงกับโปรแกรม (ไม่พบตารางหรือช่องข้อมูล)");
    case 1021: case 1114:
        return QStringLiteral("พื้นที่เก็บข้อมูลของเครื่องแม่ข่ายเต็ม รายการนี้ไม่ได้บันทึก");
    default:
        return QStringLiteral("ฐานข้อมูลทำรายการนี้ไม่สำเร็จ");
    }
}

} // namespace

// The summary keeps the sentence passed in, apart from the detail, so that summary() and detail()
// can each be read alone.
DbError::DbError(const QString &message, int nativeCode, const QString &detail, Kind kind)
    : AppError(message), m_code(nativeCode), m_kind(kind), m_summary(message), m_detail(detail)
{
    // Failures of reaching the server belong to the outage under way.
    if (kind == Kind::CannotConnect || kind == Kind::NotAnswering || kind == Kind::ConnectionLost
        || kind == Kind::TransactionLost) {
        // The outage number is taken when the error is built, so it names the outage in which the
        // failure was met and not a later one.
        setOutage(detail::outageUnderWay());
        if (detail::writeUnderWay())
            setWriteGivenUp();
    }
    // The user reads the Thai sentence; the server's own (English) words are
    // for whoever reads the log.
    if (!detail.isEmpty())
        qWarning("database error %d: %s", nativeCode, qUtf8Printable(detail));
}

namespace detail {

// The server's text comes first, then the driver's, then Qt's own. The result is empty only when
// all three are.
QString describe(const QSqlError &err)
{
    QString text = err.databaseText();
    if (text.isEmpty())
        text = err.driverText();
    if (text.isEmpty())
        text = err.text();
    return text;
}

int codeOf(const QSqlError &err)
{
    // toInt gives 0 for an empty or non-numeric code, so such an error counts as neither a
    // duplicate key nor a lock conflict.
    return err.nativeErrorCode().toInt();
}

DbError serverError(const QSqlError &err)
{
    const int code = codeOf(err);
    return DbError(thaiForServerError(code), code, describe(err));
}

DbError lostError(DbError::Kind kind, const QSqlError &err)
{
    QString text;
    switch (kind) {
    case DbError::Kind::NotAnswering: text = tr16(kNotAnswering); break;
    case DbError::Kind::TransactionLost: text = tr16(kTransactionLost); break;
    case DbError::Kind::CannotConnect: text = tr16(kCannotConnect); break;
    // Any other kind, ConnectionLost among them, gets the sentence saying the step may have been
    // saved.
    default: text = tr16(kLostMaybeSaved); break;
    }
    return DbError(text, codeOf(err), describe(err), kind);
}

DbError badStatement(const QString &detail)
{
    return DbError(tr16(kBadStatement), 0, detail, DbError::Kind::BadStatement);
}

bool isConnectionLost(int code)
{
    return code == 2006 || code == 4031 || code == 2013 || code == 2055 || code == 1927
        || code == 1053;
}
// Both of these codes are also in isConnectionLost, so every statement that cannot have reached
// the server also counts as one whose connection was lost.
bool cannotHaveReachedServer(int code)
{
    return code == 2006 || code == 4031;
}

} // namespace detail
} // namespace db
