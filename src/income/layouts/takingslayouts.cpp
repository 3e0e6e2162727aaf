/*
 * Builds the two ruled-grid takings lists on a shared base. The base constructor sets the A4 page
 * and places the practice name, the period line and the page number in the page header. Each
 * subclass then draws its header lines, calls addColumns for headings and cells, and calls
 * addRules for the vertical rules of the header, detail and summary bands. It then adds the
 * summary band with its caption and total and records the design sizes last. addColumns writes
 * into the bands the base constructor made, so it must come after it.
 */
#include "income/layouts/takingslayouts.h"

using namespace report;

namespace {
const FontSpec kTakingsFont{QStringLiteral("AngsanaUPC"), 14};
}

TakingsGridLayout::TakingsGridLayout(const QString &title, double headerHeight, double detailHeight)
{
    page().setPaperSize(PaperSize::A4);
    page().setMargins(10);
    setFont(kTakingsFont);
    setTitle(title);
    setPrintIfEmpty(true);
    // The headings are in the page-header band, not a column header, so this keeps them on the
    // first page as well.
    setPageHeaderOnFirstPage(true);
    setA4Shift(40);

    PageHeaderBand1 = addBand(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), headerHeight);
    DetailBand1 = addBand(BandKind::Detail, QStringLiteral("DetailBand1"), detailHeight);

    ShopName = PageHeaderBand1->addLabel(QStringLiteral("ShopName"), 58, 0, {}, 683, 30);
    ShopName->setAlignment(Align::Center);
    ShopName->setFont(kTakingsFont.withSize(16).withBold());
    // The practice's name keeps to its row on the page: it wraps and
    // shrinks as far as reads on paper, and only then is shortened.
    ShopName->setWordWrap(true);
    ShopName->setShrinkToLegible();
    // Pr01 spans 58 to 649 and the page number 651 to 740, so on their shared row the
    // right-aligned page number stays clear of the period line.
    Pr01 = PageHeaderBand1->addLabel(QStringLiteral("Pr01"), 58, 31, {}, 591, 27);
    Pr01->setFont(kTakingsFont.withBold());
    QRSysData1 = PageHeaderBand1->addSysData(QStringLiteral("QRSysData1"), 651, 31, SysData::Kind::PageNumber,
                                             QStringLiteral("หน้า  "), 89, 27);
    QRSysData1->setAlignment(Align::Right);
}

// Draws one vertical rule of length 30 per left, named by the prefix plus a 1-based index.
// tops[i], when given, overrides the shared top for that rule alone, and rules past the end of
// tops use the shared top.
void TakingsGridLayout::addRules(Band *band, const char *prefix, const std::vector<double> &lefts, double top,
                                 const std::vector<double> &tops)
{
    for (size_t i = 0; i < lefts.size(); ++i)
        band->addVLine(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i + 1), lefts[i],
                       i < tops.size() ? tops[i] : top, 30);
}

void TakingsGridLayout::addColumns(const std::vector<Column> &columns, const QString &nameExpression)
{
    int n = 0;
    for (const Column &c : columns) {
        ++n;
        Label *h = PageHeaderBand1->addLabel(QStringLiteral("QRLabelH%1").arg(n), c.headingLeft, 61,
                                             QString::fromUtf8(c.heading), c.headingWidth, 27);
        h->setAlignment(Align::Center);
        h->setFont(kTakingsFont.withBold());
        headings.push_back(h);
        TextElement *cell;
        // A null field makes the cell the given name expression. TaForm311 passes an empty
        // expression, but each of its columns has a field, so no cell is built from it.
        if (c.field)
            cell = DetailBand1->addDbText(QStringLiteral("QRDBText%1").arg(n), c.dataLeft, c.dataTop,
                                          QLatin1String(c.field), c.dataWidth, 27);
        else
            cell = DetailBand1->addExpression(QStringLiteral("QRExpr%1").arg(n), c.dataLeft, c.dataTop,
                                              nameExpression, c.dataWidth, 27);
        cell->setAlignment(c.align);
        // A name expression always stretches; a field column stretches only when marked
        // personName, as TaForm311's LOGINNAME column is.
        if (!c.field || c.personName) {
            // A person's name prints whole: its line grows for it.
            cell->setPersonName();
            cell->setAutoStretch(true);
            DetailBand1->setStretches(true);
        } else {
            // Any other entry too long for its cell is shortened with an
            // ellipsis where it no longer reads smaller.
            cell->setShrinkToLegible();
        }
        cells.push_back(cell);
    }
}

std::vector<Element *> TakingsGridLayout::allElements() const
{
    std::vector<Element *> out;
    for (const auto &b : bands())
        for (const auto &e : b->elements())
            out.push_back(e.get());
    return out;
}

// Header 90 high, rows 29. Ten rule lefts border nine columns, and the heading rules run from 59,
// between the top line QRShape1 at 58 and QRShape3 at 89.
TaForm311::TaForm311() : TakingsGridLayout(QStringLiteral("รายได้บุคลากร"), 90, 29)
{
    const std::vector<double> rules{58, 215, 273, 331, 390, 448, 521, 594, 667, 739};
    PageHeaderBand1->addHLine(QStringLiteral("QRShape1"), 59, 58, 681, 2);
    addColumns({{"พนักงาน", 59, 156, "LOGINNAME", 61, 152, Align::Left, 1, true},
                {"วันที่เข้า", 216, 57, "LOGINDATE", 216, 57, Align::Center},
                {"เวลาเข้า", 274, 57, "LOGINTIME", 274, 57, Align::Center},
                {"วันที่ออก", 333, 57, "LOGOUTDATE", 333, 57, Align::Center},
                {"เวลาออก", 391, 57, "LOGOUTTIME", 391, 57, Align::Center},
                {"ค่ายาและอื่นๆ", 449, 72, "COSTDRUG", 450, 70, Align::Right},
                {"ค่ารักษา", 522, 72, "COSTDF", 523, 70, Align::Right},
                {"ส่วนลด", 595, 72, "DISCOUNT", 596, 70, Align::Right},
                {" เงินสุทธิ", 668, 70, "NET", 669, 69, Align::Right}},
               {});
    addRules(PageHeaderBand1, "QRShapeH", rules, 59);
    PageHeaderBand1->addHLine(QStringLiteral("QRShape3"), 58, 89, 681, 1);

    // Detail rules start at -1, one pixel above the band, and are 30 long in a 29-high band; the
    // 2-thick QRShape2 at 27 underlines each row.
    addRules(DetailBand1, "QRShapeD", rules, -1);
    DetailBand1->addHLine(QStringLiteral("QRShape2"), 58, 27, 682, 2);

    // The total sits under the last two columns: "รวมเงิน" in the discount column from 595 and the
    // sum in the net column from 669. Rules at 594, 667 and 739 box them, and QRShape4 underlines
    // them at 29 from 595 to 740.
    SummaryBand1 = addBand(BandKind::Summary, QStringLiteral("SummaryBand1"), 40);
    QRLabel2 = SummaryBand1->addLabel(QStringLiteral("QRLabel2"), 595, 0, QStringLiteral("รวมเงิน"), 70, 27);
    QRLabel2->setAlignment(Align::Right);
    QRLabel2->setFont(kTakingsFont.withBold());
    LaSumNet = SummaryBand1->addLabel(QStringLiteral("LaSumNet"), 669, 0, QStringLiteral("0.00"), 69, 27);
    LaSumNet->setAlignment(Align::Right);
    addRules(SummaryBand1, "QRShapeS", {594, 667, 739}, 0);
    SummaryBand1->addHLine(QStringLiteral("QRShape4"), 595, 29, 145, 1);
    sizes.record(*this);
}

// Header 91 high, rows 30, with eight columns between nine rules. The name column has no field, so
// it becomes QRExpr2 from the Query7 expression, with a top of 0.
TaForm77::TaForm77() : TakingsGridLayout(QStringLiteral("ข้อมูลคนไข้"), 91, 30)
{
    const std::vector<double> rules{58, 151, 364, 427, 490, 553, 616, 677, 739};
    PageHeaderBand1->addHLine(QStringLiteral("QRShape1"), 59, 58, 680, 2);
    addColumns({{"รหัส", 60, 89, "NUMBER", 61, 89, Align::Left},
                {"รายชื่อคนไข้", 154, 208, nullptr, 154, 208, Align::Left, 0},
                {"ค่ายา", 366, 60, "COSTDRUG", 366, 58, Align::Right},
                {"ค่าแล็บ", 429, 60, "COSTLAB", 429, 58, Align::Right},
                {"ค่าหัตถการ", 492, 60, "COSTOTHER", 492, 58, Align::Right},
                {"ค่ารักษา", 555, 60, "COSTDF", 554, 59, Align::Right},
                {"ส่วนลด", 617, 60, "DISCOUNT", 617, 57, Align::Right},
                {" เงินสุทธิ", 679, 60, "NET", 679, 57, Align::Right}},
               QStringLiteral("Query7.NAMET + Query7.NAMEF + '   ' + Query7.NAMEL"));
    addRules(PageHeaderBand1, "QRShapeH", rules, 59);
    PageHeaderBand1->addHLine(QStringLiteral("QRShape3"), 58, 89, 681, 1);

    // The last two rules, at 677 and 739 around the net column, start at -2; the other seven start
    // at -1.
    addRules(DetailBand1, "QRShapeD", rules, -1, {-1, -1, -1, -1, -1, -1, -1, -2, -2});
    DetailBand1->addHLine(QStringLiteral("QRShape2"), 58, 27, 681, 2);

    // Summary texts and rules start at -2. "รวมเงิน" runs from 624 to 676, just left of the net
    // column's sum at 679.
    SummaryBand1 = addBand(BandKind::Summary, QStringLiteral("SummaryBand1"), 40);
    QRLabel2 = SummaryBand1->addLabel(QStringLiteral("QRLabel2"), 624, -2, QStringLiteral("รวมเงิน"), 52, 27);
    QRLabel2->setAlignment(Align::Right);
    QRLabel2->setFont(kTakingsFont.withBold());
    LaSumNet = SummaryBand1->addLabel(QStringLiteral("LaSumNet"), 679, -2, QStringLiteral("0.00"), 57, 27);
    LaSumNet->setAlignment(Align::Right);
    addRules(SummaryBand1, "QRShapeS", {616, 677, 739}, -2);
    SummaryBand1->addHLine(QStringLiteral("QRShape4"), 616, 27, 123, 1);
    sizes.record(*this);
}
