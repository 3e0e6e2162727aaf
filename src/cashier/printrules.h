#pragma once
#include "cashier/cashierrules.h"
#include "session/practiceprofile.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The cashier's printouts: what fills them, as rules that need no window.
namespace cashier {

// The patient of the bill.
struct BillPatient
{
    QString number;
    QString title;
    QString firstName;
    QString lastName;
};

// The amounts as the cashier's window shows them at the moment of printing.
struct BillTexts
{
    QString drugs, lab, other, fee;
    QString total, discount, net;   // as the payment books them (printedTotals)
    QString cash, change;
    QString typedDiscount;          // the discount box: a print stops when it is no number
};

// Total, discount and net as every receipt and statement prints them: the
// amounts a booking of the bill writes (bookingValues), so the discount is
// all of the total the patient does not pay, payer rule included, and
// total - discount = net on the paper. With no net standing, the total alone.
struct PrintedTotals
{
    QString total, discount, net;
    bool operator==(const PrintedTotals &) const = default;
};
PrintedTotals printedTotals(const BillSums &sums, qint64 feeSatang, std::optional<qint64> netSatang);

// ---- A4 receipt

// The kinds of order lines in the receipt's order: drugs, laboratory, procedures.
inline constexpr int kDrugType = 1, kLabType = 0, kOtherType = 2;

// What the three itemising boxes make of the A4 receipt: the title band's
// height, the kinds printed as one summary line each (in the order drugs,
// laboratory, procedures) and the kinds itemised line by line.
struct Itemising
{
    double titleHeight = 220;
    double detailHeight = 30;
    QList<int> summaryTypes;    // sell.TYPE of each summary line, in print order
    QList<int> itemTypes;       // sell.TYPE of the itemised lines
};
Itemising itemising(bool drugs, bool lab, bool other);

// "ค่ายา (MEDICINES)", "ค่าแล็บเทคนิค (LABORATORY)", "ค่าหัตถการและอื่นๆ".
QString summaryCaption(int type);

// "วันที่  5 มีนาคม 2569"
QString a4DateText(const QDate &today);
// "รหัส   HN        ชื่อ   นายสมชาย   ใจดี"
QString a4PatientLine(const BillPatient &p);
// The phone line followed by the tax number, which starts at its caption.
inline const QString kA4TaxCaption = QStringLiteral(" หมายเลขประจำตัวผู้เสียภาษี ");
QString a4PhoneAndTax(const QString &phone, const QString &taxNumber);

// Left of the right-hand picture: 851 less its width less 101.
inline double comLogoLeft(double width) { return 851 - width - 101; }

// ---- A5 receipts and statements

// The box of a picture fitted within `box` pixels keeping its proportions,
// sides cut towards zero: 200 x 100 in 108 gives 108 x 54. Nothing for a
// missing or empty picture (the box keeps its size).
std::optional<QSize> fittedBox(const QSize &picture, int box);

// "วันที่ 5 เดือน มีนาคม พ.ศ.2569"
QString a5DateText(const QDate &today);
// Title and first name joined, a blank, the surname.
QString a5CustomerName(const QString &title, const QString &first, const QString &last);
// The three address lines.
QStringList a5AddressLines(const session::PracticeProfile &p);

// ---- Drug labels

inline const QString kPrintMark = QStringLiteral("พิมพ์");
inline const QString kNoPrintMark = QStringLiteral("ไม่พิมพ์");
inline const QString kNoDrugsMessage = QStringLiteral("ไม่มีข้อมูลยา");

// "ชื่อ  นายสมชาย   ใจดี"
QString labelPatientLine(const BillPatient &p);
// "N (20 U)"
QString labelNameText(const QString &name, qint64 quantity, const QString &unit);
// "d/mm/eeee"
QString labelDateText(const QDate &today);
// Band font size of the label by the font-size choice: 12, 13, 14.
double labelFontSize(int choice);

// The label options of this workstation (two lines "1"/"0").
struct StickerOptions
{
    bool practice = true;   // practice name, phone and the rule under them
    bool drugName = true;   // the drug's name with quantity and unit
    bool operator==(const StickerOptions &) const = default;
};
// The file beside the program.
QString stickerOptionsPath();
// Reads the file; when it is missing both options are on and the file is
// written so. A line other than "1" clears its option.
StickerOptions readStickerOptions(const QString &path);
void writeStickerOptions(const QString &path, const StickerOptions &o);

// ---- Prescription

// Whether Code 39 carries the code as it stands (digits, capitals, blank and
// - . $ / + %); anything else prints as text without bars.
bool code39Carries(const QString &code);
// "d mmmm eeee"
QString longDateText(const QDate &d);
// The practice's phone, three blanks, "เวลาทำการ " and the hours.
QString prescriptionPhoneLine(const session::PracticeProfile &p);

// ---- Appointment cards

// A coming appointment as its card prints it.
struct AppointmentCard
{
    QString number;     // the appointment's patient number
    QString name;       // title, blank, first name, blank, surname
    QString doctor;
    QString dateText;   // "d mmmm eeee"
    QTime begin, end;
    QString details;
};

// "09:00  ถึง  10:30"
QString appointmentSpan(const QTime &begin, const QTime &end);
// Title, blank, first name, blank, surname.
QString cardPatientName(const BillPatient &p);

// ---- OPD card

// "dd/mm/eeee"
QString opdDateText(const QDate &d);
// Title and first name joined, a blank, the surname; a single blank when
// there is no patient.
QString opdPatientName(const QString &title, const QString &first, const QString &last);
// The longest start of `text` (whole characters, never half a Thai cluster)
// that fits `width` layout pixels in `font` on the layout device.
QString cutToWidth(const QString &text, const QFont &font, double width);

// A signature line: "(", as many blanks as fit, ")" within `width` pixels.
QString parensToWidth(const QFont &font, double width);

} // namespace cashier
