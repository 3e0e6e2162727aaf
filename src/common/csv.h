#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

#include <QSaveFile>
#include <QStringList>

#include <functional>
#include <memory>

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
// The same dialog with a caption and a filter of its own (Qt's form,
// "CSV (Comma delimited) (*.csv)"); a bare name still gets ".csv".
QString askExportPath(QWidget *parent, const QString &proposedName, const QString &caption,
                      const QString &filter);

// A list file written line by line as the rows come, so that a long list
// never sits whole in memory: every line is quoted field by field, encoded
// to Windows-874 and ended by CR LF. The file replaces the old one only on
// commit(); a writer dropped before commit() leaves the old file as it was.
class CsvFileWriter
{
public:
    // Throws AppError when the file cannot be created.
    CsvFileWriter(const QString &path, QChar separator);
    ~CsvFileWriter();
    CsvFileWriter(const CsvFileWriter &) = delete;
    CsvFileWriter &operator=(const CsvFileWriter &) = delete;

    QChar separator() const { return m_separator; }
    // Writes one line of fields. Throws AppError when a field holds a
    // character the Thai code page cannot keep (the text names the
    // characters) or the disk refuses the write.
    void writeLine(const QStringList &fields);
    // Finishes the file. Throws AppError.
    void commit();

private:
    void flush();

    QString m_path;
    QChar m_separator;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_buffer;
    QString m_line;
};
