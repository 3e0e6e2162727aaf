#pragma once
#include "report/report.h"
#include "session/practiceprofile.h"

#include <QString>
#include <QTime>

#include <optional>

class QWidget;
class TaForm22;
class TaForm214;
namespace report { class PreviewWindow; }

// One appointment as a slip prints it. The doctor's appointment panel and
// the cashier's next-appointment button both fill it; the number and the
// name are always the same patient's.
struct AppointmentSlip
{
    QString number;     // patient number
    QString name;       // title + first name + "   " + surname, as shown
    QString doctor;
    QString dateText;   // the date as shown, e.g. "05 มีนาคม 2569"
    QTime begin, end;
    QString details;    // free text; line breaks start new lines on the full page
    bool shortTimes = false;   // the cashier's card prints "hh:nn" on the full page too
};

// The two sizes: a label of 120 x 38 mm on the label printer, or a full
// page (A4 or continuous paper, as the settings say).
enum class SlipSize { Label, FullPage };

// Times as the two sizes print them: "hh:nn:ss  ถึง  hh:nn:ss" on the full
// page, "hh:nn  ถึง  hh:nn" on the label.
QString fullPageTimes(const QTime &begin, const QTime &end);
QString labelTimes(const QTime &begin, const QTime &end);

// Fill a slip. Without a paper option the full page keeps the paper and
// positions it had.
void fillFullPageSlip(TaForm22 &r, const session::PracticeProfile &practice, const AppointmentSlip &slip,
                      std::optional<report::Paper> paper);
void fillLabelSlip(TaForm214 &r, const session::PracticeProfile &practice, const AppointmentSlip &slip);

// Fill the slip of the size asked for (the layouts live as long as the
// program) and show its preview, from which the user prints. The label goes
// to `labelPrinter` (empty: the application's printer).
report::PreviewWindow *printAppointmentSlip(SlipSize size, const session::PracticeProfile &practice,
                                            const AppointmentSlip &slip,
                                            std::optional<report::Paper> paper,
                                            const QString &labelPrinter, QWidget *parent = nullptr);

// The program's one copy of each layout.
TaForm22 &appointmentSlipPage();
TaForm214 &appointmentSlipLabel();
