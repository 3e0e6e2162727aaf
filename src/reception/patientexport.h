#pragma once
#include "reception/patientstore.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;
namespace db { class Query; }

// The patient-list files a spreadsheet opens: one heading line and one line
// of 24 patient columns per row, Windows-874, every line ended by CR LF.
namespace patientexport {

// The 24 headings and the patience columns beneath them, in file order.
const QStringList &headings();
const QStringList &columns();

// "," when the chosen path ends in ".csv" (any case), TAB otherwise.
QChar separatorFor(const QString &path);

// A value as a field: quoted the CSV way (inner quotes doubled) only when it
// holds the separator, a double quote or a line break.
QString csvField(const QString &value, QChar separator);

// The whole file of the rows of an open dataset, from its first row to its
// last, without moving its current row. The dataset needs the 24 columns.
// Throws AppError naming the patient when a value holds a character the
// Thai code page cannot keep: such a file is not written at all.
QByteArray exportBytes(const db::Query &rows, QChar separator);

// Writes the bytes as the whole new content of the file; on failure the
// file is left as it was. Throws AppError.
void writeExportFile(const QString &path, const QByteArray &bytes);

// The patient-list export: every patient the search finds, no row limit,
// ordered by patient number; `typed` is the search box text as a prefix.
void openPatientListExport(db::Query &q, SearchMode mode, const QString &typed);

// Save dialog of the exports: the path chosen, or empty when cancelled.
// Tests replace it with a hook of their own.
using SavePathHook = std::function<QString(QWidget *parent, const QString &proposedName)>;
SavePathHook setSavePathHook(SavePathHook hook);

// A whole export from the window: asks for the path (proposing the name),
// then writes the rows of `rows` under the busy cursor. False when the user
// cancelled. Throws AppError.
bool exportWithDialog(QWidget *parent, const QString &proposedName, const db::Query &rows);
// The same with a writer of its own, given the path and its separator.
bool exportWithDialog(QWidget *parent, const QString &proposedName,
                      const std::function<void(const QString &path, QChar separator)> &write);

} // namespace patientexport
