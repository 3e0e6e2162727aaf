#include "cashier/layouts/taopdcardform.h"

#include "cashier/printrules.h"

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
    b->addFrame(QStringLiteral("QRShape1"), 0, 0, 718, 49);
    b->addFrame(QStringLiteral("QRShape2"), 0, 48, 718, 413);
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
    // A long name ends before the doctor's caption and above the frame
    // below: it wraps onto a second line and shrinks until it is whole.
    Name = b->addLabel(QStringLiteral("Name"), 276, 26, {},
                       550 - doctorCaption->textWidth(doctorCaption->text()) - 6 - 276, 48 - 26);
    Name->setWordWrap(true);
    Name->setShrinkFloor(5);
    Doctor = at(b, QStringLiteral("Doctor"), 552, 26);

    at(b, QStringLiteral("QRLabel8"), 4, 52, QStringLiteral("รายละเอียดการรักษา"));
    // Notes.
    b->addFrame(QStringLiteral("QRShape4"), 4, 72, 261, 385);
    const QString notes[] = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"), QStringLiteral("วินิจฉัยโรค"),
                             QStringLiteral("รักษา")};
    Memo **boxes[] = {&rmm1, &rmm2, &rmm3, &rmm4};
    for (int i = 0; i < 4; ++i) {
        heading(b, QStringLiteral("QRLabel%1").arg(9 + i), 8, 76 + 96 * i, notes[i]);
        *boxes[i] = b->addMemo(QStringLiteral("rmm%1").arg(i + 1), 8, 96 + 96 * i, 253, 65);
    }
    // Drugs: three boxes filled line by line in step, never wrapped.
    b->addFrame(QStringLiteral("QRShape5"), 268, 72, 261, 385);
    heading(b, QStringLiteral("QRLabel13"), 272, 76, QStringLiteral("รายการยาที่จ่าย"));
    b->addHLine(QStringLiteral("QRShape8"), 268, 90, 261);
    at(b, QStringLiteral("QRLabel14"), 334, 96, QStringLiteral("รายการยา"));
    at(b, QStringLiteral("QRLabel15"), 441, 96, QStringLiteral("จำนวน"));
    at(b, QStringLiteral("QRLabel16"), 486, 96, QStringLiteral("หน่วย"));
    b->addHLine(QStringLiteral("QRShape9"), 268, 112, 261);
    rmmD = b->addMemo(QStringLiteral("rmmD"), 272, 116, 167, 335);
    rmmV = b->addMemo(QStringLiteral("rmmV"), 441, 116, 32, 335);
    rmmV->setAlignment(Align::Right);
    rmmU = b->addMemo(QStringLiteral("rmmU"), 475, 116, 50, 335);
    for (Memo *m : {rmmD, rmmV, rmmU})
        m->setWordWrap(false);
    // Laboratory tests and procedures.
    b->addFrame(QStringLiteral("QRShape6"), 532, 72, 181, 191);
    heading(b, QStringLiteral("QRLabel17"), 536, 76, QStringLiteral("รายการแล็บ"));
    b->addHLine(QStringLiteral("QRShape10"), 532, 90, 181);
    rmmL = b->addMemo(QStringLiteral("rmmL"), 536, 96, 173, 163);
    b->addFrame(QStringLiteral("QRShape7"), 532, 266, 181, 191);
    heading(b, QStringLiteral("QRLabel18"), 536, 270, QStringLiteral("รายการหัตถการ"));
    b->addHLine(QStringLiteral("QRShape11"), 532, 284, 181);
    rmmH = b->addMemo(QStringLiteral("rmmH"), 536, 290, 173, 163);

    rightEdge(b, QStringLiteral("QRLabel19"), 642, 463, QStringLiteral("วันที่พิมพ์ :"));
    qrPrintDate = at(b, QStringLiteral("qrPrintDate"), 644, 463);
    beforePrint = [this] { qrPrintDate->setText(cashier::opdDateText(QDate::currentDate())); };
}
