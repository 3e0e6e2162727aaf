#pragma once
// What the backup, the restore and the whole-file check of a backup share.
// Not for use outside them.
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace backup::detail {

// The restore's refusal of a folder or file; a reason follows on its own line.
inline const QString kRestoreFolder = QStringLiteral("กรุณาเลือกโฟลเดอร์ให้ถูกต้อง");

// The base tables of database `schema`, by name.
QStringList baseTables(db::Connection &c, const QString &schema);

} // namespace backup::detail
