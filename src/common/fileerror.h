#pragma once
#include <QString>

class QFileDevice;

// Why a file could not be read or written, in Thai. The file's own English
// reason goes to the log, never into a message box.
QString thaiFileReason(const QFileDevice &file);

// "บันทึกไฟล์ <path> ไม่ได้: <reason>", the one wording of a failed save.
QString fileNotSavedMessage(const QString &path, const QFileDevice &file);
