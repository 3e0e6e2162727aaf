/*
 * Shows a dataset as a framed, floating grid. The grid is a child of its host and sits under the
 * edit that drives it. The constructor wraps the query in a QueryModel shown by a
 * single-row-select, read-only QTableView, then starts hidden. One event filter, installed on the
 * anchor, the grid and every box passed to takeKeysFrom, does the steering while the list is
 * visible. Up and Down from the anchor or a key box move the query's record. Return or Enter from
 * any watched widget emits picked when there is a current record. Escape hides the list. popUp and
 * popUpAt place and raise the list, and hideAllIn hides every list under a window.
 */
#include "visit/picklist.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

FloatingPickList::FloatingPickList(QWidget *host, QWidget *anchor, db::Query *query,
                                   const QList<db::QueryModel::Column> &columns, const char *name)
    : QFrame(host), m_anchor(anchor), m_query(query)
{
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_model = new db::QueryModel(query, this);
    m_model->setColumns(columns);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Ties the grid's current row to the query's record, so moving the query with next and prior
    // moves the highlighted row.
    db::linkView(m_grid, m_model);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(2, 2, 2, 2);
    m_body->setSpacing(2);
    m_body->addWidget(m_grid, 1);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        // A double click on an empty or closed dataset emits nothing.
        if (m_query->isOpen() && m_query->recNo() >= 0)
            emit picked();
    });
    if (m_anchor)
        m_anchor->installEventFilter(this);
    m_grid->installEventFilter(this);
    // The list stays invisible until popUp or popUpAt shows it.
    hide();
}

void FloatingPickList::takeKeysFrom(QWidget *box)
{
    m_keyBoxes.append(box);
    // The box is kept as a QPointer, so a destroyed box simply stops matching in eventFilter.
    box->installEventFilter(this);
}

void FloatingPickList::popUp(QWidget *under)
{
    QWidget *host = parentWidget();
    QWidget *place = under ? under : m_anchor.data();
    // Placement is skipped when there is no place, when the place is the host itself, or when the
    // place lies inside this list (a search box in the list, say). In those cases the list shows
    // wherever it last stood.
    if (place && host && place != host && !isAncestorOf(place)) {
        const QPoint below = place->mapTo(host, QPoint(0, place->height()));
        // x is clamped so the list stays inside the host's width. When the list is wider than the
        // host, the upper bound drops to 0 and the list sits at the left edge.
        int x = qBound(0, below.x(), qMax(0, host->width() - width()));
        int y = below.y();
        // With no room below, the list goes above the place, or failing that is pinned to the
        // host's bottom, never above 0. For example, with a host 400 high and a list 150 high, an
        // anchor spanning 280 to 300 gives 450, which is over 400. The list then tries 280 − 150 =
        // 130, and that fits.
        if (y + height() > host->height()) {
            const int above = place->mapTo(host, QPoint(0, 0)).y() - height();
            y = above >= 0 ? above : qMax(0, host->height() - height());
        }
        move(x, y);
    }
    show();
    raise();
}

void FloatingPickList::popUpAt(const QRect &place)
{
    // The rectangle is in the host's coordinates, and the list takes the size given as well as the
    // position.
    setGeometry(place);
    show();
    raise();
}

void FloatingPickList::hideAllIn(QWidget *window)
{
    if (!window)
        return;
    // findChildren searches recursively, so lists nested deeper in the window are hidden too.
    for (FloatingPickList *list : window->findChildren<FloatingPickList *>())
        list->hide();
}

bool FloatingPickList::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden list lets every key through untouched.
    if (event->type() == QEvent::KeyPress && !isHidden()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool open = m_query->isOpen();
        // Only the anchor and the key boxes steer with Up and Down. For the grid these keys fall
        // through to its own handling.
        const bool steers = watched == m_anchor
                            || std::any_of(m_keyBoxes.cbegin(), m_keyBoxes.cend(),
                                           [watched](const QPointer<QWidget> &b) { return b == watched; });
        switch (key->key()) {
        case Qt::Key_Down:
            if (steers) {
                if (open)
                    m_query->next();
                // The key is eaten even on a closed query, so the edit's cursor does not move
                // while the list is open.
                return true;
            }
            break;
        case Qt::Key_Up:
            if (steers) {
                if (open)
                    m_query->prior();
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return and Enter are eaten from every watched widget, even when there is nothing to
            // pick.
            if (open && m_query->recNo() >= 0)
                emit picked();
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        default:
            break;
        }
    }
    // Keys not handled here, and all other events, take the base class's path, which does not
    // filter them.
    return QFrame::eventFilter(watched, event);
}
