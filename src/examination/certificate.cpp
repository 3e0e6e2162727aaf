/*
 * Builds a certificate's patient from a query row, formats the texts the certificate shows, and
 * reads and saves its logo. readCertificatePatient runs a select by patient number and hands the
 * query to certificatePatientFrom, which reads each column only when the row has it. The logo's
 * name comes from the Items file, reduced to a bare file name and looked up in the program folder.
 * Any AppError raised on that path yields a null image. A saved logo always goes to one fixed file
 * name as a bitmap, whatever format it was read from.
 */
#include "examination/certificate.h"

#include "common/error.h"
#include "common/itemsfile.h"
#include "common/thaidate.h"
#include "db/query.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString columnText(const db::Query &q, const char *column)
{
    const QString name = QString::fromLatin1(column);
    // A column the query lacks gives an empty string instead of a field lookup on a missing name.
    return q.hasField(name) ? q.field(name).asString() : QString();
}

} // namespace

CertificatePatient certificatePatientFrom(const db::Query &row)
{
    CertificatePatient p;
    // A closed query, or one with no current record (recNo below 0), returns the default patient:
    // empty texts and age 0.
    if (!row.isOpen() || row.recNo() < 0)
        return p;
    p.number = columnText(row, "NUMBER");
    p.title = columnText(row, "NAMET");
    p.firstName = columnText(row, "NAMEF");
    p.lastName = columnText(row, "NAMEL");
    p.sex = columnText(row, "ADD1");
    // A missing SOCSEC column leaves the age at 0, which certificateAge shows as empty.
    p.age = row.hasField(QStringLiteral("SOCSEC")) ? row.field(QStringLiteral("SOCSEC")).asInt64() : 0;
    p.idCard = columnText(row, "IDENCARDNO");
    p.address = columnText(row, "ADDRESS");
    return p;
}

QString certificatePatientName(const CertificatePatient &p)
{
    // The title joins the first name with no blank between them. Only the surname is set apart, by
    // five blanks.
    return p.title + p.firstName + QStringLiteral("     ") + p.lastName;
}

QString certificateAge(const CertificatePatient &p)
{
    return p.age > 0 ? QString::number(p.age) : QString();
}

QString certificateLicence(const QString &number)
{
    const QString n = number.trimmed();
    bool isNumber = false;
    // The trimmed text is cleared only when it parses as the number 0. Examples: " 0 " and "00"
    // give empty, "12345" stays, and a non-numeric text is kept trimmed. An empty input fails to
    // parse and comes back empty anyway.
    return n.toLongLong(&isNumber) == 0 && isNumber ? QString() : n;
}

QString certificateDate(const QDate &date)
{
    return formatThaiDate(QStringLiteral("d mmmm eeee"), date);
}

QString logoFileName(const QString &logoTxtText)
{
    // The settings write the chosen picture's whole path; only its name counts.
    return bareFileName(logoTxtText.trimmed());
}

QImage loadCertificateLogo(const QString &programFolder)
{
    try {
        // Any AppError thrown while finding or reading logo.txt lands in the catch below.
        const QString name = logoFileName(readItemsFile(itemsFile(programFolder, QStringLiteral("logo.txt"))));
        if (name.isEmpty())
            return {};
        const QString path = fileInFolder(programFolder, name);
        // A missing path or a folder returns a null image before any read is tried.
        if (!QFileInfo(path).isFile())
            return {};
        QImageReader reader(path);
        // The content decides the format, so a wrong extension does not stop a real picture from
        // loading.
        reader.setDecideFormatFromContent(true);
        return reader.read();   // null when it is no picture
    } catch (const AppError &) {
        return {};              // no readable logo: the certificate goes without one
    }
}

QString savedLogoPath(const QString &programFolder)
{
    return fileInFolder(programFolder, QStringLiteral("Logo.Img"));
}

bool saveCertificateLogo(const QImage &picture, const QString &programFolder)
{
    if (picture.isNull())
        return false;
    // Always written as BMP under the fixed name "Logo.Img". QImage::save reports a failed write
    // as false.
    return picture.save(savedLogoPath(programFolder), "BMP");
}

CertificatePatient readCertificatePatient(db::Connection &c, const QString &hn)
{
    db::Query q(c);
    // The patient number is bound as a parameter, not spliced into the SQL text.
    q.reopen(QStringLiteral("select NUMBER, NAMET, NAMEF, NAMEL, ADD1, SOCSEC, IDENCARDNO, ADDRESS "
                            "from patience where NUMBER = :hn"),
             {{QStringLiteral(":hn"), hn}});
    return certificatePatientFrom(q);
}
