/*
 * Elements turn one row into items to draw: place() receives the LayoutContext (row, data source,
 * page, print time, detail count) and an origin, and appends PlacedItems. Text elements take their
 * string from currentText, which is a label's text, a field value, an evaluated expression or a
 * page number, date, time or detail count, then lay it out sized to content, wrapped, clipped to
 * whole lines, or shrunk in half-point steps by fitText and cut with an ellipsis. wholeHeight and
 * Label::growToText report the height a text needs, which DrawnPlaces uses to push other elements
 * down. Images, shapes and Code 39 bar codes place pictures, lines, frames and bars.
 */
#include "report/elements.h"

#include "common/error.h"
#include "report/band.h"
#include "report/barcode.h"
#include "report/expressionparser.h"
#include "report/layoutcontext.h"
#include "report/rowsource.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace report {

// ---- Element

Element::Element(Band *band, QString name, double left, double top, double width, double height)
    : m_band(band), m_name(std::move(name)), m_left(left), m_top(top), m_width(width),
      m_height(height), m_designLeft(left)
{
}

Element::~Element() = default;

// Only the current geometry changes; the left recorded at construction (m_designLeft) stays.
void Element::setGeometry(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void Element::setPaperLefts(double continuous, double a4)
{
    m_continuousLeft = continuous;
    m_a4Left = a4;
}

// ---- TextElement

namespace {

// Carriage returns are dropped so CRLF and LF text split alike. An empty text still gives one
// empty line, and a trailing newline gives a trailing empty line.
QStringList splitLines(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    return t.split(QLatin1Char('\n'));
}

// Each paragraph is laid out on its own at `width`; a word is broken inside only when it alone is
// wider than the width. Empty paragraphs keep an empty line so blank lines survive, and blanks at
// the end of each piece are chopped so that right or centred text is not shifted by the space at a
// break.
QStringList wrapLines(const QString &text, const QFont &font, double width)
{
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : splitLines(text)) {
        if (paragraph.isEmpty()) {
            out.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, layoutDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            out.append(piece);
        }
        layout.endLayout();
    }
    return out;
}

// Rounded up to whole pixels: a widest line of 99.2 counts as 100.
double widestLine(const QStringList &lines, const QFontMetricsF &fm)
{
    double w = 0;
    for (const QString &l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    return std::ceil(w);
}

// Both the lines' total height and the widest line must fit, each with half a pixel of slack:
// three lines at a spacing of 14 (42) fit a box 41.5 high.
bool fitsBox(const QStringList &lines, const QFontMetricsF &fm, const QSizeF &box)
{
    constexpr double slack = 0.5;
    return lines.size() * fm.lineSpacing() <= box.height() + slack
           && widestLine(lines, fm) <= box.width() + slack;
}

// Where a cut may fall: between graphemes, so a Thai vowel or tone mark
// never loses its letter.
QList<qsizetype> graphemeEnds(const QString &text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 past the end, and 0 (the start) is not a place to cut; an empty text
    // has no ends at all.
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
        ends.append(p);
    return ends;
}

// The longest start of `text` that, followed by `suffix`, passes `fits`;
// the empty start when none does.
QString longestFitting(const QString &text, const QString &suffix, const std::function<bool(const QString &)> &fits)
{
    // A binary search over grapheme ends, which assumes that a longer start never fits where a
    // shorter one does not. Example with 5 ends: lo 0, hi 5, mid 3 tests the first three graphemes
    // plus the suffix; on success lo becomes 3, otherwise hi becomes 2.
    const QList<qsizetype> ends = graphemeEnds(text);
    qsizetype lo = 0, hi = ends.size();   // ends[0..lo) are known to fit
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(text.left(ends[mid - 1]) + suffix))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo == 0 ? QString() : text.left(ends[lo - 1]);
}

} // namespace

// fitText tries the font's size, then each half point smaller down to the floor, and returns the
// first size whose lines fit the box, with cut false. A floorPt of zero or less, or one above the
// font's size, means the font's own size is the only one tried.
FittedText fitText(const QString &text, const FontSpec &font, const QSizeF &box, double floorPt, bool wrap,
                   qsizetype wholeFrom)
{
    const double floor = floorPt > 0 ? std::min(floorPt, font.pointSize) : font.pointSize;
    // A text that fits its width keeps its lines as they are.
    const auto layOut = [&](const QString &t, const QFont &f) {
        QStringList lines = splitLines(t);
        if (wrap && widestLine(lines, QFontMetricsF(f, layoutDevice())) > box.width() + 0.5)
            lines = wrapLines(t, f, box.width());
        return lines;
    };
    // Half-point steps counted in whole numbers, so the floor is met exactly.
    const int steps = int(std::floor((font.pointSize - floor) * 2 + 1e-9));
    // Example: 14 pt with a floor of 10 gives 8 steps, so 9 sizes from 14 down to 10 are tried.
    for (int i = 0; i <= steps; ++i) {
        const QFont f = printFont(font.withSize(font.pointSize - i * 0.5));
        const QFontMetricsF fm(f, layoutDevice());
        const QStringList lines = layOut(text, f);
        if (fitsBox(lines, fm, box))
            return {f, lines, fm.lineSpacing(), false};
    }

    // Still too big at the floor: cut at the box.
    FittedText out;
    out.font = printFont(font.withSize(floor));
    out.cut = true;
    const QFontMetricsF fm(out.font, layoutDevice());
    out.lineHeight = fm.lineSpacing();
    // At least one line high, so a box shorter than a line still shows one line.
    const QSizeF room(box.width(), std::max(box.height(), out.lineHeight));
    const auto fits = [&](const QString &t) { return fitsBox(layOut(t, out.font), fm, room); };
    const QString ellipsis(QChar(0x2026));
    // wholeFrom marks where a part that must print whole starts; only the part before it is
    // shortened, and the ellipsis goes between them. An index outside the text takes the other
    // branch.
    if (wholeFrom >= 0 && wholeFrom <= text.size()) {
        // The whole part keeps together: its inner blanks do not break.
        QString tail = text.mid(wholeFrom);
        // The loop starts at 1, so a blank right at the start of the whole part stays a place
        // where a line may break.
        for (qsizetype i = 1; i < tail.size(); ++i)
            if (tail.at(i) == QLatin1Char(' '))
                tail[i] = QChar(0x00A0);
        const QString head = longestFitting(text.left(wholeFrom), ellipsis + tail, fits);
        out.lines = layOut(head + ellipsis + tail, out.font);
    } else {
        QStringList lines = layOut(text, out.font);
        // The whole lines that fit the room, at least one: a room 40 high with lines of 14 keeps
        // floor(40.5 / 14) = 2 lines.
        const int keep = std::max(1, int(std::floor((room.height() + 0.5) / out.lineHeight)));
        const bool dropped = lines.size() > keep;
        lines = lines.mid(0, keep);
        const auto inWidth = [&](const QString &t) { return fm.horizontalAdvance(t) <= box.width() + 0.5; };
        // A line wider than the box (no wrapping) is cut at its edge.
        for (QString &line : lines)
            if (!inWidth(line))
                line = longestFitting(line, ellipsis, inWidth) + ellipsis;
        // Lines left out show where: the last that prints ends in an ellipsis.
        if (dropped && !lines.last().endsWith(ellipsis))
            lines.last() = longestFitting(lines.last(), ellipsis, inWidth) + ellipsis;
        out.lines = lines;
    }
    return out;
}

// An element without its own font follows the band's, which itself follows the report's.
FontSpec TextElement::font() const
{
    return m_font ? *m_font : band().font();
}

// Both setters freeze a copy of the effective font, so the element stops following its band's
// font.
void TextElement::setFontSize(double pt)
{
    m_font = font().withSize(pt);
}

void TextElement::setBold(bool bold)
{
    m_font = font().withBold(bold);
}

// Measured at the print font as the lines stand, without wrapping.
double TextElement::textWidth(const QString &text) const
{
    const QFontMetricsF fm(printFont(font()), layoutDevice());
    return widestLine(splitLines(text), fm);
}

// A text with no shrink floor or one that sizes itself needs only its box, or one line when it has
// no height. Otherwise, when the text is cut even at the floor, it is laid out again at the floor,
// wrapped, in a box with no real bottom, and the lines' total height counts. Example: box 14 high,
// three lines of 12.4 at the floor give ceil(37.2) = 38.
double TextElement::wholeHeight(const QString &text) const
{
    const double h = height() > 0 ? height() : QFontMetricsF(printFont(font()), layoutDevice()).lineSpacing();
    if (m_shrinkFloor <= 0 || autoSize())
        return h;
    const FittedText inBox = fitText(text, font(), QSizeF(width(), h), m_shrinkFloor, wordWrap());
    if (!inBox.cut)
        return h;
    const double floor = std::min(m_shrinkFloor, font().pointSize);
    const FittedText atFloor = fitText(text, font().withSize(floor), QSizeF(width(), 1e6), 0, true);
    return std::max(h, std::ceil(atFloor.lines.size() * atFloor.lineHeight));
}

// The floor comes from layoutPointsFor with kLegiblePaperPt; with keepWhole off, a text still too
// big at that floor is cut with an ellipsis instead of growing its box.
void TextElement::setShrinkToLegible()
{
    setShrinkFloor(layoutPointsFor(font().family, kLegiblePaperPt));
    setKeepWhole(false);
}

// With keepWhole on, a name that does not fit at the floor makes place() grow the box to show
// every line rather than cut it.
void TextElement::setPersonName()
{
    setWordWrap(true);
    setShrinkFloor(layoutPointsFor(font().family, kNamePaperPt));
    setKeepWhole(true);
}

// The declared height, or one line of the print font when it has none.
double TextElement::fitHeight() const
{
    if (height() > 0)
        return height();
    return QFontMetricsF(printFont(font()), layoutDevice()).lineSpacing();
}

void TextElement::place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out)
{
    const QString text = currentText(ctx);
    QFont f = printFont(font());
    const QFontMetricsF fm(f, layoutDevice());
    double lineHeight = fm.lineSpacing();

    double left = this->left();
    double w = width();
    double h = 0;
    QStringList lines;
    // Shrinking applies only to a box of fixed width; an auto-size text always prints at its
    // font's size on the text's own lines.
    if (m_shrinkFloor > 0 && !autoSize()) {
        h = height() > 0 ? height() : lineHeight;
        // lastIndexOf gives -1 when the marker is absent, and an empty marker is passed as -1, so
        // fitText keeps a whole part only when the marker occurs.
        const qsizetype tail = m_tailMarker.isEmpty() ? -1 : text.lastIndexOf(m_tailMarker);
        FittedText fitted = fitText(text, font(), QSizeF(w, h), m_shrinkFloor, wordWrap(), tail);
        // These are the same fit and refit that wholeHeight makes, so a box grown by growToText is
        // as tall as what prints here.
        if (fitted.cut && m_keepWhole) {
            // Every line at the floor, the box as tall as they are.
            fitted = fitText(text, font().withSize(std::min(m_shrinkFloor, font().pointSize)), QSizeF(w, 1e6), 0, true);
            h = std::max(h, std::ceil(fitted.lines.size() * fitted.lineHeight));
        }
        lines = std::move(fitted.lines);
        f = fitted.font;
        lineHeight = fitted.lineHeight;
    } else {
        // The element's width becomes the widest line, and alignment moves its left inside the
        // designed width: a width of 100 with text 60 wide moves it 40 for Right and 20 for
        // Center.
        if (autoSize()) {
            lines = splitLines(text);
            const double tw = widestLine(lines, fm);
            if (m_align == Align::Right)
                left += w - tw;
            else if (m_align == Align::Center)
                left += (w - tw) / 2;
            w = tw;
        } else {
            lines = wordWrap() ? wrapLines(text, f, w) : splitLines(text);
        }

        // Without a height, the box is as tall as its lines. A stretching text grows to show every
        // line, while a fixed box drops the lines that do not fit whole.
        h = height() > 0 ? height() : lines.size() * lineHeight;
        if (autoStretch()) {
            h = std::max(h, lines.size() * lineHeight);
        } else if (!autoSize() && height() > 0) {
            // A box of fixed size prints the whole lines that fit in it.
            const int fit = std::max(1, int(std::floor((height() + 0.5) / lineHeight)));
            if (lines.size() > fit)
                lines = lines.mid(0, fit);
        }
    }

    PlacedItem item;
    item.kind = PlacedItem::Kind::Text;
    item.rect = QRectF(origin.x() + left, origin.y() + top(), w, h);
    item.text = lines.join(QLatin1Char('\n'));
    item.lines = lines;
    item.lineHeight = lineHeight;
    item.font = f;
    item.align = m_align;
    item.color = m_color;
    item.background = m_background;
    out.push_back(std::move(item));
}

// ---- Label, DbText, Expression, SysData, Memo

Label::Label(Band *band, QString name, double left, double top, double width, double height)
    : TextElement(band, std::move(name), left, top, width, height)
{
}

// An auto-size label prints as wide as its text, any other as its declared width.
double Label::printedWidth() const
{
    return autoSize() ? textWidth(m_text) : width();
}

// Setting the drawn height first makes wholeHeight measure from the row as it is now, not from an
// earlier grown height. The result is zero when the text already fits, and the label keeps its new
// height.
double Label::growToText(double drawn)
{
    setHeight(drawn);
    const double need = wholeHeight(m_text);
    setHeight(need);
    return need - drawn;
}

DbText::DbText(Band *band, QString name, double left, double top, double width, double height,
               QString field)
    : TextElement(band, std::move(name), left, top, width, height), m_field(std::move(field))
{
}

// Without a data source the value is null; a format callback, when set, replaces plainText.
QString DbText::currentText(const LayoutContext &ctx) const
{
    const QVariant v = ctx.source ? ctx.source->value(ctx.row, m_field) : QVariant();
    return format ? format(v) : plainText(v);
}

Expression::Expression(Band *band, QString name, double left, double top, double width,
                       double height, const QString &expression)
    : TextElement(band, std::move(name), left, top, width, height)
{
    setExpression(expression);
}

// The expression is parsed once here, and the parsed terms are evaluated again for each row.
void Expression::setExpression(const QString &expression)
{
    m_terms = parseExpression(expression);
    m_expression = expression;
}

QVariant Expression::evaluate(const LayoutContext &ctx) const
{
    return evaluateExpression(m_terms, ctx);
}

QString Expression::currentText(const LayoutContext &ctx) const
{
    return plainText(evaluate(ctx));
}

SysData::SysData(Band *band, QString name, double left, double top, double width, double height,
                 Kind kind, QString caption)
    : TextElement(band, std::move(name), left, top, width, height), m_kind(kind),
      m_caption(std::move(caption))
{
}

// The page in the context counts from 0 and prints from 1. The date uses formatDate when it is
// set, otherwise thaiShortDate, and the time is on a 24-hour clock. Each value follows the
// caption.
QString SysData::currentText(const LayoutContext &ctx) const
{
    switch (m_kind) {
    case Kind::PageNumber:
        return m_caption + QString::number(ctx.page + 1);
    case Kind::Date: {
        const QDate d = ctx.printTime.date();
        return m_caption + (formatDate ? formatDate(d) : thaiShortDate(d));
    }
    case Kind::Time:
        return m_caption + ctx.printTime.time().toString(QStringLiteral("HH:mm:ss"));
    case Kind::DetailNumber:
        return m_caption + QString::number(ctx.detailCount);
    }
    return m_caption;
}

Memo::Memo(Band *band, QString name, double left, double top, double width, double height)
    : TextElement(band, std::move(name), left, top, width, height)
{
    setWordWrap(true);
}

// An empty text gives no lines at all, where splitLines would give one empty line.
void Memo::setText(const QString &text)
{
    m_lines = text.isEmpty() ? QStringList() : splitLines(text);
}

// ---- Image

Image::Image(Band *band, QString name, double left, double top, double width, double height)
    : Element(band, std::move(name), left, top, width, height)
{
}

// A file that fails to load leaves the picture as it was.
bool Image::loadFile(const QString &path)
{
    QImage img;
    if (!img.load(path))
        return false;
    m_picture = img;
    return true;
}

// A picture that is not loaded, or a box without width or height, places nothing.
void Image::place(LayoutContext &, QPointF origin, std::vector<PlacedItem> &out)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QRectF box(origin.x() + left(), origin.y() + top(), width(), height());
    PlacedItem item;
    item.kind = PlacedItem::Kind::Picture;
    switch (m_fit) {
    case Fit::Stretch:
        item.rect = box;
        item.picture = m_picture;
        break;
    case Fit::KeepAspect: {
        // The picture is scaled to fit inside the box with its proportions and centred: 200 × 100
        // in a 100 × 100 box becomes 100 × 50, 25 down from the box's top.
        QSizeF s = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        item.rect = QRectF(box.x() + (box.width() - s.width()) / 2,
                           box.y() + (box.height() - s.height()) / 2, s.width(), s.height());
        item.picture = m_picture;
        break;
    }
    case Fit::Natural: {
        // One picture pixel on one layout pixel, cut at the box.
        const int w = std::min(m_picture.width(), int(box.width()));
        const int h = std::min(m_picture.height(), int(box.height()));
        item.picture = m_picture.copy(0, 0, w, h);
        item.rect = QRectF(box.x(), box.y(), w, h);
        break;
    }
    }
    out.push_back(std::move(item));
}

// ---- Shape

Shape::Shape(Band *band, QString name, double left, double top, double width, double height,
             Kind kind)
    : Element(band, std::move(name), left, top, width, height), m_kind(kind)
{
}

// A horizontal rule runs through the middle of the box's height and an upright one through the
// middle of its width, so a thick pen stays centred; a frame draws the box itself.
void Shape::place(LayoutContext &, QPointF origin, std::vector<PlacedItem> &out)
{
    const QRectF box(origin.x() + left(), origin.y() + top(), width(), height());
    PlacedItem item;
    item.rect = box;
    item.penWidth = m_penWidth;
    item.penStyle = m_penStyle;
    switch (m_kind) {
    case Kind::HorizontalLine: {
        const double y = box.top() + box.height() / 2;
        item.kind = PlacedItem::Kind::Line;
        item.line = QLineF(box.left(), y, box.right(), y);
        break;
    }
    case Kind::VerticalLine: {
        const double x = box.left() + box.width() / 2;
        item.kind = PlacedItem::Kind::Line;
        item.line = QLineF(x, box.top(), x, box.bottom());
        break;
    }
    case Kind::Frame:
        item.kind = PlacedItem::Kind::Frame;
        break;
    }
    out.push_back(std::move(item));
}

// ---- Barcode

Barcode::Barcode(Band *band, QString name, double left, double top, double width, double height)
    : Element(band, std::move(name), left, top, width, height)
{
}

// An auto-size bar code may use everything from its left to the band's right edge.
double Barcode::boxWidth() const
{
    return m_autoSize ? band().width() - left() : width();
}

// This uses the same encoding and fit test as place(), so it tells beforehand whether the bars,
// rather than the text, will print.
bool Barcode::printsBars(const QString &text) const
{
    const Code39Bars code = code39Bars(text);
    return code.isValid() && fitCode39(code.totalModules, boxWidth(), m_moduleWidth).has_value();
}

void Barcode::place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out)
{
    // A field, when named, replaces the element's text with the row's value.
    QString data = m_text;
    if (!m_field.isEmpty())
        data = plainText(ctx.source ? ctx.source->value(ctx.row, m_field) : QVariant());
    const Code39Bars code = code39Bars(data);
    // A card without its bars must not pass for a printed bar code.
    if (!code.isValid())
        throw AppError(QStringLiteral("พิมพ์บาร์โค้ดของ \"%1\" ไม่ได้: รหัส Code 39 ใช้ได้เฉพาะตัวเลข "
                                      "ตัวอักษรภาษาอังกฤษ ช่องว่าง และ - . $ / + %").arg(data));

    PlacedItem item;
    item.kind = PlacedItem::Kind::Barcode;
    item.text = data;
    if (m_opaque)
        item.background = Qt::white;
    const std::optional<Code39Fit> fit = fitCode39(code.totalModules, boxWidth(), m_moduleWidth);
    if (!fit) {
        // Bars cut short or crowded by their neighbours do not scan: a code
        // too long for its box prints as text.
        const QString plain = code39Data(data);
        item.kind = PlacedItem::Kind::Text;
        item.text = plain;
        item.lines = QStringList{plain};
        item.font = printFont(band().font());
        const QFontMetricsF fm(item.font, layoutDevice());
        item.lineHeight = fm.lineSpacing();
        // The text in place of the bars takes the band's font; it starts at the left when
        // auto-size, otherwise it is centred in the declared width.
        item.align = m_autoSize ? Align::Left : Align::Center;
        const double w = m_autoSize ? std::ceil(fm.horizontalAdvance(plain)) : width();
        item.rect = QRectF(origin.x() + left(), origin.y() + top(), w, height());
        out.push_back(std::move(item));
        return;
    }

    // The symbol is centred in the box and the first bar starts after the quiet zone. Example: w
    // 300, symbol with quiet zones 260, quiet 30 gives x0 = left + 20 + 30, and each bar sits at
    // x0 plus its module offset times the module.
    const double w = m_autoSize ? fit->width() : width();
    const double x0 = left() + (w - fit->width()) / 2 + fit->quiet;
    item.rect = QRectF(origin.x() + left(), origin.y() + top(), w, height());
    for (const auto &[x, bw] : code.bars)
        item.bars.emplace_back(origin.x() + x0 + x * fit->module, origin.y() + top(), bw * fit->module,
                               height());
    out.push_back(std::move(item));
}

} // namespace report
