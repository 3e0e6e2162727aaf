/*
 * Makes Enter on an item view's current row run the handler a double click runs. EnterOpens,
 * parented to the view so it dies with it, filters the view's key presses;
 * openOnDoubleClickOrEnter connects doubleClicked and then installs that filter with the same
 * handler.
 */
#include "ui/listopen.h"

#include "platform/enternext.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace {

class EnterOpens : public QObject
{
public:
    EnterOpens(QAbstractItemView *view, std::function<void()> open)
        : QObject(view), m_view(view), m_open(std::move(open))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnterKey(key) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (m_view->currentIndex().isValid())
            m_open();
        // Enter is consumed even without a current row, so it never reaches the view or its
        // parents.
        return true;
    }

private:
    QAbstractItemView *m_view;
    std::function<void()> m_open;
};

} // namespace

void openOnEnter(QAbstractItemView *view, std::function<void()> open)
{
    new EnterOpens(view, std::move(open));
}

void openOnDoubleClickOrEnter(QAbstractItemView *view, std::function<void()> open)
{
    // The lambda copies `open` before it is moved into the filter below.
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [open] { open(); });
    openOnEnter(view, std::move(open));
}
