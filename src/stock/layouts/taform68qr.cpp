#include "stock/layouts/taform68qr.h"

#include "stock/bj8register.h"

#include <QFontMetricsF>

#include <cmath>

using namespace report;

TaForm68QR *aForm68QR = nullptr;

namespace {

struct PrintColumn
{
    const char *field;   // empty: printed empty
    double width;
    QStringList head;    // lines of the column head
};

// The quantities received, given and remaining: numbers that print whole.
bool isQuantity(const char *field)
{
    for (const char *f : {"BJ8IN", "BJ8OUT", "BJ8REMAIN"})
        if (qstrcmp(field, f) == 0)
            return true;
    return false;
}

// The widest quantity the register is laid out for.
const QString kWidestRegisterQuantity = QStringLiteral("1234567.89");

} // namespace

TaForm68QR::TaForm68QR()
{
    page().setPaperSize(PaperSize::A4);
    page().setOrientation(Orientation::Landscape);
    page().setMargins(10);
    setPrintIfEmpty(true);
    setTitle(QStringLiteral(" บ.จ.8"));
    const FontSpec base{QStringLiteral("AngsanaUPC"), 13};
    setFont(base);
    // Nothing shrinks smaller than reads on paper.
    const double legiblePt = layoutPointsFor(base.family, kLegiblePaperPt);

    TitleBand = addBand(BandKind::Title, QStringLiteral("TitleBand"), 100);
    Label *heading = TitleBand->addLabel(QStringLiteral("Heading"), 0, 2,
                                         QStringLiteral("บัญชีรับ - จ่ายวัตถุออกฤทธิ์ที่มีไว้ในครอบครอง"), 1047);
    heading->setAlignment(Align::Center);
    heading->setFont(base.withSize(18).withBold());
    TitleBand->addLabel(QStringLiteral("CapLicensee"), 180, 42, QStringLiteral("ชื่อผู้รับอนุญาต"));
    LaLicensee = TitleBand->addLabel(QStringLiteral("LaLicensee"), 290, 40, {}, 560);
    TitleBand->addHLine(QStringLiteral("DotsLicensee"), 286, 62, 580)->setPenStyle(Qt::DotLine);
    TitleBand->addLabel(QStringLiteral("CapPremises"), 180, 70, QStringLiteral("สถานที่ชื่อ"));
    LaPremises = TitleBand->addLabel(QStringLiteral("LaPremises"), 290, 68, {}, 560);
    TitleBand->addHLine(QStringLiteral("DotsPremises"), 286, 90, 580)->setPenStyle(Qt::DotLine);
    // Long entries shrink on their dotted lines and only then are shortened.
    for (Label *l : {LaLicensee, LaPremises}) {
        l->setHeight(22);
        l->setShrinkFloor(legiblePt);
    }

    PrintColumn cols[] = {
        {"BJ8DATE", 78, {QStringLiteral("วัน เดือน ปี")}},
        {"BJ8DRUG", 150, {QStringLiteral("ชื่อวัตถุออกฤทธิ์")}},
        {"", 64, {QStringLiteral("เลขที่หรือ"), QStringLiteral("อักษรของ"), QStringLiteral("ครั้งที่ผลิต")}},
        {"BJ8FROM", 70, {QStringLiteral("ได้มาจาก")}},
        {"BJ8NAME", 140, {QStringLiteral("ชื่อผู้รับยา")}},
        {"BJ8AGE", 40, {QStringLiteral("อายุ"), QStringLiteral("(ปี)")}},
        {"BJ8ADDRESS", 170, {QStringLiteral("ที่อยู่")}},
        {"BJ8PEOPLEID", 110, {QStringLiteral("บัตรประชาชน")}},
        {"BJ8IN", 50, {QStringLiteral("รับ")}},
        {"BJ8OUT", 50, {QStringLiteral("จ่าย")}},
        {"BJ8REMAIN", 55, {QStringLiteral("คงเหลือ")}},
        {"", 70, {QStringLiteral("ผู้รับใบอนุญาต"), QStringLiteral("ให้มีไว้ใน"), QStringLiteral("ครอบครอง")}},
    };
    constexpr double headTop = 26, headHeight = 72, groupHeight = 24, lineHeight = 24;
    ColumnHeader = addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), headTop + headHeight);
    ColumnHeader->addLabel(QStringLiteral("FormName"), 0, 0, QStringLiteral("แบบ บ.จ.8"))->setFont(base.withBold());
    PageNo = ColumnHeader->addSysData(QStringLiteral("PageNo"), 900, 0, SysData::Kind::PageNumber,
                                      QStringLiteral("หน้า "), 147);
    PageNo->setAlignment(Align::Right);
    Detail = addBand(BandKind::Detail, QStringLiteral("Detail"), lineHeight);
    Detail->setStretches(true);
    // Entries print at the size whose line fits the row as designed: a row
    // of one-line entries keeps its height, a longer entry adds lines.
    double entryPt = 13;
    while (entryPt > legiblePt
           && QFontMetricsF(printFont(base.withSize(entryPt)), layoutDevice()).lineSpacing() > lineHeight - 4 + 0.5)
        entryPt -= 0.5;
    Detail->setFont(base.withSize(entryPt));
    Summary = addBand(BandKind::Summary, QStringLiteral("Summary"), lineHeight);

    // A quantity prints whole at the smallest size that reads on paper: its
    // column takes what it lacks from the receiver's name, which wraps.
    const double quantityWidth =
        std::ceil(QFontMetricsF(printFont(base.withSize(legiblePt)), layoutDevice()).horizontalAdvance(kWidestRegisterQuantity))
        + 6 + 1;
    for (PrintColumn &c : cols)
        if (isQuantity(c.field) && c.width < quantityWidth) {
            for (PrintColumn &name : cols)
                if (qstrcmp(name.field, "BJ8NAME") == 0)
                    name.width -= quantityWidth - c.width;
            c.width = quantityWidth;
        }

    double x = 0, giveFrom = 0, qtyFrom = 0, qtyTo = 0;
    for (int i = 0; i < 12; ++i) {
        const PrintColumn &c = cols[i];
        if (i == 4)
            giveFrom = x;
        if (i == 8)
            qtyFrom = x;
        const bool grouped = (i >= 4 && i <= 10);
        const double top = headTop + (grouped ? groupHeight : 0);
        const double height = headHeight - (grouped ? groupHeight : 0);
        ColumnHeader->addFrame(QStringLiteral("HeadBox%1").arg(i), x, top, c.width, height);
        Memo *head = ColumnHeader->addMemo(QStringLiteral("Head%1").arg(i), x + 1, top + 2, c.width - 2, height - 4);
        head->setLines(c.head);
        head->setAlignment(Align::Center);
        // Each line of a head prints whole on its own line: a line wider
        // than its column would wrap and push the last one out of the box.
        double size = 12;
        head->setFont(base.withSize(size));
        while (head->textWidth(c.head.join(QLatin1Char('\n'))) > c.width - 4 && size > legiblePt) {
            size -= 0.25;
            head->setFont(base.withSize(size));
        }
        Detail->addFrame(QStringLiteral("Box%1").arg(i), x, 0, c.width, lineHeight);
        if (*c.field) {
            DbText *t = Detail->addDbText(QLatin1String(c.field), x + 3, 2, QLatin1String(c.field), c.width - 6,
                                          lineHeight - 4);
            if (!isQuantity(c.field)) {
                // The register is the legal record: an entry too long for
                // its cell takes the lines it needs and its row grows,
                // nothing is cut.
                t->setWordWrap(true);
                t->setAutoStretch(true);
            } else {
                // A quantity shrinks in its cell, no smaller than reads on
                // paper, where it still prints whole.
                t->setShrinkFloor(legiblePt);
            }
            if (i == 0)
                t->format = [](const QVariant &v) { return bj8::registerDate(v); };
            if (i >= 8 && i <= 10) {
                t->format = [](const QVariant &v) { return bj8::registerQuantity(v); };
                t->setAlignment(Align::Right);
            }
        }
        Summary->addFrame(QStringLiteral("SumBox%1").arg(i), x, 0, c.width, lineHeight);
        x += c.width;
        if (i == 10)
            qtyTo = x;
    }
    // The groups over the receiver's and the quantity columns.
    ColumnHeader->addFrame(QStringLiteral("GroupGive"), giveFrom, headTop, qtyFrom - giveFrom, groupHeight);
    Label *give = ColumnHeader->addLabel(QStringLiteral("HeadGive"), giveFrom, headTop + 2,
                                         QStringLiteral("จ่ายไปให้"), qtyFrom - giveFrom);
    give->setAlignment(Align::Center);
    ColumnHeader->addFrame(QStringLiteral("GroupQuantity"), qtyFrom, headTop, qtyTo - qtyFrom, groupHeight);
    Label *qty = ColumnHeader->addLabel(QStringLiteral("HeadQuantity"), qtyFrom, headTop + 2,
                                        QStringLiteral("ปริมาณวัตถุออกฤทธิ์"), qtyTo - qtyFrom - 40);
    qty->setAlignment(Align::Center);
    qty->setFont(base.withSize(11));
    LaUnit = ColumnHeader->addLabel(QStringLiteral("LaUnit"), qtyTo - 44, headTop + 2, {}, 42);
    LaUnit->setFont(base.withSize(11));
    LaUnit->setShrinkFloor(legiblePt);
    Summary->addLabel(QStringLiteral("SumCaption"), 3, 2, QStringLiteral("สรุป"), 72, lineHeight - 4)
        ->setShrinkFloor(legiblePt);
}

void TaForm68QR::setRowsFrom(const db::Query &query)
{
    m_rows = std::make_unique<QueryRowSource>(query);
    setDataSource(m_rows.get());
}
