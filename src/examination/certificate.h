#pragma once
#include <QDate>
#include <QImage>
#include <QString>

namespace db { class Query; }

// The medical certificate without a window: whom it is about, who signs it
// and the texts a fill puts on the pages.

// The patient of a certificate: the current row of a queue (the doctor's
// loaded visit or the cashier's queue), which carries the patient's columns.
struct CertificatePatient
{
    QString number;
    QString title, firstName, lastName;
    QString sex;        // ADD1
    qint64 age = 0;     // SOCSEC as stored (a null age is 0)
    QString idCard;     // IDENCARDNO
    QString address;
};

// The patient of a dataset's current row; every field empty and age 0 when
// there is no row. Columns the dataset lacks read as empty.
CertificatePatient certificatePatientFrom(const db::Query &row);

// The user who signs: the logged-in user's full name and licence number.
struct CertificateSigner
{
    QString fullName;
    QString licence;
};

// Title and first name together, five blanks, then the surname.
QString certificatePatientName(const CertificatePatient &p);
// The age as the certificate shows it: empty when it is not known (no row,
// no stored age, or 0, which is what an age left empty is kept as).
QString certificateAge(const CertificatePatient &p);
// The signer's licence number as the certificate shows it: empty for a user
// who has none (the user's record keeps 0 then).
QString certificateLicence(const QString &number);
// "d mmmm eeee": the day, the Thai month name and the Buddhist-era year.
QString certificateDate(const QDate &date);

// The logo: the file named by Items\logo.txt of the program folder, reduced
// to its bare name and read only from the program folder, only as a picture.
// A missing, unreadable or unusable name or picture gives a null image.
QString logoFileName(const QString &logoTxtText);
QImage loadCertificateLogo(const QString &programFolder);
// Where a logo loaded in the editor is kept: "Logo.Img" in the program folder.
QString savedLogoPath(const QString &programFolder);
// Saves a loaded logo there as a bitmap; false when it cannot be written.
bool saveCertificateLogo(const QImage &picture, const QString &programFolder);

namespace db { class Connection; }
// The patient row `hn` of the patient master; empty fields when there is none.
CertificatePatient readCertificatePatient(db::Connection &c, const QString &hn);
