/*
 * Writes the list files a spreadsheet opens. separatorFor picks the field separator from the path,
 * and csvField quotes one value. CsvFileWriter builds each line, encodes it to Windows-874 and
 * buffers it into a QSaveFile that replaces the target only on commit(). writeExportFile does the
 * same in one step for bytes already made. askExportPath gets the target from a process-wide hook
 * when one is set, else from a save dialog; every file failure is thrown as AppError with the
 * shared save-failure wording.
 */
#include "common/csv.h"

#include "common/codepage.h"
#include "common/error.h"
#include "common/fileerror.h"

#include <QFileDialog>
#include <QSaveFile>

QChar separatorFor(const QString &path)
{
    // right(4) of a shorter path is the whole path, so "a.cs" or an empty path gives TAB, while
    // "REPORT.CSV" gives a comma.
    return path.right(4).toLower() == QLatin1String(".csv") ? QLatin1Char(',') : QLatin1Char('\t');
}

QString csvField(const QString &value, QChar separator)
{
    // The separator in use is tested, so a TAB inside a value forces quotes in a TAB file while a
    // comma there does not; a"b becomes "a""b".
    const bool quote = value.contains(separator) || value.contains(QLatin1Char('"'))
        || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

void writeExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw AppError(fileNotSavedMessage(path, f));
    // A short write skips commit(), and an uncommitted QSaveFile discards its temporary file when
    // destroyed, so the old file stays.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw AppError(fileNotSavedMessage(path, f));
}

namespace {
SavePathHook &savePathHook()
{
    // A function-local static built on first use; it stays empty until setSavePathHook stores one.
    static SavePathHook hook;
    return hook;
}
} // namespace

SavePathHook setSavePathHook(SavePathHook hook)
{
    // The current hook is moved out before the new one is stored, so the caller gets it back to
    // restore later.
    SavePathHook old = std::move(savePathHook());
    savePathHook() = std::move(hook);
    return old;
}

QString askExportPath(QWidget *parent, const QString &proposedName)
{
    return askExportPath(parent, proposedName, QStringLiteral("บันทึกเป็นเท็กซ์ไฟล์"),
                         QStringLiteral("CSV File (Comma dilimited) (*.csv)"));
}

QString askExportPath(QWidget *parent, const QString &proposedName, const QString &caption,
                      const QString &filter)
{
    // A set hook replaces the dialog entirely; caption and filter are not used then.
    if (savePathHook())
        return savePathHook()(parent, proposedName);
    QFileDialog dlg(parent, caption);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(filter);
    dlg.setDefaultSuffix(QStringLiteral("csv"));   // a bare name gets ".csv"; others keep theirs
    dlg.selectFile(proposedName);
    // Cancel and an accepted dialog with no selected file both give an empty path.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

CsvFileWriter::CsvFileWriter(const QString &path, QChar separator)
    : m_path(path), m_separator(separator), m_file(std::make_unique<QSaveFile>(path))
{
    // Failing here throws from the constructor, so no writer object exists without its file
    // opened.
    if (!m_file->open(QIODevice::WriteOnly))
        throw AppError(fileNotSavedMessage(path, *m_file));
}

CsvFileWriter::~CsvFileWriter()
{
    // Before commit() the file is still open, and cancelWriting drops the temporary file; commit()
    // closes it, so a committed file is left alone.
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

void CsvFileWriter::writeLine(const QStringList &fields)
{
    // m_line is reused from call to call so its capacity is kept.
    m_line.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            m_line += m_separator;
        m_line += csvField(fields[i], m_separator);
    }
    m_line += QLatin1String("\r\n");
    // The whole line is encoded at once: on a refused character nothing of this line reaches the
    // buffer, and the message names each such character.
    const Windows874Encoded enc = encodeWindows874(m_line);
    if (!enc.ok())
        throw AppError(QStringLiteral("บันทึกไฟล์ไม่ได้: มีอักขระที่ไม่ใช่ภาษาไทยหรืออังกฤษ (%1)").arg(enc.unmappable));
    m_buffer += enc.bytes;
    // The buffer goes to the file once it reaches 65536 bytes, so memory holds about that much
    // plus one line.
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void CsvFileWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file->write(m_buffer) != m_buffer.size())
        throw AppError(fileNotSavedMessage(m_path, *m_file));
    m_buffer.resize(0);
}

void CsvFileWriter::commit()
{
    // Bytes still buffered must reach the temporary file before commit() puts it in place of the
    // old one.
    flush();
    if (!m_file->commit())
        throw AppError(fileNotSavedMessage(m_path, *m_file));
}
