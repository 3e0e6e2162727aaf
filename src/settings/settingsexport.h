#pragma once
#include "common/error.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db { class Connection; }

// The settings file that carries the practice profile (`my`), the
// appointments and the users from one practice database to another.
//
// Windows-874 text, every line ending in CR LF: "(my)", its rows,
// "(appointment)", its rows, "(usr)", its rows, "(END)". A row line holds
// each value followed by "|". "\", "|", CR and LF inside a value are written
// "\\", "\|", "\r", "\n"; an empty (NULL) value is written empty; dates are
// "yyyy-mm-dd" and times "hh:mm:ss". An empty table writes no row line.
// Passwords travel as the stored hashes.
namespace settingsfile {

// A file that cannot be read, or that is refused whole; nothing was changed.
class FileRefused : public AppError
{
public:
    using AppError::AppError;
};

// "Tolvaro 9-12-2026.Hwq" for 9 December 2026.
QString proposedFileName(const QDate &day);

// The file's whole text for the rows the database holds now.
QString exportText(db::Connection &c);
// Writes that text to `path` at once (a reader never sees half a file),
// readable by its owner only. Throws AppError when it cannot.
void exportToFile(db::Connection &c, const QString &path);

// A row of the file with its values typed for the table's columns (NULL as
// an invalid QVariant) and the file line it came from (1 = first).
struct FileRow
{
    int line = 0;
    QList<QVariant> values;
};

struct Contents
{
    QList<FileRow> my;            // NAME, NAME_ENG, ADDRESS, PHONE, PIC, TIME_
    QList<FileRow> appointments;  // APPOINTMENTID .. PROCEDURE_
    QList<FileRow> users;         // USRID .. LOGOUTTIME, PASS as a hash
};

// Reads and checks the whole text. Section lines must stand exact and in
// order, each row must hold its table's number of values, numbers must be
// whole, dates and times real, ids unique and above 0, texts storable in
// their columns, and at least one user must keep the staff right. Older
// files are read too: a dummy row of an empty table is skipped, d/m/yyyy
// dates and times alone in a date column (an empty date) are understood, a
// plain-text password is hashed. Throws FileRefused naming the line.
Contents parse(const QString &text);
// The file at `path` decoded and parsed; an unreadable file throws
// FileRefused with " ไม่สามารถเปิดไฟล์ได้ กรุณาตรวจสอบอีกครั้ง".
Contents readFile(const QString &path);

// Replaces the `my` rows that have a name, every appointment and every user
// by the rows of the file, ids kept, in one transaction: on any failure the
// three tables stay as they were.
void importContents(db::Connection &c, const Contents &contents);

// Whether user `usrId` holds the staff right now (read afresh; fail closed).
bool userHasStaffRight(db::Connection &c, qint64 usrId);

} // namespace settingsfile
