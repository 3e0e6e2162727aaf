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

bool sameTarget(const db::Target &a, const db::Target &b)
{
    return a.protocol == b.protocol && a.host == b.host && a.port == b.port && a.database == b.database
           && a.user == b.user && a.password == b.password;
}
} // namespace

// The thread and its connection, kept from the first long work to the end of
// the program: a small export then costs no new connection with its session
// settings. The window's thread hands it one step at a time and looks now
// and then whether the step has ended.
struct Meanwhile::Worker
{
    std::mutex mutex;
    std::condition_variable handed;
    std::condition_variable ended;
    std::function<void(db::Connection &)> step;   // guarded by `mutex`
    bool onlyIfOpen = false;                      // guarded by `mutex`: skip the step without a connection
    db::Target target;                            // guarded by `mutex`: where the step is to run
    bool ending = false;                          // guarded by `mutex`
    std::atomic<bool> busy{false};
    std::exception_ptr error;                     // the last step's, read once it has ended
    std::thread thread;

    Worker() : thread([this] { work(); }) {}
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            ending = true;
        }
        handed.notify_one();
        thread.join();
    }

    void hand(std::function<void(db::Connection &)> next, const db::Target &where, bool ifOpen)
    {
        busy = true;
        {
            std::lock_guard lock(mutex);
            step = std::move(next);
            target = where;
            onlyIfOpen = ifOpen;
        }
        handed.notify_one();
    }

    void waitForTheStep()
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return !busy; });
    }

    void work()
    {
        std::optional<db::Connection> conn;
        std::optional<db::Target> openFor;   // the target `conn` was opened for
        for (;;) {
            std::function<void(db::Connection &)> next;
            db::Target where;
            bool ifOpen = false;
            {
                std::unique_lock lock(mutex);
                handed.wait(lock, [this] { return bool(step) || ending; });
                if (!step)
                    break;
                next = std::move(step);
                step = nullptr;
                where = target;
                ifOpen = onlyIfOpen;
            }
            std::exception_ptr failed;
            try {
                // Opened when first needed, again only for another database
                // or after an opening failed; a connection the server dropped
                // reopens by itself at its next statement.
                if (!openFor || !sameTarget(*openFor, where)) {
                    if (!ifOpen) {
                        openFor.reset();
                        conn.reset();
                        conn.emplace(QStringLiteral("tolvaro-meanwhile"));
                        conn->setTarget(where);
                        conn->connect();
                        openFor = where;
                        next(*conn);
                    }
                } else {
                    next(*conn);
                }
            } catch (...) {
                failed = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                error = failed;
                busy = false;
            }
            ended.notify_all();
        }
        // Closed as the program ends: its commit mark goes with it.
        if (conn)
            conn->disconnect();
    }
};

namespace {
std::unique_ptr<Meanwhile::Worker> &keptWorker()
{
    static std::unique_ptr<Meanwhile::Worker> worker;
    return worker;
}
} // namespace

void Meanwhile::closeConnection()
{
    if (!g_underWay)
        keptWorker().reset();
}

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

Meanwhile::Meanwhile(QWidget *owner, db::Connection &conn) : m_conn(conn)
{
    conn.scalar(QStringLiteral("select 1"));
    if (!keptWorker())
        keptWorker() = std::make_unique<Worker>();
    m_worker = keptWorker().get();
    m_box = new Box(owner);
    if (owner)
        m_box->setWindowTitle(owner->window()->windowTitle());
    g_underWay = true;
}

Meanwhile::~Meanwhile()
{
    // What the steps hold on the kept connection is let go before the next
    // work; a connection that never opened holds nothing.
    if (m_last) {
        m_worker->hand(
            [last = std::move(m_last)](db::Connection &c) {
                try {
                    last(c);
                } catch (...) {
                }
            },
            m_conn.target(), true);
        m_worker->waitForTheStep();
        m_worker->error = nullptr;
    }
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
    m_last = std::move(last);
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
    m_worker->hand(std::move(step), m_conn.target(), false);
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
    std::exception_ptr error;
    {
        std::lock_guard lock(m_worker->mutex);
        error = std::exchange(m_worker->error, nullptr);
    }
    if (error) {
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
