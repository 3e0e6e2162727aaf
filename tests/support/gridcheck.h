#pragma once
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QDir>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStyle>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include "platform/paths.h"

// The cells of a shown grid whose text its column cuts ("row,column: text"),
// and a "scrolls sideways" entry when the columns reach past the grid's
// visible width. Empty when the grid shows every text whole. Columns in
// `free` may cut their text (a column that takes what is left).
inline QStringList cutCells(const QTableView *grid, const QList<int> &free = {})
{
    QStringList cut;
    if (grid->horizontalHeader()->length() > grid->viewport()->width())
        cut << QStringLiteral("scrolls sideways");
    const QAbstractItemModel *m = grid->model();
    const QFontMetrics fm(grid->font());
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            if (grid->isColumnHidden(c) || free.contains(c))
                continue;
            const QString text = m->index(r, c).data().toString();
            // The style's text margins take a few pixels of every cell.
            if (fm.horizontalAdvance(text) + 8 > grid->columnWidth(c))
                cut << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(text);
        }
    return cut;
}

// Fails the test naming the cells a grid cuts.
#define VERIFY_SHOWN_WHOLE(grid)                                                                \
    do {                                                                                        \
        const QStringList cut_ = cutCells(grid);                                                \
        QVERIFY2(cut_.isEmpty(), qPrintable(cut_.join(QStringLiteral(" | "))));                 \
    } while (false)

// The texts the grid's columns cut, whether or not it scrolls sideways.
inline QStringList cutTexts(const QTableView *grid, const QList<int> &free = {})
{
    QStringList cut = cutCells(grid, free);
    cut.removeAll(QStringLiteral("scrolls sideways"));
    return cut;
}

// A double click on the right edge of `column`'s caption, as the user fits
// a column to its texts.
inline void fitColumnByHand(QTableView *grid, int column)
{
    QHeaderView *h = grid->horizontalHeader();
    const QPoint edge(h->sectionViewportPosition(column) + h->sectionSize(column) - 1, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, edge);
}

// The widths the user gives a list's columns are kept in the program
// folder's Items: `dir` becomes a program folder of its own.
inline void keepListWidthsIn(const QString &dir)
{
    QVERIFY(QDir(dir).mkpath(QStringLiteral("Items")));
    setProgramFolder(dir + QLatin1Char('/'));
}

// Names no list is fitted to: a first name of 25 letters and a surname of
// 29 in wide letters, and names as long as the register's columns hold (30
// letters) in the widest letters of Thai.
inline const QString kWideFirstName = QStringLiteral("ภัทรวรรณพัชรมณฑ์ฌญาณิศฐ์ณ");
inline const QString kWideSurname = QStringLiteral("วงศ์ศรีวัฒนาพงษ์ไพศาลฤทธิ์กุล");
inline const QString kWidestFirstName = QString(30, QChar(0x0E12));   // ฒ
inline const QString kWidestSurname = QString(30, QChar(0x0E13));     // ณ

// Names of several Thai words, as long as the register's columns hold (30
// letters): the lines of a wrapping text would break them between words.
inline const QString kWordyFirstName = QStringLiteral("สมหญิงมณีรัตน์ศรีสุวรรณพงษ์ไทย");
inline const QString kWordySurname = QStringLiteral("ก๊วยเตี๋ยวเรือน้ำตกซี่โครงอ่อน");

// A paint device that keeps the texts painted on it and where, and paints
// nothing else.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QPointF at;   // the start of its base line
        QString text;
    };

    explicit TextRecorder(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<Text> &texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine
    {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override { texts.append({at, item.text()}); }
        QList<Text> texts;
    };
    QSize m_size;
    mutable Engine m_engine;
};

// What a shown grid paints of each cell of `column` that is in view, row by
// row: the texts whose base line lies within the cell (a line of a text
// that wraps below its row is not seen there).
inline QList<QStringList> paintedTexts(const QTableView *grid, int column)
{
    QWidget *viewport = grid->viewport();
    TextRecorder recorder(viewport->size());
    viewport->render(&recorder);
    QList<QStringList> rows;
    const QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QRect cell = grid->visualRect(m->index(r, column));
        QStringList inCell;
        for (const TextRecorder::Text &t : recorder.texts())
            if (cell.left() <= t.at.x() && t.at.x() < cell.right() && cell.top() <= t.at.y() && t.at.y() < cell.bottom())
                inCell << t.text;
        rows << inCell;
    }
    return rows;
}

// Empty when each cell of `column` shows its whole text, or, when the text
// is wider than the cell, one line of its start ending in "…" that reaches
// the cell's end; otherwise the rows shown otherwise ("row: what it shows").
inline QStringList cutOtherwiseThanAtColumnEnd(const QTableView *grid, int column)
{
    QStringList wrong;
    const QFontMetricsF fm(grid->font());
    const QList<QStringList> painted = paintedTexts(grid, column);
    // The room the style leaves a cell's text (less its margins and the
    // grid line), and what the widest letter that no longer fits beside the
    // "…" may leave over: its marks and a following sara am go with it.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const qreal width = grid->columnWidth(column);
    const qreal room = width - 2 * margin - 1;
    const qreal slack = fm.horizontalAdvance(QStringLiteral("\u0E12\u0E49\u0E33")) + 1;
    for (int r = 0; r < painted.size(); ++r) {
        const QString text = grid->model()->index(r, column).data().toString();
        const QStringList &shown = painted.at(r);
        const QString one = shown.size() == 1 ? shown.first() : QString();
        const bool right = one == text ? fm.horizontalAdvance(text) <= width
                                       : fm.horizontalAdvance(text) > room && one.endsWith(QChar(0x2026))
                                             && text.startsWith(one.chopped(1)) && fm.horizontalAdvance(one) <= width
                                             && fm.horizontalAdvance(one) + slack > room;
        if (!right)
            wrong << QStringLiteral("%1: %2").arg(r).arg(shown.join(QStringLiteral(" / ")));
    }
    return wrong;
}
