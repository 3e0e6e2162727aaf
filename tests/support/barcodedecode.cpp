/*
 * Reads Code 39 bar codes from a QImage through zbar. decodeCode39 repacks the picture as tightly
 * packed 8-bit gray, scans it with only Code 39 enabled, and returns each symbol's text with the
 * bounds of its location points, sorted top to bottom then left to right. code39Texts keeps the
 * texts in that order, and code39TextsInBox blackens everything outside a box before reading, so
 * only codes lying wholly inside it decode.
 */
#include "support/barcodedecode.h"

#include <QPainter>
#include <QRegion>

#include <zbar.h>

#include <algorithm>
#include <memory>

using namespace zbar;

QList<DecodedBarcode> decodeCode39(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // zbar reads a packed 8-bit picture; QImage rows may carry padding.
    QByteArray pixels;
    pixels.reserve(gray.width() * gray.height());
    // Copying width bytes per row drops the row padding, leaving exactly width × height bytes as
    // the Y800 format expects.
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());

    // The deleters free the scanner and the image on every return, the early empty one included.
    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    // All symbologies are switched off first, then Code 39 alone is switched on, with no minimum
    // length.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE39, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE39, ZBAR_CFG_MIN_LEN, 0);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> zimage(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), unsigned(gray.width()), unsigned(gray.height()));
    // A null cleanup handler leaves the buffer owned by pixels, which outlives zimage here.
    zbar_image_set_data(zimage.get(), pixels.constData(), unsigned(pixels.size()), nullptr);

    QList<DecodedBarcode> out;
    // Zero means nothing found and a negative value an error; both give an empty list.
    if (zbar_scan_image(scanner.get(), zimage.get()) <= 0)
        return out;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(zimage.get()); s; s = zbar_symbol_next(s)) {
        DecodedBarcode d;
        d.text = QString::fromLatin1(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
        QRegion points;
        for (unsigned i = 0; i < zbar_symbol_get_loc_size(s); ++i)
            points += QRect(zbar_symbol_get_loc_x(s, i), zbar_symbol_get_loc_y(s, i), 1, 1);
        // The location points are joined as 1×1 squares and their bounding rectangle kept.
        d.where = points.boundingRect();
        out.append(d);
    }
    std::sort(out.begin(), out.end(), [](const DecodedBarcode &a, const DecodedBarcode &b) {
        return std::pair(a.where.top(), a.where.left()) < std::pair(b.where.top(), b.where.left());
    });
    return out;
}

QStringList code39Texts(const QImage &image)
{
    QStringList out;
    for (const DecodedBarcode &d : decodeCode39(image))
        out.append(d.text);
    return out;
}

QStringList code39TextsInBox(const QImage &image, const QRectF &box, double zoom)
{
    // The box is scaled to pixels and rounded outward; e.g. (10.3, 5, 20, 8) at zoom 2 becomes
    // QRect(20, 10, 41, 16).
    const QRect inPixels = QRectF(box.x() * zoom, box.y() * zoom, box.width() * zoom, box.height() * zoom)
                               .toAlignedRect();
    // convertToFormat gives a copy QPainter can draw on, so the caller's image stays unchanged.
    QImage inked = image.convertToFormat(QImage::Format_RGB32);
    QPainter p(&inked);
    // Painting the region outside the box black removes the quiet zone of any code that crosses
    // its edge, so such a code does not read.
    for (const QRect &r : QRegion(inked.rect()).subtracted(QRegion(inPixels)))
        p.fillRect(r, Qt::black);
    // Painting is finished before the copy is read.
    p.end();
    return code39Texts(inked);
}
