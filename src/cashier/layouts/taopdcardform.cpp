/*
 * Builds the OPD card on one title band of an A5 landscape page: a heading frame with the title,
 * HN, date, patient and doctor, and below it a body frame split into a notes column, a drugs
 * column and a column shared by laboratory tests and procedures. The constructor places the
 * heading at fixed positions and leaves every height below it to placeBody, which takes the offset
 * d by which the heading stands lower than drawn. setDrugs turns the caller's drug lines into
 * three parallel line lists kept in the object. Before each print the date is set, makeRoomForName
 * re-places the body for the names' real height, and keepDrugsToBox then trims those lists to the
 * drug box's new height, so the two must run in that order.
 */
#include "cashier/layouts/taopdcardform.h"

#include "cashier/printrules.h"
#include "report/fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {

Label *rightEdge(Band *b, const QString &name, double right, double top, const QString &text)
{
    // The box is 260 pixels wide and ends at `right`, so with right alignment the caption ends at
    // that edge, two pixels short of the value fields placed after it.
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
    // Each name gets three lines of the card's font, rounded up, as its drawn room.
    m_nameHeight = std::ceil(3 * nameLine);
    // How far the name's foot (26 + that height + 1) lies below the heading frame's drawn bottom
    // at 48: a 13-pixel line spacing gives 39 and d = 26 + 39 + 1 − 48 = 18.
    m_drawnD = 26 + m_nameHeight + 1 - 48;
    // The heading and body frames get their tops and heights from placeBody; only the footer frame
    // at 460 is fixed here.
    m_head = b->addFrame(QStringLiteral("QRShape1"), 0, 0, 718, 0);
    m_body = b->addFrame(QStringLiteral("QRShape2"), 0, 0, 718, 0);
    b->addFrame(QStringLiteral("QRShape3"), 0, 460, 718, 23);

    Label *title = at(b, QStringLiteral("QRLabel3"), 6, 6, QStringLiteral("ใบประวัติการรักษาของผู้ป่วย"));
    title->setFont({QStringLiteral("DilleniaUPC"), 20, true});
    Label *hnCaption = rightEdge(b, QStringLiteral("QRLabel1"), 274, 6, QStringLiteral("หมายเลข HN :"));
    // The title ends before the captions in the face that prints it.
    const double room = 274 - hnCaption->textWidth(hnCaption->text()) - 6 - 6;
    // Shrinks the title one point at a time while it is wider than `room`; the last size it can
    // set is 12, reached when pt is 13, so the title never prints below 12 points even if still
    // too wide.
    for (double pt = 20; pt > 12 && title->printedWidth() > room; pt -= 1)
        title->setFontSize(pt - 1);
    HN = at(b, QStringLiteral("HN"), 276, 6);
    rightEdge(b, QStringLiteral("QRLabel2"), 274, 26, QStringLiteral("ชื่อผู้ป่วย :"));
    rightEdge(b, QStringLiteral("QRLabel6"), 550, 6, QStringLiteral("วันที่รับเข้าการรักษา :"));
    TreatDate = at(b, QStringLiteral("TreatDate"), 552, 6);
    Label *doctorCaption = rightEdge(b, QStringLiteral("QRLabel7"), 550, 26, QStringLiteral("แพทย์ผู้รักษา :"));
    // A long name ends before the doctor's caption: it wraps onto further
    // lines at the card's size, and only a longer one shrinks, never below
    // what reads on paper; a name longer still takes further lines, the
    // boxes below giving up the height.
    Name = b->addLabel(QStringLiteral("Name"), 276, 26, {},
                       550 - doctorCaption->textWidth(doctorCaption->text()) - 6 - 276, m_nameHeight);
    Name->setPersonName();
    // The doctor's name, likewise, up to the heading's frame.
    Doctor = b->addLabel(QStringLiteral("Doctor"), 552, 26, {}, 718 - 4 - 552, m_nameHeight);
    Doctor->setPersonName();

    m_notesCaption = at(b, QStringLiteral("QRLabel8"), 4, 0, QStringLiteral("รายละเอียดการรักษา"));
    // Notes: four blocks in the height left.
    m_notesBox = b->addFrame(QStringLiteral("QRShape4"), 4, 0, 261, 0);
    const QString notes[] = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"), QStringLiteral("วินิจฉัยโรค"),
                             QStringLiteral("รักษา")};
    Memo **boxes[] = {&rmm1, &rmm2, &rmm3, &rmm4};
    // Headings and memos start at top 0; placeBody sets their real tops, spreading the four over
    // the notes column.
    for (int i = 0; i < 4; ++i) {
        m_noteHeads[i] = heading(b, QStringLiteral("QRLabel%1").arg(9 + i), 8, 0, notes[i]);
        *boxes[i] = b->addMemo(QStringLiteral("rmm%1").arg(i + 1), 8, 0, 253, 65);
        // A long note shrinks as far as reads on paper, then ends in an
        // ellipsis where its box does.
        (*boxes[i])->setShrinkToLegible();
    }
    // Drugs: three boxes filled line by line in step, never wrapped.
    m_drugBox = b->addFrame(QStringLiteral("QRShape5"), 268, 0, 261, 0);
    m_drugHead = heading(b, QStringLiteral("QRLabel13"), 272, 0, QStringLiteral("รายการยาที่จ่าย"));
    m_drugRule1 = b->addHLine(QStringLiteral("QRShape8"), 268, 0, 261);
    m_drugCols[0] = at(b, QStringLiteral("QRLabel14"), 334, 0, QStringLiteral("รายการยา"));
    m_drugCols[1] = at(b, QStringLiteral("QRLabel15"), 441, 0, QStringLiteral("จำนวน"));
    m_drugCols[2] = at(b, QStringLiteral("QRLabel16"), 486, 0, QStringLiteral("หน่วย"));
    m_drugRule2 = b->addHLine(QStringLiteral("QRShape9"), 268, 0, 261);
    // The drug memos start with no height; placeBody sizes them, and setDrugs may move rmmV's left
    // edge and narrow rmmD.
    rmmD = b->addMemo(QStringLiteral("rmmD"), 272, 0, 167, 0);
    rmmV = b->addMemo(QStringLiteral("rmmV"), 441, 0, 32, 0);
    rmmV->setAlignment(Align::Right);
    rmmU = b->addMemo(QStringLiteral("rmmU"), 475, 0, 50, 0);
    // setDrugs wraps names and units into separate lines itself; a memo wrapping on its own would
    // put line n out of step with the other two columns.
    for (Memo *m : {rmmD, rmmV, rmmU})
        m->setWordWrap(false);
    // Laboratory tests and procedures share the column's height.
    m_labBox = b->addFrame(QStringLiteral("QRShape6"), 532, 0, 181, 0);
    m_labHead = heading(b, QStringLiteral("QRLabel17"), 536, 0, QStringLiteral("รายการแล็บ"));
    m_labRule = b->addHLine(QStringLiteral("QRShape10"), 532, 0, 181);
    rmmL = b->addMemo(QStringLiteral("rmmL"), 536, 0, 173, 0);
    m_procBox = b->addFrame(QStringLiteral("QRShape7"), 532, 0, 181, 0);
    m_procHead = heading(b, QStringLiteral("QRLabel18"), 536, 0, QStringLiteral("รายการหัตถการ"));
    m_procRule = b->addHLine(QStringLiteral("QRShape11"), 532, 0, 181);
    rmmH = b->addMemo(QStringLiteral("rmmH"), 536, 0, 173, 0);
    for (Memo *m : {rmmL, rmmH}) {
        m->setWordWrap(true);
        m->setShrinkToLegible();
    }
    // Lays out the body for the drawn three-line names, so every element has a place before
    // beforePrint runs.
    placeBody(m_drawnD);

    rightEdge(b, QStringLiteral("QRLabel19"), 642, 463, QStringLiteral("วันที่พิมพ์ :"));
    qrPrintDate = at(b, QStringLiteral("qrPrintDate"), 644, 463);
    // makeRoomForName changes the drug memos' height, so keepDrugsToBox runs after it to trim the
    // drug lines to the box as it now stands.
    beforePrint = [this] {
        qrPrintDate->setText(cashier::opdDateText(QDate::currentDate()));
        makeRoomForName();
        keepDrugsToBox();
    };
}

namespace {
// The designed columns of the drugs: name, quantity (right-aligned), unit.
constexpr double kDrugLeft = 272, kQuantityLeft = 441, kQuantityWidth = 32;
}

void TaOPDCardForm::setDrugs(const QList<DrugLine> &drugs)
{
    const QFontMetricsF fm(printFont(rmmV->font()), layoutDevice());
    // The quantity column keeps its right edge at 473 (441 + 32) and widens leftward to the widest
    // quantity: a widest quantity of 40 pixels puts rmmV at 433 and leaves rmmD 433 − 2 − 272 =
    // 159 pixels.
    double quantity = kQuantityWidth;
    for (const DrugLine &d : drugs)
        quantity = std::max(quantity, std::ceil(fm.horizontalAdvance(d.quantity)));
    rmmV->setLeft(kQuantityLeft + kQuantityWidth - quantity);
    rmmV->setWidth(quantity);
    rmmD->setLeft(kDrugLeft);
    rmmD->setWidth(rmmV->left() - 2 - kDrugLeft);
    // Wraps a text at the memo's width with no height limit, so every line of it is kept.
    const auto wrapped = [](const Memo *m, const QString &text) {
        return fitText(text, m->font(), QSizeF(m->width(), 1e6), 0, true).lines;
    };
    // The lists are emptied first, so each call replaces the drugs of the last.
    m_drugNames.clear();
    m_quantities.clear();
    m_units.clear();
    for (const DrugLine &d : drugs) {
        const QStringList name = wrapped(rmmD, d.name), unit = wrapped(rmmU, d.unit);
        // A drug takes as many rows as its longer wrapped part, and one row even when both wrap to
        // nothing; QStringList::value gives an empty string past the end, so the shorter column
        // gets blank rows, and the quantity prints only on the drug's first row.
        const qsizetype rows = std::max<qsizetype>({name.size(), unit.size(), 1});
        for (qsizetype i = 0; i < rows; ++i) {
            m_drugNames << name.value(i);
            m_quantities << (i == 0 ? d.quantity : QString());
            m_units << unit.value(i);
        }
    }
    // The lists are trimmed at once for the current box; beforePrint trims them again once the
    // names have moved the box.
    keepDrugsToBox();
}

void TaOPDCardForm::keepDrugsToBox()
{
    // Works on copies, so the stored lists stay whole and a later layout with a taller box can
    // show more of them.
    QStringList names = m_drugNames, quantities = m_quantities, units = m_units;
    const QFont f = printFont(rmmD->font());
    const QFontMetricsF fm(f, layoutDevice());
    // Lines that fit the memo's height with half a pixel of slack, at least one: a 335-pixel box
    // at 16-pixel spacing holds floor(335.5 / 16) = 20 lines.
    const qsizetype fit = std::max(1, int(std::floor((rmmD->height() + 0.5) / fm.lineSpacing())));
    // All three columns lose the same rows so they stay in step, and the last name kept is
    // shortened at a grapheme boundary to leave room for the ellipsis.
    if (names.size() > fit) {
        names = names.mid(0, fit);
        quantities = quantities.mid(0, fit);
        units = units.mid(0, fit);
        const QString ellipsis(QChar(0x2026));
        names.last() = cashier::cutToWidth(names.last(), f, rmmD->width() - fm.horizontalAdvance(ellipsis)) + ellipsis;
    }
    rmmD->setLines(names);
    rmmV->setLines(quantities);
    rmmU->setLines(units);
}

void TaOPDCardForm::placeBody(double d)
{
    // The body frame's top moves down by d while its bottom stays at 461 (48 + 413); the columns
    // inside run from 72 + d down to 457.
    m_head->setHeight(49 + d);
    m_body->setTop(48 + d);
    m_body->setHeight(413 - d);
    m_notesCaption->setTop(52 + d);
    const double top = 72 + d, height = 385 - d;
    // The notes column splits into four equal blocks, each a heading 4 pixels in and a memo 24
    // pixels in: d = 18 gives height 367, block 91 and notes 65 high, while d = 140 gives height
    // 245, block 61 and notes cut to 37.
    const double block = std::floor(height / 4);
    m_notesBox->setTop(top);
    m_notesBox->setHeight(height);
    Memo *notes[] = {rmm1, rmm2, rmm3, rmm4};
    for (int i = 0; i < 4; ++i) {
        m_noteHeads[i]->setTop(top + 4 + block * i);
        notes[i]->setTop(top + 24 + block * i);
        // A note keeps to its block when the blocks are short.
        notes[i]->setHeight(std::min(65.0, block - 24));
    }
    m_drugBox->setTop(top);
    m_drugBox->setHeight(height);
    m_drugHead->setTop(top + 4);
    m_drugRule1->setTop(top + 18);
    for (Label *l : m_drugCols)
        l->setTop(top + 24);
    m_drugRule2->setTop(top + 40);
    for (Memo *m : {rmmD, rmmV, rmmU}) {
        m->setTop(top + 44);
        m->setHeight(height - 50);
    }
    // The laboratory and procedure boxes each take half of the column less 3 pixels, the
    // procedures' box ending at the column's foot: for height 367, half is 182 and the lower box
    // starts 185 below the top, leaving a 3-pixel gap.
    const double half = std::floor((height - 3) / 2);
    m_labBox->setTop(top);
    m_labBox->setHeight(half);
    m_labHead->setTop(top + 4);
    m_labRule->setTop(top + 18);
    rmmL->setTop(top + 24);
    rmmL->setHeight(half - 28);
    const double lower = top + height - half;
    m_procBox->setTop(lower);
    m_procBox->setHeight(half);
    m_procHead->setTop(lower + 4);
    m_procRule->setTop(lower + 18);
    rmmH->setTop(lower + 24);
    rmmH->setHeight(half - 28);
}

void TaOPDCardForm::makeRoomForName()
{
    // d grows by what the taller of the patient's and doctor's names needs beyond its three drawn
    // lines, as growToText reports it, so both names keep the same room and the body gives up that
    // height.
    placeBody(m_drawnD + std::max(Name->growToText(m_nameHeight), Doctor->growToText(m_nameHeight)));
}
