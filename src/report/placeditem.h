#pragma once
#include "report/units.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <vector>

namespace report {

enum class Align { Left, Center, Right };

// One thing put on a page by the layout step: what it is, where it is and
// how to paint it. Rectangles are layout pixels from the page's top-left
// corner; painting to any device walks these items.
struct PlacedItem
{
    enum class Kind { Text, Line, Frame, Picture, Barcode };

    int page = 0;            // 0-based
    QString band;
    QString element;
    Kind kind = Kind::Text;
    QString text;            // the text that prints: visible lines joined by '\n'
    QRectF rect;

    QRectF rectMm() const
    {
        return {pxToMm(rect.x()), pxToMm(rect.y()), pxToMm(rect.width()), pxToMm(rect.height())};
    }

    // Text
    QFont font;
    Align align = Align::Left;
    QStringList lines;
    double lineHeight = 0;
    QColor color = Qt::black;
    QColor background;       // invalid: transparent

    // Lines and frames
    QLineF line;
    double penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;

    // Pictures (drawn into rect) and bar codes (black bars, page pixels)
    QImage picture;
    std::vector<QRectF> bars;
};

// The pages of one run of a layout.
struct ReportPages
{
    QSizeF pageSizeMm;
    int pageCount = 0;
    std::vector<PlacedItem> items;

    // Items of an element, in the order they were placed.
    std::vector<const PlacedItem *> itemsOf(const QString &element) const;
    const PlacedItem *firstOf(const QString &element) const;
};

} // namespace report
