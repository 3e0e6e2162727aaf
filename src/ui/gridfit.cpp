#include "ui/gridfit.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace {

// Text margins of a cell and of a header section, as the style draws them.
constexpr int kCellPadding = 14;
constexpr int kHeaderPadding = 20;

int columnWidth(const QTableView *grid, int column, const QString &sample)
{
    const QHeaderView *h = grid->horizontalHeader();
    const QString caption =
        grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
    return std::max(grid->fontMetrics().horizontalAdvance(sample) + kCellPadding,
                    h->fontMetrics().horizontalAdvance(caption) + kHeaderPadding);
}

} // namespace

void fitColumns(QTableView *grid, const QStringList &samples, int stretchColumn)
{
    QHeaderView *h = grid->horizontalHeader();
    const int stretch = stretchColumn >= 0 ? stretchColumn : int(samples.size()) - 1;
    h->setStretchLastSection(stretchColumn < 0);
    if (stretchColumn >= 0 && stretchColumn < h->count())
        h->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    for (int c = 0; c < samples.size(); ++c)
        if (c != stretch)
            grid->setColumnWidth(c, columnWidth(grid, c, samples.at(c)));
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int widthForColumns(const QTableView *grid, const QStringList &samples)
{
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->width();
    for (int c = 0; c < samples.size(); ++c)
        width += columnWidth(grid, c, samples.at(c));
    return width;
}


void setFittedText(QLabel *label, const QString &text, qreal smallestPointSize)
{
    // The size the label was built with is kept on it: each text starts
    // there. A font set in pixels shrinks in pixels.
    const char *const kBaseFont = "fittedTextBaseFont";
    if (!label->property(kBaseFont).isValid())
        label->setProperty(kBaseFont, label->font());
    QFont f = label->property(kBaseFont).value<QFont>();
    const bool pixels = f.pointSizeF() <= 0;
    const qreal smallest = pixels ? smallestPointSize * label->logicalDpiY() / 72.0 : smallestPointSize;
    const int room = label->contentsRect().width() - 2 * label->margin() - 2;
    const auto size = [&] { return pixels ? qreal(f.pixelSize()) : f.pointSizeF(); };
    while (size() > smallest && QFontMetrics(f).horizontalAdvance(text) > room) {
        if (pixels)
            f.setPixelSize(std::max(int(smallest), f.pixelSize() - 1));
        else
            f.setPointSizeF(std::max(smallest, f.pointSizeF() - 0.5));
    }
    label->setFont(f);
    label->setText(text);
    label->setToolTip(text);
}
