#include "ui/gridfit.h"

#include "common/columnwidths.h"
#include "common/error.h"
#include "common/itemsfile.h"
#include "platform/paths.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QFile>
#include <QTimer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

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

int captionWidth(const QTableView *grid, int column)
{
    const QString caption =
        grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
    const QHeaderView *h = grid->horizontalHeader();
    return std::max(h->fontMetrics().horizontalAdvance(caption) + kHeaderPadding, h->sectionSizeHint(column));
}

// The narrowest a column of a list the user may widen can be: room for one
// letter and the "…" that says more follows; a column never vanishes.
int narrowestColumn(const QTableView *grid)
{
    return widestTextWidth(grid->fontMetrics(), 1) + grid->fontMetrics().horizontalAdvance(QChar(0x2026))
           + kCellPadding;
}

// The widest: the screen the list is on, beyond which no text of it could
// be read whole anyway.
int widestColumn(const QTableView *grid)
{
    const QScreen *screen = grid->screen();
    return std::max(narrowestColumn(grid), screen ? screen->availableGeometry().width() : 1920);
}

// Where the widths the user gave a list's columns are kept: a settings file
// of this workstation's program folder, a line "key column width" each.
const QString kKeptFile = QStringLiteral("listcolumns.txt");

QString keptFilePath()
{
    return itemsFile(programFolder(), kKeptFile);
}

QStringList keptLines()
{
    const QString path = keptFilePath();
    if (!QFile::exists(path))
        return {};
    try {
        return splitLines(readItemsFile(path));
    } catch (const AppError &) {
        return {};   // a width is a convenience: an unreadable file fits afresh
    }
}

QHash<int, int> readKept(const QString &key)
{
    QHash<int, int> kept;
    for (const QString &line : keptLines()) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() == 3 && f.at(0) == key) {
            bool okColumn = false, okWidth = false;
            const int c = f.at(1).toInt(&okColumn), w = f.at(2).toInt(&okWidth);
            if (okColumn && okWidth && c >= 0 && w > 0)
                kept.insert(c, w);
        }
    }
    return kept;
}

void writeKept(const QString &key, const QHash<int, int> &kept)
{
    QStringList lines;
    for (const QString &line : keptLines())
        if (line.section(QLatin1Char(' '), 0, 0) != key && !line.isEmpty())
            lines << line;
    QList<int> columns = kept.keys();
    std::sort(columns.begin(), columns.end());
    for (const int c : columns)
        lines << QStringLiteral("%1 %2 %3").arg(key).arg(c).arg(kept.value(c));
    try {
        writeItemsFile(keptFilePath(), linesText(lines));
    } catch (const AppError &) {
        // Not kept: the list fits afresh next time, nothing is lost.
    }
}

// Fits a list's columns to its grid and keeps what the user widens. Lives
// as long as the grid.
class KeptColumns : public QObject
{
public:
    KeptColumns(QTableView *grid, QList<ListColumn> columns, QString key)
        : QObject(grid), m_grid(grid), m_columns(std::move(columns)), m_key(std::move(key)),
          m_kept(readKept(m_key))
    {
        // A drag resizes a column many times: the file is written once it rests.
        m_save.setSingleShot(true);
        m_save.setInterval(500);
        connect(&m_save, &QTimer::timeout, this, [this] { writeKept(m_key, m_kept); });
        QHeaderView *h = grid->horizontalHeader();
        h->setStretchLastSection(false);
        // What the user may set by hand is what a width read back may be.
        // A section the header brings within these bounds is no user's width.
        m_fitting = true;
        h->setSectionResizeMode(QHeaderView::Interactive);
        h->setMinimumSectionSize(narrowestColumn(grid));
        h->setMaximumSectionSize(widestColumn(grid));
        m_fitting = false;
        // A width no hand could have set is no width the user chose: the
        // file is anyone's to edit. That column is fitted as if never set.
        m_kept.removeIf([&](const auto &kept) {
            return kept.value() < h->minimumSectionSize() || kept.value() > h->maximumSectionSize();
        });
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(h, &QHeaderView::sectionResized, this, [this] {
            if (!m_fitting)
                keepShown();
        });
        // After the view's own fit to its contents: the texts get the
        // margins the fitting gives them.
        connect(h, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) { fitToTexts(column); });
        m_viewport->installEventFilter(this);
        fit();
    }

    ~KeptColumns() override
    {
        if (m_save.isActive())
            writeKept(m_key, m_kept);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared, never called: the filter also sees the viewport's last
        // events while the grid is being destroyed.
        if (event->type() == QEvent::Resize && watched == m_viewport)
            fit();
        return false;
    }

private:
    // The columns the user has not set share the grid's room.
    void fit()
    {
        m_fitting = true;
        const QFontMetrics fm = m_grid->fontMetrics();
        // What the rows show: less a vertical scroll bar while there is one.
        qint64 room = m_grid->viewport()->width();
        QHash<int, int> widest;   // the columns of letters not set by the user
        qint64 wanted = 0;
        for (int c = 0; c < m_columns.size(); ++c) {
            const ListColumn &col = m_columns.at(c);
            int w = 0;
            if (m_kept.contains(c))
                w = m_kept.value(c);
            else if (col.letters > 0)
                widest.insert(c, std::max(widestTextWidth(fm, col.letters) + kCellPadding, captionWidth(m_grid, c)));
            else
                w = columnWidth(m_grid, c, col.sample);
            if (w > 0) {
                m_grid->setColumnWidth(c, w);
                room -= w;
            }
        }
        for (const int w : std::as_const(widest))
            wanted += w;
        for (auto it = widest.cbegin(); it != widest.cend(); ++it) {
            int w = it.value();
            if (wanted > room)
                w = std::max(captionWidth(m_grid, it.key()), int(room * w / wanted));
            m_grid->setColumnWidth(it.key(), w);
        }
        m_fitting = false;
    }

    // The user changed a width: every column keeps the width it shows now,
    // so widening one takes no room from the others (the list scrolls
    // sideways instead), and the list opens next time as the user left it.
    void keepShown()
    {
        const int count = std::min(int(m_columns.size()), m_grid->horizontalHeader()->count());
        for (int c = 0; c < count; ++c)
            m_kept.insert(c, m_grid->columnWidth(c));
        m_save.start();
    }

    // The longest text of the rows shown, with the fitting's margins.
    void fitToTexts(int column)
    {
        const QAbstractItemModel *m = m_grid->model();
        if (!m)
            return;
        const QFontMetrics fm = m_grid->fontMetrics();
        int w = captionWidth(m_grid, column);
        const int first = std::max(0, m_grid->rowAt(0));
        int last = m_grid->rowAt(m_grid->viewport()->height() - 1);
        if (last < 0)
            last = m->rowCount() - 1;
        for (int r = first; r <= last; ++r)
            w = std::max(w, fm.horizontalAdvance(m->index(r, column).data().toString()) + kCellPadding);
        m_grid->setColumnWidth(column, std::min(w, widestColumn(m_grid)));
    }

    QTableView *m_grid;
    QObject *m_viewport = m_grid->viewport();
    QList<ListColumn> m_columns;
    QString m_key;
    QHash<int, int> m_kept;   // by column: the widths the user set
    QTimer m_save;
    bool m_fitting = false;
};

// A cell's text laid out in its own direction, in a list whose columns run
// the other way: a Thai name in columns laid out right to left still reads
// from its start, and its "…" stands at its end, where it is cut. The cell
// keeps the side the list's direction puts it on.
class TextDirectedCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Qt::LayoutDirection text = option->text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        if (option->direction != text) {
            option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment);
            option->direction = text;
        }
    }
};

// Turns each grid's word wrap off as the grid is first polished, before it
// paints a row: a wrapped name shows only the line its one-line row has
// room for, cut at a word with no sign that more follows.
class OneLineRows : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::LayoutDirectionChange)
            if (auto *grid = qobject_cast<QTableView *>(watched)) {
                grid->setWordWrap(false);
                grid->setTextElideMode(Qt::ElideRight);
                // Only Qt's plain cells: a list's own drawing is its own.
                QAbstractItemDelegate *cells = grid->itemDelegate();
                if (grid->layoutDirection() == Qt::RightToLeft && cells
                    && cells->metaObject() == &QStyledItemDelegate::staticMetaObject) {
                    grid->setItemDelegate(new TextDirectedCells(grid));
                    if (cells->parent() == grid)
                        cells->deleteLater();
                }
            }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installOneLineRows()
{
    static QPointer<OneLineRows> rows;
    if (rows || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    rows = new OneLineRows(qApp);
    qApp->installEventFilter(rows);
}

Q_COREAPP_STARTUP_FUNCTION(installOneLineRows)

const QList<ListColumn> &patientListColumns()
{
    static const QList<ListColumn> columns = {{QStringLiteral("HN-0001234")},
                                              {QStringLiteral("นางสาว")},
                                              {{}, columnWidth("patience", "NAMEF")},
                                              {{}, columnWidth("patience", "NAMEL")}};
    return columns;
}

int widestTextWidth(const QFontMetrics &fm, int letters)
{
    // The letters of the Thai code page.
    int widest = 0;
    for (char16_t u = 0x0E01; u <= 0x0E5B; ++u) {
        const QChar ch(u);
        if ((u > 0x0E3A && u < 0x0E3F) || !ch.isPrint() || ch.category() == QChar::Mark_NonSpacing)
            continue;
        widest = std::max(widest, fm.horizontalAdvance(ch));
    }
    return widest * letters;
}

void fitKeptColumns(QTableView *grid, const QList<ListColumn> &columns, const QString &key)
{
    new KeptColumns(grid, columns, key);
}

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
    setFittedText(label, text, QString(), smallestPointSize);
}

void setFittedText(QLabel *label, const QString &shortened, const QString &kept, qreal smallestPointSize)
{
    const QString text = shortened + kept;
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
    // Still too wide at the smallest size: cut with "…", never mid-letter
    // at the label's edge with no sign that more follows.
    const QFontMetrics fm(f);
    QString shown = text;
    if (fm.horizontalAdvance(text) > room)
        shown = fm.elidedText(shortened, Qt::ElideRight, std::max(0, room - fm.horizontalAdvance(kept))) + kept;
    label->setText(shown);
    label->setToolTip(text);
    label->setAccessibleName(text);
}
