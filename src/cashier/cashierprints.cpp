/*
 * Fills the cashier's printout layouts (A4 receipt, A5 bills, prescription, drug labels, OPD card)
 * and builds the appointment card, reading visit, patient and sale lines over the given
 * connection. Each fill first writes the practice header, then the patient and date, then the rows
 * and amounts. Sale lines are matched to the visit by TREATID and kept in SELLID order. The
 * prescription installs closures on the layout, so its data stays alive and is walked again on
 * every print run. A fill that fails part-way leaves the layout partly filled.
 */
#include "cashier/cashierprints.h"

#include "cashier/layouts/billa5layout.h"
#include "cashier/layouts/taform312.h"
#include "cashier/layouts/taform313.h"
#include "cashier/layouts/taform322.h"
#include "cashier/layouts/taopdcardform.h"
#include "common/numbers.h"
#include "db/connection.h"
#include "report/fonts.h"

#include <QFile>
#include <QSqlQuery>

#include <memory>

using namespace report;

namespace cashier {

namespace {

// Loads the right-hand picture when its file is there; a file that cannot be
// read leaves the picture as it was.
void loadComLogo(Image *image, const QString &path)
{
    // An empty path or a missing file skips loading, so the picture keeps what an earlier fill
    // gave it.
    if (!path.isEmpty() && QFile::exists(path))
        image->loadFile(path);
}

QString text(const QSqlQuery &q, const char *field)
{
    // A NULL column reads as an empty string.
    return q.value(QLatin1String(field)).toString();
}

} // namespace

void fillReceiptA4(TaForm312 &r, db::Connection &c, const session::PracticeProfile &practice,
                   std::optional<Paper> paper, const BillPatient &patient, std::optional<qint64> treatId,
                   const BillTexts &amounts, const ReceiptA4Options &o, const QString &comLogoPath,
                   const QDate &today)
{
    // The discount box first: a text that is no number stops the print here.
    NumberFromText(amounts.typedDiscount);

    // Without a paper option, the layout keeps whatever page it had from before.
    if (paper)
        r.setPaper(*paper);

    r.QRImage1->setPicture(practice.logo);
    r.La01->setText(practice.thaiName);
    // The name's box and the rule under it are as wide as the name, up to
    // the room it has.
    r.La01->setWidth(std::min(r.La01->textWidth(practice.thaiName), TaForm312::kNameRoom));
    r.Sh01->setWidth(r.La01->width());
    r.La02->setText(practice.englishName);
    r.La04->setText(practice.phone);
    r.La03->setText(practice.address);

    r.LDate->setText(a4DateText(today));
    r.L14->setText(a4PatientLine(patient));

    // Ticked kinds are itemised as lines and the others get summary captions and totals. The band
    // heights come from that split, so they must be set before the rows.
    const Itemising it = itemising(o.drugs, o.lab, o.other);
    r.QRBand2->setHeight(it.detailHeight);
    r.QRBand1->setHeight(it.titleHeight);
    Label *captions[] = {r.L16, r.L17, r.L18};
    Label *totals[] = {r.L19, r.L20, r.L26};
    // Each summary type picks its caption and its total; any type other than drug or lab shows the
    // "other" amount.
    for (int i = 0; i < it.summaryTypes.size(); ++i) {
        const int type = it.summaryTypes.at(i);
        captions[i]->setText(summaryCaption(type));
        totals[i]->setText(type == kDrugType ? amounts.drugs : type == kLabType ? amounts.lab : amounts.other);
    }

    // An empty table is still set when nothing is itemised, so rows from a previous fill are
    // cleared.
    TableRowSource rows({QStringLiteral("NAME"), QStringLiteral("PRICETOTAL")});
    if (!it.itemTypes.isEmpty() && treatId) {
        db::Params p{{QStringLiteral(":t"), *treatId}};
        QStringList in;
        // Builds one placeholder per ticked kind. Example: item types {1, 3} give "TYPE in (:k0,
        // :k1)" with :k0=1 and :k1=3.
        for (int i = 0; i < it.itemTypes.size(); ++i) {
            in << QStringLiteral(":k%1").arg(i);
            p.append({in.last(), it.itemTypes.at(i)});
        }
        QSqlQuery q = c.run(QStringLiteral("select NAME, PRICETOTAL from sell where TREATID = :t and TYPE in (%1) "
                                           "order by SELLID").arg(in.join(", ")), p);
        while (q.next())
            rows.addRow({q.value(0), q.value(1)});
    }
    r.setRows(rows);

    r.L25->setText(amounts.fee);
    r.LTotal->setText(amounts.total);
    r.LTotalNet->setText(amounts.net);
    r.LDiscount->setText(amounts.discount);
    r.LCash->setText(amounts.cash);
    r.LChange->setText(amounts.change);

    loadComLogo(r.imComLogo, comLogoPath);
    // The picture's left edge is placed from its own width, so this must come after the file is
    // loaded.
    r.imComLogo->setLeft(comLogoLeft(r.imComLogo->width()));
    r.imComLogo->setEnabled(o.showLogo);

    // Reads back the phone text set above and adds the tax number, so it has to run after the
    // earlier La04 set.
    r.La04->setText(a4PhoneAndTax(r.La04->text(), practice.taxNumber));
    r.setPrinterName(QString());   // the application's current printer
}

void fillBillA5(BillA5Layout &r, db::Connection &c, const session::PracticeProfile &practice,
                std::optional<qint64> treatId, const BillTexts &amounts, const QString &comLogoPath,
                const QDate &today)
{
    NumberFromText(amounts.typedDiscount);

    // Only receipts carry the two logos; on statements they keep their previous state.
    if (r.isReceipt()) {
        r.imKavrinLogo->setPicture(practice.logo);
        // The practice logo is scaled to fit a 108 box with its proportions kept; no box back
        // leaves the size unchanged.
        if (const auto box = fittedBox(practice.logo.size(), 108)) {
            r.imKavrinLogo->setWidth(box->width());
            r.imKavrinLogo->setHeight(box->height());
        }
        r.imCompanyLogo->setEnabled(true);
        loadComLogo(r.imCompanyLogo, comLogoPath);
        if (const auto box = fittedBox(r.imCompanyLogo->picture().size(), 168)) {
            r.imCompanyLogo->setWidth(box->width());
            r.imCompanyLogo->setHeight(box->height());
        }
        // Right-aligns the company picture: its left edge is the band width less its own width.
        r.imCompanyLogo->setLeft(r.bandWidth() - r.imCompanyLogo->width());
    }

    r.setAddressLines(a5AddressLines(practice));
    r.lbDate->setText(a5DateText(today));

    // The name of the visit's own patient; no visit, no name.
    QString name;
    // The visit's patient number is looked up first, then the patient row by that number. A visit
    // row with no patient row still gets a name built from empty parts.
    if (treatId) {
        QSqlQuery v = c.run(QStringLiteral("select NUMBER from treat where TREATID = :t"),
                            {{QStringLiteral(":t"), *treatId}});
        if (v.next()) {
            const QString hn = v.value(0).toString();
            QSqlQuery p = c.run(QStringLiteral("select NAMET, NAMEF, NAMEL from patience where NUMBER = :n"),
                                {{QStringLiteral(":n"), hn}});
            if (p.next())
                name = a5CustomerName(text(p, "NAMET"), text(p, "NAMEF"), text(p, "NAMEL"));
            else
                name = a5CustomerName({}, {}, {});
        }
    }
    r.setNames(practice.thaiName, practice.englishName, name);

    // The amounts go out as the window's texts, unformatted here.
    r.price1->setText(amounts.drugs);
    r.price2->setText(amounts.lab);
    r.price3->setText(amounts.other);
    r.price4->setText(amounts.fee);
    r.price5->setText(amounts.total);
    r.price6->setText(amounts.discount);
    r.price7->setText(amounts.net);
    r.price8->setText(amounts.cash);
    r.price9->setText(amounts.change);
}

int fillPrescription(TaForm313 &r, db::Connection &c, const session::PracticeProfile &practice,
                     std::optional<Paper> paper, qint64 treatId, const QDate &today)
{
    struct Line { QString code, name, quantity, unit; };
    // Held in shared pointers because the closures below outlive this call and must share the same
    // lines and cursor.
    auto lines = std::make_shared<std::vector<Line>>();
    QSqlQuery q = c.run(QStringLiteral("select CODE, NAME, QUANTITY, UNIT from sell "
                                       "where TREATID = :t and TYPE = 1 order by SELLID"),
                        {{QStringLiteral(":t"), treatId}});
    while (q.next())
        lines->push_back({text(q, "CODE"), text(q, "NAME"), text(q, "QUANTITY"), text(q, "UNIT")});
    // Returns before touching the layout, so a visit with no drug lines leaves the previous fill
    // in place.
    if (lines->empty())
        return 0;

    if (paper)
        r.setPaper(*paper);
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.address);
    r.La3->setText(prescriptionPhoneLine(practice));
    r.LaDate->setText(longDateText(today));

    // Each run walks the lines from the first; a code that Code 39 cannot
    // carry, or too long for the bars' box, prints as text only.
    auto next = std::make_shared<size_t>(0);
    // Resetting the cursor at each print start lets a preview and then a print both begin at the
    // first line.
    r.beforePrint = [next] { *next = 0; };
    TaForm313 *layout = &r;
    // Called once per detail row; it fills the row's fields from the next line and returns false
    // when the lines run out.
    r.needData = [layout, lines, next] {
        if (*next >= lines->size())
            return false;
        const Line &l = (*lines)[(*next)++];
        layout->QRDBText3->setText(l.code);
        // Bars show only when the code is legal Code 39 and fits the bar field; otherwise the bar
        // field is disabled.
        const bool bars = code39Carries(l.code) && layout->QRDBText3->printsBars(l.code);
        layout->QRDBText3->setEnabled(bars);
        layout->QRDBText5->setText(l.code);
        // A code without bars takes the whole cell, so a long one prints whole.
        layout->QRDBText5->setTop(bars ? TaForm313::kCodeTextTop : 1);
        layout->QRDBText5->setHeight(bars ? TaForm313::kCodeTextHeight : layout->QRBand2->height() - 2);
        layout->QRDBText1->setText(l.name);
        layout->QRDBText2->setText(l.quantity);
        layout->QRDBText4->setText(l.unit);
        return true;
    };
    // The line count lets the caller tell an empty prescription (0) from one to print.
    return int(lines->size());
}

void fillLabelHeader(TaForm322 &r, const session::PracticeProfile &practice, const BillPatient &patient,
                     const QDate &today)
{
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.phone);
    r.La10->setText(labelDateText(today));
    r.La8->setText(labelPatientLine(patient));
}

void setLabelRows(TaForm322 &r, const QList<labels::LabelRow> &rows, int fontChoice, const StickerOptions &o)
{
    // One row per label: the four use lines, then a combined name, quantity and unit text.
    TableRowSource source(TaForm322::fields());
    for (const labels::LabelRow &l : rows)
        source.addRow({l.uses[0], l.uses[1], l.uses[2], l.uses[3], labelNameText(l.name, l.quantity, l.unit)});
    r.setRows(source);
    r.QRBand1->setFontSize(labelFontSize(fontChoice));
    // The practice option switches the name, the phone and their shape together.
    r.La1->setEnabled(o.practice);
    r.La2->setEnabled(o.practice);
    r.QRShape1->setEnabled(o.practice);
    r.QRDBText1->setEnabled(o.drugName);
}

std::optional<AppointmentCard> appointmentCard(db::Connection &c, const BillPatient &patient)
{
    // CURDATE() is the server's date, so "coming" follows the server clock and not the desk's.
    QSqlQuery q = c.run(QStringLiteral("select NUMBER, DOCTORNAME, APPOINTMENTDATE, TIMEBEGIN, TIMELATER, PROCEDURE_ "
                                       "from appointment where NUMBER = :n and APPOINTMENTDATE >= CURDATE() "
                                       "order by APPOINTMENTDATE, TIMEBEGIN, APPOINTMENTID limit 1"),
                        {{QStringLiteral(":n"), patient.number}});
    if (!q.next())
        return std::nullopt;
    AppointmentCard a;
    a.number = text(q, "NUMBER");
    // The card's name comes from the bill's patient, while the number is the one stored on the
    // appointment.
    a.name = cardPatientName(patient);
    a.doctor = text(q, "DOCTORNAME");
    a.dateText = longDateText(q.value(QStringLiteral("APPOINTMENTDATE")).toDate());
    a.begin = q.value(QStringLiteral("TIMEBEGIN")).toTime();
    a.end = q.value(QStringLiteral("TIMELATER")).toTime();
    a.details = text(q, "PROCEDURE_");
    return a;
}

bool fillOpdCard(TaOPDCardForm &r, db::Connection &c, qint64 treatId)
{
    QSqlQuery v = c.run(QStringLiteral("select NUMBER, DOCTORNAME, TREATDATE, TREATDETAIL, TREATDETAIL1, "
                                       "TREATDETAIL2, TREATDETAIL3 from treat where TREATID = :t"),
                        {{QStringLiteral(":t"), treatId}});
    // Nothing on the layout is touched when the visit is missing.
    if (!v.next())
        return false;
    const QString hn = text(v, "NUMBER");
    r.HN->setText(hn);
    r.Doctor->setText(text(v, "DOCTORNAME"));
    QSqlQuery p = c.run(QStringLiteral("select NAMET, NAMEF, NAMEL from patience where NUMBER = :n"),
                        {{QStringLiteral(":n"), hn}});
    // A visit whose patient row is missing gets a name built from empty parts, as the A5 bill
    // does.
    r.Name->setText(p.next() ? opdPatientName(text(p, "NAMET"), text(p, "NAMEF"), text(p, "NAMEL"))
                             : opdPatientName({}, {}, {}));
    r.TreatDate->setText(opdDateText(v.value(QStringLiteral("TREATDATE")).toDate()));
    r.rmm1->setText(text(v, "TREATDETAIL"));
    r.rmm2->setText(text(v, "TREATDETAIL1"));
    r.rmm3->setText(text(v, "TREATDETAIL2"));
    r.rmm4->setText(text(v, "TREATDETAIL3"));

    // Both memos are cleared first because lines are appended below; without this, the previous
    // card's lab and other lines would remain.
    for (Memo *m : {r.rmmL, r.rmmH})
        m->clear();
    QList<TaOPDCardForm::DrugLine> drugs;
    QSqlQuery lines = c.run(QStringLiteral("select TYPE, NAME, QUANTITY, UNIT from sell where TREATID = :t "
                                           "order by SELLID"), {{QStringLiteral(":t"), treatId}});
    while (lines.next()) {
        // A sale line with no TYPE is skipped; types outside drug, lab and other fall through all
        // the branches and are ignored too.
        if (lines.value(0).isNull())
            continue;
        const qint64 type = lines.value(0).toLongLong();
        const QString name = lines.value(1).toString();
        if (type == kDrugType) {
            drugs.append({name, lines.value(2).toString(), lines.value(3).toString()});
        } else if (type == kLabType) {
            r.rmmL->addLine(name);
        } else if (type == kOtherType) {
            r.rmmH->addLine(name);
        }
    }
    r.setDrugs(drugs);
    return true;
}

} // namespace cashier
