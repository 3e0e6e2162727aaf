#pragma once
#include "report/report.h"
#include "session/practiceprofile.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;
class TaForm122;
class TaForm133;
class TaFormLab;
namespace db { class Connection; class Query; }
namespace report { class PreviewWindow; }

// The one patient a printout is about: number, name and age all from the
// same patient, never mixed from two sources.
struct PrintedPatient
{
    QString number;
    QString title;
    QString firstName;
    QString lastName;
    QString age;       // years, as text
};

// The patient of the current row of a patience dataset (age from SOCSEC).
PrintedPatient printedPatientFrom(const db::Query &patience);

inline const QString kNoTreatmentMessage = QStringLiteral("ไม่มีข้อมูลการตรวจรักษา");

// Filling. The paper option (A4 or continuous) places the examination card
// and the lab sheet; without one they keep the paper they had.
void fillPatientCard(TaForm133 &r, const session::PracticeProfile &practice, const PrintedPatient &patient);
// Returns the number of order lines; 0 means there is nothing to print.
int fillExamCard(TaForm122 &r, const session::PracticeProfile &practice, const PrintedPatient &patient,
                 std::optional<report::Paper> paper);
void fillLabSheet(TaFormLab &r, const session::PracticeProfile &practice, const PrintedPatient &patient,
                  qint64 treatId, const QDate &visitDate, std::optional<report::Paper> paper);

// The window's buttons: fill and show the preview, from which the user
// prints. The patient card goes to the label printer; the examination card
// refuses a patient without order lines with kNoTreatmentMessage and
// returns null. Throw AppError on database failures.
report::PreviewWindow *printPatientCard(const session::PracticeProfile &practice, const PrintedPatient &patient,
                                        const QString &labelPrinter, QWidget *parent = nullptr);
report::PreviewWindow *printExamCard(db::Connection &conn, const session::PracticeProfile &practice,
                                     const PrintedPatient &patient, std::optional<report::Paper> paper,
                                     QWidget *parent = nullptr);
report::PreviewWindow *printLabSheet(db::Connection &conn, const session::PracticeProfile &practice,
                                     const PrintedPatient &patient, qint64 treatId, const QDate &visitDate,
                                     std::optional<report::Paper> paper, QWidget *parent = nullptr);
