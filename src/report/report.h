#pragma once
#include "report/band.h"
#include "report/page.h"
#include "report/placeditem.h"
#include "report/rowsource.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class PreviewWindow;

// The paper option of the settings: A4, or the continuous paper of the
// printer's own size (229 x 278 mm, across 278 x 229 mm).
enum class Paper { A4, Continuous };

// A printed document: a page and bands of elements over rows of data. A
// layout class derives from it, builds its bands and elements once in its
// constructor and keeps pointers to the elements that windows fill:
//
//     r.La1->setText(practiceName);
//     r.setPaper(Paper::A4);
//     r.setDataSource(&rows);
//     r.preview();
//
// Each output (preview, print, PDF) lays the pages out anew from what the
// layout holds at that moment: report hook, then bands in order, rows from
// the data source or the need-data hook (or the detail band once when the
// layout has neither).
class Report
{
public:
    Report();
    virtual ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    Page &page() { return m_page; }
    const Page &page() const { return m_page; }

    // The font of bands and elements that have none of their own.
    FontSpec font() const { return m_font; }
    void setFont(const FontSpec &font) { m_font = font; }

    Band *addBand(BandKind kind, const QString &name, double height);
    Band *addGroupHeader(const QString &name, const QString &expression, double height);
    Band *addGroupFooter(Band *groupHeader, const QString &name, double height);
    const std::vector<std::unique_ptr<Band>> &bands() const { return m_bands; }

    // Options
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPageHeaderOnFirstPage(bool on) { m_firstPageHeader = on; }
    bool pageHeaderOnFirstPage() const { return m_firstPageHeader; }
    bool pageFooterOnLastPage() const { return m_lastPageFooter; }
    void setTitle(const QString &title) { m_title = title; }   // the print job's name
    const QString &title() const { return m_title; }

    // Rows of the detail band. The source is not owned; setRows keeps a copy.
    void setDataSource(const RowSource *source);
    void setRows(const TableRowSource &rows);
    const RowSource *dataSource() const { return m_source; }

    // Runs first in every run of the layout.
    std::function<void()> beforePrint;
    // Asked before each detail line when set: fill the line's elements and
    // return true, or return false when no line follows.
    std::function<bool()> needData;

    // Paper option: the page (A4 in the layout's orientation, or the
    // continuous page) and every element that follows the paper at its
    // position for that paper. The A4 position is by default the
    // continuous one less the shift.
    void setA4Shift(double px) { m_a4Shift = px; }
    double a4Shift() const { return m_a4Shift; }
    void setPaper(Paper paper);

    // The printer: a printer by name (the label printer), or the
    // application's current printer when the name is empty.
    void setPrinterName(const QString &name) { m_printerName = name; }
    const QString &printerName() const { return m_printerName; }

    // Lays the pages out; the hooks run.
    ReportPages layOut();

    // Shows the pages in a preview window, from which the user prints or
    // closes; returns at once. The window deletes itself when closed.
    PreviewWindow *preview(QWidget *parent = nullptr);
    PreviewWindow *lastPreview() const;
    // Prints straight to the layout's printer. Throws AppError.
    void print();
    // Writes the pages to a PDF file. Throws AppError.
    void writePdf(const QString &path);

private:
    Page m_page;
    FontSpec m_font;
    std::vector<std::unique_ptr<Band>> m_bands;
    const RowSource *m_source = nullptr;
    std::unique_ptr<TableRowSource> m_ownRows;
    bool m_printIfEmpty = false;
    bool m_firstPageHeader = true;
    bool m_lastPageFooter = true;
    QString m_title;
    QString m_printerName;
    double m_a4Shift = 0;
    QPointer<PreviewWindow> m_preview;
};

} // namespace report
