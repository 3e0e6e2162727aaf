#pragma once
#include "report/placeditem.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

// The print preview: shows laid-out pages, pages through them, zooms, and
// prints them as shown on the layout's printer. Not modal; it deletes
// itself when closed.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    PreviewWindow(ReportPages pages, QString printerName, QString title, QWidget *parent = nullptr);

    const ReportPages &pages() const { return m_pages; }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(double zoom);

    QPushButton *printButton() const { return m_print; }
    QPushButton *closeButton() const { return m_close; }
    QString pageCaption() const;

public slots:
    // Prints the pages shown; a failure shows the error box.
    void printShown();

private:
    void refresh();

    ReportPages m_pages;
    QString m_printerName;
    QString m_title;
    int m_page = 0;
    double m_zoom = 1.0;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_sheet = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_first = nullptr, *m_prior = nullptr, *m_next = nullptr, *m_last = nullptr;
};

} // namespace report
