/*
 * Builds the patient printouts: the patient card, the examination card and the lab sheet.
 * printedPatientFrom takes one PrintedPatient from the current row of a patience query, and every
 * filler reads number, name and age from that one value. fillExamCard and fillLabSheet share
 * fillPatientHeading, which sets the paper only when one is given and writes the practice lines
 * and patient lines into elements both layouts name alike. The print functions build a layout on
 * the stack, fill it and return its preview. printExamCard first checks the line count that
 * fillExamCard returns.
 */
#include "visit/patientprints.h"

#include "common/thaidate.h"
#include "db/query.h"
#include "platform/messages.h"
#include "visit/patientfields.h"
#include "visit/layouts/taform122.h"
#include "visit/layouts/taform133.h"
#include "visit/layouts/taformlab.h"
#include "visit/pastvisitstore.h"
#include "report/preview.h"

PrintedPatient printedPatientFrom(const db::Query &q)
{
    PrintedPatient p;
    // A closed query, or one with no current record (recNo below 0), gives an all-empty patient
    // rather than reading fields that are not there.
    if (!q.isOpen() || q.recNo() < 0)
        return p;
    p.number = q.field(QStringLiteral("NUMBER")).asString();
    p.title = q.field(QStringLiteral("NAMET")).asString();
    p.firstName = q.field(QStringLiteral("NAMEF")).asString();
    p.lastName = q.field(QStringLiteral("NAMEL")).asString();
    // SOCSEC is read only when the query has the column and the value is not null. Otherwise the
    // age stays empty.
    if (q.hasField(QStringLiteral("SOCSEC")) && !q.field(QStringLiteral("SOCSEC")).isNull())
        p.age = q.field(QStringLiteral("SOCSEC")).asString();
    // As the record shows it.
    if (q.hasField(QStringLiteral("BIRTHDAY")))
        p.age = shownPatientAge(q.field(QStringLiteral("BIRTHDAY")).asString(), p.age, currentBuddhistYear());
    return p;
}

namespace {
// "phone     เวลาทำการ  hours"
QString phoneAndHours(const session::PracticeProfile &practice)
{
    return practice.phone + QStringLiteral("     เวลาทำการ  ") + practice.hours;
}
// The examination card and lab sheet write title and first name together.
QString joinedName(const PrintedPatient &p)
{
    // Title and first name are joined with no blank, and three blanks come before the surname. The
    // patient card builds its own form with one blank after the title.
    return p.title + p.firstName + QStringLiteral("   ") + p.lastName;
}
QString ageText(const PrintedPatient &p)
{
    return p.age + QStringLiteral(" ปี");
}
QString numberLine(const PrintedPatient &p)
{
    return QStringLiteral("เลขที่  ") + p.number;
}
} // namespace

void fillPatientCard(TaForm133 &r, const session::PracticeProfile &practice, const PrintedPatient &patient)
{
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.address);
    r.La3->setText(practice.phone);
    r.La5->setText(patient.title + QLatin1Char(' ') + patient.firstName + QStringLiteral("   ") + patient.lastName);
    r.La7->setText(ageText(patient));
    r.La9->setText(patient.number);
    r.La10->setText(QLatin1Char('*') + patient.number + QLatin1Char('*'));
    // Runs once every text of the card is set.
    r.arrange();
}

// The examination card and the lab sheet share their heading: paper,
// practice lines, and the number, name and age of the one patient.
template <typename Layout>
void fillPatientHeading(Layout &r, const session::PracticeProfile &practice, const PrintedPatient &patient,
                        std::optional<report::Paper> paper)
{
    // Without a paper the layout keeps whichever paper it had before.
    if (paper)
        r.setPaper(*paper);
    r.La1->setText(practice.thaiName);
    r.La9->setText(practice.address);
    r.LaB->setText(phoneAndHours(practice));
    r.La3->setText(numberLine(patient));
    r.La5->setText(joinedName(patient));
    r.La7->setText(ageText(patient));
}

int fillExamCard(TaForm122 &r, const session::PracticeProfile &practice, const PrintedPatient &patient,
                 std::optional<report::Paper> paper)
{
    fillPatientHeading(r, practice, patient, paper);

    // Every order line of every visit; a visit without lines prints nothing.
    r.Query1.reopen(QStringLiteral("select * from treat, sell where treat.NUMBER = :n and sell.TREATID = treat.TREATID"
                                   " order by treat.TREATDATE, treat.TREATID, sell.SELLID"),
                    {{QStringLiteral(":n"), patient.number}});
    // The record count is the caller's test for an empty card. printExamCard refuses on 0.
    return r.Query1.recordCount();
}

void fillLabSheet(TaFormLab &r, const session::PracticeProfile &practice, const PrintedPatient &patient,
                  qint64 treatId, const QDate &visitDate, std::optional<report::Paper> paper)
{
    fillPatientHeading(r, practice, patient, paper);
    // An invalid date leaves La10 empty instead of passing it to formatThaiDate.
    r.La10->setText(visitDate.isValid() ? formatThaiDate(QStringLiteral("d mmmm eeee"), visitDate) : QString());

    // Only the Lab lines of the one visit treatId are opened. The card's other line types do not
    // appear on this sheet.
    pastvisits::openVisitLines(r.Query1, treatId, orders::LineType::Lab);
}

report::PreviewWindow *printPatientCard(const session::PracticeProfile &practice, const PrintedPatient &patient,
                                        const QString &labelPrinter, QWidget *parent)
{
    TaForm133 r;
    // The label printer is set before filling, so the preview opens already aimed at it.
    r.setPrinterName(labelPrinter);
    fillPatientCard(r, practice, patient);
    return r.preview(parent);
}

report::PreviewWindow *printExamCard(db::Connection &conn, const session::PracticeProfile &practice,
                                     const PrintedPatient &patient, std::optional<report::Paper> paper,
                                     QWidget *parent)
{
    TaForm122 r(conn);   // prints on the application's current printer
    // A patient with no order lines gets the message and no preview, and the caller receives
    // nullptr.
    if (fillExamCard(r, practice, patient, paper) == 0) {
        showMessage(kNoTreatmentMessage, parent);
        return nullptr;
    }
    return r.preview(parent);
}

report::PreviewWindow *printLabSheet(db::Connection &conn, const session::PracticeProfile &practice,
                                     const PrintedPatient &patient, qint64 treatId, const QDate &visitDate,
                                     std::optional<report::Paper> paper, QWidget *parent)
{
    TaFormLab r(conn);
    fillLabSheet(r, practice, patient, treatId, visitDate, paper);
    return r.preview(parent);
}
