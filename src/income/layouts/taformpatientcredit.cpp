/*
 * Builds the credit-card list in one constructor. The title band holds centred texts across 718
 * pixels. The column-header and detail bands lay seven boxes side by side from boxWidths. The
 * summary band is placed from where the last box ends. Except for the line number, the detail
 * cells are empty labels whose texts are set from outside for each line, and the design sizes are
 * recorded after the last element.
 */
#include "income/layouts/taformpatientcredit.h"

using namespace report;

namespace {
const FontSpec kCreditBase{QStringLiteral("AngsanaUPC"), 14};
constexpr double kBandWidth = 718;
}

// The widths are static, so every caller and every pass of the loop reads one vector. They add up
// to 708, which is where the row of boxes ends.
const std::vector<double> &TaFormPatientCredit::boxWidths()
{
    // Narrow enough that "บาท" after the total ends 5 mm inside the paper.
    static const std::vector<double> widths{49, 79, 180, 119, 132, 81, 68};
    return widths;
}

TaFormPatientCredit::TaFormPatientCredit()
{
    page().setPaperSize(PaperSize::A4);
    page().setOrientation(Orientation::Portrait);
    page().setMargins(10);
    setFont(kCreditBase);
    setTitle(QStringLiteral("รายงานบัตรเครดิต"));
    setPrintIfEmpty(true);

    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 195);
    auto centred = [&](const char *name, double top, double height, double pt, bool bold, const QString &text) {
        Label *l = QRBand1->addLabel(QLatin1String(name), 0, top, text, kBandWidth, height);
        l->setAlignment(Align::Center);
        l->setFont(kCreditBase.withSize(pt).withBold(bold));
        return l;
    };
    laHead = centred("laHead", 8, 38, 20, true, QStringLiteral("รายงานบัตรเครดิต"));
    La1 = centred("La1", 56, 34, 18, true, QStringLiteral("ชื่อคลินิก"));
    La2 = centred("La2", 88, 30, 16, false, QStringLiteral("ที่อยู่"));
    La3 = centred("La3", 120, 30, 16, false, QStringLiteral("โทร"));
    // The practice's lines keep to their rows on the page: they wrap and
    // shrink as far as reads on paper, and only then are shortened.
    for (Label *l : {La1, La2, La3}) {
        l->setWordWrap(true);
        l->setShrinkToLegible();
    }
    La4 = centred("La4", 156, 30, 16, true, QStringLiteral("วันที่ "));

    QRBand3 = addBand(BandKind::ColumnHeader, QStringLiteral("QRBand3"), 32);
    QRBand4 = addBand(BandKind::Detail, QStringLiteral("QRBand4"), 30);
    static const char *const titles[] = {"ที่", "รหัส", "ชื่อ-นามสกุล", "ประเภทบัตรเครดิต", "หมายเลขบัตร",
                                         "บัตรหมดอายุ", "เงินสุทธิ"};
    static const char *const cellNames[] = {"QRSysData1", "ID", "Name", "CT", "CN", "EXPD", "Net"};
    // left runs along the boxes, each starting where the last one ended: 0, 49, 128, 308, 427,
    // 559, 640, and 708 after the loop.
    double left = 0;
    std::vector<TextElement *> row;
    for (size_t i = 0; i < boxWidths().size(); ++i) {
        const double w = boxWidths()[i];
        QRBand3->addFrame(QStringLiteral("QRShapeH%1").arg(i + 1), left, 0, w, 32);
        // Headings sit 2 pixels inside their frames and cells 3, so text keeps off the box lines.
        // The 49-wide first box holds a 45-wide heading and a 43-wide cell.
        Label *h = QRBand3->addLabel(QStringLiteral("QRLabelH%1").arg(i + 1), left + 2, 2,
                                     QString::fromUtf8(titles[i]), w - 4, 28);
        h->setAlignment(Align::Center);
        h->setFont(kCreditBase.withBold());
        headings.push_back(h);

        QRBand4->addFrame(QStringLiteral("QRShapeD%1").arg(i + 1), left, 0, w, 30);
        TextElement *cell;
        // Only the first box gets a SysData and every other cell comes from addLabel, which is
        // what lets the static casts below read row[1] to row[6] as labels.
        if (i == 0)
            cell = QRSysData1 = QRBand4->addSysData(QLatin1String(cellNames[i]), left + 3, 1,
                                                    SysData::Kind::DetailNumber, {}, w - 6, 28);
        else
            cell = QRBand4->addLabel(QLatin1String(cellNames[i]), left + 3, 1, {}, w - 6, 28);
        row.push_back(cell);
        left += w;
    }
    QRSysData1->setAlignment(Align::Center);
    ID = static_cast<Label *>(row[1]);
    Name = static_cast<Label *>(row[2]);
    // The patient's name prints whole: its line and boxes grow for it.
    Name->setPersonName();
    Name->setAutoStretch(true);
    QRBand4->setStretches(true);
    CT = static_cast<Label *>(row[3]);
    CN = static_cast<Label *>(row[4]);
    EXPD = static_cast<Label *>(row[5]);
    EXPD->setAlignment(Align::Center);
    Net = static_cast<Label *>(row[6]);
    Net->setAlignment(Align::Right);

    QRBand2 = addBand(BandKind::Summary, QStringLiteral("QRBand2"), 45);
    // netLeft is the last box's left, 708 - 68 = 640. The caption ends at 435 + 200 = 635, five
    // pixels before it. The total fills the box less 3 (65 wide), and "บาท" starts 3 past the
    // row's end, at 711.
    const double netLeft = left - boxWidths().back();
    QRLabel9 = QRBand2->addLabel(QStringLiteral("QRLabel9"), netLeft - 205, 8, QStringLiteral("รวมเงินสุทธิ"), 200, 30);
    QRLabel9->setAlignment(Align::Right);
    QRLabel9->setFont(kCreditBase.withBold());
    SumNet = QRBand2->addLabel(QStringLiteral("SumNet"), netLeft, 8, QStringLiteral("0.00"), boxWidths().back() - 3,
                               30);
    SumNet->setAlignment(Align::Right);
    SumNet->setFont(kCreditBase.withBold());
    QRLabel10 = QRBand2->addLabel(QStringLiteral("QRLabel10"), left + 3, 8, QStringLiteral("บาท"));
    sizes.record(*this);
}
