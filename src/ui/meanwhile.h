#pragma once
#include "db/connection.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace ui {

// Database work that may run long on a slow server (exports, backup,
// restore), done on a thread of its own with a connection of its own to the
// same database, since a connection serves only the thread that opened it.
// The thread and its connection are made when first needed and kept for the
// next work until the program ends (closeConnection()).
// Meanwhile the window's events run: it repaints, a progress box over it says
// what is being done, and it takes no input until the step has ended. Steps
// run one after the other on the same thread and connection, so that what
// one step holds there (a result being read, a server lock) the next finds,
// with the window asking the user in between.
class Meanwhile
{
public:
    // Checks the server on `conn` first: a server already out of reach is
    // told as the window's own steps meet it. Throws DbError.
    Meanwhile(QWidget *owner, db::Connection &conn);
    // Runs the atEnd() work on the thread; the connection stays open.
    ~Meanwhile();
    Meanwhile(const Meanwhile &) = delete;
    Meanwhile &operator=(const Meanwhile &) = delete;

    // Whether such work is under way in the program: one at a time.
    static bool underWay();
    // Ends the kept thread and closes its connection (at the program's
    // end); the next work makes them again. Nothing while work is under way.
    static void closeConnection();

    struct Worker;

    // Runs `step` on the thread and returns once it has ended, showing
    // `label`; `look` runs on the window's thread now and then meanwhile (to
    // show how far the step has come). Rethrows what the step threw; the
    // server out of reach as `conn` meets it, so that the window tells the
    // outage once.
    void run(const QString &label, std::function<void(db::Connection &)> step,
             const std::function<void()> &look = {});
    // The progress box's text while a step runs.
    void setLabel(const QString &label);
    // Hides the progress box until the next step (a question in between).
    void pause();
    // Runs on the thread before it ends: lets go of what the steps hold there.
    void atEnd(std::function<void(db::Connection &)> last);

private:
    class Box;
    void setBusy(bool busy);
    void hideBox();

    db::Connection &m_conn;
    Worker *m_worker = nullptr;
    std::function<void(db::Connection &)> m_last;
    QPointer<QProgressDialog> m_box;
    QPointer<QWidget> m_wasActive;   // the window the box came over
    bool m_busy = false;
};

} // namespace ui
