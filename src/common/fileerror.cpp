/*
 * Turns a QFileDevice's error code into a Thai reason for the message box, logging the file name
 * and the device's own error string as a warning first; fileNotSavedMessage wraps that reason in
 * the save-failure wording.
 */
#include "common/fileerror.h"

#include <QFileDevice>

QString thaiFileReason(const QFileDevice &file)
{
    qWarning("file %s: %s", qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("ไม่มีสิทธิ์เขียนหรืออ่านไฟล์นี้");
    case QFileDevice::OpenError:
        return QStringLiteral("เปิดไฟล์ไม่ได้ (ไม่พบโฟลเดอร์ หรือไม่มีสิทธิ์ใช้ไฟล์นี้)");
    case QFileDevice::WriteError:
    // Write and resource errors share one reason.
    case QFileDevice::ResourceError:
        return QStringLiteral("เขียนไฟล์ไม่สำเร็จ (พื้นที่เก็บข้อมูลอาจเต็ม)");
    case QFileDevice::ReadError:
        return QStringLiteral("อ่านไฟล์ไม่สำเร็จ");
    // Every other code, NoError included, gets the general reason.
    default:
        return QStringLiteral("ใช้ไฟล์นี้ไม่ได้");
    }
}

QString fileNotSavedMessage(const QString &path, const QFileDevice &file)
{
    return QStringLiteral("บันทึกไฟล์ %1 ไม่ได้: %2").arg(path, thaiFileReason(file));
}
