#include "stock/layouts/taform19.h"

#include "common/thaidate.h"
#include "stock/drugrefprint.h"
#include "stock/purchaseorder.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

TaForm19 *aForm19 = nullptr;

namespace {
constexpr double kLeft = 38, kRight = 738, kTableWidth = 701;
// The widest quantity the order is laid out for.
const QString kWidestOrderQuantity = QStringLiteral("1234567");
}

TaForm19::TaForm19()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(10);
    setA4Shift(30);
    setTitle(QStringLiteral("ใบสั่งซื้อสินค้า"));
    const FontSpec base{QStringLiteral("AngsanaUPC"), 14};
    setFont(base);
    // Nothing shrinks smaller than reads on paper.
    const double legiblePt = layoutPointsFor(base.family, kLegiblePaperPt);
    // The quantity prints whole at that size: its column takes what it
    // lacks from the trade name's, which wraps.
    constexpr double quantityLeft = 664, quantityWidth = 35;
    const double quantityNeeds =
        std::ceil(QFontMetricsF(printFont(base.withSize(legiblePt)), layoutDevice()).horizontalAdvance(kWidestOrderQuantity))
        + 1;
    const double widen = std::max(0.0, quantityNeeds - quantityWidth);
    const double quantityRule = 659 - widen;
    const double rules[] = {kLeft, 68, 227, quantityRule, kRight};   // full-height column rules

    TitleBand = addBand(BandKind::Title, QStringLiteral("TitleBand"), 122);
    QRLabel1 = TitleBand->addLabel(QStringLiteral("QRLabel1"), 40, 4, QStringLiteral("ใบสั่งซื้อสินค้า"), 718);
    QRLabel1->setFont(base.withSize(20).withBold());
    // The practice's lines keep over the table: they wrap, shrink and only
    // then are cut.
    La1 = TitleBand->addLabel(QStringLiteral("La1"), 40, 46, {}, kRight - 40, 26);
    La1->setFont(FontSpec{QStringLiteral("Angsana New"), 16}.withBold());
    La2 = TitleBand->addLabel(QStringLiteral("La2"), 40, 72, {}, kRight - 40, 24);
    La3 = TitleBand->addLabel(QStringLiteral("La3"), 40, 96, {}, kRight - 40, 26);
    for (Label *l : {QRLabel1, La1, La2, La3})
        l->setAlignment(Align::Center);
    for (Label *l : {La1, La2, La3}) {
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }

    ColumnHeader = addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 58);
    ColumnHeader->addHLine(QStringLiteral("HeadTop"), kLeft, 0, kTableWidth);
    ColumnHeader->addHLine(QStringLiteral("HeadNames"), 227, 28, quantityRule - 227);
    ColumnHeader->addHLine(QStringLiteral("HeadBottom"), kLeft, 57, kTableWidth);
    int n = 0;
    for (double x : rules)
        ColumnHeader->addVLine(QStringLiteral("HeadRule%1").arg(++n), x, 0, 58);
    ColumnHeader->addVLine(QStringLiteral("HeadRuleNames"), 431, 28, 30);
    const struct { const char *name; double left, top; const char *text; } heads[] = {
        {"HeadNo", 47, 16, "ที่"},           {"HeadCode", 136, 16, "รหัส"},
        {"HeadGeneric", 293, 30, "ชื่อสามัญทางยา"}, {"HeadItems", 376, 2, "รายการสินค้า"},
        {"HeadTrade", 507 - widen / 2, 30, "ชื่อทางการค้า"},
        {"HeadQuantity", quantityRule + 1, 16, "จำนวน(หน่วย)"}};
    for (const auto &h : heads)
        ColumnHeader->addLabel(QLatin1String(h.name), h.left, h.top, QString::fromUtf8(h.text))
            ->setFont(base.withBold());
    // The quantity head fits its column.
    auto *quantityHead = static_cast<Label *>(ColumnHeader->elements().back().get());
    quantityHead->setAutoSize(false);
    quantityHead->setWidth(kRight - quantityRule - 1);
    quantityHead->setAlignment(Align::Center);
    quantityHead->setFont(base.withSize(12).withBold());

    Detail = addBand(BandKind::Detail, QStringLiteral("Detail"), 52);
    Detail->setStretches(true);
    LaNo = Detail->addLabel(QStringLiteral("LaNo"), 41, 14, {}, 26);
    LaNo->setAlignment(Align::Center);
    Bars = Detail->addBarcode(QStringLiteral("Bars"), 75, 3, 147, 26);
    LaCodeText = Detail->addLabel(QStringLiteral("LaCodeText"), 72, 28, {}, 153);
    LaCodeText->setAlignment(Align::Center);
    LaCodeText->setFont(base.withSize(12));
    // Names and the unit wrap in their columns, shrink no smaller than reads
    // on paper and are never cut: the line grows for them, its rules with
    // it. The quantity shrinks until it prints whole beside its unit.
    LaName = Detail->addLabel(QStringLiteral("LaName"), 231, 2, {}, 427 - 231, 48);
    LaTrade = Detail->addLabel(QStringLiteral("LaTrade"), 435, 2, {}, quantityRule - 4 - 435, 48);
    LaQuantity = Detail->addLabel(QStringLiteral("LaQuantity"), quantityLeft - widen, 14, {}, quantityWidth + widen);
    LaQuantity->setAlignment(Align::Right);
    LaQuantity->setShrinkFloor(legiblePt);
    LaUnit = Detail->addLabel(QStringLiteral("LaUnit"), 701, 2, {}, 36, 48);
    for (Label *l : {LaName, LaTrade, LaUnit}) {
        l->setPersonName();
        l->setAutoStretch(true);
    }
    n = 0;
    for (double x : rules)
        Detail->addVLine(QStringLiteral("LineRule%1").arg(++n), x, 0, 52);
    Detail->addVLine(QStringLiteral("LineRuleNames"), 431, 0, 52);
    Detail->addHLine(QStringLiteral("LineBottom"), kLeft, 51, kTableWidth);

    Summary = addBand(BandKind::Summary, QStringLiteral("Summary"), 120);
    LaSign = Summary->addLabel(QStringLiteral("LaSign"), 467, 24, QStringLiteral("ลงชื่อ"));
    LaSignLine = Summary->addLabel(QStringLiteral("LaSignLine"), 499, 58,
                                   QStringLiteral("(") + QString(50, QLatin1Char(' ')) + QStringLiteral(")"));
    LaDate = Summary->addLabel(QStringLiteral("LaDate"), 499, 88, {}, 220);
    // On A4 the bracket of the signature line would reach into the printer's
    // margin: there the block ends at the table's right rule instead.
    const double a4SignLeft = std::min(499.0, kRight - LaSignLine->textWidth(LaSignLine->text())) - 30;
    for (Label *l : {LaSign, LaSignLine, LaDate})
        l->setPaperLefts(499, a4SignLeft);

    needData = [this] {
        if (m_next >= m_lines.size())
            return false;
        const purchase::PrintLine &l = m_lines[m_next++];
        LaNo->setText(QString::number(m_next));
        const QString bars = QStringLiteral("*") + l.code + QStringLiteral("*");
        // A code the bar code cannot carry, or too long for its box, prints
        // as plain text only.
        Bars->setEnabled(!l.code.isEmpty() && Bars->printsBars(bars));
        Bars->setText(Bars->isEnabled() ? bars : QString());
        LaCodeText->setText(l.code);
        LaName->setText(l.name);
        LaTrade->setText(l.tradeName);
        LaQuantity->setText(l.quantity.isNull() ? QString() : QString::number(l.quantity.toLongLong()));
        LaUnit->setText(l.unit);
        return true;
    };
    beforePrint = [this] { m_next = 0; };
}

void TaForm19::setLines(const QVector<purchase::PrintLine> &lines)
{
    m_lines = lines;
    m_next = 0;
}

void fillPurchaseOrder(TaForm19 &r, const QVector<purchase::PrintLine> &lines, const session::PracticeProfile &practice,
                       std::optional<report::Paper> paper, const QDate &today)
{
    if (paper)
        r.setPaper(*paper);
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.address);
    r.La3->setText(practice.phone + QStringLiteral("   เวลาทำการ ") + practice.hours);
    r.LaDate->setText(formatThaiDate(QStringLiteral("d mmmm eeee"), today));
    r.setLines(lines);
}
