/*
 * Builds the full-page appointment slip as one detail band of elements at fixed positions: four
 * centred practice lines, a dotted rule, the underlined title, caption and field pairs for code,
 * name, doctor, date and time, a details memo and a bold closing note. The fields start empty.
 * Before each print the band is put back as designed and the name field La06 then takes the height
 * its text needs, moving what lies below it.
 */
#include "examination/layouts/taform22.h"

using namespace report;

TaForm22::TaForm22()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(10);
    setFont({QStringLiteral("AngsanaUPC"), 14});
    setPrintIfEmpty(true);
    setA4Shift(kA4Shift);
    setTitle(QStringLiteral("ใบนัด"));

    const FontSpec f14{QStringLiteral("AngsanaUPC"), 14};
    QRBand1 = addBand(BandKind::Detail, QStringLiteral("QRBand1"), 470);

    // The practice lines and the title share left 56 and width 682, so they span 56 to 738, the
    // same span as the dotted rule.
    const auto centred = [&](const char *name, double top) {
        Label *l = QRBand1->addLabel(QString::fromLatin1(name), 56, top, {}, 682);
        l->setAlignment(Align::Center);
        return l;
    };
    La01 = centred("La01", 20);
    La02 = centred("La02", 43);
    La03 = centred("La03", 70);
    La04 = centred("La04", 96);
    // The practice's lines keep to their rows: they wrap, shrink as far as
    // reads on paper and only then are shortened.
    const double rowHeights[] = {23, 27, 26, 32};
    Label *practice[] = {La01, La02, La03, La04};
    // Each row ends where the next begins: 20+23=43, 43+27=70, 70+26=96, and La04 ends at
    // 96+32=128, where the rule stands.
    for (int i = 0; i < 4; ++i) {
        practice[i]->setHeight(rowHeights[i]);
        practice[i]->setWordWrap(true);
        practice[i]->setShrinkToLegible();
    }
    QRShape1 = QRBand1->addHLine(QStringLiteral("QRShape1"), 56, 128, 682);
    QRShape1->setPenStyle(Qt::DotLine);
    QRLabel1 = centred("QRLabel1", 144);
    QRLabel1->setText(QStringLiteral("ใบนัด"));
    QRLabel1->setFont(f14.withSize(16).withBold());
    // The underline is added to the bold 16-point font already set, so the title keeps all three.
    QRLabel1->setFont(QRLabel1->font().withUnderline());

    const auto caption = [&](const char *name, double left, double top, const char *text) {
        return QRBand1->addLabel(QString::fromLatin1(name), left, top, QString::fromUtf8(text));
    };
    const auto field = [&](const char *name, double left, double top, double width) {
        return QRBand1->addLabel(QString::fromLatin1(name), left, top, {}, width);
    };
    QRLabel6 = caption("QRLabel6", 56, 181, "รหัส");
    // Each field ends before the caption that follows it on its row: La05 at 119+120=239, before
    // 242; La06 at 283+220=503, before 506; La07 at 561+177=738, the header's right edge.
    La05 = field("La05", 119, 181, 120);
    QRLabel7 = caption("QRLabel7", 242, 181, "ชื่อ");
    La06 = field("La06", 283, 181, 220);
    QRLabel8 = caption("QRLabel8", 506, 181, "แพทย์");
    La07 = field("La07", 561, 181, 177);
    QRLabel9 = caption("QRLabel9", 56, 226, "วันที่");
    La08 = field("La08", 119, 226, 120);
    QRLabel10 = caption("QRLabel10", 241, 226, "เวลา");
    La09 = field("La09", 282, 226, 300);
    QRLabel11 = caption("QRLabel11", 56, 268, "รายละเอียด");
    // The memo ends at 268+153=421, before the closing note at 429.
    La10 = QRBand1->addMemo(QStringLiteral("La10"), 134, 268, 585, 153);
    La10->setWordWrap(true);
    // Values stay in their fields: a long one wraps to a second line,
    // shrinks and only then is cut.
    for (Label *l : {La05, La06, La07, La08, La09}) {
        // A field's height of 40 keeps it off the next row: 181+40=221, before the date row at
        // 226, and 226+40=266, before the details at 268.
        l->setHeight(40);
        l->setWordWrap(true);
        l->setShrinkFloor(7);
    }
    QRLabel12 = caption("QRLabel12", 56, 429,
                        "หมายเหตุ   - หากท่านมีอาการผิดปกติ ก่อนวันนัด กรุณามาพบแพทย์ได้ทันที");
    QRLabel12->setBold(true);
    // The patient's name never shrinks past what reads on paper, nor is cut.
    La06->setPersonName();
    m_drawn = std::make_unique<DrawnPlaces>(QRBand1);
    // Restoring first means a push made for one print's long name is not added again to the next
    // print's.
    beforePrint = [this] {
        m_drawn->restore();
        m_drawn->makeRoomFor(La06);
    };
}
