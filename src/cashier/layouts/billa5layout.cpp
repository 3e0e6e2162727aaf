/*
 * Builds the four A5 bill layouts on one title band, chosen by Kind, and fits the variable names
 * and address into that band. The constructor places every element at its designed top for the
 * kind's paper and orientation, records those tops and the lowest designed bottom, then calls
 * setNames with empty text. Each setNames call restores the designed tops, gives each name the
 * lines it needs within the band's spare room and shifts lower elements down; it calls placeDots
 * to lay the dotted line under the patient's name. setAddressLines fits the practice's lines into
 * the address memo on its own, stepping the font size down.
 */
#include "cashier/layouts/billa5layout.h"

#include "cashier/printrules.h"
#include "report/fonts.h"

#include <QDate>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace report;

namespace {

// A label whose text ends at `right`.
Label *rightAligned(Band *b, const QString &name, double right, double top, const QString &text = {})
{
    // The box is a fixed 300 pixels ending at right, so with right alignment the text ends there
    // whatever its length; for right 488 the box spans 188 to 488.
    const double w = 300;
    Label *l = b->addLabel(name, right - w, top, text, w);
    l->setAlignment(Align::Right);
    l->setAutoSize(true);
    return l;
}

Label *sized(Band *b, const QString &name, double left, double top, const QString &text = {})
{
    Label *l = b->addLabel(name, left, top, text);
    l->setAutoSize(true);
    return l;
}

double rightOf(const Label *l)
{
    // The right end of the text as printed, not of its box; callers use it to start leaders and
    // fields clear of an auto-sized caption.
    return l->left() + l->printedWidth();
}

// A dotted leader from `left` to about `right`.
Label *leader(Band *b, const QString &name, double left, double top, double right)
{
    Label *l = b->addLabel(name, left, top, {}, right - left);
    // 400 dots are cut to the label's width in the face it prints with, so for left 40 and right
    // 389 the leader fills 349 pixels and stops short of the amount column.
    l->setText(cashier::cutToWidth(QString(400, QLatin1Char('.')), printFont(l->font()), right - left));
    return l;
}

// A name on two lines breaks at its last blank where both parts fit the
// width, so a surname or a word stays whole; else as the text wraps.
QString brokenAtBlank(const QString &text, const QFontMetricsF &fm, double width)
{
    // The width is rounded up and may exceed the box by at most half a pixel.
    const auto fits = [&](const QString &t) { return std::ceil(fm.horizontalAdvance(t)) <= width + 0.5; };
    // Blanks are tried from the last one backwards, so the first split that fits keeps the longest
    // first line; a blank at position 0 is never used because i must be above 0.
    for (qsizetype i = text.lastIndexOf(QLatin1Char(' ')); i > 0; i = text.lastIndexOf(QLatin1Char(' '), i - 1)) {
        const QString head = text.left(i).trimmed(), tail = text.mid(i + 1).trimmed();
        // A head that is empty after trimming would leave a blank first line, so such a split is
        // skipped.
        if (!head.isEmpty() && fits(head) && fits(tail))
            return head + QLatin1Char('\n') + tail;
    }
    // With no blank giving two fitting parts, the text is returned unchanged and the label's own
    // wrapping breaks it.
    return text;
}

} // namespace

BillA5Layout::BillA5Layout(Kind kind) : m_kind(kind)
{
    page().setPaperSize(PaperSize::A5);
    page().setOrientation(isLandscape() ? Orientation::Landscape : Orientation::Portrait);
    page().setMargins(5);
    setFont({QStringLiteral("MS Sans Serif"), 10});
    setPrintIfEmpty(true);
    setTitle(isReceipt() ? QStringLiteral("ใบเสร็จรับเงิน") : QStringLiteral("รายละเอียดค่ารักษาพยาบาล"));

    const bool across = isLandscape();
    const bool statement = !isReceipt();
    const double bandW = bandWidth();
    // The landscape statement was drawn on a band taller than the page; all
    // it holds lies in the page's first 485 pixels, so the band is the page.
    QRBand1 = addBand(BandKind::Title, QStringLiteral("QRBand1"), across ? 521 : 756);
    Band *b = QRBand1;

    // Header.
    if (isReceipt()) {
        // Only receipts get pictures: the logo at the top left and a 168-pixel picture flush with
        // the band's right edge, at 353 upright and 588 across.
        imKavrinLogo = b->addImage(QStringLiteral("imKavrinLogo"), 1, 1, 108, 108);
        imCompanyLogo = b->addImage(QStringLiteral("imCompanyLogo"), bandW - 168, 1, 168, 168);
    }
    const double addressWidth = across ? 304 : 232;
    if (statement) {
        // Statements have no pictures, so the names run from 1 to this edge, right aligned, and
        // the address memo ends close to it: across 449 + 304 = 753 against 754.
        const double right = across ? 754 : 518;
        lbKavrinThaiName = b->addLabel(QStringLiteral("lbKavrinThaiName"), 1, 9, {}, right - 1, 20);
        lbKavrinEngName = b->addLabel(QStringLiteral("lbKavrinEngName"), 1, 33, {}, right - 1, 20);
        lbKavrinThaiName->setAlignment(Align::Right);
        lbKavrinEngName->setAlignment(Align::Right);
        QRShape1 = b->addHLine(QStringLiteral("QRShape1"), across ? 521 : 285, 29, 233);
        rmmAddress = b->addMemo(QStringLiteral("rmmAddress"), across ? 449 : 285, 53, addressWidth, 72);
        rmmAddress->setAlignment(Align::Right);
    } else {
        // The names end before the company logo.
        const double room = bandW - 168 - 4 - 113;
        lbKavrinThaiName = b->addLabel(QStringLiteral("lbKavrinThaiName"), 113, 9, {}, room, 20);
        lbKavrinEngName = b->addLabel(QStringLiteral("lbKavrinEngName"), 113, 33, {}, room, 20);
        QRShape1 = b->addHLine(QStringLiteral("QRShape1"), 113, 29, 233);
        rmmAddress = b->addMemo(QStringLiteral("rmmAddress"), 113, 53, addressWidth, 72);
    }

    // Title, name and date.
    double titleLeft = 214, titleWidth = 92;
    if (statement) {
        titleLeft = across ? 283 : 166;
        titleWidth = 189;
    } else if (across) {
        titleLeft = 332;
    }
    // The box is widened about its centre to hold the title in its face.
    titleLeft -= 50;
    titleWidth += 100;
    QRLabel4 = b->addLabel(QStringLiteral("QRLabel4"), titleLeft, 144,
                           statement ? QStringLiteral("รายละเอียดค่ารักษาพยาบาล") : QStringLiteral("ใบเสร็จรับเงิน"),
                           titleWidth, 37);
    QRLabel4->setFont({QStringLiteral("DilleniaUPC"), 20, true});
    QRLabel4->setAlignment(Align::Center);
    // The name and its dotted line start clear of the caption in the face
    // that prints it.
    QRLabel5 = sized(b, QStringLiteral("QRLabel5"), 8, 190, QStringLiteral("ชื่อ - นามสกุล"));
    // The caption is auto-sized, so when its face prints it wider, the name starts 4 pixels past
    // its end instead of at 72.
    const double nameLeft = std::max(72.0, rightOf(QRLabel5) + 4);
    // The dotted line lies under the name, a row for each line it takes.
    m_dots = cashier::cutToWidth(QString(78, QLatin1Char('.')), printFont(font()), 235);
    QRLabel6 = b->addLabel(QStringLiteral("QRLabel6"), nameLeft, 188 + kDotsBelow, m_dots, 235);
    lbCusName = b->addLabel(QStringLiteral("lbCusName"), nameLeft, 188, {}, 235);
    // The names keep the report's size: a long one wraps (setNames). The
    // patient's prints whole: longer still, it shrinks, never below what
    // reads on paper, and takes the lines it needs.
    for (Label *l : {lbKavrinThaiName, lbKavrinEngName}) {
        l->setWordWrap(true);
        // A shrink floor equal to the report's own size means these names never shrink; a long one
        // only wraps, and setNames decides how many lines it keeps.
        l->setShrinkFloor(font().pointSize);
    }
    lbCusName->setPersonName();
    const double dateRight = across ? 752 : 520;
    lbDate = rightAligned(b, QStringLiteral("lbDate"), dateRight, 190);
    // Across, the name and its dots run on to the longest date's left.
    double longestDate = 0;
    for (int month = 1; month <= 12; ++month)
        longestDate = std::max(longestDate, lbDate->textWidth(cashier::a5DateText(QDate(2569 - 543, month, 28))));
    // The name keeps at least its designed 235 pixels; otherwise it may run to 12 pixels short of
    // the widest date, e.g. date right 752, widest date 150 and name left 72 give 518.
    const double nameWidth = std::max(lbCusName->width(), dateRight - longestDate - 12 - nameLeft);
    // This row, cut to the final width, is the leader's single line until placeDots repeats it for
    // each line of the name.
    m_dots = cashier::cutToWidth(QString(200, QLatin1Char('.')), printFont(font()), nameWidth);
    for (Label *l : {QRLabel6, lbCusName})
        l->setWidth(nameWidth);
    QRLabel6->setText(m_dots);

    // The table: heading, the four charges, the totals, the payment.
    const double tableW = across ? 628 : 392;
    // The amount column starts where the item column ends and is 128 wide, closing at 520 upright
    // and 756 across; prices end at priceRight, inside it.
    const double amountLeft = tableW;
    const double priceRight = across ? 724 : 488;
    b->addFrame(QStringLiteral("QRShape2"), 1, 212, tableW, 25);
    b->addFrame(QStringLiteral("QRShape3"), amountLeft, 212, 128, 25);
    sized(b, QStringLiteral("QRLabel8"), across ? (statement ? 179 : 297) : 179, 216, QStringLiteral("รายการ"));
    sized(b, QStringLiteral("QRLabel9"), across ? 668 : 432, 216, QStringLiteral("จำนวนเงิน"));

    const double chargeH = across ? (statement ? 117 : 113) : 129;
    b->addFrame(QStringLiteral("QRShape4"), 1, 236, tableW, chargeH);
    b->addFrame(QStringLiteral("QRShape5"), amountLeft, 236, 128, chargeH);
    const QString charges[] = {QStringLiteral("ค่ายา"), QStringLiteral("ค่าแล็บ"), QStringLiteral("ค่าหัตถการ"),
                               QStringLiteral("ค่ารักษา")};
    const double leaderLefts[] = {40, 48, 67, 53};
    Label **chargePrices[] = {&price1, &price2, &price3, &price4};
    for (int i = 0; i < 4; ++i) {
        // Rows are 24 pixels apart across and 28 upright, the first 12 pixels below the charges
        // frame's top at 236.
        const double top = across ? 248 + 24 * i : 248 + 28 * i;
        Label *caption = sized(b, QStringLiteral("QRLabel%1").arg(10 + i), 16, top, charges[i]);
        // The leader starts at its designed left or 2 pixels past the caption's printed end,
        // whichever is further, and ends just inside the item column.
        leader(b, QStringLiteral("QRLabel%1").arg(14 + i), std::max(leaderLefts[i], rightOf(caption) + 2), top + 1,
               across ? 623 : 389);
        *chargePrices[i] = rightAligned(b, QStringLiteral("price%1").arg(i + 1), priceRight, top);
    }

    // Totals and payment: under the charges, at the right in landscape.
    const double lower = statement && across ? 4 : 0;
    // Each frame's top lies one pixel above the bottom of the frame over it, so they share a rule:
    // upright 236 + 129 = 365 against 364, then 364 + 97 = 461 against 460.
    const double totalsTop = across ? 348 + lower : 364;
    const double totalsH = across ? 81 + lower : 97;
    // Across, the totals and payment use a cell from 460 to 629 beside the signature blocks;
    // upright the cell spans the whole item column.
    const double leftCellX = across ? 460 : 1;
    const double leftCellW = across ? 169 : 392;
    b->addFrame(QStringLiteral("QRShape6"), leftCellX, totalsTop, leftCellW, totalsH);
    b->addFrame(QStringLiteral("QRShape7"), amountLeft, totalsTop, 128, totalsH);
    const QString totals[] = {QStringLiteral("รวมเงิน"), QStringLiteral("ส่วนลด"), QStringLiteral("เป็นเงินทั้งสิ้น")};
    const double totalLefts[] = {across ? 587.0 : 351.0, across ? 588.0 : 352.0, across ? 560.0 : 324.0};
    Label **totalPrices[] = {&price5, &price6, &price7};
    for (int i = 0; i < 3; ++i) {
        const double top = across ? 356 + lower + 24 * i : 376 + 28 * i;
        sized(b, QStringLiteral("QRLabel%1").arg(22 + i), totalLefts[i], top, totals[i]);
        *totalPrices[i] = rightAligned(b, QStringLiteral("price%1").arg(5 + i), priceRight, top);
    }
    const double payLower = statement && across ? 8 : 0;
    const double payTop = across ? 428 + payLower : 460;
    const double payH = across ? 57 : 69;
    b->addFrame(QStringLiteral("QRShape8"), leftCellX, payTop, leftCellW, payH);
    b->addFrame(QStringLiteral("QRShape9"), amountLeft, payTop, 128, payH);
    const QString pays[] = {QStringLiteral("รับเงินสด"), QStringLiteral("เงินทอน")};
    const double payLefts[] = {across ? 578.0 : 342.0, across ? 584.0 : 348.0};
    Label **payPrices[] = {&price8, &price9};
    for (int i = 0; i < 2; ++i) {
        const double top = across ? 436 + payLower + 24 * i : 472 + 28 * i;
        sized(b, QStringLiteral("QRLabel%1").arg(28 + i), payLefts[i], top, pays[i]);
        *payPrices[i] = rightAligned(b, QStringLiteral("price%1").arg(8 + i), priceRight, top);
    }

    // Signature blocks: side by side under the table, stacked at the left
    // of the totals in landscape.
    const QString parens = cashier::parensToWidth(printFont(font()), 177);
    auto paren = [&](const QString &name, double left, double top) {
        // Each parenthesised line is centred in the same 177 pixels the parentheses were fitted
        // to.
        Label *l = b->addLabel(name, left, top, parens, 177);
        l->setAlignment(Align::Center);
    };
    if (across) {
        Label *sign1 = sized(b, QStringLiteral("QRLabel32"), 236, 380, QStringLiteral("ลงชื่อ"));
        sized(b, QStringLiteral("QRLabel33"), 236, 444, QStringLiteral("ลงชื่อ"));
        // The parentheses start 4 pixels past the first auto-sized caption or at 268, whichever is
        // further, and both rows share that left.
        const double parenLeft = std::max(268.0, rightOf(sign1) + 4);
        paren(QStringLiteral("QRLabel34"), parenLeft, 380);
        paren(QStringLiteral("QRLabel35"), parenLeft, 444);
        sized(b, QStringLiteral("QRLabel36"), 325, 404, QStringLiteral("ผู้รับการรักษา"));
        sized(b, QStringLiteral("QRLabel37"), 338, 468, QStringLiteral("ผู้รับเงิน"));
    } else {
        sized(b, QStringLiteral("QRLabel32"), 44, 604, QStringLiteral("ลงชื่อ"));
        sized(b, QStringLiteral("QRLabel33"), 280, 604, QStringLiteral("ลงชื่อ"));
        paren(QStringLiteral("QRLabel34"), 68, 628);
        paren(QStringLiteral("QRLabel35"), 304, 628);
        sized(b, QStringLiteral("QRLabel36"), 125, 652, QStringLiteral("ผู้รับการรักษา"));
        sized(b, QStringLiteral("QRLabel37"), 374, 652, QStringLiteral("ผู้รับเงิน"));
    }

    // This must follow the last element added: setNames restores the tops recorded here and
    // measures spare room below the lowest designed bottom.
    for (const auto &e : b->elements()) {
        m_designTops.push_back({e.get(), e->top()});
        m_designBottom = std::max(m_designBottom, e->top() + e->fitHeight());
    }
    // Laying out empty names once gives the name heights and the dotted line their laid-out state
    // before any real text is set.
    setNames({}, {}, {});
}

void BillA5Layout::placeDots()
{
    // A row of dots under each line of the name, at the size it prints with.
    const FontSpec f = lbCusName->font();
    // The name is fitted as it will print, shrinking toward its floor if needed, to learn the size
    // and line count the dots must match.
    const FittedText printed = fitText(lbCusName->text(), f, QSizeF(lbCusName->width(), lbCusName->height()),
                                       lbCusName->shrinkFloor(), true);
    // The printed font's size includes the mapped family's size factor; dividing it out gives the
    // size in the report's own units, which the dots take.
    const double pt = printed.font.pointSizeF() / mapFontFamily(f.family).sizeFactor;
    QRLabel6->setFont(f.withSize(pt));
    // The 8-pixel gap scales with the printed size: a 10-point name printed at 8 points puts the
    // dots 6.4 pixels below its top.
    QRLabel6->setTop(lbCusName->top() + kDotsBelow * pt / f.pointSize);
    const QString dots = cashier::cutToWidth(QString(200, QLatin1Char('.')), printed.font, lbCusName->width());
    // One row of dots per printed line, and still one row when the name is empty and yields no
    // lines.
    QRLabel6->setText(QStringList(std::max<qsizetype>(1, printed.lines.size()), dots).join(QLatin1Char('\n')));
}

void BillA5Layout::setAddressLines(const QStringList &lines)
{
    const FontSpec design = font();
    const QSizeF box(rmmAddress->width(), rmmAddress->height());
    // The lines are broken here, once, at the size they print with.
    rmmAddress->setWordWrap(false);
    const auto lineHeight = [](const FontSpec &f) { return QFontMetricsF(printFont(f), layoutDevice()).lineSpacing(); };
    const auto rowsOf = [&](const QString &line, const FontSpec &f) {
        return fitText(line, f, QSizeF(box.width(), 1e6), 0, true).lines;
    };
    // The floor is the size that reads on paper, or the design size if that is already smaller.
    const double floor = std::min(design.pointSize, layoutPointsFor(design.family, kLegiblePaperPt));
    // Half-point steps; the tiny tolerance keeps rounding from skipping the floor size itself.
    for (double size = design.pointSize; size >= floor - 1e-9; size -= 0.5) {
        const FontSpec f = design.withSize(size);
        QStringList all;
        for (const QString &line : lines)
            all += rowsOf(line, f);
        // All rows must fit the box height with half a pixel of slack: in a 72-pixel box with
        // 16-pixel lines, 4 rows fit (64) and 5 do not (80).
        if (all.size() * lineHeight(f) <= box.height() + 0.5) {
            rmmAddress->setFont(f);
            rmmAddress->setLines(all);
            return;
        }
    }
    const FontSpec f = design.withSize(floor);
    const double h = lineHeight(f);
    // Spare rows beyond one per line: a 72-pixel box with 18-pixel lines holds floor(72.5 / 18) =
    // 4 rows, so 3 lines leave 1 spare, and more lines than rows leave 0.
    int left = std::max(int(std::floor((box.height() + 0.5) / h)), int(lines.size())) - int(lines.size());
    QStringList out;
    for (const QString &line : lines) {
        // Each line keeps one row, and earlier lines take the spare rows first, up to what they
        // wrap to: a first line wrapping to 3 rows gets 1 + min(1, 2) = 2 and uses up the spare.
        const int rows = 1 + std::min(left, int(rowsOf(line, f).size()) - 1);
        left -= rows - 1;
        // At the floor size, fitText fits the line into its granted rows and cuts what does not
        // fit.
        out += fitText(line, f, QSizeF(box.width(), rows * h), floor, true).lines;
    }
    rmmAddress->setFont(f);
    rmmAddress->setLines(out);
}

void BillA5Layout::setNames(const QString &thaiName, const QString &englishName, const QString &customerName)
{
    // Restoring the designed tops first keeps a new call's shifts from adding to those of the last
    // call.
    for (const auto &[element, top] : m_designTops)
        element->setTop(top);
    lbKavrinThaiName->setText(thaiName);
    lbKavrinEngName->setText(englishName);
    lbCusName->setText(customerName);

    const auto designTop = [this](const Element *e) {
        for (const auto &[element, top] : m_designTops)
            if (element == e)
                return top;
        return e->top();
    };
    // The patient's name first, then the practice's: each further line is
    // granted while the band has room below its last element.
    double room = QRBand1->height() - m_designBottom;
    for (Label *name : {lbCusName, lbKavrinThaiName, lbKavrinEngName}) {
        const FontSpec f = name->font();
        const QFontMetricsF fm(printFont(f), layoutDevice());
        const double line = fm.lineSpacing();
        // Lines the name needs at its own size: the floor equals the size, so nothing shrinks in
        // this count.
        const int wanted = int(fitText(name->text(), f, QSizeF(name->width(), 1e6), f.pointSize, true).lines.size());
        // The first line is always allowed; each further line needs a full line spacing of room,
        // with half a pixel of slack.
        const int roomLines = 1 + int(std::floor((room + 0.5) / line));
        // The patient's name is limited only by room, the practice's names also by kNameLines; a
        // practice name wanting 3 lines with room for 4 gets 2.
        const int lines = std::max(1, std::min({wanted, name == lbCusName ? wanted : kNameLines, roomLines}));
        name->setHeight(lines * line);
        // The text is rebroken at a blank only when exactly two lines are both wanted and granted.
        if (lines == 2 && wanted == 2)
            name->setText(brokenAtBlank(name->text(), fm, name->width()));
        double extra = (lines - 1) * line;
        if (name == lbCusName) {
            // Any height growToText adds beyond the granted lines also pushes the elements below;
            // the dots are placed once the name's size is final.
            extra += name->growToText(lines * line);
            placeDots();
        }
        if (extra <= 0)
            continue;
        room -= extra;
        // Everything that starts below the name's first line moves down.
        const double below = designTop(name) + line - 0.5;
        for (const auto &[element, top] : m_designTops)
            if (top >= below)
                element->setTop(element->top() + extra);
    }
}
