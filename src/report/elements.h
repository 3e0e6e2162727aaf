#pragma once
#include "report/expressionparser.h"
#include "report/fonts.h"
#include "report/placeditem.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

class Band;
class Report;
struct LayoutContext;

// Something a band prints. Positions are layout pixels from the band's
// top-left corner. An element prints only when it is enabled, its
// before-print hook lets it, and it lies wholly within its band's height.
class Element
{
public:
    Element(Band *band, QString name, double left, double top, double width, double height);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    const QString &name() const { return m_name; }
    Band &band() const { return *m_band; }

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double px) { m_left = px; }
    void setTop(double px) { m_top = px; }
    void setWidth(double px) { m_width = px; }
    void setHeight(double px) { m_height = px; }
    void setGeometry(double left, double top, double width, double height);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    // Where the element stands on continuous paper and on A4
    // (Report::setPaper). By default: where it was designed, and that less
    // the layout's A4 shift.
    void setPaperLefts(double continuous, double a4);
    void setFollowsPaper(bool follows) { m_followsPaper = follows; }
    bool followsPaper() const { return m_followsPaper; }
    double continuousLeft() const { return m_continuousLeft.value_or(m_designLeft); }
    std::optional<double> a4Left() const { return m_a4Left; }

    // Runs each time the element is about to print; clearing `print`
    // leaves it out this time.
    std::function<void(Element &self, bool &print)> beforePrint;

    // The height that must lie within the band for the element to print.
    virtual double fitHeight() const { return m_height; }

    // Puts the element's items for the current row into `out`.
    virtual void place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out) = 0;

private:
    Band *m_band;
    QString m_name;
    double m_left, m_top, m_width, m_height;
    double m_designLeft;
    std::optional<double> m_continuousLeft, m_a4Left;
    bool m_enabled = true;
    bool m_followsPaper = true;
};

// An element that prints text: its font (the band's unless set), alignment,
// sizing and wrapping.
//  - autoSize: the width follows the text; a right-aligned text keeps its
//    right edge, a centred one its centre.
//  - wordWrap with a fixed size: lines wrap at the width; lines that do not
//    fit in the height are not printed, unless autoStretch lets the element
//    grow downwards.
// A text laid out in a box of fixed size: the font it prints with, its
// lines and whether some of it was cut to stay inside the box.
struct FittedText
{
    QFont font;
    QStringList lines;
    double lineHeight = 0;
    bool cut = false;
};

// Lays `text` out in `box` (layout pixels): wrapped at its width when `wrap`,
// then shrunk in half points from the font's size down to `floorPt` until
// every line lies inside the box. What still does not fit at the floor is cut
// at the box's edge; the text from `wholeFrom` on is never cut (the part
// before it is shortened instead, ending in an ellipsis). -1: no such part.
FittedText fitText(const QString &text, const FontSpec &font, const QSizeF &box, double floorPt, bool wrap,
                   qsizetype wholeFrom = -1);

class TextElement : public Element
{
public:
    using Element::Element;

    FontSpec font() const;                 // own, else the band's
    void setFont(const FontSpec &font) { m_font = font; }
    void setFontSize(double pt);
    void setBold(bool bold);

    Align alignment() const { return m_align; }
    void setAlignment(Align a) { m_align = a; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }
    bool autoStretch() const { return m_autoStretch; }
    void setAutoStretch(bool on) { m_autoStretch = on; }
    QColor color() const { return m_color; }
    void setColor(const QColor &c) { m_color = c; }
    QColor background() const { return m_background; }
    void setBackground(const QColor &c) { m_background = c; }   // invalid: transparent
    // Keeps the text inside the element's box (its width, and its height or
    // one line when it has none): it wraps with wordWrap and shrinks down
    // to `pt` (see fitText). 0: off.
    void setShrinkFloor(double pt) { m_shrinkFloor = pt; }
    double shrinkFloor() const { return m_shrinkFloor; }
    // With a shrink floor: the text from the last `marker` on always prints
    // whole, e.g. the quantity after a drug name.
    void setWholeTail(const QString &marker) { m_tailMarker = marker; }
    // With a shrink floor: a text still too big for the box at the floor is
    // never cut; it prints every line at the floor and the box grows down
    // to hold them (wholeHeight says by how much, so what lies below can
    // make room).
    void setKeepWhole(bool on) { m_keepWhole = on; }
    bool keepWhole() const { return m_keepWhole; }
    // The height the box needs to print `text` whole: its own (one line
    // when it has none) while the text fits there at or above the floor,
    // else that of the lines the text wraps to at the floor.
    double wholeHeight(const QString &text) const;
    // A text that keeps to its box: it wraps with wordWrap and shrinks no
    // further than 7 points on paper; what still does not fit is shortened
    // with an ellipsis at the box's edge.
    void setShrinkToLegible();
    // A person's name: it wraps, keeps the element's size while its lines
    // fit the box, shrinks no further than 7 points on paper and is never
    // cut (setKeepWhole).
    void setPersonName();

    // The width the text takes now in this element's font (one line per
    // line break), e.g. for a rule under an auto-sized label.
    double textWidth(const QString &text) const;

    double fitHeight() const override;   // one line when no height is given
    void place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out) override;

protected:
    virtual QString currentText(const LayoutContext &ctx) const = 0;

private:
    std::optional<FontSpec> m_font;
    Align m_align = Align::Left;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    bool m_autoStretch = false;
    QColor m_color = Qt::black;
    QColor m_background;
    double m_shrinkFloor = 0;
    QString m_tailMarker;
    bool m_keepWhole = false;
};

// A fixed text set by the window that fills the layout.
class Label : public TextElement
{
public:
    Label(Band *band, QString name, double left, double top, double width, double height);
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // The width the label prints with for its present text.
    double printedWidth() const;
    // Sets the box's height to what its present text needs to print whole
    // (wholeHeight) and returns how much that adds to `drawn`, the height
    // the box was drawn with.
    double growToText(double drawn);

protected:
    QString currentText(const LayoutContext &) const override { return m_text; }

private:
    QString m_text;
};

// The value of a field of the current row.
class DbText : public TextElement
{
public:
    DbText(Band *band, QString name, double left, double top, double width, double height,
           QString field);
    const QString &field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }
    // How a value becomes text; by default its plain text (dates as dd/MM/yyyy).
    std::function<QString(const QVariant &)> format;

protected:
    QString currentText(const LayoutContext &ctx) const override;

private:
    QString m_field;
};

// A text computed from the current row: literals in single quotes, field
// names (a "Dataset." prefix is ignored) and COUNT, the running number of
// the detail line, joined with "+". Numbers add, anything else joins as text.
class Expression : public TextElement
{
public:
    Expression(Band *band, QString name, double left, double top, double width, double height,
               const QString &expression);
    const QString &expression() const { return m_expression; }
    void setExpression(const QString &expression);   // throws AppError when malformed
    QVariant evaluate(const LayoutContext &ctx) const;

protected:
    QString currentText(const LayoutContext &ctx) const override;

private:
    QString m_expression;
    std::vector<ExprTerm> m_terms;
};

// Data of the run itself, after an optional caption: the page number, the
// date or time of printing, or the running number of the detail line.
class SysData : public TextElement
{
public:
    enum class Kind { PageNumber, Date, Time, DetailNumber };
    SysData(Band *band, QString name, double left, double top, double width, double height,
            Kind kind, QString caption = {});
    Kind kind() const { return m_kind; }
    const QString &caption() const { return m_caption; }
    // Date text; by default day/month/Buddhist-era year as "dd/MM/yyyy".
    std::function<QString(const QDate &)> formatDate;

protected:
    QString currentText(const LayoutContext &ctx) const override;

private:
    Kind m_kind;
    QString m_caption;
};

// A box of lines of fixed size (memo or rich text): it wraps, and what does
// not fit in the box is not printed.
class Memo : public TextElement
{
public:
    Memo(Band *band, QString name, double left, double top, double width, double height);
    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }
    void setText(const QString &text);     // line breaks start new lines
    void addLine(const QString &line) { m_lines.append(line); }
    void clear() { m_lines.clear(); }

protected:
    QString currentText(const LayoutContext &) const override { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// A picture: drawn at its own size (96 per inch) from the top-left corner,
// stretched to the box, or scaled to fit the box keeping its proportions.
class Image : public Element
{
public:
    enum class Fit { Natural, Stretch, KeepAspect };
    Image(Band *band, QString name, double left, double top, double width, double height);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }   // a copy
    // Loads a picture file (JPEG and the other formats Qt reads); on failure
    // returns false and keeps the picture it had.
    bool loadFile(const QString &path);
    void clear() { m_picture = QImage(); }
    Fit fit() const { return m_fit; }
    void setFit(Fit fit) { m_fit = fit; }

    void place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out) override;

private:
    QImage m_picture;
    Fit m_fit = Fit::Stretch;
};

// Rules and frames. A horizontal rule runs through the middle of the
// element's height, a vertical one through the middle of its width.
class Shape : public Element
{
public:
    enum class Kind { HorizontalLine, VerticalLine, Frame };
    Shape(Band *band, QString name, double left, double top, double width, double height,
          Kind kind);
    Kind kind() const { return m_kind; }
    double penWidth() const { return m_penWidth; }
    void setPenStyle(Qt::PenStyle style) { m_penStyle = style; }   // Qt::DotLine for dotted rules
    Qt::PenStyle penStyle() const { return m_penStyle; }

    void place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out) override;

private:
    Kind m_kind;
    double m_penWidth = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
};

// A Code 39 bar code of its text. Asterisks around the text are the start
// and stop characters, which the bar code always carries: "*HN1*" and "HN1"
// print the same bars. The bars and their quiet zones lie inside the box:
// with autoSize the width follows them (up to the band's right edge),
// otherwise they are centred in the box. Modules are 1.5 pixels, narrowed
// down to the thinnest the printer draws when the box is too small. A text
// Code 39 cannot carry (Thai letters, "#", ...) fails the layout with an
// AppError rather than print a card without bars.
class Barcode : public Element
{
public:
    Barcode(Band *band, QString name, double left, double top, double width, double height);

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // Bound to a field of the current row instead of a fixed text.
    void setField(const QString &field) { m_field = field; }
    const QString &field() const { return m_field; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    void setOpaque(bool on) { m_opaque = on; }   // white behind the bars

    // Whether `text` prints as bars here, not as text or an error.
    bool printsBars(const QString &text) const;

    void place(LayoutContext &ctx, QPointF origin, std::vector<PlacedItem> &out) override;

private:
    double boxWidth() const;   // the widest the symbol may take

    QString m_text;
    QString m_field;
    bool m_autoSize = false;
    bool m_opaque = false;
    double m_moduleWidth = 1.5;
};

} // namespace report
