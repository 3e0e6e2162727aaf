#pragma once
#include <QMainWindow>

class ModuleToolbar;

// A full-screen module window: it carries the module toolbar that switches
// between the module windows, and closing it ends the session.
// Each module window puts its own content in setCentralWidget().
class ModuleWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ModuleWindow(QWidget *parent = nullptr);
    ModuleToolbar *moduleToolbar() const { return m_toolbar; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ModuleToolbar *m_toolbar = nullptr;
};
