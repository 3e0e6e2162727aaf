/*
 * Lays out a single tall detail band that describes one drug: a centred title, the trade and
 * generic names, the composition, four headed text blocks and three footer lines, on a 229 by 278
 * page. Three local lambdas build every element, so each caption, value and block gets its font
 * and its pair of left positions for continuous paper and A4 in one place. The four
 * heading-and-text pairs come from one table whose entries write the new elements back into the
 * members through pointers. The constructor sets no text on the values, memos or footers; it only
 * places and styles them.
 */
#include "stock/layouts/taform20.h"

using namespace report;

TaForm20 *aForm20 = nullptr;

namespace {
// Each A4 left lies 34 left of its continuous-paper one (40 to 6, 140 to 106), so a caption and
// its value stay 100 apart on both papers.
constexpr double kCaption = 40, kCaptionA4 = 6, kValue = 140, kValueA4 = 106;
// Both widths end at 720: a block from 40 spans 680 and a value from 140 spans 580.
constexpr double kBlockWidth = 680, kValueWidth = 580;
}

TaForm20::TaForm20()
{
    page().setPaperSize(PaperSize::Default);
    page().setWidth(229);
    page().setLength(278);
    page().setMargins(10);
    setPrintIfEmpty(true);
    setTitle(QStringLiteral("รายละเอียดยา"));
    const FontSpec base{QStringLiteral("AngsanaUPC"), 12};
    setFont(base);

    // The band must hold the lowest element: the last footer starts at 930 and is 24 tall, so it
    // ends at 954, inside 960.
    QRBand1 = addBand(BandKind::Detail, QStringLiteral("QRBand1"), 960);
    // Captions come out bold at the given size. Their width is left to the label unless it is set
    // afterwards, as for the title and the footers.
    const auto caption = [&](const char *name, double top, const QString &text, double pt) {
        Label *l = QRBand1->addLabel(QLatin1String(name), kCaption, top, text);
        l->setFont(base.withSize(pt).withBold());
        l->setPaperLefts(kCaption, kCaptionA4);
        return l;
    };
    const auto value = [&](const char *name, double top) {
        Label *l = QRBand1->addLabel(QLatin1String(name), kValue, top, {}, kValueWidth);
        l->setFont(base.withSize(14));
        l->setPaperLefts(kValue, kValueA4);
        return l;
    };
    // The A4 left is passed separately because blocks start at two lefts: the composition starts
    // at the value column, and the four texts start at the caption column.
    const auto block = [&](const char *name, double left, double leftA4, double top, double width,
                           double height) {
        Memo *m = QRBand1->addMemo(QLatin1String(name), left, top, width, height);
        m->setWordWrap(true);
        m->setPaperLefts(left, leftA4);
        return m;
    };

    QRLabel1 = caption("QRLabel1", 8, QStringLiteral("รายละเอียดยา"), 20);
    // A fixed 680-wide title centres over the same 40 to 720 span as the blocks below it.
    QRLabel1->setWidth(kBlockWidth);
    QRLabel1->setAutoSize(false);
    QRLabel1->setAlignment(Align::Center);

    QRLabel2 = caption("QRLabel2", 60, QStringLiteral("ชื่อทางการค้า"), 14);
    LaTrade = value("LaTrade", 60);
    QRLabel3 = caption("QRLabel3", 90, QStringLiteral("ชื่อสามัญทางยา"), 14);
    LaGeneric = value("LaGeneric", 90);
    // A long name or footer line wraps, shrinks and only then is cut.
    LaTrade->setHeight(30);
    // The heights butt the rows together: the trade name runs from 60 to 90, where the generic
    // name starts, and the generic name runs from 90 to 122, where the composition starts.
    LaGeneric->setHeight(32);
    QRLabel4 = caption("QRLabel4", 122, QStringLiteral("ส่วนประกอบ"), 12);
    MeCompos = block("MeCompos", kValue, kValueA4, 122, kValueWidth, 50);

    // Each entry holds pointers to the member fields, so the loop below fills QRLabel5 to 8 and
    // the four memos directly.
    const struct
    {
        Label **heading;
        const char *headingName;
        const char *text;
        Memo **memo;
        const char *memoName;
        double top;
        double height;
    } blocks[] = {
        {&QRLabel5, "QRLabel5", "กลไกการออกฤทธิ์", &MeAction, "MeAction", 180, 140},
        {&QRLabel6, "QRLabel6", "ข้อบ่งใช้การใช้ยา", &MeIndication, "MeIndication", 350, 170},
        {&QRLabel7, "QRLabel7", "ขนาดการใช้ยา", &MeDosage, "MeDosage", 550, 140},
        {&QRLabel8, "QRLabel8", "ข้อควรระวัง", &MePrecaution, "MePrecaution", 720, 130},
    };
    // Each memo starts 24 below its heading. For example, the action heading is at 180 and its
    // memo runs from 204 to 344, just above the indication heading at 350. The precaution memo
    // runs from 744 to 874, just above the first footer at 880.
    for (const auto &b : blocks) {
        *b.heading = caption(b.headingName, b.top, QString::fromUtf8(b.text), 12);
        *b.memo = block(b.memoName, kCaption, kCaptionA4, b.top + 24, kBlockWidth, b.height);
    }

    LaFoot1 = caption("LaFoot1", 880, {}, 14);
    LaFoot1->setWidth(kBlockWidth);
    LaFoot2 = caption("LaFoot2", 906, {}, 12);
    LaFoot2->setWidth(kBlockWidth);
    LaFoot3 = caption("LaFoot3", 930, {}, 12);
    LaFoot3->setWidth(kBlockWidth);
    for (Label *l : {LaFoot1, LaFoot2, LaFoot3}) {
        // caption made the footers bold; this takes the bold off again.
        l->setFont(l->font().withBold(false));
        l->setAutoSize(false);
    }
    // The heights stack the footers: 880 + 26 = 906, then 906 + 24 = 930.
    LaFoot1->setHeight(26);
    LaFoot2->setHeight(24);
    LaFoot3->setHeight(24);
    for (Label *l : {LaTrade, LaGeneric, LaFoot1, LaFoot2, LaFoot3}) {
        l->setWordWrap(true);
        // The floor here is a fixed 7 points rather than a size measured from the font.
        l->setShrinkFloor(7);
    }
}
