#pragma once
#include "report/elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

enum class BandKind {
    Title,          // once, at the start of the report
    PageHeader,     // top of every page
    ColumnHeader,   // every page, under the page header (and the title)
    GroupHeader,    // when the group's field changes
    Detail,         // one per row
    GroupFooter,    // when a group ends
    Summary,        // once, after the last row
    PageFooter,     // foot of every page
};

// A horizontal strip of a layout with the elements it prints. Its width is
// the page's between the margins; its height can change between prints.
class Band
{
public:
    Band(Report *report, BandKind kind, QString name, double height);
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    Report &report() const { return *m_report; }
    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    double height() const { return m_height; }
    double width() const;   // between the page's margins, layout pixels
    void setHeight(double px) { m_height = px; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // A stretching band prints each row as tall as its stretching texts
    // (autoStretch) need, keeping the room it was designed with under them;
    // its frames and rules that reach its foot keep to the foot.
    bool stretches() const { return m_stretches; }
    void setStretches(bool on) { m_stretches = on; }

    // The font of the elements that have none of their own; the report's
    // font unless set.
    FontSpec font() const;
    void setFont(const FontSpec &font) { m_font = font; }
    void setFontSize(double pt);

    // Group header: the field (or expression) whose change starts a group.
    const QString &groupExpression() const { return m_groupExpression; }
    Band *groupFooter() const { return m_groupFooter; }

    // Runs each time the band is about to print; clearing `print` leaves it
    // out this time. It may change the band's height and its elements.
    std::function<void(Band &self, bool &print)> beforePrint;

    // Elements; the label-like ones size themselves to their text unless a
    // width is given.
    Label *addLabel(const QString &name, double left, double top, const QString &text = {},
                    double width = 0, double height = 0);
    DbText *addDbText(const QString &name, double left, double top, const QString &field,
                      double width = 0, double height = 0);
    Expression *addExpression(const QString &name, double left, double top,
                              const QString &expression, double width = 0, double height = 0);
    SysData *addSysData(const QString &name, double left, double top, SysData::Kind kind,
                        const QString &caption = {}, double width = 0, double height = 0);
    Memo *addMemo(const QString &name, double left, double top, double width, double height);
    Image *addImage(const QString &name, double left, double top, double width, double height);
    Shape *addHLine(const QString &name, double left, double top, double width, double height = 1);
    Shape *addVLine(const QString &name, double left, double top, double height, double width = 1);
    Shape *addFrame(const QString &name, double left, double top, double width, double height);
    Barcode *addBarcode(const QString &name, double left, double top, double width, double height);

    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }

private:
    friend class Report;
    template <class T, class... Args> T *add(Args &&...args);
    template <class T> T *addText(T *e, double width);

    Report *m_report;
    BandKind m_kind;
    QString m_name;
    double m_height;
    bool m_enabled = true;
    bool m_stretches = false;
    std::optional<FontSpec> m_font;
    QString m_groupExpression;
    Band *m_groupFooter = nullptr;
    std::vector<std::unique_ptr<Element>> m_elements;
};

// Where the elements of a band were drawn, so that a fill which gives a
// text more room than it was drawn with pushes what lies below it down, and
// the next fill starts from the drawing again.
class DrawnPlaces
{
public:
    explicit DrawnPlaces(Band *band);   // once the band is drawn
    // Every element's top and height as drawn, and the band's height
    // without what pushes added.
    void restore();
    // Everything that now starts at or below `y` moves `dy` down and the
    // band grows as much; a frame or an upright rule across `y` grows.
    void pushDown(double y, double dy);
    // The same within a band that cannot grow (a label): what is pushed
    // past the band's foot ends there, shorter.
    void pushDownWithin(double y, double dy);
    // Gives `text` the height it needs to print whole, from the height its
    // row has now (Label::growToText), and moves what starts below the
    // middle of that row down by what it adds: the band grows, or keeps its
    // height (pushDownWithin). Returns the height added.
    enum class Room { Grows, Within };
    double makeRoomFor(Label *text, Room room = Room::Grows);

private:
    struct Place
    {
        Element *element;
        double top, height;
    };
    Band *m_band;
    double m_grown = 0;   // what pushes added to the band's height
    double m_left = 0;    // the height they left it
    std::vector<Place> m_places;
};

} // namespace report
