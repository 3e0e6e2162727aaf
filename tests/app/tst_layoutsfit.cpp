// Every printout of the program, filled with the longest values its fields
// hold (a 120-letter name, 50-letter usage lines, 7-digit amounts), passes
// the layout check: no two texts overprint, no text leaves its box, nothing
// lies outside the printable area.
#include "cashier/cashierprints.h"
#include "cashier/layouts/billa5form.h"
#include "cashier/layouts/taform312.h"
#include "cashier/layouts/taform313.h"
#include "cashier/layouts/taform322.h"
#include "cashier/layouts/taopdcardform.h"
#include "common/columnwidths.h"
#include "examination/appointmentslip.h"
#include "examination/certificate.h"
#include "examination/certificatelayout.h"
#include "examination/layouts/taform212.h"
#include "examination/layouts/taform214.h"
#include "examination/layouts/taform22.h"
#include "income/incomeprints.h"
#include "income/layouts/schemelayouts.h"
#include "income/layouts/takingslayouts.h"
#include "income/layouts/taformpatientcredit.h"
#include "income/takings.h"
#include "income/takingsgrid.h"
#include "support/layoutcheck.h"
#include "report/band.h"
#include "report/elements.h"
#include "report/output.h"
#include "stock/drugrefprint.h"
#include "stock/layouts/taform19.h"
#include "stock/layouts/taform20.h"
#include "stock/layouts/taform68qr.h"
#include "stock/purchaseorder.h"
#include "support/testdb.h"
#include "visit/layouts/taform122.h"
#include "visit/layouts/taform133.h"
#include "visit/layouts/taformlab.h"
#include "visit/orderlines.h"
#include "visit/patientprints.h"

#include <QtTest/QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace report;

namespace {

// Thai words of ordinary length, cut to `n` letters.
QString thai(int n)
{
    // Ordinary Thai text, repeated until it reaches at least n letters and then cut to exactly n.
    // An n of 0 or less gives an empty string.
    static const QString words = QStringLiteral(
        "ยาพาราเซตามอลชนิดเม็ดเคลือบฟิล์มสำหรับบรรเทาอาการปวดศีรษะและลดไข้ในผู้ใหญ่"
        "รับประทานครั้งละสองเม็ดทุกหกชั่วโมงเมื่อมีอาการหลังอาหารทันที");
    QString out;
    while (out.size() < n)
        out += words;
    return out.left(n);
}

// The lengths tried: 120 letters for long names and 50 for usage lines. The amount text has seven
// digits before the decimals.
constexpr int kName = 120;     // a long name: drug, practice, list line
constexpr int kUse = 50;       // a usage line
const QString kAmount = QStringLiteral("1,234,567.00");
constexpr qint64 kQuantity = 1234567;
// The unit is as long as the drug table's UNIT column holds.
const QString kUnit = thai(columnWidth("drug", "UNIT"));
const QString kCode = QStringLiteral("ABCDEFGHIJ1234567890");   // 20 letters Code 39 carries

// Every practice line at its long length. The English name is 120 W letters.
const session::PracticeProfile kPractice{.thaiName = thai(kName),
                                         .englishName = QString(kName, QLatin1Char('W')).left(kName),
                                         .address = thai(kName),
                                         .phone = QStringLiteral("0 2123 4567, 08 1234 5678"),
                                         .hours = QStringLiteral("08.00-20.00 น. ทุกวันไม่เว้นวันหยุด"),
                                         .taxNumber = QStringLiteral("1234567890123")};
// A patient whose title, first name and surname each fill their patience column.
const cashier::BillPatient kPatient{QStringLiteral("HN12345678901234567"), thai(columnWidth("patience", "NAMET")),
                                    thai(columnWidth("patience", "NAMEF")), thai(columnWidth("patience", "NAMEL"))};

// Amounts as the cashier's window shows them, the discount box as typed.
cashier::BillTexts longAmounts()
{
    // Nine amounts formatted as shown on screen, and a tenth, the discount box, as typed with no
    // separators.
    return {kAmount, kAmount, kAmount, kAmount, kAmount, kAmount, kAmount, kAmount, kAmount, QStringLiteral("1234567")};
}

// A value for a field a layout prints: the longest text of a known column
// (cut to the long name), else a 7-digit number.
QVariant longValue(const QString &field)
{
    // Keeps only the part after the last dot, upper-cased. For example, "sell.NAME" becomes
    // "NAME".
    const QString f = field.section(QLatin1Char('.'), -1).toUpper();
    int width = 0;
    // The widest column of that name in any table decides. A name matching no column leaves the
    // width at 0.
    for (const ColumnWidth &c : kColumnWidths)
        if (QString::fromLatin1(c.column.data(), qsizetype(c.column.size())).toUpper() == f)
            width = std::max(width, c.width);
    // A known column gives Thai text at its width, capped at 120. For example, a 200-letter column
    // gives 120 letters.
    if (width > 0)
        return thai(std::min(width, kName));
    // Any other field gets a number with seven digits before the point.
    return 1234567.89;
}

// One row of every field the layout's bands print.
TableRowSource longRows(const Report &r, int count = 1)
{
    // Each field printed by a DbText in any band, taken once in the order first met.
    QStringList fields;
    for (const auto &band : r.bands())
        for (const auto &e : band->elements())
            if (const auto *t = dynamic_cast<const DbText *>(e.get()); t && !fields.contains(t->field()))
                fields.append(t->field());
    TableRowSource rows(fields);
    for (int i = 0; i < count; ++i) {
        QVariantList values;
        for (const QString &f : fields)
            values.append(longValue(f));
        // Every row carries the same long values, so count rows of 2 give two identical lines.
        rows.addRow(values);
    }
    return rows;
}

// The rows with the patient's name in the columns the lists join it from.
TableRowSource withName(const TableRowSource &rows, const cashier::BillPatient &p)
{
    QStringList fields = rows.fields();
    const QStringList name{QStringLiteral("NAMET"), QStringLiteral("NAMEF"), QStringLiteral("NAMEL")};
    // The name parts come last, after the fields the rows already have.
    fields.append(name);
    TableRowSource out(fields);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVariantList values;
        for (const QString &f : rows.fields())
            values.append(rows.value(row, f));
        // Title, first name and surname go into the three appended columns, in the same order.
        values << p.title << p.firstName << p.lastName;
        out.addRow(values);
    }
    return out;
}

// With TOLVARO_PRINT_DIR set, the pages are kept there as a PDF named after
// the row (or the test) for a look by eye.
void keepForLooking(const ReportPages &pages, const QString &layout)
{
    const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR");
    // Unless TOLVARO_PRINT_DIR is set and not empty, nothing is written.
    if (keep.isEmpty())
        return;
    const char *tag = QTest::currentDataTag();
    // The data tag names the file, for example "drug label 0 120.pdf". A test without data uses
    // its function name.
    const QString name = QString::fromUtf8(tag && *tag ? tag : QTest::currentTestFunction());
    writePdf(pages, keep + QLatin1Char('/') + name + ".pdf", layout);
}

// The OPD card of `visit`, whose rows are taken away again once it is laid out.
ReportPages opdCardOf(db::Connection &c, qint64 visit)
{
    TaOPDCardForm r;
    cashier::fillOpdCard(r, c, visit);
    // The card is laid out before its rows are deleted. Removing the rows keeps later tests from
    // seeing this visit.
    const ReportPages pages = r.layOut();
    c.exec("delete from sell where TREATID = :t", {{":t", visit}});
    c.exec("delete from treat where TREATID = :t", {{":t", visit}});
    keepForLooking(pages, QStringLiteral("OPD card"));
    return pages;
}

} // namespace

// One test database holds the patient and two visits, one with order lines named at 120 letters
// and one at 60. Tests that change patient or practice set them back to kPatient and kPractice
// before they check.
class TstLayoutsFit : public QObject
{
    Q_OBJECT
    TestDatabase *tdb = nullptr;
    std::map<int, qint64> visits;   // by the length of the names on them
    cashier::BillPatient patient = kPatient;   // the one the printouts are about
    session::PracticeProfile practice = kPractice;

    // Builds and lays out one printout, chosen by layout name and variant, with the visit whose
    // line names are nameLength long.
    ReportPages pagesOf(const QString &layout, const QString &variant, int nameLength)
    {
        // Only 120 and 60 have visits. Any other length makes at throw.
        const qint64 visit = visits.at(nameLength);
        db::Connection &c = tdb->conn();
        const QDate today(2026, 12, 13);
        // Only the variant "continuous" gives continuous paper. Every other variant, including "",
        // "1" and "1 continuous", gives A4, so certificates and scheme lists read their own paper
        // from the variant.
        const std::optional<Paper> paper = variant == "continuous" ? Paper::Continuous : Paper::A4;
        if (layout == "drug label") {
            TaForm322 r;
            cashier::fillLabelHeader(r, practice, patient, today);
            cashier::labels::LabelRow row;
            row.name = thai(nameLength);
            row.quantity = kQuantity;
            row.unit = kUnit;
            row.uses = {thai(kUse), thai(kUse), thai(kUse), thai(kUse)};
            // Two identical rows. The variant's number picks the label's font choice, so "0" and
            // "2" try two of them.
            cashier::setLabelRows(r, {row, row}, variant.toInt(), {});
            return r.layOut();
        }
        if (layout == "prescription") {
            TaForm313 r;
            cashier::fillPrescription(r, c, practice, paper, visit, today);
            return r.layOut();
        }
        if (layout == "receipt A4") {
            TaForm312 r;
            const cashier::BillTexts amounts = longAmounts();
            cashier::fillReceiptA4(r, c, practice, paper, patient, visit, amounts, {true, true, true, true}, {},
                                   today);
            return r.layOut();
        }
        if (layout.startsWith("bill A5")) {
            std::unique_ptr<BillA5Layout> r;
            // Variants 1 to 3 pick their form. Any other variant, including "4", gets the fourth
            // form.
            if (variant == "1")
                r = std::make_unique<TBillA5Form>();
            else if (variant == "2")
                r = std::make_unique<TBillA5Form_2>();
            else if (variant == "3")
                r = std::make_unique<TBillA5Form_3>();
            else
                r = std::make_unique<TBillA5Form_4>();
            const cashier::BillTexts amounts = longAmounts();
            cashier::fillBillA5(*r, c, practice, visit, amounts, {}, today);
            return r->layOut();
        }
        // Uses the visit set up for the whole test case, unlike opdCardOf, which deletes its own.
        if (layout == "OPD card") {
            TaOPDCardForm r;
            cashier::fillOpdCard(r, c, visit);
            return r.layOut();
        }
        if (layout.startsWith("appointment")) {
            AppointmentSlip slip{patient.number, cashier::cardPatientName(patient), thai(40),
                                 QStringLiteral("28 กันยายน 2569"), QTime(10, 30), QTime(11, 45),
                                 thai(nameLength == kName ? columnWidth("appointment", "PROCEDURE_") : nameLength),
                                 variant == "cashier"};
            // "appointment card" prints the label slip. Every other appointment layout prints the
            // full page on the chosen paper.
            if (layout == "appointment card") {
                TaForm214 r;
                fillLabelSlip(r, practice, slip);
                return r.layOut();
            }
            TaForm22 r;
            fillFullPageSlip(r, practice, slip, paper);
            return r.layOut();
        }
        if (layout == "certificate") {
            // The variant's first character is the style. Style 1 uses TaForm212, and every other
            // style uses TaForm213.
            const int style = variant.left(1).toInt();
            std::unique_ptr<CertificateReport> r = style == 1 ? std::unique_ptr<CertificateReport>(new TaForm212)
                                                              : std::unique_ptr<CertificateReport>(new TaForm213);
            QHash<QString, QString> texts;
            // Each item that takes its text from a source gets a long text. The name and header
            // entries below then override theirs.
            for (const certificate::Item &i : certificate::items(style))
                if (!i.source.isEmpty())
                    texts.insert(i.source, thai(kName));
            // The patient's name where the editor puts it.
            CertificatePatient p;
            p.title = patient.title;
            p.firstName = patient.firstName;
            p.lastName = patient.lastName;
            for (const char *source : {"Edit2", "Ed04", "Ed09"})
                texts.insert(QString::fromLatin1(source), certificatePatientName(p));
            // The practice's lines as the editor copies them.
            const QHash<QString, QString> header{{QStringLiteral("La01"), practice.thaiName},
                                                 {QStringLiteral("La02"), practice.englishName},
                                                 {QStringLiteral("La03"), practice.address},
                                                 {QStringLiteral("La04"), practice.phone}};
            for (const certificate::Item &i : certificate::items(style))
                if (i.kind == certificate::Item::Kind::Header)
                    texts.insert(i.source, header.value(i.name));
            r->fill(texts, {}, variant.endsWith(QLatin1String("continuous")) ? Paper::Continuous : Paper::A4);
            return r->layOut();
        }
        if (layout == "patient card") {
            TaForm133 r;
            // Age "120" stands for the longest age in whole years.
            fillPatientCard(r, practice, {patient.number, patient.title, patient.firstName, patient.lastName,
                                           QStringLiteral("120")});
            return r.layOut();
        }
        if (layout == "exam card") {
            TaForm122 r(c);
            // The returned line count is ignored here, so a card with no lines is still laid out
            // and checked.
            fillExamCard(r, practice, {patient.number, patient.title, patient.firstName, patient.lastName,
                                        QStringLiteral("120")}, paper);
            return r.layOut();
        }
        if (layout == "lab sheet") {
            TaFormLab r(c);
            // The visit's id is the treatId whose lab lines the sheet opens.
            fillLabSheet(r, practice, {patient.number, patient.title, patient.firstName, patient.lastName,
                                        QStringLiteral("120")}, visit, today, paper);
            return r.layOut();
        }
        if (layout == "purchase order") {
            TaForm19 r;
            const purchase::PrintLine line{kCode, thai(kName), thai(columnWidth("drug", "NAMETRADE")),
                                           kQuantity, kUnit};
            fillPurchaseOrder(r, {line, line}, practice, paper, today);
            return r.layOut();
        }
        if (layout == "drug reference") {
            TaForm20 r;
            const QString t = thai(kName);
            fillDrugDetails(r, {t, t, t, t, t, t, t}, practice, paper);
            return r.layOut();
        }
        if (layout == "psychotropic register") {
            TaForm68QR r;
            r.LaLicensee->setText(thai(columnWidth("bj8", "BJ8NAME")));
            r.LaPremises->setText(thai(columnWidth("bj8", "BJ8ADDRESS")));
            r.LaUnit->setText(QStringLiteral("(") + kUnit + QStringLiteral(")"));
            // Two rows of long values for every field the register prints.
            TableRowSource rows = longRows(r, 2);
            // The "name" variant writes the patient's name into BJ8NAME as the register joins it.
            // All other fields keep their long values.
            if (variant == "name") {
                // The patient's name as the register row is written.
                TableRowSource named(rows.fields());
                for (int row = 0; row < rows.rowCount(); ++row) {
                    QVariantList values;
                    for (const QString &f : rows.fields())
                        values << (f == QLatin1String("BJ8NAME")
                                       ? QVariant(orders::registerNameText(patient.title, patient.firstName, patient.lastName))
                                       : rows.value(row, f));
                    named.addRow(values);
                }
                rows = named;
            }
            r.setRows(rows);
            return r.layOut();
        }
        if (layout == "takings list") {
            std::unique_ptr<TakingsGridLayout> r;
            // "311" picks TaForm311. Any other variant gets TaForm77.
            if (variant == "311")
                r = std::make_unique<TaForm311>();
            else
                r = std::make_unique<TaForm77>();
            // The list rows also carry the patient's three name columns, as the lists join them.
            const TableRowSource rows = withName(longRows(*r, 2), patient);
            incomeprints::fillGridList(*r, Paper::A4, practice.thaiName, thai(60), kAmount, &rows);
            return r->layOut();
        }
        if (layout == "scheme list") {
            std::unique_ptr<SchemeListLayout> r;
            // Variants starting with "socsec" get the social security list, and any other variant
            // gets the health list.
            if (variant.startsWith("socsec"))
                r = std::make_unique<TaFormSocsec>();
            else
                r = std::make_unique<TaFormHealth>();
            const TableRowSource rows = withName(longRows(*r, 2), patient);
            incomeprints::fillSchemeList(*r, variant.endsWith("continuous") ? Paper::Continuous : Paper::A4,
                                         practice, thai(60), kAmount, &rows);
            return r->layOut();
        }
        if (layout == "credit-card list") {
            TaFormPatientCredit r;
            // The list reads its lines a page at a time from the database.
            TakingsRows rows(c);
            rows.open(takings::cardVisitsList({}), false);
            incomeprints::fillCardList(r, practice, thai(60), kAmount, &rows);
            return r.layOut();
        }
        // An unknown layout name stops the whole run instead of checking an empty page.
        qFatal("no layout %s", qPrintable(layout));
    }

private slots:
    void initTestCase()
    {
        tdb = new TestDatabase;
        db::Connection &c = tdb->conn();
        // The one patient every printout is about, with 120 in SOCSEC as the stored age.
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) values (:n, :t, :f, :l, 120)",
               {{":n", kPatient.number}, {":t", kPatient.title}, {":f", kPatient.firstName},
                {":l", kPatient.lastName}});
        const QString note = thai(columnWidth("treat", "TREATDETAIL"));
        // Two visits, one per name length. Each gets one line of each of the types 1, 0 and 2,
        // named at that length with 40-letter usage lines.
        for (int length : {kName, 60}) {
            const qint64 visit = c.exec("insert into treat (NUMBER, TREATDATE, DOCTORNAME, TREATDETAIL, TREATDETAIL1, "
                           "TREATDETAIL2, TREATDETAIL3, TOTAL2) values (:n, '2026-12-13', :d, :a, :a, :a, :a, 1234567)",
                           {{":n", kPatient.number}, {":d", thai(columnWidth("treat", "DOCTORNAME"))}, {":a", note}})
                        .lastInsertId;
            for (int type : {1, 0, 2})
                c.exec("insert into sell (TREATID, TYPE, CODE, NAME, GNAME, QUANTITY, UNIT, PRICE, PRICETOTAL, "
                       "LABDETAIL, USE1, USE2, USE3, USE4) values (:t, :y, :c, :n, :n, :q, :u, 1234567, 1234567, "
                       ":l, :u1, :u1, :u1, :u1)",
                       {{":t", visit}, {":y", type}, {":c", kCode}, {":n", thai(length)}, {":q", kQuantity},
                        {":u", kUnit}, {":l", thai(kName)}, {":u1", thai(40)}});
            // The visits are keyed by the name length that pagesOf is given.
            visits[length] = visit;
        }
    }
    void cleanupTestCase() { delete tdb; }

    void fitsWithLongValues_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("nameLength");
        // Rows are tagged "layout variant length". For example, row("OPD card", "") is "OPD card
        // 120". The length defaults to 120.
        const auto row = [](const char *layout, const char *variant, int length = kName) {
            QTest::addRow("%s %s %d", layout, variant, length)
                << QString::fromLatin1(layout) << QString::fromLatin1(variant) << length;
        };
        row("drug label", "0");
        row("drug label", "2");
        row("drug label", "0", 60);
        row("prescription", "A4", 60);
        row("prescription", "A4");
        row("prescription", "continuous");
        row("receipt A4", "A4");
        row("bill A5", "1");
        row("bill A5", "2");
        row("bill A5", "3");
        row("bill A5", "4");
        row("OPD card", "");
        row("appointment card", "cashier");
        row("appointment card", "cashier", 60);
        row("appointment page", "A4");
        row("certificate", "1");
        row("certificate", "2");
        row("patient card", "");
        row("purchase order", "A4");
        row("drug reference", "A4");
        row("psychotropic register", "");
        row("takings list", "311");
        row("takings list", "77");
        row("scheme list", "socsec");
        row("scheme list", "health");
        // Continuous paper: every printout that prints on it keeps to the
        // sheet's margins as it does on A4.
        row("prescription", "continuous", 60);
        row("receipt A4", "continuous");
        row("appointment page", "continuous");
        row("certificate", "1 continuous");
        row("certificate", "2 continuous");
        row("purchase order", "continuous");
        row("drug reference", "continuous");
        row("scheme list", "socsec continuous");
        row("scheme list", "health continuous");
        row("credit-card list", "");
    }
    void fitsWithLongValues()
    {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(int, nameLength);
        const ReportPages pages = pagesOf(layout, variant, nameLength);
        // Where a look at the paper is wanted: TOLVARO_PRINT_DIR keeps the PDFs.
        keepForLooking(pages, layout);
        // The layout check covers overprinting, boxes and the printable area. Any text under 7
        // points is added as a problem.
        QStringList problems = layoutcheck::check(pages);
        // Every line prints at 7 points or more on paper.
        problems << layoutcheck::smallerThan(pages, 7);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A card or sticker keeps a margin at every edge, also when the longest
    // name in the widest letters takes three lines and the practice's
    // lines give way to it: the label stock takes no ink at its very edge.
    void labelsKeepAMargin_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("longName");
        for (const bool longName : {false, true}) {
            const char *name = longName ? "longest name" : "short name";
            QTest::addRow("patient card, %s", name) << "patient card" << "" << longName;
            QTest::addRow("drug label 0, %s", name) << "drug label" << "0" << longName;
            QTest::addRow("drug label 2, %s", name) << "drug label" << "2" << longName;
            QTest::addRow("appointment card, %s", name) << "appointment card" << "cashier" << longName;
        }
    }
    void labelsKeepAMargin()
    {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(bool, longName);
        // The long name fills each column with ฒ for title and first name and ฬ for the surname.
        // The short name is the shortest ordinary one.
        if (longName)
            patient = {kPatient.number, QString(columnWidth("patience", "NAMET"), QChar(0x0E12)),
                       QString(columnWidth("patience", "NAMEF"), QChar(0x0E12)),
                       QString(columnWidth("patience", "NAMEL"), QChar(0x0E2C))};
        else
            patient = {kPatient.number, QStringLiteral("นาย"), QStringLiteral("ก"), QStringLiteral("ข")};
        const ReportPages pages = pagesOf(layout, variant, 60);
        // The patient is reset before any check, so an early return from QVERIFY2 cannot leave the
        // long name for the next test.
        patient = kPatient;
        keepForLooking(pages, layout);
        const double edge = mmToPx(1.5);
        // The printable area shrunk by 1.5 mm on every side. Nothing may come closer to the
        // sticker's edge.
        const QRectF inside = layoutcheck::printableArea(pages.pageSizeMm).adjusted(edge, edge, -edge, -edge);
        const QStringList problems = layoutcheck::check(pages, inside);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The order lines of the examination card and the lab sheet at their
    // columns' full width, in words and in the widest letters: each stays
    // in its column, at 7 points or more on paper, wrapping where the sheet
    // has room and otherwise shortened with an ellipsis, never cut silently;
    // no line runs into the quantity or off the printable area.
    void orderLinesKeepToTheirColumns_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QChar>("letter");   // the widest letters; none: words
        for (const char *layout : {"exam card", "lab sheet"})
            for (const char *paper : {"A4", "continuous"}) {
                QTest::addRow("%s %s, words", layout, paper) << layout << paper << QChar();
                QTest::addRow("%s %s, widest letters", layout, paper) << layout << paper << QChar(0x0E12);
            }
    }
    void orderLinesKeepToTheirColumns()
    {
        QFETCH(QString, layout);
        QFETCH(QString, paper);
        QFETCH(QChar, letter);
        // Either ordinary words or n copies of the one wide letter.
        const auto text = [&](int n) { return letter.isNull() ? thai(n) : QString(n, letter); };
        const QString drug = text(kName), lab = text(columnWidth("lab", "NAME")),
                      detail = text(columnWidth("sell", "LABDETAIL")), unit = text(columnWidth("drug", "UNIT"));
        // A patient of their own, so the card lists these lines only.
        db::Connection &c = tdb->conn();
        // A patient of its own, so the examination card lists only these three lines and not the
        // shared visits.
        const QString number = QStringLiteral("HN-LINES");
        c.exec("insert into patience (NUMBER, NAMET, NAMEF, NAMEL, SOCSEC) values (:n, 'นาย', 'ก', 'ข', 40)",
               {{":n", number}});
        const qint64 visit = c.exec("insert into treat (NUMBER, TREATDATE, TOTAL2) values (:n, '2026-12-13', 10)",
                                    {{":n", number}})
                                 .lastInsertId;
        const auto line = [&](orders::LineType type, const QString &name, const QString &labDetail) {
            c.exec("insert into sell (TREATID, TYPE, CODE, NAME, GNAME, QUANTITY, UNIT, PRICE, PRICETOTAL, LABDETAIL) "
                   "values (:t, :y, 'X1', :n, :n, :q, :u, 1234567, 1234567, :l)",
                   {{":t", visit}, {":y", int(type)}, {":n", name}, {":q", kQuantity}, {":u", unit},
                    {":l", labDetail}});
        };
        // Drug, lab, drug: the examination card should print them in this order, and the lab sheet
        // only the lab line.
        line(orders::LineType::Drug, drug, QString());
        line(orders::LineType::Lab, lab, detail);
        line(orders::LineType::Drug, drug, QString());
        const PrintedPatient who{number, QStringLiteral("นาย"), QStringLiteral("ก"), QStringLiteral("ข"),
                                 QStringLiteral("40")};
        const Paper sheet = paper == "A4" ? Paper::A4 : Paper::Continuous;
        ReportPages pages;
        // The examination card prints each line's name through QRDBText6. The lab sheet prints the
        // name through QRDBText2 and the detail through QRDBText3.
        QStringList names;   // the elements that print an order line's texts
        if (layout == "exam card") {
            TaForm122 r(c);
            fillExamCard(r, practice, who, sheet);
            pages = r.layOut();
            names = QStringList{"QRDBText6"};
        } else {
            TaFormLab r(c);
            fillLabSheet(r, practice, who, visit, QDate(2026, 12, 13), sheet);
            pages = r.layOut();
            names = QStringList{"QRDBText2", "QRDBText3"};
        }
        // The rows are removed before any check, so a failure does not leave them for later tests.
        c.exec("delete from sell where TREATID = :t", {{":t", visit}});
        c.exec("delete from treat where TREATID = :t", {{":t", visit}});
        c.exec("delete from patience where NUMBER = :n", {{":n", number}});
        keepForLooking(pages, layout);
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::smallerThan(pages, 7);
        for (const QString &element : names)
            problems << layoutcheck::ruledThrough(pages, element);
        // Each text whole, or its start up to an ellipsis at its end.
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const QChar ellipsis(0x2026);
        // The examination card expects one item per line, so at steps through drug, lab, drug. The
        // lab sheet matches each element to its own text by position.
        const QStringList wanted = layout == "exam card" ? QStringList{drug, lab, drug} : QStringList{lab, detail};
        int at = 0;
        for (const QString &element : names) {
            const std::vector<const PlacedItem *> items = pages.itemsOf(element);
            if (items.empty())
                problems << QStringLiteral("%1 does not print").arg(element);
            for (const PlacedItem *item : items) {
                const QString want = letters(wanted.at(layout == "exam card" ? at++ : names.indexOf(element)));
                QString got = letters(item->lines.join(QString()));
                const bool shortened = got.endsWith(ellipsis);
                if (shortened)
                    got.chop(1);
                // A shortened print must be a non-empty start of the text. For example, "ABC…"
                // passes for "ABCDEF", while "ABX…" and a bare "…" fail. An unshortened print must
                // be the whole text.
                if (shortened ? !want.startsWith(got) || got.isEmpty() : got != want)
                    problems << QStringLiteral("page %1: %2 prints \"%3\"")
                                    .arg(item->page + 1)
                                    .arg(element, item->lines.join(QLatin1Char('|')));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The OPD card lists each drug with its quantity and unit in step: a
    // long name or unit wraps inside its column, the quantity prints whole,
    // and drugs the box has no room for are left out after an ellipsis,
    // never cut without one.
    void opdCardDrugsInStep_data()
    {
        QTest::addColumn<QChar>("letter");   // the widest letters; none: words
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("whole");   // whether all of them fit the box
        // Three word-length drugs fit whole. Three in the widest letters, or thirty of any kind,
        // must be shortened.
        QTest::newRow("words") << QChar() << 3 << true;
        QTest::newRow("widest letters") << QChar(0x0E12) << 3 << false;
        QTest::newRow("more than the box holds") << QChar() << 30 << false;
    }
    void opdCardDrugsInStep()
    {
        QFETCH(QChar, letter);
        QFETCH(int, count);
        QFETCH(bool, whole);
        const auto text = [&](int n) { return letter.isNull() ? thai(n) : QString(n, letter); };
        const QString drug = text(kName), unit = text(columnWidth("drug", "UNIT"));
        db::Connection &c = tdb->conn();
        const qint64 visit = c.exec("insert into treat (NUMBER, TREATDATE, TOTAL2) values (:n, '2026-12-13', 10)",
                                    {{":n", kPatient.number}})
                                 .lastInsertId;
        // Type 1 lines go on a new visit of the shared patient. opdCardOf deletes that visit again
        // after the layout.
        for (int i = 0; i < count; ++i)
            c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICETOTAL) "
                   "values (:t, 1, 'X1', :n, :q, :u, 1, 1)",
                   {{":t", visit}, {":n", drug}, {":q", kQuantity}, {":u", unit}});
        const ReportPages pages = opdCardOf(c, visit);
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::smallerThan(pages, 7);
        // The first item of each element is taken: names from rmmD, quantities from rmmV and units
        // from rmmU.
        const PlacedItem *names = pages.firstOf(QStringLiteral("rmmD"));
        const PlacedItem *quantities = pages.firstOf(QStringLiteral("rmmV"));
        const PlacedItem *units = pages.firstOf(QStringLiteral("rmmU"));
        QVERIFY(names && quantities && units);
        // Line by line in step: a drug's first line carries its quantity.
        QCOMPARE(names->lineHeight, quantities->lineHeight);
        QCOMPARE(names->rect.top(), quantities->rect.top());
        QCOMPARE(names->lines.size(), quantities->lines.size());
        QCOMPARE(names->lines.size(), units->lines.size());
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        QString drugs, amounts, unitsWanted;
        // What all count drugs would print, joined with no blanks.
        for (int i = 0; i < count; ++i) {
            drugs += letters(drug);
            amounts += QString::number(kQuantity);
            unitsWanted += letters(unit);
        }
        const QString printedNames = letters(names->lines.join(QString()));
        const QChar ellipsis(0x2026);
        if (printedNames.endsWith(ellipsis)) {
            // An ellipsis is allowed only on the rows whose drugs do not fit. What printed must
            // then be a start of the names and of the quantities.
            QVERIFY2(!whole, "the drugs fit the box whole");
            QVERIFY(drugs.startsWith(printedNames.chopped(1)));
            QVERIFY(amounts.startsWith(letters(quantities->lines.join(QString()))));
        } else {
            QCOMPARE(printedNames, drugs);
            QCOMPARE(letters(quantities->lines.join(QString())), amounts);
            QCOMPARE(letters(units->lines.join(QString())), unitsWanted);
        }
        // No quantity is cut: each line holds a whole one or none.
        for (const QString &q : quantities->lines)
            if (!q.isEmpty() && q != QString::number(kQuantity))
                problems << QStringLiteral("a quantity prints as \"%1\"").arg(q);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The OPD card's notes, lab tests and procedures at their columns' full
    // width in the widest letters keep to their boxes at 7 points or more
    // on paper: whole, or up to an ellipsis, never cut without one.
    void opdCardBoxesNeverCutSilently()
    {
        // Notes and lab names each fill their column in ฒ, the widest letter.
        const QString note = QString(columnWidth("treat", "TREATDETAIL"), QChar(0x0E12));
        const QString name = QString(columnWidth("lab", "NAME"), QChar(0x0E12));
        db::Connection &c = tdb->conn();
        const qint64 visit = c.exec("insert into treat (NUMBER, TREATDATE, TREATDETAIL, TREATDETAIL1, TREATDETAIL2, "
                                    "TREATDETAIL3, TOTAL2) values (:n, '2026-12-13', :a, :a, :a, :a, 10)",
                                    {{":n", kPatient.number}, {":a", note}})
                                 .lastInsertId;
        // Two lines each of types 0 and 2. Their boxes, rmmL and rmmH, are therefore expected to
        // carry the name twice.
        for (const int type : {0, 0, 2, 2})
            c.exec("insert into sell (TREATID, TYPE, CODE, NAME, QUANTITY, UNIT, PRICE, PRICETOTAL) "
                   "values (:t, :y, 'X1', :n, 1, 'x', 1, 1)",
                   {{":t", visit}, {":y", type}, {":n", name}});
        const ReportPages pages = opdCardOf(c, visit);
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::smallerThan(pages, 7);
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const QChar ellipsis(0x2026);
        const std::pair<const char *, QString> boxes[] = {{"rmm1", note}, {"rmm2", note}, {"rmm3", note},
                                                          {"rmm4", note}, {"rmmL", name + name}, {"rmmH", name + name}};
        for (const auto &[element, whole] : boxes) {
            const PlacedItem *box = pages.firstOf(QString::fromLatin1(element));
            if (!box) {
                problems << QStringLiteral("%1 does not print").arg(element);
                continue;
            }
            const QString got = letters(box->lines.join(QString()));
            // Each box prints its whole text or a start of it ending in an ellipsis.
            if (got.endsWith(ellipsis) ? !whole.startsWith(got.chopped(1)) : got != whole)
                problems << QStringLiteral("%1 prints \"%2\"").arg(element, box->lines.join(QLatin1Char('|')));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The register is the legal record and the patient's papers carry the
    // patient's name: entries of their columns' full width print whole,
    // every letter, each inside its box and its cell.
    void printsWhole_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("text");
        // Register text fields get their longValue text. The stock figures below are given as the
        // number longValue yields for a field of no known column.
        for (const char *field : {"BJ8DRUG", "BJ8FROM", "BJ8NAME", "BJ8AGE", "BJ8ADDRESS", "BJ8PEOPLEID"})
            QTest::addRow("register %s", field) << "psychotropic register" << QString::fromLatin1(field)
                                                << longValue(QString::fromLatin1(field)).toString();
        for (const char *field : {"BJ8IN", "BJ8OUT", "BJ8REMAIN"})
            QTest::addRow("register %s", field) << "psychotropic register" << QString::fromLatin1(field)
                                                << QStringLiteral("1234567.89");
        // What the supplier reads off an order line.
        QTest::newRow("order name") << "purchase order" << "LaName" << thai(kName);
        QTest::newRow("order trade name") << "purchase order" << "LaTrade" << thai(columnWidth("drug", "NAMETRADE"));
        QTest::newRow("order quantity") << "purchase order" << "LaQuantity" << QString::number(kQuantity);
        QTest::newRow("order unit") << "purchase order" << "LaUnit" << kUnit;
        // The patient card and the OPD card are both expected to print the name in this form:
        // title, a blank, first name, three blanks, surname.
        const QString name = kPatient.title + QLatin1Char(' ') + kPatient.firstName + QStringLiteral("   ")
                             + kPatient.lastName;
        QTest::newRow("patient card") << "patient card" << "La5" << name;
        QTest::newRow("OPD card") << "OPD card" << "Name" << name;
    }
    void printsWhole()
    {
        QFETCH(QString, layout);
        QFETCH(QString, element);
        QFETCH(QString, text);
        // With an empty variant the paper is A4.
        const ReportPages pages = pagesOf(layout, QString(), kName);
        keepForLooking(pages, layout);
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::printedWhole(pages, element, text);
        // A register entry stays inside its cell, however many lines it takes.
        for (const PlacedItem *entry : pages.itemsOf(element)) {
            // The cell check applies only to register entries in the Detail band. Other layouts
            // are checked by printedWhole alone.
            if (layout != QLatin1String("psychotropic register") || entry->band != QLatin1String("Detail"))
                continue;
            bool boxed = false;
            // Some frame on the same page and in the same band must contain the entry's whole
            // rectangle.
            for (const PlacedItem &cell : pages.items)
                if (cell.kind == PlacedItem::Kind::Frame && cell.band == entry->band && cell.page == entry->page
                    && cell.rect.contains(entry->rect))
                    boxed = true;
            if (!boxed)
                problems << QStringLiteral("page %1: %2 leaves its cell").arg(entry->page + 1).arg(element);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Every printout that carries a patient's name prints all of it, every
    // letter at 7 points or more on paper, wrapping, and what follows the
    // name makes room: nothing overprints or leaves the paper. The longest
    // names the register holds in its widest letters, and names of several
    // words the layouts were not drawn for.
    void patientNamePrintsWhole_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("elements");
        QTest::addColumn<QStringList>("name");   // title, first name, surname
        // The widest name: an ordinary title, and first name and surname at their column widths in
        // ฒ and ฬ.
        const QStringList widest{QStringLiteral("นางสาว"), QString(columnWidth("patience", "NAMEF"), QChar(0x0E12)),
                                 QString(columnWidth("patience", "NAMEL"), QChar(0x0E2C))};   // ฒ, ฬ
        const QStringList words{QStringLiteral("ว่าที่ร้อยตรีหญิง"), QStringLiteral("พิมพ์ชนกวรางคณา ภัทรภรณ์"),
                                QStringLiteral("ณ ป้อมเพชรวิเศษ สุวรรณโชติ")};
        const struct
        {
            const char *layout, *variant;
            QStringList elements;
        } printouts[] = {
            {"drug label", "0", {"La8"}},
            {"drug label", "2", {"La8"}},
            {"OPD card", "", {"Name"}},
            {"appointment card", "cashier", {"La5"}},
            {"appointment page", "A4", {"La06"}},
            {"appointment page", "continuous", {"La06"}},
            {"certificate", "1", {"Ed02"}},
            {"certificate", "2", {"Ed04", "Ed09"}},
            {"certificate", "1 continuous", {"Ed02"}},
            {"certificate", "2 continuous", {"Ed04", "Ed09"}},
            {"bill A5", "1", {"lbCusName"}},
            {"bill A5", "2", {"lbCusName"}},
            {"bill A5", "3", {"lbCusName"}},
            {"bill A5", "4", {"lbCusName"}},
            {"receipt A4", "A4", {"L14"}},
            {"patient card", "", {"La5"}},
            {"exam card", "A4", {"La5"}},
            {"lab sheet", "A4", {"La5"}},
            {"takings list", "77", {"QRExpr2"}},
            {"scheme list", "socsec", {"QRExpr3"}},
            {"scheme list", "health", {"QRExpr3"}},
            {"credit-card list", "", {"Name"}},
            {"psychotropic register", "name", {"BJ8NAME"}},
        };
        // Each printout is tried with the widest letters and with several words.
        for (const auto &p : printouts) {
            QTest::addRow("%s %s, widest letters", p.layout, p.variant)
                << p.layout << p.variant << p.elements << widest;
            QTest::addRow("%s %s, several words", p.layout, p.variant) << p.layout << p.variant << p.elements << words;
        }
        // The longest title as well, on the labels, which cannot grow.
        QStringList longest = widest;
        longest[0] = QString(columnWidth("patience", "NAMET"), QChar(0x0E12));
        // Layout names ending in "card" (the OPD, appointment, patient and examination cards) and
        // the drug label also get the longest title, in ฒ.
        for (const auto &p : printouts)
            if (QByteArray(p.layout).endsWith("card") || QByteArray(p.layout) == "drug label")
                QTest::addRow("%s %s, longest title", p.layout, p.variant)
                    << p.layout << p.variant << p.elements << longest;
    }
    void patientNamePrintsWhole()
    {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(QStringList, elements);
        QFETCH(QStringList, name);
        // The test names must fit the patience columns, or they would test names the database
        // cannot hold.
        QVERIFY(name.at(0).size() <= columnWidth("patience", "NAMET"));
        QVERIFY(name.at(1).size() <= columnWidth("patience", "NAMEF"));
        QVERIFY(name.at(2).size() <= columnWidth("patience", "NAMEL"));
        // A practice of ordinary lines: the name is what is tried here.
        practice = {.thaiName = QStringLiteral("คลินิกเวชกรรมบ้านสวนสุขภาพ"),
                    .englishName = QStringLiteral("Baan Suan Health Clinic"),
                    .address = QStringLiteral("45/7 ถนนเจริญราษฎร์ ตำบลในเมือง อำเภอเมือง จังหวัดลำปาง 52000"),
                    .phone = QStringLiteral("0 5422 1234"),
                    .hours = QStringLiteral("17.00-20.00 น."),
                    .taxNumber = QStringLiteral("3520100123456")};
        const auto printed = [&](const QStringList &n) {
            // The name goes both into patient and into the database row, since some printouts read
            // it from the database and others from the patient value.
            patient = {kPatient.number, n.at(0), n.at(1), n.at(2)};
            tdb->conn().exec("update patience set NAMET = :t, NAMEF = :f, NAMEL = :l where NUMBER = :n",
                             {{":n", patient.number}, {":t", patient.title}, {":f", patient.firstName},
                              {":l", patient.lastName}});
            return pagesOf(layout, variant, 60);
        };
        // What the page holds besides the name (long order lines, say) is
        // not tried here: only what a long name adds to a short one's page.
        // The credit-card list lists the visits paid by card.
        tdb->conn().exec("update treat set CREDIT = 4 where TREATID = :t", {{":t", visits.at(60)}});
        // A short name's page is the baseline. Only problems the long name adds count.
        const ReportPages shortPages = printed({QStringLiteral("นาย"), QStringLiteral("ก"), QStringLiteral("ข")});
        const QStringList shortOnes = layoutcheck::check(shortPages);
        const ReportPages pages = printed(name);
        tdb->conn().exec("update treat set CREDIT = null where TREATID = :t", {{":t", visits.at(60)}});
        patient = kPatient;
        practice = kPractice;
        keepForLooking(pages, layout);
        QStringList problems;
        for (const QString &p : layoutcheck::check(pages))
            if (!shortOnes.contains(p))
                problems << p;
        // Nothing gives way to the name by dropping off the paper.
        for (const PlacedItem &item : shortPages.items)
            if (pages.itemsOf(item.element).size() < shortPages.itemsOf(item.element).size())
                problems << QStringLiteral("%1 (%2) no longer prints").arg(item.element, item.band);
        // Nor does any other text fall below what reads on paper to make
        // room for the name.
        for (const PlacedItem &item : pages.items) {
            if (item.kind != PlacedItem::Kind::Text || item.font.pointSizeF() >= 7 - 1e-6)
                continue;
            const PlacedItem *before = shortPages.firstOf(item.element);
            // Text under 7 points counts only if it was at 7 or more with the short name, or did
            // not print then.
            if (!before || before->font.pointSizeF() >= 7 - 1e-6)
                problems << QStringLiteral("%1 shrinks to %2 pt").arg(item.element).arg(item.font.pointSizeF());
        }
        // Duplicates are removed before the name's own checks add more.
        problems.removeDuplicates();
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const QString whole = letters(name.join(QString()));
        for (const QString &element : elements) {
            const std::vector<const PlacedItem *> items = pages.itemsOf(element);
            if (items.empty())
                problems << QStringLiteral("%1 does not print").arg(element);
            for (const PlacedItem *item : items) {
                if (item->font.pointSizeF() < 7 - 1e-6)
                    problems << QStringLiteral("%1 prints at %2 pt").arg(element).arg(item->font.pointSizeF());
                // No rule or frame runs through the name.
                for (const QRectF &ink : layoutcheck::textInk(*item).ink)
                    for (const PlacedItem &other : pages.items) {
                        if (other.page != item->page)
                            continue;
                        std::vector<QLineF> edges;
                        // A rule checks its own line. A frame checks its four sides.
                        if (other.kind == PlacedItem::Kind::Line)
                            edges.push_back(other.line);
                        else if (other.kind == PlacedItem::Kind::Frame)
                            edges = {QLineF(other.rect.topLeft(), other.rect.topRight()),
                                     QLineF(other.rect.bottomLeft(), other.rect.bottomRight()),
                                     QLineF(other.rect.topLeft(), other.rect.bottomLeft()),
                                     QLineF(other.rect.topRight(), other.rect.bottomRight())};
                        for (const QLineF &edge : edges)
                            if (ink.intersects(QRectF(edge.p1(), edge.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5)))
                                problems << QStringLiteral("%1 runs through %2").arg(other.element, element);
                    }
                // Each item must contain the whole name's letters, blanks aside.
                if (!letters(item->lines.join(QString())).contains(whole))
                    problems << QStringLiteral("%1 prints \"%2\", not the whole name")
                                    .arg(element, item->lines.join(QLatin1Char('|')));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A member of staff's name at the length its column holds prints whole
    // inside its frame and cell, wrapping, at 7 points or more on paper.
    void staffNamePrintsWhole_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("name");
        const QString widest = QString(columnWidth("treat", "DOCTORNAME"), QChar(0x0E12));   // ฒ
        const QString words = QStringLiteral("นพ.ภัทรพงษ์ ศรีวัฒนาไพศาลกุล").left(columnWidth("treat", "DOCTORNAME"));
        // The login and doctor name columns are equally wide, so one length tries both the OPD
        // card and the takings list.
        QVERIFY(columnWidth("login", "LOGINNAME") == columnWidth("treat", "DOCTORNAME"));
        for (const char *layout : {"OPD card", "takings list 311"}) {
            QTest::addRow("%s, widest letters", layout) << layout << widest;
            QTest::addRow("%s, words", layout) << layout << words;
        }
    }
    void staffNamePrintsWhole()
    {
        QFETCH(QString, layout);
        QFETCH(QString, name);
        ReportPages pages;
        QString element;
        // Declared before the branch, so the rows outlive the layout that holds a pointer to them.
        std::unique_ptr<TableRowSource> rows;
        if (layout == "OPD card") {
            TaOPDCardForm r;
            cashier::fillOpdCard(r, tdb->conn(), visits.at(60));
            // Set after fillOpdCard, so this name replaces whatever doctor the visit holds.
            r.Doctor->setText(name);
            element = QStringLiteral("Doctor");
            pages = r.layOut();
        } else {
            TaForm311 r;
            const TableRowSource longOnes = longRows(r, 2);
            rows = std::make_unique<TableRowSource>(longOnes.fields());
            for (int row = 0; row < longOnes.rowCount(); ++row) {
                QVariantList values;
                for (const QString &f : longOnes.fields())
                    values << (f == QLatin1String("LOGINNAME") ? QVariant(name) : longOnes.value(row, f));
                rows->addRow(values);
            }
            incomeprints::fillGridList(r, Paper::A4, practice.thaiName, thai(60), kAmount, rows.get());
            element = QStringLiteral("QRDBText1");
            pages = r.layOut();
        }
        keepForLooking(pages, layout);
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::printedWhole(pages, element, name);
        problems << layoutcheck::ruledThrough(pages, element);
        for (const PlacedItem *item : pages.itemsOf(element))
            if (item->font.pointSizeF() < 7 - 1e-6)
                problems << QStringLiteral("%1 prints at %2 pt").arg(element).arg(item->font.pointSizeF());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The practice's name, English name, address and phone at the 200
    // letters the settings take, in wide letters: each line the layout
    // carries stays on the paper inside its place at 7 points or more on
    // paper, whole, or shortened with an ellipsis at its end; the tax
    // number after them prints whole.
    void clinicEntriesStayOnPaper_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        // Where the name, address, phone, English name and tax number
        // print ("" where the layout does not carry it).
        QTest::addColumn<QStringList>("elements");
        // The elements are positions in the entries list: name, address, phone, English name and
        // tax number. A short list leaves the later entries untried.
        const QStringList heading{"La1", "La9", "LaB"};
        QTest::newRow("exam card A4") << "exam card" << "A4" << heading;
        QTest::newRow("exam card continuous") << "exam card" << "continuous" << heading;
        QTest::newRow("lab sheet A4") << "lab sheet" << "A4" << heading;
        QTest::newRow("lab sheet continuous") << "lab sheet" << "continuous" << heading;
        QTest::newRow("patient card") << "patient card" << "" << QStringList{"La1", "La2", "La3"};
        QTest::newRow("drug label") << "drug label" << "0" << QStringList{"La1", "", "La2"};
        QTest::newRow("scheme list") << "scheme list" << "socsec" << QStringList{"La1", "La2", "La3"};
        QTest::newRow("credit-card list") << "credit-card list" << "" << QStringList{"La1", "La2", "La3"};
        QTest::newRow("takings list") << "takings list" << "77" << QStringList{"ShopName", "", ""};
        const QStringList receipt{"La01", "La03", "La04", "La02", "La04"};
        QTest::newRow("receipt A4") << "receipt A4" << "A4" << receipt;
        QTest::newRow("receipt A4 continuous") << "receipt A4" << "continuous" << receipt;
        const QStringList slip{"La01", "La03", "La04", "La02"};
        QTest::newRow("appointment page A4") << "appointment page" << "A4" << slip;
        QTest::newRow("appointment page continuous") << "appointment page" << "continuous" << slip;
        const QStringList certificate{"La01", "La03", "La04", "La02"};
        QTest::newRow("certificate 1") << "certificate" << "1" << certificate;
        QTest::newRow("certificate 2") << "certificate" << "2" << certificate;
        QTest::newRow("certificate 1 continuous") << "certificate" << "1 continuous" << certificate;
        QTest::newRow("certificate 2 continuous") << "certificate" << "2 continuous" << certificate;
        QTest::newRow("purchase order") << "purchase order" << "A4" << QStringList{"La1", "La2", "La3"};
        QTest::newRow("purchase order continuous")
            << "purchase order" << "continuous" << QStringList{"La1", "La2", "La3"};
        const QStringList bill{"lbKavrinThaiName", "rmmAddress", "rmmAddress", "lbKavrinEngName", "rmmAddress"};
        for (const char *variant : {"1", "2", "3", "4"})
            QTest::addRow("bill A5 %s", variant) << "bill A5" << variant << bill;
    }
    void clinicEntriesStayOnPaper()
    {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(QStringList, elements);
        // 200 letters, the length the settings take.
        constexpr int kSetting = 200;
        const auto repeated = [](const QString &words) {
            QString out;
            while (out.size() < kSetting)
                out += words;
            return out.left(kSetting);
        };
        const QStringList entries{repeated(QStringLiteral("ศูนย์การแพทย์ฒฬณพัฒนาเวชกรรม ")),
                                  repeated(QStringLiteral("๒๒๒/๒๒ หมู่ ๒ ถนนพหลโยธิน ตำบลฒฬณ ")),
                                  repeated(QStringLiteral("๐ ๒๑๒๓ ๔๕๖๗ ต่อ ๑๒๓๔, ")),
                                  repeated(QStringLiteral("WORLDWIDE MEDICAL WELLNESS CENTRE ")),
                                  kPractice.taxNumber};
        // The practice is reset right after the layout, before any check can return.
        practice.thaiName = entries.at(0);
        practice.address = entries.at(1);
        practice.phone = entries.at(2);
        practice.englishName = entries.at(3);
        const ReportPages pages = pagesOf(layout, variant, 60);
        practice = kPractice;
        keepForLooking(pages, layout);
        // What the page holds besides the practice's lines (long order
        // lines, say) is not tried here.
        QStringList problems;
        for (const QString &p : layoutcheck::check(pages))
            for (const QString &element : elements)
                if (!element.isEmpty() && p.contains(element + QStringLiteral(" (")))
                    problems << p;
        problems.removeDuplicates();
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const QChar ellipsis(0x2026);
        // The entry from its start, somewhere in what the item prints: whole
        // (what follows it aside), or as far as it goes with an ellipsis
        // right after (only the tax number must print whole).
        const auto carries = [&](const QString &printed, const QString &whole, bool mustBeWhole) {
            // Each place where the entry's first letter appears is tried, so at least that letter
            // must print.
            for (qsizetype at = printed.indexOf(whole.front()); at >= 0; at = printed.indexOf(whole.front(), at + 1)) {
                qsizetype same = 0;
                while (same < whole.size() && at + same < printed.size() && printed.at(at + same) == whole.at(same))
                    ++same;
                if (same == whole.size())
                    return true;
                // A run that stops early counts when an ellipsis comes right after it. For
                // example, "ABCD" is carried by "xxABC…". The tax number (i == 4) must print
                // whole.
                if (!mustBeWhole && at + same < printed.size() && printed.at(at + same) == ellipsis)
                    return true;
            }
            return false;
        };
        for (int i = 0; i < elements.size(); ++i) {
            if (elements.at(i).isEmpty())
                continue;
            const QString &element = elements.at(i);
            const QString whole = letters(entries.at(i));
            const std::vector<const PlacedItem *> items = pages.itemsOf(element);
            if (items.empty())
                problems << QStringLiteral("%1 does not print").arg(element);
            for (const PlacedItem *item : items) {
                if (item->font.pointSizeF() < 7 - 1e-6)
                    problems << QStringLiteral("%1 prints at %2 pt").arg(element).arg(item->font.pointSizeF());
                if (!carries(letters(item->lines.join(QString())), whole, i == 4))
                    problems << QStringLiteral("%1 prints \"%2\" for \"%3\"")
                                    .arg(element, item->lines.join(QLatin1Char('|')), entries.at(i).left(20));
            }
        }
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The drug label is read from the bottle: every usage line prints
    // whole, every letter at 7 points or more on paper, wrapping onto more
    // rows or further stickers of the same drug, each of which names the
    // drug with its quantity; a usage line is no smaller because the drug's name or the
    // patient's is long, and nothing overprints or leaves the sticker.
    void drugLabelPrintsWhole_data()
    {
        QTest::addColumn<int>("fontChoice");
        QTest::addColumn<bool>("practiceLine");
        QTest::addColumn<bool>("drugLine");
        QTest::addColumn<int>("useLength");
        QTest::addColumn<QString>("drug");
        QTest::addColumn<QStringList>("patientName");   // title, first name, surname
        // The widest drug name fills the temp_label GNAME column in ฒ.
        const QString widestDrug = QString(columnWidth("temp_label", "GNAME"), QChar(0x0E12));
        const QString shortDrug = QStringLiteral("พาราเซตามอล 500 มก.");
        const QStringList shortName{QStringLiteral("นาย"), QStringLiteral("ก"), QStringLiteral("ข")};
        const QStringList widestName{QString(columnWidth("patience", "NAMET"), QChar(0x0E12)),
                                     QString(columnWidth("patience", "NAMEF"), QChar(0x0E12)),
                                     QString(columnWidth("patience", "NAMEL"), QChar(0x0E2C))};
        // Usage lengths: one below what sell.USE1 holds, and what temp_label.USE1 holds.
        const int sellUse = columnWidth("sell", "USE1"), labelUse = columnWidth("temp_label", "USE1");
        for (int font : {0, 1, 2}) {
            QTest::addRow("font %d, short drug, uses of %d", font, sellUse - 1)
                << font << true << true << sellUse - 1 << shortDrug << shortName;
            QTest::addRow("font %d, widest drug, uses of %d", font, labelUse)
                << font << true << true << labelUse << widestDrug << shortName;
        }
        // A 10-letter usage beside the widest drug. The last two rows turn off the practice line
        // and the drug line.
        QTest::newRow("short uses, widest drug") << 0 << true << true << 10 << widestDrug << shortName;
        QTest::newRow("widest name, widest drug") << 0 << true << true << labelUse << widestDrug << widestName;
        QTest::newRow("widest name, short drug") << 2 << true << true << labelUse << shortDrug << widestName;
        QTest::newRow("no practice line") << 1 << false << true << labelUse << widestDrug << widestName;
        QTest::newRow("no drug line") << 2 << true << false << labelUse << widestDrug << widestName;
    }
    void drugLabelPrintsWhole()
    {
        QFETCH(int, fontChoice);
        QFETCH(bool, practiceLine);
        QFETCH(bool, drugLine);
        QFETCH(int, useLength);
        QFETCH(QString, drug);
        QFETCH(QStringList, patientName);
        // Usage texts in the widest letters, a blank now and then, as many
        // letters as their column holds.
        const auto wide = [](int n, QChar c) {
            QString out;
            while (out.size() < n)
                out += QString(7, c) + QLatin1Char(' ');
            return out.left(n);
        };
        cashier::labels::LabelRow row;
        row.name = drug;
        row.quantity = kQuantity;
        row.unit = kUnit;
        // The four usage lines in three different wide letters.
        row.uses = {wide(useLength, QChar(0x0E12)), wide(useLength, QChar(0x0E2C)), wide(useLength, QChar(0x0E13)),
                    wide(useLength, QChar(0x0E12))};
        const auto layOut = [&](const cashier::labels::LabelRow &r, const QStringList &name) {
            TaForm322 label;
            cashier::fillLabelHeader(label, practice,
                                     {kPatient.number, name.at(0), name.at(1), name.at(2)}, QDate(2026, 12, 13));
            // One row, with the row's font choice and its practice-line and drug-line options.
            cashier::setLabelRows(label, {r}, fontChoice, {practiceLine, drugLine});
            return label.layOut();
        };
        const ReportPages pages = layOut(row, patientName);
        keepForLooking(pages, "label");
        QStringList problems = layoutcheck::check(pages);
        problems << layoutcheck::smallerThan(pages, 7);
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        // Every letter of each usage pair, in order, over the stickers.
        QCOMPARE(layoutcheck::printedLetters(pages, QStringLiteral("QRExpr1")), letters(row.uses[0] + row.uses[1]));
        QCOMPARE(layoutcheck::printedLetters(pages, QStringLiteral("QRExpr2")), letters(row.uses[2] + row.uses[3]));
        // Every sticker names its drug under at least one usage line: whole,
        // or shortened with an ellipsis before its quantity and unit, which
        // print whole.
        const QString drugText = cashier::labelNameText(drug, kQuantity, kUnit);
        // The quantity part is everything from the last " (" of the label's drug text, with blanks
        // stripped.
        const QString quantity = letters(drugText.mid(drugText.lastIndexOf(QStringLiteral(" ("))));
        for (int page = 0; page < pages.pageCount; ++page) {
            int drugs = 0, uses = 0;
            for (const PlacedItem &item : pages.items) {
                if (item.page != page)
                    continue;
                if (item.element == QLatin1String("QRExpr1") || item.element == QLatin1String("QRExpr2"))
                    ++uses;
                if (item.element != QLatin1String("QRDBText1"))
                    continue;
                ++drugs;
                // The quantity keeps together with no-break blanks.
                const QString got = letters(item.lines.join(QString())).remove(QChar(0x00A0));
                const qsizetype cut = got.indexOf(QChar(0x2026));
                // The drug text must be whole, or a non-empty start of the name followed by an
                // ellipsis and then exactly the quantity part.
                if (got != letters(drugText)
                    && (cut <= 0 || !letters(drug).startsWith(got.left(cut)) || got.mid(cut + 1) != quantity))
                    problems << QStringLiteral("page %1: the drug prints \"%2\"").arg(page + 1).arg(item.lines.join('|'));
            }
            // With the drug line on, each sticker names the drug once. With it off, no sticker
            // names it.
            if (drugs != (drugLine ? 1 : 0))
                problems << QStringLiteral("page %1: the drug prints %2 times").arg(page + 1).arg(drugs);
            if (uses == 0)
                problems << QStringLiteral("page %1: no usage line").arg(page + 1);
        }
        // Every sticker carries the patient's name and the date, and the
        // practice's line when it is chosen.
        for (const char *element : {"La8", "La10"})
            QCOMPARE(int(pages.itemsOf(QString::fromLatin1(element)).size()), pages.pageCount);
        // The practice line appears on each sticker when chosen, and on none when not.
        QCOMPARE(int(pages.itemsOf(QStringLiteral("La1")).size()), practiceLine ? pages.pageCount : 0);
        // Each sticker is one label's worth: nothing runs past its foot.
        for (const PlacedItem &item : pages.items)
            if (item.rect.bottom() > mmToPx(38) + 0.5)
                problems << QStringLiteral("page %1: %2 runs off the sticker").arg(item.page + 1).arg(item.element);
        // The usage lines print as they would beside a short drug's name
        // and a short patient's name.
        cashier::labels::LabelRow shortOne = row;
        // A one-word drug and the shortest patient name give the usage lines their baseline size.
        shortOne.name = QStringLiteral("ยา");
        const ReportPages plain = layOut(shortOne, {QStringLiteral("นาย"), QStringLiteral("ก"), QStringLiteral("ข")});
        for (const char *element : {"QRExpr1", "QRExpr2"}) {
            const PlacedItem *a = pages.firstOf(QString::fromLatin1(element));
            const PlacedItem *b = plain.firstOf(QString::fromLatin1(element));
            QVERIFY(a && b);
            if (a->font.pointSizeF() < b->font.pointSizeF())
                problems << QStringLiteral("%1 prints at %2 pt, %3 pt beside short names")
                                .arg(element).arg(a->font.pointSizeF()).arg(b->font.pointSizeF());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A long name wraps onto a second line (the OPD card's narrow room,
    // a third) at the layout's own size; a longer one shrinks, never below
    // 7 points on paper. The names are
    // none the layouts were drawn for: 25 and 29 letters in wide letters,
    // and the widest the register's columns hold.
    void longNamesLegible_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("fitsAtItsSize");
        // Names of 25 and 29 letters in wide letters, which should wrap at the layout's own size.
        // The widest fill the NAMEF column in ณ and may shrink.
        const QString wideFirst = QStringLiteral("ภัทรวรรณพัชรมณฑ์ฌญาณิศฐ์ณ");
        const QString wideLast = QStringLiteral("วงศ์ศรีวัฒนาพงษ์ไพศาลฤทธิ์กุล");
        const QString widest = QString(columnWidth("patience", "NAMEF"), QChar(0x0E13));   // ณ
        for (const char *layout : {"OPD card", "drug label"}) {
            QTest::addRow("%s, wide letters", layout) << layout << wideFirst << wideLast << true;
            QTest::addRow("%s, widest", layout) << layout << widest << widest << false;
        }
    }
    void longNamesLegible()
    {
        QFETCH(QString, layout);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, fitsAtItsSize);
        const cashier::BillPatient patient{QStringLiteral("HN-0001235"), QStringLiteral("นางสาว"), first, last};
        ReportPages pages;
        QString element, text;
        double itsSize = 0;   // on paper
        if (layout == "OPD card") {
            TaOPDCardForm r;
            cashier::fillOpdCard(r, tdb->conn(), visits.at(kName));
            text = cashier::opdPatientName(patient.title, patient.firstName, patient.lastName);
            r.Name->setText(text);
            element = QStringLiteral("Name");
            // The size on paper, from printFont, is the size the wrapped name must keep.
            itsSize = printFont(r.Name->font()).pointSizeF();
            pages = r.layOut();
        } else {
            TaForm322 r;
            cashier::fillLabelHeader(r, kPractice, patient, QDate(2026, 12, 13));
            cashier::labels::LabelRow row;
            row.name = thai(40);
            row.quantity = 10;
            row.unit = kUnit;
            cashier::setLabelRows(r, {row}, 0, {});
            // The label's name as fillLabelHeader wrote it, which is the text that must print
            // whole.
            text = r.La8->text();
            element = QStringLiteral("La8");
            itsSize = printFont(r.La8->font()).pointSizeF();
            pages = r.layOut();
        }
        keepForLooking(pages, layout);
        const QStringList problems = layoutcheck::check(pages);
        // The layout check must pass before the name itself is looked at.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        const std::vector<const PlacedItem *> names = pages.itemsOf(element);
        QVERIFY(!names.empty());
        for (const PlacedItem *name : names) {
            QVERIFY2(name->font.pointSizeF() >= 7, qPrintable(QString::number(name->font.pointSizeF())));
            // Names that fit keep the layout's own size over two lines or more. The widest need
            // only stay at 7 points or above.
            if (fitsAtItsSize) {
                QCOMPARE(name->font.pointSizeF(), itsSize);
                QVERIFY(name->lines.size() >= 2);
            }
        }
        if (fitsAtItsSize) {
            const QStringList cut = layoutcheck::printedWhole(pages, element, text);
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TstLayoutsFit)
#include "tst_layoutsfit.moc"
