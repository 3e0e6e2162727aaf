#pragma once
#include "common/csv.h"
#include "reception/patientstore.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;
namespace db { class Connection; class Query; }

// The patient-list files a spreadsheet opens: one heading line and one line
// of 24 patient columns per row, Windows-874, every line ended by CR LF.
namespace patientexport {

// The 24 headings and the patience columns beneath them, in file order.
const QStringList &headings();
const QStringList &columns();

// The whole file of the rows of an open dataset, from its first row to its
// last, without moving its current row. The dataset needs the 24 columns.
// Throws AppError naming the patient when a value holds a character the
// Thai code page cannot keep: such a file is not written at all.
QByteArray exportBytes(const db::Query &rows, QChar separator);

// The patient-list export: every patient the search finds, no row limit,
// ordered by patient number; `typed` is the search box text as a prefix.
// The rows are read from the server a chunk of `chunkRows` at a time and
// written as they come, so no list of them is held. Returns the rows
// written. Throws AppError (naming the patient whose value the code page
// cannot keep; the file is then not written).
constexpr int kListExportChunkRows = 2000;
qint64 writePatientListExport(db::Connection &c, SearchMode mode, const QString &typed, const QString &path,
                              QChar separator, int chunkRows = kListExportChunkRows);
// The same from the window: the path is asked for first, nothing is read
// before it is given. False when the user cancelled.
bool exportPatientList(QWidget *parent, db::Connection &c, SearchMode mode, const QString &typed,
                       int chunkRows = kListExportChunkRows);

// A whole export from the window: asks for the path (proposing the name),
// then runs `write` with the path and its separator on a thread and
// connection of its own (to `conn`'s database), the window answering under a
// progress box meanwhile. False when the user cancelled, or while another
// such work runs. Throws AppError.
bool exportWithDialog(QWidget *parent, db::Connection &conn, const QString &proposedName,
                      const std::function<void(db::Connection &c, const QString &path, QChar separator)> &write);

} // namespace patientexport
