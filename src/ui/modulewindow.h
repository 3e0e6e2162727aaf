#pragma once
#include "ui/moduletoolbar.h"

#include <QMainWindow>
#include <QRect>

#include <functional>

// A full-screen module window: it carries the module toolbar that switches
// between the module windows, and closing it ends the session.
// Each module window puts its own content in setCentralWidget().
class ModuleWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ModuleWindow(QWidget *parent = nullptr);
    ~ModuleWindow() override;
    ModuleToolbar *moduleToolbar() const { return m_toolbar; }

    // The eight windows the toolbar switches between, registered as created.
    static void registerModule(Module m, ModuleWindow *w);
    static ModuleWindow *module(Module m);
    static QList<ModuleWindow *> modules();

    // A toolbar module button clicked on this window (Sp01Click and so on):
    // the target shown maximised, every other module window hidden.
    void moduleButtonClicked(Module target);
    // Shows `target` maximised and hides the other module windows.
    static void switchTo(Module target);
    // Maximised, and no longer minimised, whether shown or not.
    void setMaximisedState();

    // Help (Sp10) and about (Sp11), the same on every module window.
    void Sp10Click();
    void Sp11Click();

    // Places a child of the content by the window's own coordinates, which
    // count the toolbar strip above the content.
    static QRect formRect(int left, int top, int width, int height);
    // Where each module window's work panel lies.
    static QRect workPanelRect() { return formRect(19, 100, 982, 595); }
    // The same across the whole width of a 1366-pixel screen, for a window
    // whose lists need the room the fixed panel leaves empty.
    static QRect wideWorkPanelRect() { return formRect(19, 100, 1328, 595); }

    // The session end that closing a module window runs. Set by the log-in
    // window; returns false when the session could not be ended (the window
    // then stays open). Without a session, closing just closes.
    using SessionEnd = std::function<bool(ModuleWindow *closing)>;
    static void setSessionEnd(SessionEnd end);
    // What the about button (Sp11) opens; set by whoever owns that window.
    static void setAboutHandler(std::function<void()> about);

    // A new session starts: the window puts its panels, lists and tabs back
    // where a session begins.
    virtual void resetForSession() {}
    // Withdraws what the logged-in user's rights deny on this window (the
    // toolbar is done for every window); never grants anything back.
    // `imageProgram`: the image-capture program may be used.
    virtual void applySessionRights(const session::Rights &rights, bool imageProgram) {}

    // Opens the datasets the window keeps open for the session; the main menu
    // runs it at its first showing.
    virtual void openSessionDatasets() {}
    // Closing this window ends the session: what it shows is saved first.
    // False when that failed (the error shown); the user then decides.
    virtual bool saveBeforeSessionEnd() { return true; }
    // Before the session ends, whichever window closes, every window makes
    // the writes an outage held back. False when some are still held (or
    // failed, the error shown); the user then decides.
    virtual bool storeHeldWrites() { return true; }

    // Called when the user comes to this window from another desk's button;
    // a window that opens on a particular control puts the focus there.
    virtual void arrivedFromDesk() {}

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The work panel at its place, on an empty content area set as the
    // central widget; the window's controls sit on it at fixed places.
    QFrame *makeWorkPanel(const char *name);

private:
    static std::function<void()> &aboutHandler();
    ModuleToolbar *m_toolbar = nullptr;
};
