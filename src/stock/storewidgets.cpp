/*
 * Helpers the drug-stock pages share: named buttons, data grids, navigation rows and the message
 * for a failed write. Each builder makes its widget as a child of the given parent, names it from
 * the C string where it takes a name, and returns it. The pointer goes to the caller, and the
 * parent frees the widget.
 */
#include "stock/storewidgets.h"

#include "platform/handler.h"

#include "db/connection.h"
#include "db/querymodel.h"
#include "platform/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace drugstore {

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    return b;
}

QToolButton *wideButton(QWidget *parent, const char *name, const QString &text)
{
    QToolButton *b = toolButton(parent, name, text);
    b->setMinimumWidth(90);
    return b;
}

QTableView *dataGrid(QWidget *parent, const char *name, db::QueryModel *model)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    db::linkView(g, model);
    g->verticalHeader()->setVisible(false);
    // Rows are the font's height plus 8 pixels: a 16-pixel font gives 24-pixel rows.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QTableView *addTitledGrid(QVBoxLayout *lay, QWidget *parent, const QString &title, const char *name,
                          db::QueryModel *model, std::initializer_list<int> widths)
{
    auto *caption = new QLabel(title, parent);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    lay->addWidget(caption);
    QTableView *g = dataGrid(parent, name, model);
    // Widths go to columns 0, 1, … in order; later columns keep their width. {80, 310} sets column
    // 0 to 80 and column 1 to 310.
    int column = 0;
    for (int w : widths)
        g->setColumnWidth(column++, w);
    // Stretch factor 1: the grid takes the height the caption leaves.
    lay->addWidget(g, 1);
    return g;
}

std::array<QToolButton *, 4> addNavButtons(QWidget *parent, QHBoxLayout *row)
{
    const QString texts[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString hints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                             QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    std::array<QToolButton *, 4> out{};
    // The buttons get no object name; callers name them. The Thai hint serves as both tooltip and
    // accessible name.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(parent);
        b->setText(texts[i]);
        b->setToolTip(hints[i]);
        b->setAccessibleName(hints[i]);
        b->setMinimumWidth(34);
        row->addWidget(b);
        out[i] = b;
    }
    return out;
}

void showWriteFailure(const db::DbError &e, QWidget *owner)
{
    // The server's own words are English: the user reads the Thai summary.
    // A write whose end was cut off may have landed: its summary says so,
    // and "not saved" would be a guess.
    const QString lead = e.kind() == db::DbError::Kind::ConnectionLost
                             ? QString()
                             : QStringLiteral("บันทึกข้อมูลยาไม่สำเร็จ\n");
    // When the connection was lost, the lead is empty and only reportError's own summary shows.
    reportError(owner, e, lead);
}

} // namespace drugstore
