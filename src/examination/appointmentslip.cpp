/*
 * Fills one of two printed appointment-slip layouts, a full page or a label, from the practice
 * profile and one appointment, then opens its preview. printAppointmentSlip picks the layout by
 * size. For a label it sets the printer name before filling, and for the full page it changes the
 * paper only when one is given. Each layout is created on first use and never deleted, so whatever
 * a fill sets stays on it until the next fill overwrites it. Times carry seconds on the full page
 * unless the slip asks for short times, and never carry seconds on the label.
 */
#include "examination/appointmentslip.h"

#include "examination/layouts/taform214.h"
#include "examination/layouts/taform22.h"

#include <QRegularExpression>

namespace {
// The separator between the start and end times, with two blanks on each side, shared by both time
// formats.
const QString kUntil = QStringLiteral("  ถึง  ");
}

// Example: 09:05 to 09:30 gives "09:05:00", the separator, then "09:30:00". An invalid QTime turns
// into an empty string.
QString fullPageTimes(const QTime &begin, const QTime &end)
{
    return begin.toString(QStringLiteral("HH:mm:ss")) + kUntil + end.toString(QStringLiteral("HH:mm:ss"));
}

QString labelTimes(const QTime &begin, const QTime &end)
{
    return begin.toString(QStringLiteral("HH:mm")) + kUntil + end.toString(QStringLiteral("HH:mm"));
}

void fillFullPageSlip(TaForm22 &r, const session::PracticeProfile &practice, const AppointmentSlip &slip,
                      std::optional<report::Paper> paper)
{
    // With no paper given, the shared layout keeps whatever paper an earlier fill set on it.
    if (paper)
        r.setPaper(*paper);
    r.La01->setText(practice.thaiName);
    r.La02->setText(practice.englishName);
    r.La03->setText(practice.address);
    r.La04->setText(practice.phone + QStringLiteral("  เวลาทำการ  ") + practice.hours);
    r.La05->setText(slip.number);
    r.La06->setText(slip.name);
    r.La07->setText(slip.doctor);
    r.La08->setText(slip.dateText);
    // shortTimes lets the cashier's card use the label's hours-and-minutes format on the full
    // page.
    r.La09->setText(slip.shortTimes ? labelTimes(slip.begin, slip.end) : fullPageTimes(slip.begin, slip.end));
    r.La10->setText(slip.details);
}

void fillLabelSlip(TaForm214 &r, const session::PracticeProfile &practice, const AppointmentSlip &slip)
{
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.address);
    r.La3->setText(practice.phone);
    r.La9->setText(slip.number);
    r.La5->setText(slip.name);
    r.La11->setText(slip.dateText);
    r.La7->setText(labelTimes(slip.begin, slip.end));
    // The label has room for one caption: the lines run on with a blank.
    static const QRegularExpression breaks(QStringLiteral("\\s*(\\r\\n|\\r|\\n)\\s*"));
    // Blanks around each line break fold into one space, and the ends are trimmed first. Example:
    // " a \n b\r\nc " becomes "a b c".
    r.setDetails(slip.details.trimmed().replace(breaks, QStringLiteral(" ")));
}

TaForm22 &appointmentSlipPage()
{
    // The function-local static builds the layout once, on the first call. The pointer is never
    // deleted, so every later call returns the same object.
    static TaForm22 *r = new TaForm22;   // lives as long as the program
    return *r;
}

TaForm214 &appointmentSlipLabel()
{
    static TaForm214 *r = new TaForm214;
    return *r;
}

report::PreviewWindow *printAppointmentSlip(SlipSize size, const session::PracticeProfile &practice,
                                            const AppointmentSlip &slip,
                                            std::optional<report::Paper> paper,
                                            const QString &labelPrinter, QWidget *parent)
{
    // Any size other than FullPage takes the label branch below.
    if (size == SlipSize::FullPage) {
        TaForm22 &r = appointmentSlipPage();
        fillFullPageSlip(r, practice, slip, paper);
        return r.preview(parent);
    }
    TaForm214 &r = appointmentSlipLabel();
    // The printer is named before the fill, so the preview opens already aimed at the label
    // printer.
    r.setPrinterName(labelPrinter);
    fillLabelSlip(r, practice, slip);
    return r.preview(parent);
}
