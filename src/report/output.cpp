/*
 * Turns laid-out pages into output: screen pictures, printed sheets and PDF files all go through
 * paintPage, which walks a ReportPages' items and paints those on one page in layout pixels.
 * printPages and writePdf set their device to the layout's resolution, with no margins and a sheet
 * from sheetLayout, so each item lands where the layout put it. paintAll then paints page after
 * page and asks the device for a new sheet between pages. renderPage instead scales a painter on
 * an image kept at layout resolution. currentPrinter is one printer shared by the setup dialog and
 * by every print that names no printer.
 */
#include "report/output.h"

#include "common/error.h"
#include "common/fileerror.h"
#include "report/fonts.h"
#include "report/units.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace report {
namespace {

// The sheet in its upright size with the orientation that turns it, so a
// printer sees A4 across as A4 and not as a paper of its own.
QPageLayout sheetLayout(const QSizeF &sizeMm)
{
    // Only a sheet wider than tall counts as across, so a square sheet stays portrait. Example:
    // 297 x 210 mm becomes a 210 x 297 page size turned landscape.
    const bool across = sizeMm.width() > sizeMm.height();
    const QSizeF upright = across ? sizeMm.transposed() : sizeMm;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                       across ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Left needs no case of its own: it breaks out of the switch and reaches the AlignLeft return
// below.
Qt::Alignment textFlags(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// Any failure throws AppError with the caller's message `what`, whether the painter cannot begin
// on the device or the device refuses a new sheet. The first page goes on the sheet the painter
// begins with, so newPage is asked for only before page 1 and later; with no pages nothing is
// painted.
void paintAll(QPaintDevice *device, const ReportPages &pages, const QString &what,
              const std::function<bool()> &newPage)
{
    QPainter painter;
    if (!painter.begin(device))
        throw AppError(what);
    for (int p = 0; p < pages.pageCount; ++p) {
        if (p > 0 && !newPage())
            throw AppError(what);
        paintPage(painter, pages, p);
    }
    painter.end();
}

} // namespace

QPrinter &currentPrinter()
{
    // Made on first use and kept for the whole program, so settings chosen in the setup dialog
    // still hold for later prints.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool runPrinterSetup(QWidget *parent)
{
    QPrintDialog dialog(&currentPrinter(), parent);
    dialog.setWindowTitle(QStringLiteral("ตั้งค่าเครื่องพิมพ์"));
    // Printing to a file and choosing a page range are switched off, because printPages always
    // prints every page.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

void paintPage(QPainter &painter, const ReportPages &pages, int page)
{
    // The painter's state is saved and restored around the page, so the hints, fonts and pens set
    // here do not carry over to the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PlacedItem &item : pages.items) {
        if (item.page != page)
            continue;
        switch (item.kind) {
        case PlacedItem::Kind::Text: {
            if (item.background.isValid())
                painter.fillRect(item.rect, item.background);
            painter.setFont(item.font);
            painter.setPen(item.color);
            // Each line is painted in its own single-line box, one lineHeight below the line
            // before; TextDontClip lets glyphs that pass the box still show. Example: with
            // lineHeight 20, the third line's box starts at rect.y() + 40.
            const int flags = int(textFlags(item.align)) | Qt::AlignTop | Qt::TextSingleLine
                              | Qt::TextDontClip;
            for (int i = 0; i < item.lines.size(); ++i) {
                const QRectF r(item.rect.x(), item.rect.y() + i * item.lineHeight,
                               item.rect.width(), item.lineHeight);
                painter.drawText(r, flags, item.lines.at(i));
            }
            break;
        }
        case PlacedItem::Kind::Line:
        case PlacedItem::Kind::Frame: {
            QPen pen(item.color, item.penWidth, item.penStyle);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (item.kind == PlacedItem::Kind::Line) {
                painter.drawLine(item.line);
            } else {
                // The pen is centred on the path, so the rectangle is pulled in by half the pen
                // width on each side to keep the whole border inside item.rect. Example: a 2-pixel
                // pen draws the rectangle 1 pixel in.
                const double in = item.penWidth / 2;
                painter.drawRect(item.rect.adjusted(in, in, -in, -in));
            }
            break;
        }
        case PlacedItem::Kind::Picture:
            painter.drawImage(item.rect, item.picture);
            break;
        case PlacedItem::Kind::Barcode:
            if (item.background.isValid())
                painter.fillRect(item.rect, item.background);
            // Bars are filled without antialiasing so their edges stay sharp; antialiasing is
            // turned back on for the items that follow.
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF &bar : item.bars)
                painter.fillRect(bar, Qt::black);
            painter.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
    }
    painter.restore();
}

QImage renderPage(const ReportPages &pages, int page, double zoom)
{
    // The image is the sheet's size in layout pixels times zoom, rounded, so zoom 2 doubles both
    // sides.
    const QSize size(qRound(mmToPx(pages.pageSizeMm.width()) * zoom),
                     qRound(mmToPx(pages.pageSizeMm.height()) * zoom));
    QImage img(size, QImage::Format_RGB32);
    // 96 per inch whatever the zoom, so fonts keep their layout size and
    // the painter's scale does the zooming.
    setLayoutResolution(img);
    // The image is filled white first because an RGB32 image has no transparency and its pixels
    // start undefined.
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.scale(zoom, zoom);
    paintPage(painter, pages, page);
    return img;
}

void printPages(const ReportPages &pages, const QString &printerName, const QString &title)
{
    // `own` holds a printer made only for a named printer and frees it on return. Without a name,
    // the shared current printer is used and its settings are kept.
    std::unique_ptr<QPrinter> own;
    QPrinter *printer = &currentPrinter();
    if (!printerName.isEmpty()) {
        own = std::make_unique<QPrinter>(QPrinter::HighResolution);
        own->setPrinterName(printerName);
        // A name the system does not know leaves the printer invalid or under a different name;
        // either case throws.
        if (!own->isValid() || own->printerName() != printerName)
            throw AppError(QStringLiteral("ไม่พบเครื่องพิมพ์ \"%1\"").arg(printerName));
        printer = own.get();
    } else if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) {
        // Qt's stand-in when the desk has no printer at all: nothing would print.
        throw AppError(QStringLiteral("ไม่พบเครื่องพิมพ์ กรุณาติดตั้งหรือเลือกเครื่องพิมพ์ก่อนพิมพ์"));
    }
    // An empty run prints nothing and takes no sheet. This check comes after the printer checks,
    // so a missing printer is still reported.
    if (pages.pageCount == 0)
        return;
    // The layout's resolution and full-page mode with no margins make the painter's units layout
    // pixels from the sheet's corner, as paintPage requires.
    printer->setResolution(int(kLayoutDpi));
    printer->setFullPage(true);
    printer->setPageLayout(sheetLayout(pages.pageSizeMm));
    printer->setDocName(title);
    // The error text carries the printer's name as it stands before painting starts.
    paintAll(printer, pages,
             QStringLiteral("ไม่สามารถพิมพ์ที่เครื่องพิมพ์ \"%1\" ได้").arg(printer->printerName()),
             [printer] { return printer->newPage(); });
}

void writePdf(const ReportPages &pages, const QString &path, const QString &title)
{
    QFile file(path);
    // The file is opened here rather than by QPdfWriter, so an open failure is reported with the
    // file's own reason.
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้: %2").arg(path, thaiFileReason(file)));
    {
        // The writer lives only in this block, so it is gone before the file is closed and
        // checked.
        QPdfWriter writer(&file);
        writer.setResolution(int(kLayoutDpi));
        writer.setPageLayout(sheetLayout(pages.pageSizeMm));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tolvaro"));
        if (pages.pageCount == 0) {
            // A run without pages still gives a readable file: one blank sheet.
            QPainter blank(&writer);
        } else {
            paintAll(&writer, pages, QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้").arg(path),
                     [&writer] { return writer.newPage(); });
        }
    }
    // Closing flushes whatever the writer left buffered; a write that failed shows up in the
    // file's error afterwards.
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("ไม่สามารถเขียนแฟ้ม %1 ได้: %2").arg(path, thaiFileReason(file)));
}

} // namespace report
