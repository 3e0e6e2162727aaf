#pragma once
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

// Bar codes read from a picture by a real decoder (zbar), as a scanner would
// read a printed page.
struct DecodedBarcode
{
    QString text;
    QRect where;   // the bounds of the points the decoder found the code at
};

// Every Code 39 found in `image`, top to bottom, then left to right.
QList<DecodedBarcode> decodeCode39(const QImage &image);
// Their texts alone.
QStringList code39Texts(const QImage &image);

// The Code 39 texts read from `box` alone, with everything outside it inked
// black: a code reads only when its bars and both its quiet zones lie inside
// the box. `box` is in the units the picture was drawn in before `zoom`.
QStringList code39TextsInBox(const QImage &image, const QRectF &box, double zoom = 1);
