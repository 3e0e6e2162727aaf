#pragma once
#include "db/querymodel.h"

#include <QFrame>
#include <QPointer>

class QTableView;
class QVBoxLayout;

// A floating pick list: a framed grid over a dataset that opens over the
// page, anchored under the edit that drives it. The edit's Up and Down move
// the list's row, Enter (or a double click on the grid) picks, Escape
// closes. Every list of a window closes together when a page is shown or
// clicked (hideAllIn).
class FloatingPickList : public QFrame
{
    Q_OBJECT
public:
    // The list floats over `host` (its parent); `anchor` is the edit it
    // opens under and whose keys move it.
    FloatingPickList(QWidget *host, QWidget *anchor, db::Query *query,
                     const QList<db::QueryModel::Column> &columns, const char *name);

    QTableView *grid() const { return m_grid; }
    db::Query *query() const { return m_query; }
    QWidget *anchor() const { return m_anchor; }
    // Widgets placed above the grid (search boxes, buttons).
    QVBoxLayout *body() const { return m_body; }

    // Another box whose Up and Down move the list's row, Enter picks and
    // Escape closes, as the anchor's do (a search box inside the list).
    void takeKeysFrom(QWidget *box);

    // Shows the list under `under` (its anchor when none is given; above it
    // when there is no room below), kept inside the host, on top.
    void popUp(QWidget *under = nullptr);
    // Shows the list at a place of its host, on top.
    void popUpAt(const QRect &place);
    // Hides every floating list inside `window`.
    static void hideAllIn(QWidget *window);

signals:
    // The user picked the current row of the query.
    void picked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    QList<QPointer<QWidget>> m_keyBoxes;
    db::Query *m_query;
    db::QueryModel *m_model;
    QTableView *m_grid;
    QVBoxLayout *m_body;
};
