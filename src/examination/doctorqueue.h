#pragma once
#include "db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace db { class Query; }

// The doctor's waiting queue without a window: its statement, count line,
// search rules, the re-read that keeps its row, the polling guard and the
// image-capture hand-over files.
namespace doctorqueue {

// Every patience1 row for the doctor `fullName` or for no doctor named, by TH.
QString queueSql();
db::Params queueParams(const QString &fullName);

// "รายชื่อคนไข้ที่รอตรวจรักษา" + " " + count + " รายชื่อ".
inline const QString kCountCaption = QStringLiteral("รายชื่อคนไข้ที่รอตรวจรักษา");
QString countText(int count);

// Reads `q` again with its own text and values, putting the cursor back on
// the row whose `keyField` equals the current row's exactly, else the first
// row. Returns the key the cursor ends on ("" for an empty list). A failed
// read leaves the list as it was (db::Query::refresh).
QString reopenKeepingKey(db::Query &q, const QString &keyField);
// The same with a new text and values; a list with no current row (a
// failed read emptied it) comes back on the row of `orKey` when it is there.
QString reopenKeepingKey(db::Query &q, const QString &keyField, const QString &sql,
                         const db::Params &params, const QString &orKey = {});

// The search box's modes.
enum class SearchMode { Number, Name, Surname };
inline const QStringList kSearchModeCaptions = {
    QStringLiteral("ค้นหาจาก หมายเลข"), QStringLiteral("ค้นหาจาก ชื่อ นามสกุล"),
    QStringLiteral("ค้นหาจาก นามสกุล")};

// What a search text locates: fields and their prefixes, matched
// case-sensitively. Empty for an empty text (nothing to do).
struct QueueLocate
{
    QStringList fields;
    QStringList prefixes;
};
std::optional<QueueLocate> queueSearch(SearchMode mode, const QString &text);
// Moves `q` to the first row the search matches; stays put when none does.
bool locateSearch(db::Query &q, SearchMode mode, const QString &text);

// True while the program must not poll: a handler of this window is running,
// or a box, dialog or menu waits for the user (a nested event loop, a modal
// or pop-up widget).
bool pollingBlocked();
// Marks a handler as running for pollingBlocked().
class BusyScope
{
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// Quillet/Items/programe.txt in the folder above the program folder.
QString imageCallerFile();
// <program folder>/Items/person.txt.
QString personFile();
// The whole text of a hand-over file: one line ended by CR LF.
QString handOverText(const QString &line);
// Writes `line` as the whole file (Windows-874, CR LF); throws AppError when
// it cannot be written.
void writeHandOver(const QString &path, const QString &line);
// The caller word the image program reads.
inline const QString kImageCaller = QStringLiteral("Kavrin");

} // namespace doctorqueue
