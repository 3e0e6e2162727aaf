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

// Hands a file that another program is writing to the disk while it grows,
// so that the sync at its end waits only for the last part rather than for
// the whole file at once.
class WriteBehind
{
public:
    explicit WriteBehind(const QString &path);
    ~WriteBehind();
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    // Starts writing out what was added since the last call and waits for
    // the part the call before started.
    void advance();
    // The whole file on the disk; false when that could not be done.
    bool finish();
    // The bytes handed to the disk so far.
    qint64 started() const { return m_started; }

private:
    int m_fd = -1;
    qint64 m_started = 0;
    qint64 m_waited = 0;
};

} // namespace backup::detail
