#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

class QWidget;

// The list files a spreadsheet opens: Windows-874 text, one line per row,
// every line ended by CR LF, fields split by "," or TAB.

// "," when the chosen path ends in ".csv" (any case), TAB otherwise.
QChar separatorFor(const QString &path);

// A value as a field: quoted the CSV way (inner quotes doubled) only when it
// holds the separator, a double quote or a line break.
QString csvField(const QString &value, QChar separator);

// Writes the bytes as the whole new content of the file; on failure the
// file is left as it was. Throws AppError.
void writeExportFile(const QString &path, const QByteArray &bytes);

// Save dialog of the exports ("บันทึกเป็นเท็กซ์ไฟล์", CSV filter, a bare name
// gets ".csv"): the path chosen, or empty when cancelled. Tests replace the
// dialog with a hook of their own; setSavePathHook returns the previous one.
using SavePathHook = std::function<QString(QWidget *parent, const QString &proposedName)>;
SavePathHook setSavePathHook(SavePathHook hook);
QString askExportPath(QWidget *parent, const QString &proposedName);
