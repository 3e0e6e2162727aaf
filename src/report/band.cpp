/*
 * Band owns the elements of one report strip and builds them: each add call constructs an element
 * with the band as its owner, keeps it in m_elements and hands back a raw pointer for the caller
 * to set up. The band's width comes from the report's page, and its font from the report's unless
 * it has its own. DrawnPlaces records each element's top and height when it is built, lets a fill
 * push elements down to make room for a taller text, and restore() puts that drawing back before
 * the next fill. Elements added after a DrawnPlaces is built are not recorded by it.
 */
#include "report/band.h"

#include "report/report.h"
#include "report/units.h"

#include <algorithm>

namespace report {

Band::Band(Report *report, BandKind kind, QString name, double height)
    : m_report(report), m_kind(kind), m_name(std::move(name)), m_height(height)
{
}

// The page's width less both margins, in millimetres, converted once at the end; a 210 mm page
// with 10 mm margins on each side gives mmToPx(190).
double Band::width() const
{
    const Page &p = m_report->page();
    return mmToPx(p.sizeMm().width() - p.leftMarginMm() - p.rightMarginMm());
}

FontSpec Band::font() const
{
    // The report's font is read on each call, so a band without its own font follows later changes
    // to the report's font.
    return m_font ? *m_font : m_report->font();
}

void Band::setFontSize(double pt)
{
    // The effective font (own or report's) is copied with the new size, so from here on the band
    // no longer follows the report's font.
    m_font = font().withSize(pt);
}

// The band owns each element through a unique_ptr; the returned pointer stays valid while the band
// lives, because growing the vector moves the unique_ptrs and not the elements.
template <class T, class... Args> T *Band::add(Args &&...args)
{
    auto e = std::make_unique<T>(this, std::forward<Args>(args)...);
    T *raw = e.get();
    m_elements.push_back(std::move(e));
    return raw;
}

// Without a width a text sizes itself to its content.
template <class T> T *Band::addText(T *e, double width)
{
    // A width of zero or less both mean auto-size; addLabel's default width of 0 therefore gives a
    // label that sizes itself.
    e->setAutoSize(width <= 0);
    return e;
}

Label *Band::addLabel(const QString &name, double left, double top, const QString &text,
                      double width, double height)
{
    Label *l = addText(add<Label>(name, left, top, width, height), width);
    l->setText(text);
    return l;
}

DbText *Band::addDbText(const QString &name, double left, double top, const QString &field,
                        double width, double height)
{
    return addText(add<DbText>(name, left, top, width, height, field), width);
}

Expression *Band::addExpression(const QString &name, double left, double top,
                                const QString &expression, double width, double height)
{
    return addText(add<Expression>(name, left, top, width, height, expression), width);
}

SysData *Band::addSysData(const QString &name, double left, double top, SysData::Kind kind,
                          const QString &caption, double width, double height)
{
    return addText(add<SysData>(name, left, top, width, height, kind, caption), width);
}

// Memo, image and shape elements do not go through addText, so they keep the width given, even 0.
Memo *Band::addMemo(const QString &name, double left, double top, double width, double height)
{
    return add<Memo>(name, left, top, width, height);
}

Image *Band::addImage(const QString &name, double left, double top, double width, double height)
{
    return add<Image>(name, left, top, width, height);
}

Shape *Band::addHLine(const QString &name, double left, double top, double width, double height)
{
    return add<Shape>(name, left, top, width, height, Shape::Kind::HorizontalLine);
}

// Height comes before width here so that the width can default to 1, but the element is still
// built as width, height.
Shape *Band::addVLine(const QString &name, double left, double top, double height, double width)
{
    return add<Shape>(name, left, top, width, height, Shape::Kind::VerticalLine);
}

Shape *Band::addFrame(const QString &name, double left, double top, double width, double height)
{
    return add<Shape>(name, left, top, width, height, Shape::Kind::Frame);
}

Barcode *Band::addBarcode(const QString &name, double left, double top, double width, double height)
{
    return addText(add<Barcode>(name, left, top, width, height), width);
}

// ---- DrawnPlaces

DrawnPlaces::DrawnPlaces(Band *band) : m_band(band), m_left(band->height())
{
    for (const auto &e : band->elements())
        m_places.push_back({e.get(), e->top(), e->height()});
}

// Every element goes back to its recorded top and height, whatever pushes moved them.
void DrawnPlaces::restore()
{
    for (const Place &p : m_places) {
        p.element->setTop(p.top);
        p.element->setHeight(p.height);
    }
    // A fill may set the band's height between prints: what a push added is
    // taken back from the height the push left.
    if (m_band->height() == m_left)
        m_band->setHeight(m_band->height() - m_grown);
    // After this, m_grown is 0 and m_left is the current height, so a second restore without a
    // push leaves the band as it is. Example: drawn 40, a push added 12 (height 52, m_left 52),
    // restore gives 40; had a fill set 60 in between, 60 would stay.
    m_grown = 0;
    m_left = m_band->height();
}

// A text that needs no more than it was drawn with (dy of zero or less) moves nothing, and the
// band never shrinks here.
void DrawnPlaces::pushDown(double y, double dy)
{
    if (dy <= 0)
        return;
    // An element whose top lies up to half a pixel above y counts as below y, so rounding in the
    // drawing does not leave it behind.
    constexpr double slack = 0.5;
    for (const Place &p : m_places) {
        Element *e = p.element;
        if (e->top() >= y - slack) {
            e->setTop(e->top() + dy);
            continue;
        }
        // Of the elements that start above y, only frames and upright rules whose foot reaches
        // more than half a pixel past y grow; texts and horizontal rules stay. Example: frame top
        // 0, height 40, y 20, dy 10 gives height 50. Positions are read as they are now, so
        // several pushes add up.
        const auto *shape = dynamic_cast<const Shape *>(e);
        if (shape && shape->kind() != Shape::Kind::HorizontalLine && e->top() + e->height() > y + slack)
            e->setHeight(e->height() + dy);
    }
    // m_grown sums every push since the last restore and m_left notes the height they left, so
    // restore can tell whether a fill changed the height afterwards.
    m_band->setHeight(m_band->height() + dy);
    m_grown += dy;
    m_left = m_band->height();
}

// The push runs as usual, then the band's height, m_grown and m_left go back to what they were,
// and each pushed element that now passes the old foot is cut to end there, never below zero
// height. Example: foot 50, element top 40 height 8, dy 5 gives top 45 and height 5; with top 48
// it would get top 53 and height 0.
void DrawnPlaces::pushDownWithin(double y, double dy)
{
    const double foot = m_band->height();
    std::vector<Element *> pushed;
    for (const Place &p : m_places)
        if (p.element->top() >= y - 0.5)
            pushed.push_back(p.element);
    const double grown = m_grown;
    pushDown(y, dy);
    m_band->setHeight(foot);
    m_grown = grown;
    m_left = foot;
    for (Element *e : pushed)
        if (e->top() + e->height() > foot)
            e->setHeight(std::max(0.0, foot - e->top()));
}

double DrawnPlaces::makeRoomFor(Label *text, Room room)
{
    const double height = text->height();
    // What starts below the middle of its row lies below it.
    const double below = text->top() + height / 2;
    const double extra = text->growToText(height);
    if (room == Room::Within)
        pushDownWithin(below, extra);
    else
        pushDown(below, extra);
    return extra;
}

} // namespace report
