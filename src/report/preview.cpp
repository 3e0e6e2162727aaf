/*
 * A non-modal preview dialog that holds its own copy of laid-out pages and shows one page at a
 * time as a rendered picture in a scroll area. Every change of page or zoom goes through showPage
 * or setZoom, which clamp their value and then call refresh. refresh redraws the picture and
 * enables the navigation and print buttons. The print button prints the held pages with printPages
 * and shows any AppError in an error box rather than passing it on.
 */
#include "report/preview.h"

#include "common/error.h"
#include "platform/messages.h"
#include "report/output.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {

PreviewWindow::PreviewWindow(ReportPages pages, QString printerName, QString title, QWidget *parent)
    : QDialog(parent), m_pages(std::move(pages)), m_printerName(std::move(printerName)),
      m_title(std::move(title))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_title.isEmpty() ? QStringLiteral("ตัวอย่างก่อนพิมพ์")
                                     : QStringLiteral("ตัวอย่างก่อนพิมพ์ - %1").arg(m_title));
    setModal(false);

    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &caption) {
        auto *b = new QPushButton(caption, this);
        // Auto-default is turned off on each button, so pressing Enter in the dialog does not
        // press one of them.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_print = button(QStringLiteral("พิมพ์"));
    m_first = button(QStringLiteral("หน้าแรก"));
    m_prior = button(QStringLiteral("หน้าก่อน"));
    m_next = button(QStringLiteral("หน้าถัดไป"));
    m_last = button(QStringLiteral("หน้าสุดท้าย"));
    QPushButton *zoomIn = button(QStringLiteral("ขยาย"));
    QPushButton *zoomOut = button(QStringLiteral("ย่อ"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    m_close = button(QStringLiteral("ปิด"));

    m_sheet = new QLabel;
    m_sheet->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_sheet);
    // The label is sized to fill the view, and with its centre alignment a page smaller than the
    // view sits in the middle.
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_print, &QPushButton::clicked, this, &PreviewWindow::printShown);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    // Steps past either end are clamped by showPage, so these handlers need no bounds checks.
    connect(m_prior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_pages.pageCount - 1); });
    // Each step multiplies or divides by 1.25, and setZoom keeps the result between 0.25 and 4.
    // Example: from 1.0, three zoom-outs give 0.512 and seven reach the 0.25 floor.
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom / 1.25); });

    // A page's width at full size, but never taller or wider than the
    // screen: a 1366 x 768 desk must still reach the buttons.
    QSize size(900, 1000);
    if (const QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 60));
    resize(size);
    refresh();
}

QString PreviewWindow::pageCaption() const
{
    // With no pages the current page number shows as 0 instead of 1.
    return QStringLiteral("หน้า %1 จาก %2").arg(m_pages.pageCount ? m_page + 1 : 0).arg(m_pages.pageCount);
}

void PreviewWindow::showPage(int page)
{
    // The upper bound is kept at 0 or more, so with no pages every request becomes page 0 and the
    // clamp range is never inverted.
    m_page = std::clamp(page, 0, std::max(0, m_pages.pageCount - 1));
    refresh();
}

void PreviewWindow::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

void PreviewWindow::refresh()
{
    m_pageLabel->setText(pageCaption());
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < m_pages.pageCount);
    m_last->setEnabled(m_page + 1 < m_pages.pageCount);
    m_print->setEnabled(m_pages.pageCount > 0);
    // With no pages the picture is cleared and nothing is rendered, since there is no page to
    // paint.
    if (m_pages.pageCount == 0) {
        m_sheet->setPixmap(QPixmap());
        return;
    }
    // The picture is scaled by the screen's logical dots per inch over the layout's, so zoom 1
    // shows the page at its real size. Example: on a 120-per-inch screen, zoom 1 renders at 1.25.
    const double screen = logicalDpiX() / kLayoutDpi;
    m_sheet->setPixmap(QPixmap::fromImage(renderPage(m_pages, m_page, m_zoom * screen)));
}

void PreviewWindow::printShown()
{
    try {
        // This prints the pages the window holds, not a fresh layout, so the paper matches what is
        // shown.
        printPages(m_pages, m_printerName, m_title);
    } catch (const AppError &e) {
        showErrorBox(e.message(), this);
    }
}

} // namespace report
