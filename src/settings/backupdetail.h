#pragma once
// What the backup, the restore and the whole-file check of a backup share.
// Not for use outside them.
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace backup::detail {

// The restore's refusal of a folder; a reason follows on its own line.
inline const QString kRestoreFolder = QStringLiteral("กรุณาเลือกโฟลเดอร์ให้ถูกต้อง");
// The restore's refusal of a chosen file: the folder was right, the file is
// not one to restore from.
inline const QString kRestoreFile = QStringLiteral("ไฟล์ที่เลือกใช้กู้คืนข้อมูลไม่ได้ กรุณาเลือกไฟล์สำรองข้อมูลที่ถูกต้อง");

// The base tables of database `schema`, by name.
QStringList baseTables(db::Connection &c, const QString &schema);

} // namespace backup::detail
