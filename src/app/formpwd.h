#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class ModuleWindow;
namespace db { class Connection; class Query; }
namespace session { struct Rights; struct UserRow; }

// The log-in window: the gate to a session. It owns the connection's
// settings step and the shared folder ProDir, and stays hidden for the whole
// session.
class TaFormPwd : public QWidget
{
    Q_OBJECT
public:
    explicit TaFormPwd(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit *EdName = nullptr;
    QLineEdit *EdPass = nullptr;
    QToolButton *SpeedButton1 = nullptr;   // OK
    QToolButton *SpeedButton2 = nullptr;   // cancel
    QToolButton *SpeedButton3 = nullptr;   // connection settings
    QLineEdit *Edit2 = nullptr;            // log-in date, hidden
    QLineEdit *Edit3 = nullptr;            // log-in time, hidden
    QLabel *ProDir = nullptr;              // the shared folder, hidden
    db::Query *Query0 = nullptr;           // the logged-in user's usr row

    // Set by a failed check; while set, OK only checks again.
    static int failedLogin;
    // How long the log-in's upgrade waits for a table another desk keeps busy.
    static int upgradeWaitSeconds;

    void FormShow();
    void SpeedButton1Click();   // OK
    void Label6Click();         // the check, then the session start
    void SpeedButton2Click();   // cancel
    void SpeedButton3Click();

    // Why the built-in connection failed at start; empty when it opened.

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void logIn();
    // False when the database could not be brought up to date (told): the
    // desk does not run on it.
    bool upgradeDatabase(db::Connection &c);
    void startSession(const session::UserRow &user);

    QString m_connectError;
    bool m_pressRunning = false;
    bool m_sessionStarted = false;
};

extern TaFormPwd *aFormPwd;

// The shared folder as log-in fixed it; empty before that.
QString loginProDir();

// Withdraws the rights the user lacks on every module window and grants the
// image-capture button when allowed.
void applyUserRights(const session::Rights &rights, bool imageProgram);

// The session end run when a module window closes: saves what the window
// shows, stamps the log-out and ends the program. False, stamping nothing,
// when that save failed and the user chose to stay.
bool endSession(ModuleWindow *closing);
