/*
 * Gathers the text and layout rules the cashier's printed forms share: the wording of totals,
 * captions, patient lines and Thai dates, the bill's band heights by what is itemised, the scaling
 * of a picture into a square box, the sticker options file, a check that a code can print as Code
 * 39, and two helpers that fit text to a width in the print fonts' metrics. Each function stands
 * alone; only the sticker options reader and writer share a file, two lines of 1 or 0.
 */
#include "cashier/printrules.h"

#include "common/itemsfile.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "platform/paths.h"
#include "report/fonts.h"

#include <QFile>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace cashier {

PrintedTotals printedTotals(const BillSums &sums, qint64 feeSatang, std::optional<qint64> netSatang)
{
    const auto money = [](qint64 satang) { return formatSatang(satang, AmountFormat::Money); };
    // With no net amount given, the net passed on is 0 and only the total prints, the discount and
    // net left blank.
    const BookingValues v = bookingValues(sums, feeSatang, netSatang.value_or(0));
    const QString total = money(v.discount + v.net);
    if (!netSatang)
        return {total, QString(), QString()};
    return {total, money(v.discount), money(v.net)};
}

Itemising itemising(bool drugs, bool lab, bool other)
{
    Itemising it;
    const std::pair<bool, int> kinds[] = {{drugs, kDrugType}, {lab, kLabType}, {other, kOtherType}};
    // Each of the three kinds is either listed item by item or summed on one line, never both.
    for (const auto &[ticked, type] : kinds) {
        if (ticked)
            it.itemTypes << type;
        else
            it.summaryTypes << type;
    }
    // The title band grows with the count of summed kinds, 0 to 3, used as the index: only drugs
    // ticked leaves two summaries and a height of 276. The detail band has height only when some
    // kind is itemised.
    static const double heights[] = {220, 247, 276, 305};
    it.titleHeight = heights[it.summaryTypes.size()];
    it.detailHeight = it.itemTypes.isEmpty() ? 0 : 30;
    return it;
}

QString summaryCaption(int type)
{
    switch (type) {
    case kDrugType: return QStringLiteral("ค่ายา (MEDICINES)");
    case kLabType: return QStringLiteral("ค่าแล็บเทคนิค (LABORATORY)");
    // Any type other than drugs and laboratory takes the third caption.
    default: return QStringLiteral("ค่าหัตถการและอื่นๆ");
    }
}

QString a4DateText(const QDate &today)
{
    return QStringLiteral("วันที่  ") + longDateText(today);
}

QString a4PatientLine(const BillPatient &p)
{
    return QStringLiteral("รหัส   ") + p.number + QStringLiteral("        ชื่อ   ") + p.title + p.firstName
           + QStringLiteral("   ") + p.lastName;
}

QString a4PhoneAndTax(const QString &phone, const QString &taxNumber)
{
    return phone + kA4TaxCaption + taxNumber;
}

std::optional<QSize> fittedBox(const QSize &picture, int box)
{
    // A picture with no area has no fitted size.
    if (picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // Sides go to 64 bits so w * box cannot overflow. The longer side becomes `box` and the other
    // scales by the same ratio, truncated: 400 x 300 into 100 gives 100 x 75.
    const qint64 w = picture.width(), h = picture.height();
    if (w == h)
        return QSize(box, box);
    if (h > w)
        return QSize(int(w * box / h), box);
    return QSize(box, int(h * box / w));
}

QString a5DateText(const QDate &today)
{
    return QStringLiteral("วันที่ %1 เดือน %2 พ.ศ.%3")
        .arg(today.day())
        .arg(thaiMonthName(today.month()))
        .arg(buddhistYear(today.year()));
}

QString a5CustomerName(const QString &title, const QString &first, const QString &last)
{
    return title + first + QLatin1Char(' ') + last;
}

QStringList a5AddressLines(const session::PracticeProfile &p)
{
    return {p.address, p.phone, QStringLiteral("หมายเลขผู้เสียภาษี ") + p.taxNumber};
}

QString labelPatientLine(const BillPatient &p)
{
    return QStringLiteral("ชื่อ  ") + p.title + p.firstName + QStringLiteral("   ") + p.lastName;
}

QString labelNameText(const QString &name, qint64 quantity, const QString &unit)
{
    return name + QStringLiteral(" (") + QString::number(quantity) + QLatin1Char(' ') + unit + QLatin1Char(')');
}

QString labelDateText(const QDate &today)
{
    return formatThaiDate(QStringLiteral("d/mm/eeee"), today);
}

double labelFontSize(int choice)
{
    switch (choice) {
    case 1: return 13;
    case 2: return 14;
    default: return 12;
    }
}

QString stickerOptionsPath()
{
    return itemsFile(programFolder(), QStringLiteral("StickerStlye.txt"));
}

StickerOptions readStickerOptions(const QString &path)
{
    // A missing file is created with the default options, which are then returned, so the next
    // read finds it.
    if (!QFile::exists(path)) {
        const StickerOptions on;
        writeStickerOptions(path, on);
        return on;
    }
    const QString text = readItemsFile(path);
    StickerOptions o;
    // Only a line reading exactly 1 turns an option on; any other text turns it off.
    o.practice = lineAt(text, 0) == QLatin1String("1");
    o.drugName = lineAt(text, 1) == QLatin1String("1");
    return o;
}

void writeStickerOptions(const QString &path, const StickerOptions &o)
{
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    writeItemsFile(path, linesText({bit(o.practice), bit(o.drugName)}));
}

bool code39Carries(const QString &code)
{
    // Only digits, capital letters, space and - . $ / + % pass; an empty code or a lowercase
    // letter returns false.
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == ' ' || u == '-'
                        || u == '.' || u == '$' || u == '/' || u == '+' || u == '%';
        if (!ok)
            return false;
    }
    return true;
}

QString longDateText(const QDate &d)
{
    return formatThaiDate(QStringLiteral("d mmmm eeee"), d);
}

QString prescriptionPhoneLine(const session::PracticeProfile &p)
{
    return p.phone + QStringLiteral("   เวลาทำการ ") + p.hours;
}

QString appointmentSpan(const QTime &begin, const QTime &end)
{
    // An invalid time prints as nothing, leaving the word between the two ends.
    const auto hm = [](const QTime &t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString(); };
    return hm(begin) + QStringLiteral("  ถึง  ") + hm(end);
}

QString cardPatientName(const BillPatient &p)
{
    return p.title + QLatin1Char(' ') + p.firstName + QLatin1Char(' ') + p.lastName;
}

QString opdDateText(const QDate &d)
{
    // An invalid date prints as an empty string.
    return d.isValid() ? formatThaiDate(QStringLiteral("dd/mm/eeee"), d) : QString();
}

QString opdPatientName(const QString &title, const QString &first, const QString &last)
{
    return title + first + QLatin1Char(' ') + last;
}

QString cutToWidth(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF fm(font, report::layoutDevice());
    if (fm.horizontalAdvance(text) <= width)
        return text;
    // Cuts only at grapheme-cluster boundaries, so a Thai vowel or tone mark is never split from
    // the character it sits on; the result is the longest such prefix that fits, and is empty when
    // even the first cluster is too wide.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype at = clusters.toNextBoundary(); at > 0; at = clusters.toNextBoundary()) {
        if (fm.horizontalAdvance(text.left(at)) > width)
            break;
        fits = at;
    }
    return text.left(fits);
}

QString parensToWidth(const QFont &font, double width)
{
    const QFontMetricsF fm(font, report::layoutDevice());
    QString blanks;
    // Blanks are added while the parentheses with two more blanks than that still fit; the
    // returned pair leaves those two out, and is "()" when "(  )" is already too wide.
    while (fm.horizontalAdvance(QLatin1Char('(') + blanks + QLatin1String("  )")) <= width)
        blanks += QLatin1Char(' ');
    return QLatin1Char('(') + blanks + QLatin1Char(')');
}

} // namespace cashier
