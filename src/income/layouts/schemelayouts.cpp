/*
 * Builds the social-security and 30-baht visit lists from one shared band layout, with per-list
 * numbers. Each subclass constructor sets its page, then calls build once with a Title block, a
 * column table and the summary places. build creates the title, column-header, detail and summary
 * bands in that order, fills the public pointers and vectors as it goes, and records the design
 * sizes last. Every element carries three lefts: the one it is added at, and those that
 * setPaperLefts gives it for continuous paper and for A4.
 */
#include "income/layouts/schemelayouts.h"

using namespace report;

namespace {
const FontSpec kSchemeFont{QStringLiteral("AngsanaUPC"), 16};
const QString kNameExpression = QStringLiteral("Query40.NAMET + Query40.NAMEF+'   '+ Query40.NAMEL");

// Sets the element's lefts for continuous paper and A4 and returns the same pointer, so it can
// wrap an add call and still be stored.
template <typename E> E *placed(E *e, double continuous, double a4)
{
    e->setPaperLefts(continuous, a4);
    return e;
}
} // namespace

SchemeListLayout::SchemeListLayout(const QString &jobTitle)
{
    setFont(kSchemeFont);
    setTitle(jobTitle);
    setPrintIfEmpty(true);
}

void SchemeListLayout::build(const Title &t, const std::vector<Column> &columns, double summaryHeight,
                             const char *summaryRuleName, Place summaryRule, double summaryRuleTop,
                             double summaryRuleWidth, Place sumLabel, Place sumValue, Place baht)
{
    TitleBand1 = addBand(BandKind::Title, QStringLiteral("TitleBand1"), t.bandHeight);
    // Index i picks the matching entries of t.lefts and t.widths: 0 is QRLabel1, 1 to 3 are La1 to
    // La3 and 4 is La4. Text defaults to empty, so the practice lines and the period line start
    // blank.
    auto centred = [&](int i, const char *name, double top, double height, double pt, bool bold,
                       const QString &text = {}) {
        const Place left = t.lefts[i];
        Label *l = placed(TitleBand1->addLabel(QLatin1String(name), left.design, top, text, t.widths[i], height),
                          left.continuous, left.a4);
        l->setAlignment(Align::Center);
        l->setFont(kSchemeFont.withSize(pt).withBold(bold));
        return l;
    };
    QRLabel1 = centred(0, "QRLabel1", 8, 38, 20, true, QString::fromUtf8(t.name));
    La1 = centred(1, "La1", 56, 34, 18, true);
    La2 = centred(2, "La2", 88, 30, 16, false);
    La3 = centred(3, "La3", 120, 30, 16, false);
    // The practice's lines keep to their rows on the page: they wrap and
    // shrink as far as reads on paper, and only then are shortened.
    for (Label *l : {La1, La2, La3}) {
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }
    La4 = centred(4, "La4", t.la4Top, 30, 16, true);
    TitleRule = placed(TitleBand1->addHLine(QLatin1String(t.ruleName), t.ruleLeft.design, t.ruleTop, t.ruleWidth, 1),
                       t.ruleLeft.continuous, t.ruleLeft.a4);
    TitleRule->setPenStyle(Qt::DotLine);

    ColumnHeaderBand1 = addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 35);
    DetailBand1 = addBand(BandKind::Detail, QStringLiteral("DetailBand1"), 35);
    // n counts columns from 1 and numbers both the heading and the cell names. In the Socsec table
    // the NUMBER column is second, so it becomes QRLabelH2 and QRDBText2.
    int n = 0;
    for (const Column &c : columns) {
        ++n;
        Label *h = placed(ColumnHeaderBand1->addLabel(QStringLiteral("QRLabelH%1").arg(n), c.headingLeft.design, 3,
                                                      QString::fromUtf8(c.heading), c.headingWidth, 30),
                          c.headingLeft.continuous, c.headingLeft.a4);
        h->setAlignment(Align::Center);
        h->setFont(kSchemeFont.withBold());
        headings.push_back(h);
        TextElement *cell;
        // The first column is always the COUNT running number, whatever its field holds; both
        // tables give it a null field.
        if (n == 1)
            cell = Count = DetailBand1->addExpression(QStringLiteral("QRExpr1"), c.dataLeft.design, 3,
                                                      QStringLiteral("COUNT"), c.dataWidth, 30);
        else if (c.field)
            cell = DetailBand1->addDbText(QStringLiteral("QRDBText%1").arg(n), c.dataLeft.design, 3,
                                          QLatin1String(c.field), c.dataWidth, 30);
        else
            cell = DetailBand1->addExpression(QStringLiteral("QRExpr%1").arg(n), c.dataLeft.design, 3,
                                              kNameExpression, c.dataWidth, 30);
        // A cell's paper lefts come from its own Place, not its heading's. The Socsec code cell
        // stands at 78 on continuous paper and 41 on A4, against its heading's 80 and 43.
        cell->setPaperLefts(c.dataLeft.continuous, c.dataLeft.a4);
        cell->setAlignment(c.align);
        // A long entry keeps to its column: names wrap, and every cell
        // shrinks before it is cut, so an amount prints whole.
        cell->setWordWrap(c.align == Align::Left);
        cell->setShrinkToLegible();
        // Only a later column with a null field is the name expression; in either table that is
        // the third column, QRExpr3.
        if (n != 1 && !c.field) {
            // The patient's name prints whole: its line grows for it.
            cell->setPersonName();
            cell->setAutoStretch(true);
            DetailBand1->setStretches(true);
        }
        cells.push_back(cell);
    }

    SummaryBand1 = addBand(BandKind::Summary, QStringLiteral("SummaryBand1"), summaryHeight);
    SummaryRule = placed(SummaryBand1->addHLine(QLatin1String(summaryRuleName), summaryRule.design, summaryRuleTop,
                                                summaryRuleWidth, 1),
                         summaryRule.continuous, summaryRule.a4);
    SummaryRule->setPenStyle(Qt::DotLine);
    QRLabel6 = placed(SummaryBand1->addLabel(QStringLiteral("QRLabel6"), sumLabel.design, 16, QStringLiteral("รวม")),
                      sumLabel.continuous, sumLabel.a4);
    LaSumNet = placed(SummaryBand1->addLabel(QStringLiteral("LaSumNet"), sumValue.design, 16,
                                             QStringLiteral("0.00"), 64, 30),
                      sumValue.continuous, sumValue.a4);
    LaSumNet->setAlignment(Align::Right);
    QRLabel7 = placed(SummaryBand1->addLabel(QStringLiteral("QRLabel7"), baht.design, 16, QStringLiteral("บาท")),
                      baht.continuous, baht.a4);
    // This runs after the last element is placed, so every element built above exists when the
    // layout is recorded.
    sizes.record(*this);
}

// Walks the bands in the order bands() gives them and each band's elements in order. The vector
// only borrows the pointers; the bands still hold the elements.
std::vector<Element *> SchemeListLayout::allElements() const
{
    std::vector<Element *> out;
    for (const auto &b : bands())
        for (const auto &e : b->elements())
            out.push_back(e.get());
    return out;
}

// The page is custom, 229 by 278 with 10 all round. Most A4 lefts stand 37 left of the continuous
// ones, while the title block and the first column go from about 38 to 1.
TaFormSocsec::TaFormSocsec() : SchemeListLayout(QStringLiteral("รายงานประกันสังคม"))
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(10);
    // The summary places trace to the total. On continuous paper "รวม" is at 595, the total's
    // 64-wide box runs from 624 to 688, and "บาท" is at 693; on A4 each moves 37 left, to 558, 587
    // and 656.
    build({"รายงานประกันสังคม", 195, {{39, 38, 1}, {39, 38, 1}, {38, 38, 1}, {40, 38, 1}, {40, 38, 1}},
           {712, 712, 713, 710, 710}, 156, "QRLabel10", {35, 38, 1}, 189, 718},
          {{"ที่", {39, 38, 1}, 39, nullptr, {37, 38, 1}, 39, Align::Center},
           {"รหัส", {80, 80, 43}, 78, "NUMBER", {78, 78, 41}, 78, Align::Center},
           {"ชื่อ-นามสกุล", {160, 160, 123}, 222, nullptr, {158, 158, 121}, 222, Align::Left},
           {"เลขที่ประกัน", {384, 384, 347}, 110, "SOCSECNO", {382, 382, 345}, 110, Align::Center},
           {"สังกัด", {497, 497, 460}, 161, "SOCSECHOSP", {495, 495, 458}, 161, Align::Left},
           {"จำนวนเงิน", {661, 661, 624}, 64, "SOCSECMONEY", {659, 659, 622}, 64, Align::Right}},
          210, "QRLabel9", {43, 38, 1}, 5, 718, {595, 595, 558}, {624, 624, 587}, {693, 693, 656});
}

// Design and A4 lefts agree here, so only continuous paper moves anything: the insurance-number
// heading at 411 stays at 411 on A4 and goes to 366 on continuous paper. None of these columns
// reads a money field, yet the total is still placed at 926, 955 and 1024.
TaFormHealth::TaFormHealth() : SchemeListLayout(QStringLiteral("รายงานประกันสุขภาพ"))
{
    page().setPaperSize(PaperSize::A4);
    page().setOrientation(Orientation::Landscape);
    page().setMargins(0, 10, 10, 0);
    // Drawn for A4 across; on continuous paper across (278 mm) the list
    // stands 45 pixels further left, still 5 mm inside either edge.
    build({"รายงานประกันสุขภาพ", 203, {{67, 22, 67}, {67, 22, 67}, {67, 22, 67}, {67, 22, 67}, {67, 22, 67}},
           {991, 991, 991, 991, 991}, 163, "QRShape2", {67, 22, 67}, 199, 989},
          {{"ที่", {67, 22, 67}, 39, nullptr, {67, 22, 67}, 39, Align::Center},
           {"รหัส", {107, 62, 107}, 78, "NUMBER", {107, 62, 107}, 78, Align::Center},
           {"ชื่อ-นามสกุล", {187, 142, 187}, 222, nullptr, {187, 142, 187}, 222, Align::Left},
           {"เลขที่ประกัน", {411, 366, 411}, 78, "HEALTHNO", {411, 366, 411}, 78, Align::Center},
           {"สถานพยาบาล 1", {492, 447, 492}, 269, "HEALTHHOSP", {492, 447, 492}, 269, Align::Left},
           {"สถานพยาบาล 2", {764, 719, 764}, 269, "HEALTHHOSP2", {764, 719, 764}, 269, Align::Left}},
          72, "QRShape1", {67, 22, 67}, 8, 989, {926, 881, 926}, {955, 910, 955}, {1024, 979, 1024});
}
