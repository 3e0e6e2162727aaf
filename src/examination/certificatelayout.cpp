/*
 * Builds the two fixed tables of certificate items, one per style, and returns them by style
 * number, together with two numbers chosen per style. Each styleN function calls Table's helpers
 * in page order; the helpers turn captions, fields and writing lines into Items. A field's box is
 * worked out from its writing line, so the field and the line always end at the same x. Fixed
 * texts and lines are named from their index in the table, so inserting an item renames every
 * later Fx or Ln item. The tables are built once, on the first call to items(), and are only read
 * after that.
 */
#include "examination/certificatelayout.h"

namespace certificate {

namespace {

using K = Item::Kind;

// A table being written row by row.
Item mk(K kind, const QString &name, const QString &source, double left, double top, double width,
        double height, const QString &text)
{
    // Fills every positional and text member from the arguments; small, personName and screenText
    // keep their defaults, and the helpers set them afterwards when needed.
    Item i;
    i.kind = kind;
    i.name = name;
    i.source = source;
    i.left = left;
    i.top = top;
    i.width = width;
    i.height = height;
    i.text = text;
    return i;
}

// Collects items in the order they are pushed. The helpers read items.size() to build names and
// nameField reaches back into items, so the order of calls matters.
struct Table
{
    std::vector<Item> items;

    void logo(const char *source, double left, double top)
    {
        // Every logo gets the same element name and a fixed 97 by 65 box, whatever the style.
        items.push_back(mk(K::Logo, QStringLiteral("QRImage1"), QString::fromLatin1(source), left, top, 97, 65, {}));
    }
    void header(const char *name, const char *source, double left, double top, double height)
    {
        // Width 0 is stored; a header's width is not taken from this table.
        items.push_back(mk(K::Header, QString::fromLatin1(name), QString::fromLatin1(source), left, top, 0, height, {}));
    }
    void underline(const char *source, double left, double top)
    {
        // A one-pixel rule with width 0 and a fixed element name, so each style has only one.
        items.push_back(mk(K::Underline, QStringLiteral("Sh01"), QString::fromLatin1(source), left, top, 0, 1, {}));
    }
    void title(double left, double width, double height)
    {
        // The top is fixed at 168 for both styles; only left, width and height vary.
        items.push_back(mk(K::Title, QStringLiteral("QRLabel1"), {}, left, 168, width, height,
                         QStringLiteral("ใบรับรองแพทย์  /  Medical Certificate")));
    }
    void fixed(const char *text, double left, double top, const char *screen = nullptr)
    {
        // The name takes the index this item will have, for example "Fx7" when seven items are
        // already held, so each name is unique within one table.
        Item i = mk(K::Fixed, QStringLiteral("Fx%1").arg(items.size()), {}, left, top, 0, 21, QString::fromUtf8(text));
        if (screen)
            i.screenText = QString::fromUtf8(screen);
        items.push_back(i);
    }
    // A Thai caption on its row's writing line, its English subtitle under
    // that line: above it the subtitle would run into the caption, the field
    // and the line itself.
    void pair(const char *thai, const char *english, double left, double top, double lineTop)
    {
        fixed(thai, left, top);
        // It sits 2 pixels below the writing line, for example 239 + 2 = 241 for the date row, and
        // it is 13 pixels tall instead of 21.
        Item e = mk(K::Fixed, QStringLiteral("Fx%1").arg(items.size()), {}, left, lineTop + 2, 0, 13,
                    QString::fromUtf8(english));
        e.small = true;
        items.push_back(e);
    }
    void line(double left, double top, double width)
    {
        // Named by index like fixed texts, so a line's name changes when an item is added before
        // it.
        items.push_back(mk(K::Line, QStringLiteral("Ln%1").arg(items.size()), {}, left, top, width, 1, {}));
    }
    // A field on its writing line: it runs to the line's end and stands on it.
    void field(const char *name, const char *source, double left, double lineLeft, double lineTop,
               double lineWidth)
    {
        // The field's top is 24 above the line and its right edge is the line's end. Ed01: top 239
        // − 24 = 215, width 610 + 185 − 624 = 171, so it ends at 795 like the line.
        items.push_back(mk(K::Field, QString::fromLatin1(name), QString::fromLatin1(source), left, lineTop - 24,
                         lineLeft + lineWidth - left, 21, {}));
        // The line is pushed after its field; nameField relies on this order.
        line(lineLeft, lineTop, lineWidth);
    }
    // A field that holds the patient's name.
    void nameField(const char *name, const char *source, double left, double lineLeft, double lineTop,
                   double lineWidth)
    {
        field(name, source, left, lineLeft, lineTop, lineWidth);
        // field() has just pushed the field and then the line, so the field sits second from the
        // end.
        items[items.size() - 2].personName = true;
    }
    // A field without a line of its own.
    void bareField(const char *name, const char *source, double left, double top, double width)
    {
        items.push_back(mk(K::Field, QString::fromLatin1(name), QString::fromLatin1(source), left, top, width, 21, {}));
    }
};

std::vector<Item> style1()
{
    Table t;
    t.logo("Image2", 79, 32);
    t.header("La01", "Label1", 183, 40, 24);
    t.underline("Shape1", 183, 72);
    t.header("La02", "Label58", 183, 72, 21);
    t.header("La03", "Label2", 79, 104, 16);
    t.header("La04", "Label3", 79, 128, 16);
    t.title(79, 717, 27);

    t.pair("วันที่", "DATE", 583, 213, 239);
    t.field("Ed01", "Edit1", 624, 610, 239, 185);

    t.pair("ชื่อผู้ป่วย", "NAME", 79, 275, 299);
    t.nameField("Ed02", "Edit2", 144, 132, 299, 331);
    t.pair("เพศ", "GENDER", 471, 275, 299);
    t.field("Ed03", "Edit3", 517, 503, 299, 145);
    t.pair("อายุ", "AGE", 655, 275, 299);
    t.field("Ed04", "Edit4", 698, 683, 299, 114);

    t.pair("เลขที่ประจำตัวผู้ป่วย", "HN.", 79, 329, 353);
    t.field("Ed05", "Edit5", 208, 196, 353, 599);

    t.pair("ตรวจเมื่อวันที่", "DATE  OF EXAMINATION", 79, 387, 410);
    t.field("Ed06", "Edit6", 176, 155, 410, 138);
    t.fixed("เดือน", 295, 387);
    t.field("Ed08", "Edit7", 351, 328, 410, 143);
    t.fixed("พ.ศ.", 477, 387);
    t.field("Ed09", "Edit8", 520, 508, 410, 143);
    t.fixed("เวลา", 655, 387);
    t.field("Ed10", "Edit22", 696, 683, 410, 113);

    t.pair("การวิเคราะห์โรค ", "(ON PROVISIONAL DIAGNOSIS WAS)", 79, 434, 458);
    t.field("Ed11", "Edit9", 188, 188, 458, 604);
    t.fixed("มีความเห็นว่า (COMMENT)", 79, 479);
    t.field("Ed12", "Edit10", 240, 240, 502, 557);
    // Four comment lines print; the editor's fifth (Edit15) has no place here.
    const char *comments[][2] = {{"Ed13", "Edit11"}, {"Ed14", "Edit12"}, {"Ed15", "Edit13"}, {"Ed16", "Edit14"}};
    const double lineTops[] = {541, 578, 616, 653};
    // The loop count matches both arrays, which have four entries each.
    for (int i = 0; i < 4; ++i)
        t.field(comments[i][0], comments[i][1], 79, 79, lineTops[i], 721);

    t.fixed("ได้รับใบรับรองแพทย์แล้ว", 159, 751);
    t.pair("ลงชื่อ", "RECEIVED   BY", 79, 788, 814);
    t.field("Ed19", "Edit17", 123, 114, 814, 201);
    t.fixed("ผู้รับใบรับรองแพทย์", 318, 788);
    t.pair("ลงชื่อ", "PHYSICIEN'S   SIGNATURE", 520, 788, 814);
    t.field("Ed22", "Edit20", 563, 553, 814, 154);
    t.fixed("แพทย์ผู้ตรวจ", 701, 788);
    t.bareField("Ed24", "Edit25", 520, 832, 276);
    t.pair("เกี่ยวข้องเป็น", "RELATIONSHIP  TO THE  PATIENT", 79, 848, 875);
    t.field("Ed20", "Edit18", 163, 150, 875, 223);
    t.fixed("ของผู้ป่วย", 375, 848);
    t.pair("ใบประกอบวิชาชีพเวชกรรมเลขที่", "LICENCE    NO.", 520, 883, 906);
    t.field("Ed23", "Edit21", 713, 708, 906, 87);
    t.pair("วันที่", "DATE", 79, 908, 932);
    t.field("Ed21", "Edit19", 131, 110, 932, 318);
    return t.items;
}

std::vector<Item> style2()
{
    Table t;
    t.logo("Image3", 114, 39);
    t.header("La01", "Label35", 219, 38, 24);
    t.underline("Shape2", 219, 70);
    t.header("La02", "Label59", 219, 73, 21);
    t.header("La03", "Label36", 114, 114, 16);
    t.header("La04", "Label37", 114, 131, 16);
    t.title(114, 649, 24);

    t.fixed("วันที่", 525, 226);
    t.field("Ed01", "Edit23", 562, 556, 251, 200);
    t.fixed("ข้าพเจ้า", 114, 261);
    t.field("Ed02", "Ed02", 170, 155, 285, 284);
    t.fixed("ใบอนุญาตวิชาชีพเวชกรรมเลขที่", 441, 261);
    t.field("Ed03", "Ed03", 630, 619, 285, 137);
    t.fixed("ได้ตรวจร่างกาย", 114, 296);
    t.nameField("Ed04", "Ed04", 220, 201, 321, 555);
    t.fixed("สถานที่อยู่", 114, 331);
    // The line starts clear of the caption's last vowel, which reaches below it.
    t.field("Ed17", "Ed18", 188, 186, 355, 570);
    t.fixed("บัตรประจำตัวประชาชนเลขที่", 114, 364);
    t.field("Ed05", "Ed05", 303, 278, 389, 477);
    t.fixed("เมื่อวันที่", 114, 399);
    t.field("Ed06", "Ed06", 184, 163, 422, 104);
    t.fixed("เดือน", 269, 399);
    t.field("Ed07", "Ed07", 323, 307, 422, 104);
    t.fixed("พ.ศ.", 413, 399);
    t.field("Ed08", "Ed08", 452, 443, 422, 85);
    t.fixed("ขอรับรองว่า", 553, 399);
    t.nameField("Ed09", "Ed09", 147, 121, 455, 316);
    t.fixed("ไม่เป็นผู้มีกายทุพลภาพ  จนไม่สามารถปฏิบัติหน้าที่ได้", 435, 432,
            "ไม่เป็นผู้มีกายทุพพลภาพ  จนไม่สามารถปฏิบัติหน้าที่ได้");
    t.fixed("ไม่ปรากฎอาการของโรคจิตหรือจิตฟั่นเฟือนหรือปัญญาอ่อน ไม่ปรากฎอาการของการติดยาเสพติดให้โทษและโรค",
            114, 467);
    t.fixed("พิษสุราเรื้อรัง   และไม่ปรากฎอาการ และอาการแสดงของโรค ต่อไปนี้", 114, 502);
    t.fixed("1. โรคเรื้อนในระยะติดต่อหรือระยะที่ปรากฎอาการเป็นที่รังเกียจของสังคม", 227, 539);
    t.fixed("2. วัณโรคในระยะอันตราย", 227, 572);
    t.fixed("3. โรคเท้าช้างในระยะที่ปรากฎอาการเป็นที่รังเกียจของสังคม", 227, 604,
            "3. โรคเท้าช้างในระยะที่ปรากฎอาการเป็นที่รังเกียจแก่สังคม");
    t.fixed("4. โรคติดยาเสพติดให้โทษ", 227, 636);
    t.fixed("5. โรคพิษสุราเรื้อรัง", 227, 670);
    t.fixed("กรณีที่ต้องการตรวจหาโรคที่เกี่ยวข้องกับการปฏิบัติงาน ของผู้รับการตรวจ ให้ระบุไว้ในข้อนี้", 171, 706);
    t.field("Ed10", "Ed10", 114, 114, 764, 642);
    t.field("Ed11", "Ed11", 114, 114, 797, 642);
    t.fixed("สรุปข้อคิดเห็น และ คำแนะนำของแพทย์", 173, 805);
    t.field("Ed12", "Ed12", 404, 398, 830, 356);
    t.field("Ed13", "Ed13", 114, 114, 864, 642);
    t.field("Ed14", "Ed14", 114, 114, 900, 642);
    t.field("Ed15", "Ed15", 164, 152, 962, 231);
    t.fixed("(ผู้รับการตรวจ)", 231, 978);
    t.field("Ed16", "Ed16", 503, 488, 962, 231);
    t.fixed("(แพทย์ผู้ตรวจ)", 566, 978);
    return t.items;
}

} // namespace

const std::vector<Item> &items(int style)
{
    // Function-local statics: each table is built once, on the first call, and the same vector is
    // returned on every call after that.
    static const std::vector<Item> one = style1();
    static const std::vector<Item> two = style2();
    // Any style other than 2, such as 0 or 3, gets the style 1 table.
    return style == 2 ? two : one;
}

double a4Shift(int style)
{
    // As in items(), every style but 2 takes the style 1 value.
    return style == 2 ? 37 : 39;
}

double bandHeight(int style)
{
    // Same rule: 2 picks its own value and everything else falls back to style 1.
    return style == 2 ? 1025 : 993;
}

} // namespace certificate
