#include "ui/meanwhile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace ui {

namespace {
bool g_underWay = false;
}

// The thread and its connection. The window's thread hands it one step at a
// time and looks now and then whether the step has ended.
struct Meanwhile::Worker
{
    std::mutex mutex;
    std::condition_variable handed;
    std::function<void(db::Connection &)> step;   // guarded by `mutex`
    bool ending = false;                          // guarded by `mutex`
    std::function<void(db::Connection &)> last;
    std::atomic<bool> busy{false};
    std::exception_ptr error;                     // the last step's, read once it has ended
    std::thread thread;

    void work(const db::Target &target)
    {
        static std::atomic<int> serial{0};
        std::optional<db::Connection> conn;
        std::exception_ptr opening;
        try {
            conn.emplace(QStringLiteral("tolvaro-meanwhile-%1").arg(++serial));
            conn->setTarget(target);
            conn->connect();
        } catch (...) {
            opening = std::current_exception();
        }
        for (;;) {
            std::function<void(db::Connection &)> next;
            {
                std::unique_lock lock(mutex);
                handed.wait(lock, [this] { return bool(step) || ending; });
                if (!step)
                    break;
                next = std::move(step);
                step = nullptr;
            }
            error = opening;
            if (!opening) {
                try {
                    next(*conn);
                } catch (...) {
                    error = std::current_exception();
                }
            }
            busy = false;
        }
        if (last && !opening) {
            try {
                last(*conn);
            } catch (...) {
            }
        }
    }
};

// Over the window while a step runs; only the step's end closes it.
class Meanwhile::Box : public QProgressDialog
{
public:
    explicit Box(QWidget *owner) : QProgressDialog(owner)
    {
        setWindowModality(Qt::WindowModal);
        setCancelButton(nullptr);
        setRange(0, 0);
        setMinimumDuration(0);
        setAutoClose(false);
        setAutoReset(false);
    }
protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
    void reject() override {}
};

bool Meanwhile::underWay()
{
    return g_underWay;
}

Meanwhile::Meanwhile(QWidget *owner, db::Connection &conn)
    : m_conn(conn), m_worker(std::make_shared<Worker>())
{
    conn.scalar(QStringLiteral("select 1"));
    m_box = new Box(owner);
    if (owner)
        m_box->setWindowTitle(owner->window()->windowTitle());
    m_worker->thread = std::thread([w = m_worker, target = conn.target()] { w->work(target); });
    g_underWay = true;
}

Meanwhile::~Meanwhile()
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->ending = true;
    }
    m_worker->handed.notify_one();
    m_worker->thread.join();
    g_underWay = false;
    hideBox();
    setBusy(false);
    delete m_box.data();
}

void Meanwhile::hideBox()
{
    if (!m_box || !m_box->isVisible())
        return;
    m_box->hide();
    // The window the box came over takes the keys again.
    if (m_wasActive && QApplication::activeWindow() != m_wasActive) {
        m_wasActive->activateWindow();
        // The window system answers the activation as an event: taken now,
        // so that the next key already reaches the window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Meanwhile::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Meanwhile::atEnd(std::function<void(db::Connection &)> last)
{
    m_worker->last = std::move(last);
}

void Meanwhile::setLabel(const QString &label)
{
    if (m_box)
        m_box->setLabelText(label);
}

void Meanwhile::pause()
{
    hideBox();
    setBusy(false);
}

void Meanwhile::run(const QString &label, std::function<void(db::Connection &)> step,
                    const std::function<void()> &look)
{
    setBusy(true);
    if (m_box) {
        m_box->setLabelText(label);
        if (!m_box->isVisible()) {
            m_wasActive = QApplication::activeWindow();
            m_box->show();
        }
    }
    m_worker->busy = true;
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->step = std::move(step);
    }
    m_worker->handed.notify_one();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (look)
            look();
        if (!m_worker->busy)
            loop.quit();
    });
    tick.start();
    loop.exec();
    if (look)
        look();
    if (const std::exception_ptr error = std::exchange(m_worker->error, nullptr)) {
        try {
            std::rethrow_exception(error);
        } catch (const AppError &e) {
            if (e.outage() != 0)
                m_conn.scalar(QStringLiteral("select 1"));
            throw;
        }
    }
}

} // namespace ui
