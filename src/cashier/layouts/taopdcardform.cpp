#include "cashier/layouts/taopdcardform.h"

#include "cashier/printrules.h"
#include "report/fonts.h"

#include <QFontMetricsF>

#include <cmath>

using namespace report;

namespace {

Label *rightEdge(Band *b, const QString &name, double right, double top, const QString &text)
{
    const double w = 260;
    Label *l = b->addLabel(name, right - w, top, text, w);
    l->setAlignment(Align::Right);
    l->setAutoSize(true);
    return l;
}

Label *at(Band *b, const QString &name, double left, double top, const QString &text = {})
{
    Label *l = b->addLabel(name, left, top, text);
    l->setAutoSize(true);
    return l;
}

Label *heading(Band *b, const QString &name, double left, double top, const QString &text)
{
    Label *l = at(b, name, left, top, text);
    l->setFont(l->font().withUnderline());
    return l;
}

} // namespace

TaOPDCardForm::TaOPDCardForm()
{
    page().setPaperSize(PaperSize::A5);
    page().setOrientation(Orientation::Landscape);
    page().setMargins(10);
    setFont({QStringLiteral("MS Sans Serif"), 10});
    setPrintIfEmpty(true);
    setTitle(QStringLiteral("OPD card"));

    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), 483);
    Band *b = QRBand1;
    // The heading holds three lines of the patient's name at the card's
    // size (the name's room is narrow); the boxes below start `d` lower and
    // give up that height.
    const double nameLine = QFontMetricsF(printFont(font()), layoutDevice()).lineSpacing();
    const double nameHeight = std::ceil(3 * nameLine);
    const double d = 26 + nameHeight + 1 - 48;
    b->addFrame(QStringLiteral("QRShape1"), 0, 0, 718, 49 + d);
    b->addFrame(QStringLiteral("QRShape2"), 0, 48 + d, 718, 413 - d);
    b->addFrame(QStringLiteral("QRShape3"), 0, 460, 718, 23);

    Label *title = at(b, QStringLiteral("QRLabel3"), 6, 6, QStringLiteral("ใบประวัติการรักษาของผู้ป่วย"));
    title->setFont({QStringLiteral("DilleniaUPC"), 20, true});
    Label *hnCaption = rightEdge(b, QStringLiteral("QRLabel1"), 274, 6, QStringLiteral("หมายเลข HN :"));
    // The title ends before the captions in the face that prints it.
    const double room = 274 - hnCaption->textWidth(hnCaption->text()) - 6 - 6;
    for (double pt = 20; pt > 12 && title->printedWidth() > room; pt -= 1)
        title->setFontSize(pt - 1);
    HN = at(b, QStringLiteral("HN"), 276, 6);
    rightEdge(b, QStringLiteral("QRLabel2"), 274, 26, QStringLiteral("ชื่อผู้ป่วย :"));
    rightEdge(b, QStringLiteral("QRLabel6"), 550, 6, QStringLiteral("วันที่รับเข้าการรักษา :"));
    TreatDate = at(b, QStringLiteral("TreatDate"), 552, 6);
    Label *doctorCaption = rightEdge(b, QStringLiteral("QRLabel7"), 550, 26, QStringLiteral("แพทย์ผู้รักษา :"));
    // A long name ends before the doctor's caption: it wraps onto further
    // lines at the card's size, and only a longer one shrinks, never below
    // what reads on paper.
    Name = b->addLabel(QStringLiteral("Name"), 276, 26, {},
                       550 - doctorCaption->textWidth(doctorCaption->text()) - 6 - 276, nameHeight);
    Name->setWordWrap(true);
    Name->setShrinkFloor(layoutPointsFor(font().family, kNamePaperPt));
    Doctor = at(b, QStringLiteral("Doctor"), 552, 26);

    at(b, QStringLiteral("QRLabel8"), 4, 52 + d, QStringLiteral("รายละเอียดการรักษา"));
    // Notes: four blocks in the height left.
    const double top = 72 + d, height = 385 - d;
    const double block = std::floor(height / 4);
    b->addFrame(QStringLiteral("QRShape4"), 4, top, 261, height);
    const QString notes[] = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"), QStringLiteral("วินิจฉัยโรค"),
                             QStringLiteral("รักษา")};
    Memo **boxes[] = {&rmm1, &rmm2, &rmm3, &rmm4};
    for (int i = 0; i < 4; ++i) {
        heading(b, QStringLiteral("QRLabel%1").arg(9 + i), 8, top + 4 + block * i, notes[i]);
        *boxes[i] = b->addMemo(QStringLiteral("rmm%1").arg(i + 1), 8, top + 24 + block * i, 253, 65);
    }
    // Drugs: three boxes filled line by line in step, never wrapped.
    b->addFrame(QStringLiteral("QRShape5"), 268, top, 261, height);
    heading(b, QStringLiteral("QRLabel13"), 272, top + 4, QStringLiteral("รายการยาที่จ่าย"));
    b->addHLine(QStringLiteral("QRShape8"), 268, top + 18, 261);
    at(b, QStringLiteral("QRLabel14"), 334, top + 24, QStringLiteral("รายการยา"));
    at(b, QStringLiteral("QRLabel15"), 441, top + 24, QStringLiteral("จำนวน"));
    at(b, QStringLiteral("QRLabel16"), 486, top + 24, QStringLiteral("หน่วย"));
    b->addHLine(QStringLiteral("QRShape9"), 268, top + 40, 261);
    rmmD = b->addMemo(QStringLiteral("rmmD"), 272, top + 44, 167, height - 50);
    rmmV = b->addMemo(QStringLiteral("rmmV"), 441, top + 44, 32, height - 50);
    rmmV->setAlignment(Align::Right);
    rmmU = b->addMemo(QStringLiteral("rmmU"), 475, top + 44, 50, height - 50);
    for (Memo *m : {rmmD, rmmV, rmmU})
        m->setWordWrap(false);
    // Laboratory tests and procedures share the column's height.
    const double half = std::floor((height - 3) / 2);
    b->addFrame(QStringLiteral("QRShape6"), 532, top, 181, half);
    heading(b, QStringLiteral("QRLabel17"), 536, top + 4, QStringLiteral("รายการแล็บ"));
    b->addHLine(QStringLiteral("QRShape10"), 532, top + 18, 181);
    rmmL = b->addMemo(QStringLiteral("rmmL"), 536, top + 24, 173, half - 28);
    const double lower = top + height - half;
    b->addFrame(QStringLiteral("QRShape7"), 532, lower, 181, half);
    heading(b, QStringLiteral("QRLabel18"), 536, lower + 4, QStringLiteral("รายการหัตถการ"));
    b->addHLine(QStringLiteral("QRShape11"), 532, lower + 18, 181);
    rmmH = b->addMemo(QStringLiteral("rmmH"), 536, lower + 24, 173, half - 28);

    rightEdge(b, QStringLiteral("QRLabel19"), 642, 463, QStringLiteral("วันที่พิมพ์ :"));
    qrPrintDate = at(b, QStringLiteral("qrPrintDate"), 644, 463);
    beforePrint = [this] { qrPrintDate->setText(cashier::opdDateText(QDate::currentDate())); };
}
