#pragma once
#include "report/placeditem.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// The application's current printer: the one the printer-setup dialog
// chooses and that layouts without a printer of their own print on.
QPrinter &currentPrinter();

// The printer-setup dialog that every window offering one shares: chooses
// the current printer and its settings. Returns whether the user confirmed.
bool runPrinterSetup(QWidget *parent = nullptr);

// Paints one page; the painter's units must be layout pixels (96 per inch)
// from the sheet's top-left corner.
void paintPage(QPainter &painter, const ReportPages &pages, int page);

// The page as a picture, `zoom` screen pixels per layout pixel.
QImage renderPage(const ReportPages &pages, int page, double zoom = 1.0);

// Prints the pages on the named printer, or on the current printer when the
// name is empty. Throws AppError when the printer cannot be used.
void printPages(const ReportPages &pages, const QString &printerName, const QString &title);

// Writes the pages to a PDF file of the pages' size. Throws AppError.
void writePdf(const ReportPages &pages, const QString &path, const QString &title);

} // namespace report
