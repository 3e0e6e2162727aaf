#include "ui/modulewindow.h"

#include "ui/formbuild.h"
#include "ui/gridfit.h"
#include "ui/keyboardrules.h"
#include "ui/readingorder.h"
#include "platform/desktop.h"
#include "platform/paths.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {

constexpr Module kHideOrder[] = {
    Module::Main, Module::Examination, Module::Charges, Module::DrugStock,
    Module::DrugReference, Module::Income, Module::Settings, Module::Patients,
};

QHash<int, QPointer<ModuleWindow>> &registry()
{
    static QHash<int, QPointer<ModuleWindow>> r;
    return r;
}

ModuleWindow::SessionEnd &sessionEnd()
{
    static ModuleWindow::SessionEnd end;
    return end;
}

bool takesTab(const QWidget *w)
{
    return !w->isWindow() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
           && w->isVisible();
}

// The first control of `window` that Tab reaches, from its start.
QWidget *firstByTab(QWidget *window)
{
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && takesTab(w))
            return w;
    }
    return nullptr;
}

// The first control of the page `bar` shows that Tab reaches, going into a
// page of pages as well; null when the page has none.
QWidget *firstOnPage(QTabBar *bar)
{
    auto *pages = qobject_cast<QTabWidget *>(bar->parentWidget());
    QWidget *page = pages ? pages->currentWidget() : nullptr;
    if (!page)
        return nullptr;
    for (QWidget *w = bar->nextInFocusChain(); w && w != bar; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !takesTab(w))
            continue;
        if (auto *inner = qobject_cast<QTabBar *>(w))
            if (QWidget *in = firstOnPage(inner))
                return in;
        return w;
    }
    return nullptr;
}

} // namespace

ModuleWindow::ModuleWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tolvaro3.0"));
    installKeyboardRules();
    installOneLineRows();
    installReadingOrder();
    m_toolbar = new ModuleToolbar(this);
    setMenuWidget(m_toolbar);
    connect(m_toolbar, &ModuleToolbar::moduleClicked, this, &ModuleWindow::moduleButtonClicked);
    connect(m_toolbar, &ModuleToolbar::helpClicked, this, &ModuleWindow::Sp10Click);
    connect(m_toolbar, &ModuleToolbar::aboutClicked, this, &ModuleWindow::Sp11Click);
    // F6 moves the keys between the work and the module strip, as between
    // the panes of a window.
    auto *pane = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(pane, &QShortcut::activated, this, [this] {
        if (m_toolbar->hasKeys()) {
            m_toolbar->giveKeysBack();
            return;
        }
        Module here = Module::Main;
        for (auto it = registry().cbegin(); it != registry().cend(); ++it)
            if (it.value() == this)
                here = static_cast<Module>(it.key());
        m_toolbar->takeKeys(here);
    });
}

ModuleWindow::~ModuleWindow() = default;

QFrame *ModuleWindow::makeWorkPanel(const char *name)
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    return makePanel(client, name, workPanelRect());
}

void ModuleWindow::registerModule(Module m, ModuleWindow *w)
{
    registry().insert(static_cast<int>(m), w);
}

ModuleWindow *ModuleWindow::module(Module m)
{
    return registry().value(static_cast<int>(m)).data();
}

QList<ModuleWindow *> ModuleWindow::modules()
{
    QList<ModuleWindow *> all;
    for (Module m : kHideOrder) {
        if (ModuleWindow *w = module(m))
            all.append(w);
    }
    return all;
}

void ModuleWindow::moduleButtonClicked(Module target)
{
    ModuleWindow *own = module(target);
    // The patient register's and the examination window's own buttons do nothing.
    if (own == this && (target == Module::Patients || target == Module::Examination))
        return;
    switchTo(target);
    // Coming from the doctor's or the cashier's desk, the register opens on its list.
    if (target == Module::Patients
        && (this == module(Module::Examination) || this == module(Module::Charges))) {
        if (ModuleWindow *w = module(Module::Patients))
            w->arrivedFromDesk();
    }
}

void ModuleWindow::setMaximisedState()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void ModuleWindow::switchTo(Module target)
{
    ModuleWindow *w = module(target);
    if (!w)
        return;
    w->setMaximisedState();
    w->show();
    for (Module m : kHideOrder) {
        ModuleWindow *other = module(m);
        if (other && other != w)
            other->hide();
    }
}

void ModuleWindow::Sp10Click()
{
    // Always the program's own help file, whatever the shared folder is.
    openDocument(itemsFile(programFolder(), QStringLiteral("Tolvaro.chm")));
}

void ModuleWindow::Sp11Click()
{
    if (aboutHandler())
        aboutHandler()();
}

QRect ModuleWindow::formRect(int left, int top, int width, int height)
{
    return QRect(left, top - 65, width, height);
}

std::function<void()> &ModuleWindow::aboutHandler()
{
    static std::function<void()> about;
    return about;
}

void ModuleWindow::setAboutHandler(std::function<void()> about)
{
    aboutHandler() = std::move(about);
}

void ModuleWindow::setSessionEnd(SessionEnd end)
{
    sessionEnd() = std::move(end);
}

void ModuleWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    // A window opens where the user works, not on the row of tabs above it:
    // the first control of the page shown. A window that opens on a control
    // of its own sets it after this.
    QWidget *at = focusWidget() ? focusWidget() : firstByTab(this);
    if (auto *bar = qobject_cast<QTabBar *>(at))
        if (QWidget *in = firstOnPage(bar))
            in->setFocus(Qt::OtherFocusReason);
}

void ModuleWindow::closeEvent(QCloseEvent *event)
{
    if (sessionEnd() && !sessionEnd()(this)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
