#include "report/fonts.h"

#include "report/units.h"

#include <QHash>
#include <QImage>

#include <cmath>

namespace report {

FontMapping mapFontFamily(const QString &windowsFamily)
{
    // The Angsana family and the other UPC faces are small for their point
    // size: the TLWG serif faces at three quarters of the size set Thai of
    // about the same width, and their line height stays inside the heights
    // the layouts give their labels, with room for the stacked vowel and
    // tone marks.
    static const QHash<QString, FontMapping> map = {
        {QStringLiteral("angsanaupc"), {QStringLiteral("Kinnari"), 0.75}},
        {QStringLiteral("angsana new"), {QStringLiteral("Kinnari"), 0.75}},
        {QStringLiteral("cordiaupc"), {QStringLiteral("Kinnari"), 0.75}},
        {QStringLiteral("cordia new"), {QStringLiteral("Kinnari"), 0.75}},
        {QStringLiteral("dilleniaupc"), {QStringLiteral("Norasi"), 0.75}},
        {QStringLiteral("ms sans serif"), {QStringLiteral("Loma"), 0.9}},
        {QStringLiteral("tahoma"), {QStringLiteral("Waree"), 0.85}},
        {QStringLiteral("arial"), {QStringLiteral("Loma"), 0.9}},
    };
    const auto it = map.constFind(windowsFamily.trimmed().toLower());
    if (it != map.constEnd())
        return *it;
    return {QStringLiteral("Loma"), 0.9};
}

double layoutPointsFor(const QString &windowsFamily, double paperPt)
{
    return std::ceil(paperPt / mapFontFamily(windowsFamily).sizeFactor * 2 - 1e-9) / 2;
}

void setLayoutResolution(QImage &image)
{
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

const QPaintDevice *layoutDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        setLayoutResolution(img);
        return img;
    }();
    return &device;
}

QFont printFont(const FontSpec &font)
{
    const FontMapping m = mapFontFamily(font.family);
    QFont f(m.family);
    f.setPointSizeF(font.pointSize * m.sizeFactor);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Same glyph advances on every device, so the laid-out lines fit when painted.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace report
