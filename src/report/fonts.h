#pragma once
#include <QFont>
#include <QString>

class QPaintDevice;

namespace report {

// A font as a layout names it: the Windows face and its point size.
struct FontSpec
{
    QString family = QStringLiteral("AngsanaUPC");
    double pointSize = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    FontSpec withSize(double pt) const { FontSpec f = *this; f.pointSize = pt; return f; }
    FontSpec withBold(bool b = true) const { FontSpec f = *this; f.bold = b; return f; }
    FontSpec withUnderline(bool u = true) const { FontSpec f = *this; f.underline = u; return f; }
    bool operator==(const FontSpec &) const = default;
};

// The installed Thai face that stands in for a Windows face, and the factor
// on the point size that gives text of about the same width and height.
struct FontMapping
{
    QString family;
    double sizeFactor = 1.0;
};
FontMapping mapFontFamily(const QString &windowsFamily);

// The smallest size, in a layout's points of `windowsFamily`, that prints at
// `paperPt` points or more on paper; a half point, as text shrinks by.
double layoutPointsFor(const QString &windowsFamily, double paperPt);

// Nothing prints smaller than this on paper to make room for a long text;
// people's names print at this size or more, however long.
inline constexpr double kLegiblePaperPt = 7;
inline constexpr double kNamePaperPt = kLegiblePaperPt;

// The font to measure and paint a layout text with, sized for a paint device
// of 96 dots per inch (every report device is set up that way).
QFont printFont(const FontSpec &font);

// The 96-per-inch device against which texts are measured while laying out.
const QPaintDevice *layoutDevice();
// Gives an image the layout's 96 per inch, so fonts keep their layout size on it.
void setLayoutResolution(QImage &image);

} // namespace report
