#pragma once
#include "cashier/labelstore.h"
#include "cashier/printrules.h"
#include "report/report.h"

#include <QDate>

#include <optional>

class BillA5Layout;
class TaForm312;
class TaForm313;
class TaForm322;
class TaOPDCardForm;
namespace db { class Connection; }

// Filling the cashier's printouts from the bill. Each layout keeps what a
// fill leaves on it until its next fill; the paper option, when one is
// chosen, places the A4 receipt and the prescription, and with none they
// keep the page and positions they had.
namespace cashier {

// The A4 receipt's own settings.
struct ReceiptA4Options
{
    bool drugs = false;     // itemise drug lines
    bool lab = false;       // itemise laboratory lines
    bool other = false;     // itemise procedure and other lines
    bool showLogo = true;   // the right-hand picture
};

// The A4 receipt of the visit: header, date, patient, item lines of the
// ticked kinds (key order) or their summary lines, the amounts as the window
// shows them, the right-hand picture from `comLogoPath` when that file
// exists. Throws ConversionError for a discount box that is no number, DbError.
void fillReceiptA4(TaForm312 &r, db::Connection &c, const session::PracticeProfile &practice,
                   std::optional<report::Paper> paper, const BillPatient &patient,
                   std::optional<qint64> treatId, const BillTexts &amounts, const ReceiptA4Options &o,
                   const QString &comLogoPath, const QDate &today);

// One of the A5 receipts or statements. The name is the visit's patient's;
// a visit that is not found leaves it empty. Throws ConversionError for a
// discount box that is no number, DbError.
void fillBillA5(BillA5Layout &r, db::Connection &c, const session::PracticeProfile &practice,
                std::optional<qint64> treatId, const BillTexts &amounts, const QString &comLogoPath,
                const QDate &today);

// The prescription of the visit's drug lines (key order). Returns the number
// of lines: 0 means there is nothing to print.
int fillPrescription(TaForm313 &r, db::Connection &c, const session::PracticeProfile &practice,
                     std::optional<report::Paper> paper, qint64 treatId, const QDate &today);

// The texts every label of a fill shares: practice name and phone, patient, date.
void fillLabelHeader(TaForm322 &r, const session::PracticeProfile &practice, const BillPatient &patient,
                     const QDate &today);
// The labels to print, the font-size choice (0 standard, 1 "13", 2 "14") and
// the two options as the boxes stand.
void setLabelRows(TaForm322 &r, const QList<labels::LabelRow> &rows, int fontChoice, const StickerOptions &o);

// The patient's coming appointment as its card prints it: the earliest from
// the server's today on (ties: the earliest start, then the first entered),
// the appointment's own number and times. Nothing when there is none.
std::optional<AppointmentCard> appointmentCard(db::Connection &c, const BillPatient &patient);

// The OPD card of the visit; false (nothing filled) when the visit is not found.
bool fillOpdCard(TaOPDCardForm &r, db::Connection &c, qint64 treatId);

} // namespace cashier
