/*
 * Builds the 24-column patient-list export, either as bytes from an open dataset or streamed from
 * the server into a file. headings() and columns() are parallel lists: entry i is the heading and
 * the patience column of field i, and kMoneyColumn indexes both. exportWithDialog asks for a path
 * before any work starts, then hands it to a writer; exportPatientList plugs
 * writePatientListExport into it.
 */
#include "reception/patientexport.h"

#include "common/codepage.h"
#include "common/error.h"
#include "db/query.h"
#include "db/streamexport.h"
#include "ui/meanwhile.h"

#include <QApplication>

namespace patientexport {

const QStringList &headings()
{
    static const QStringList h = {
        QStringLiteral("รหัส"), QStringLiteral("คำนำหน้า"), QStringLiteral("ชื่อ"),
        QStringLiteral("นามสกุล"), QStringLiteral("วันเดือนปีเกิด"),
        QStringLiteral("หมายเลขบัตรประชาชน"), QStringLiteral("ที่อยู่"), QStringLiteral("โทรศัพท์"),
        QStringLiteral("โทรสาร"), QStringLiteral("เพศ"), QStringLiteral("สถานะ"),
        QStringLiteral("หมู่เลือด"), QStringLiteral("โรคประจำตัว"), QStringLiteral("แพ้ยา"),
        QStringLiteral("เลขบัตรประกันสังคม"), QStringLiteral("วันออกบัตร"),
        QStringLiteral("วันหมดอายุ"), QStringLiteral("บริษัท"), QStringLiteral("โรงพยาบาล"),
        QStringLiteral("วงเงิน"), QStringLiteral("เลขที่บัตรประกันสุขภาพ"),
        QStringLiteral("วันออกบัตร"), QStringLiteral("สถานพยาบาล"), QStringLiteral("สถานพยาบาล"),
    };
    return h;
}

const QStringList &columns()
{
    static const QStringList c = {
        QStringLiteral("NUMBER"),     QStringLiteral("NAMET"),      QStringLiteral("NAMEF"),
        QStringLiteral("NAMEL"),      QStringLiteral("BIRTHDAY"),   QStringLiteral("IDENCARDNO"),
        QStringLiteral("ADDRESS"),    QStringLiteral("TEL"),        QStringLiteral("FAX"),
        QStringLiteral("ADD1"),       QStringLiteral("ADD2"),       QStringLiteral("ADD3"),
        QStringLiteral("ADD6"),       QStringLiteral("ADD5"),       QStringLiteral("SOCSECNO"),
        QStringLiteral("SOCSECMFG"),  QStringLiteral("SOCSECEXP"),  QStringLiteral("SOCSECCOMP"),
        QStringLiteral("SOCSECHOSP"), QStringLiteral("SOCSECMONEY"), QStringLiteral("HEALTHNO"),
        QStringLiteral("HEALTHMFG"),  QStringLiteral("HEALTHHOSP"), QStringLiteral("HEALTHHOSP2"),
    };
    return c;
}

namespace {
// Index into columns() and into the resolved positions. A null here is written as 0 rather than as
// an empty field, and both export paths follow this rule.
constexpr int kMoneyColumn = 19;   // SOCSECMONEY, written as a whole number
const QString kCrLf = QStringLiteral("\r\n");
}

namespace {

// Appends one line without its line end: a separator goes before every field but the first, and a
// null non-money field stays empty, so every line has the same number of separators.
void appendRow(QString &out, const db::Query &rows, const QVector<int> &cols, int row, QChar sep)
{
    for (int i = 0; i < cols.size(); ++i) {
        if (i)
            out += sep;
        const QVariant v = rows.value(row, cols[i]);
        if (i == kMoneyColumn)
            out += QString::number(v.isNull() ? 0 : v.toLongLong());
        else if (!v.isNull())
            out += csvField(v.toString(), sep);
    }
}

QString rowLine(const db::Query &rows, const QVector<int> &cols, int row, QChar sep)
{
    QString line;
    appendRow(line, rows, cols, row, sep);
    return line;
}

} // namespace

QByteArray exportBytes(const db::Query &rows, QChar separator)
{
    // A list left closed by a year that could not be read shows no rows:
    // its file is the heading line alone, as for any empty list.
    if (!rows.isOpen())
        return encodeWindows874(headings().join(separator) + kCrLf).bytes;

    // Each file column is looked up by name once, and a missing one stops the export before any
    // text is built.
    QVector<int> cols;
    for (const QString &c : columns()) {
        const int i = rows.fieldIndex(c);
        if (i < 0)
            throw AppError(QStringLiteral("ไม่พบข้อมูล %1").arg(c));
        cols.append(i);
    }

    const int n = rows.recordCount();
    QString text;
    // Guesses 160 characters a line, heading included; a wrong guess costs only speed.
    text.reserve((n + 1) * 160);
    text += headings().join(separator) + kCrLf;
    for (int r = 0; r < n; ++r) {
        appendRow(text, rows, cols, r, separator);
        text += kCrLf;
    }

    // Encodes the whole text in one pass, so each line is built only once unless the encoding
    // fails.
    Windows874Encoded enc = encodeWindows874(text);
    if (enc.ok())
        return std::move(enc.bytes);

    // Name the first patient whose line cannot be kept, so it can be mended.
    for (int r = 0; r < n; ++r) {
        // Rebuilds each line and checks it alone. cols[0] is NUMBER, so the message names that
        // patient and the characters of that line the code page lacks.
        const QString line = rowLine(rows, cols, r, separator);
        if (!fitsWindows874(line)) {
            throw AppError(QStringLiteral("บันทึกไฟล์ไม่ได้: ข้อมูลของคนไข้รหัส %1 มีอักขระที่ไม่ใช่ภาษาไทยหรืออังกฤษ (%2)")
                               .arg(rows.value(r, cols[0]).toString(), encodeWindows874(line).unmappable));
        }
    }
    // Reached when no single data line fails on its own; lists what the whole text could not
    // encode.
    throw AppError(QStringLiteral("บันทึกไฟล์ไม่ได้: มีอักขระที่ไม่ใช่ภาษาไทยหรืออังกฤษ (%1)").arg(enc.unmappable));
}

qint64 writePatientListExport(db::Connection &c, SearchMode mode, const QString &typed, const QString &path,
                              QChar separator, int chunkRows)
{
    // Unlike the on-screen search: every column, no row limit, and always
    // in patient-number order (the register's key, so the chunks follow it).
    static const char *const where[] = {"number", "namef", "namel"};
    // Number filters on number, FirstName on namef, and any other mode on namel.
    const char *col = where[mode == SearchMode::Number ? 0 : mode == SearchMode::FirstName ? 1 : 2];
    // Only the typed text is bound as a parameter, with '!' as the like escape character.
    const QString select = QStringLiteral("select %1 from patience where %2 like :t escape '!'")
                               .arg(columns().join(QLatin1String(", ")), QLatin1String(col));
    QList<db::ExportColumn> fields;
    for (int i = 0; i < columns().size(); ++i) {
        // Same rule as appendRow: the money column becomes an integer with null as 0, and other
        // nulls become empty text.
        if (i == kMoneyColumn)
            fields.append({columns().at(i), [](const db::Field &f) {
                               return QString::number(f.isNull() ? 0 : f.value().toLongLong());
                           }});
        else
            fields.append({columns().at(i), [](const db::Field &f) {
                               return f.isNull() ? QString() : f.value().toString();
                           }});
    }
    CsvFileWriter out(path, separator);
    out.writeLine(headings());
    const qint64 written = db::streamRows(c, select, {{QStringLiteral(":t"), db::likeStartsWith(typed)}},
                                          QStringLiteral("NUMBER"), fields, out, chunkRows);
    // Reached only when streamRows returns, so an AppError thrown from it skips the commit.
    out.commit();
    return written;
}

bool exportWithDialog(QWidget *parent, db::Connection &conn, const QString &proposedName,
                      const std::function<void(db::Connection &c, const QString &path, QChar separator)> &write)
{
    // While another such work is under way, returns false without asking for a path.
    if (ui::Meanwhile::underWay())
        return false;
    const QString path = askExportPath(parent, proposedName);
    // An empty path counts as cancelling: nothing is read or written.
    if (path.isEmpty())
        return false;
    ui::Meanwhile work(parent, conn);
    work.run(QStringLiteral("กำลังบันทึกข้อมูลลงไฟล์ กรุณารอสักครู่..."),
             [&](db::Connection &c) { write(c, path, separatorFor(path)); });
    return true;
}

bool exportPatientList(QWidget *parent, db::Connection &c, SearchMode mode, const QString &typed, int chunkRows)
{
    return exportWithDialog(parent, c, QStringLiteral("patience"),
                            [&](db::Connection &own, const QString &path, QChar separator) {
                                // Uses the connection the worker hands in, not c; mode, typed and
                                // chunkRows are captured by reference.
                                writePatientListExport(own, mode, typed, path, separator, chunkRows);
                            });
}

} // namespace patientexport
