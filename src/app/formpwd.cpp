#include "app/formpwd.h"

#include "app/form0.h"
#include "app/formconnect.h"
#include "app/formmain.h"
#include "app/formsplash.h"
#include "ui/modulewindow.h"
#include "session/session.h"
#include "app/windows.h"
#include "cashier/formcashier.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schemaupgrade.h"
#include "db/serversettings.h"
#include "examination/formdoctor.h"
#include "income/formlogin.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/formpatience.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/formdrugstore.h"

#include <QCloseEvent>
#include <optional>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "ui/formbuild.h"

TaFormPwd *aFormPwd = nullptr;
int TaFormPwd::upgradeWaitSeconds = db::kSchemaWaitLimitSeconds;
int TaFormPwd::failedLogin = 0;

namespace {
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
}

QString loginProDir()
{
    return aFormPwd ? aFormPwd->ProDir->text() : QString();
}

TaFormPwd::TaFormPwd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aFormPwd"));
    setWindowTitle(QStringLiteral("Login"));
    // A fixed frame with the close box only: a minimised log-in window is
    // easily lost on a desktop without a task bar.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(405, 340);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
    Image1->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #c7dcf2);"));
    auto *title = new QLabel(QStringLiteral("Tolvaro 3.0"), this);
    title->setGeometry(0, 20, 405, 50);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: bold; color: #1c4f86;"));

    Label1 = new QLabel(QStringLiteral("กรุณาใส่ชื่อและรหัสผ่านก่อนเข้าใช้โปรแกรม"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Two lines' room: what the log-in's upgrade waits for is told here too.
    Label1->setGeometry(20, 88, 365, 48);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("ชื่อ  :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(40, 140, 90, 30);
    EdName = new QLineEdit(this);
    EdName->setObjectName(QStringLiteral("EdName"));
    EdName->setGeometry(130, 140, 220, 30);
    Label3 = new QLabel(QStringLiteral("รหัสผ่าน  :"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(40, 185, 90, 30);
    EdPass = new QLineEdit(this);
    EdPass->setObjectName(QStringLiteral("EdPass"));
    EdPass->setGeometry(130, 185, 220, 30);
    EdPass->setEchoMode(QLineEdit::Password);
    setTabOrder(EdName, EdPass);

    auto button = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon,
                         int left) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setGeometry(left, 250, 110, 40);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", QStringLiteral("ตกลง"), QStyle::SP_DialogOkButton, 90);
    SpeedButton2 = button("SpeedButton2", QStringLiteral("ยกเลิก"), QStyle::SP_DialogCancelButton, 210);
    SpeedButton3 = button("SpeedButton3", QString(), QStyle::SP_DriveNetIcon, 350);
    SpeedButton3->setGeometry(355, 295, 40, 40);
    SpeedButton3->setToolTip(QStringLiteral("เครือข่าย"));
    SpeedButton3->hide();

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->hide();
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->hide();
    ProDir = new QLabel(this);
    ProDir->setObjectName(QStringLiteral("ProDir"));
    ProDir->hide();

    Query0 = new db::Query(this);
    Query0->setObjectName(QStringLiteral("Query0"));

    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, [this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(this, [this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(this, [this] { SpeedButton3Click(); }));
    // Enter in the password field logs in; in the name field it does nothing.
    connect(EdPass, &QLineEdit::returnPressed, this, guard(this, [this] { SpeedButton1Click(); }));

    // The one connection opens with its built-in target as the window is made.
    try {
        db::Connection &c = db::Connection::main();
        c.setTarget(db::builtInTarget(programFolder()));
        c.connect();
    } catch (const AppError &e) {
        m_connectError = e.message();
    }
}

void TaFormPwd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TaFormPwd::FormShow()
{
    failedLogin = 0;
    SpeedButton1->setEnabled(true);
    SpeedButton3->show();
    EdName->setFocus();
    if (!m_connectError.isEmpty()) {
        // Reported once; the OK re-points the connection from its file anyway.
        const QString text = m_connectError;
        m_connectError.clear();
        QTimer::singleShot(0, this, [this, text] { showErrorBox(text, this); });
    }
}

void TaFormPwd::SpeedButton1Click()
{
    // One log-in per press. The window does not answer while a press runs (a
    // slow server, the upgrade of a large table), and the presses and Enter
    // keys given meanwhile reach it only afterwards: none of them is a new
    // log-in. A refused log-in has shown its box by then, which took them;
    // after a session start the button stays off until the window shows again.
    if (m_pressRunning || !SpeedButton1->isEnabled())
        return;
    m_pressRunning = true;
    m_sessionStarted = false;
    SpeedButton1->setEnabled(false);
    const auto done = qScopeGuard([this] {
        m_pressRunning = false;
        if (!m_sessionStarted)
            SpeedButton1->setEnabled(true);
    });
    logIn();
}

void TaFormPwd::logIn()
{
    createModuleWindows();
    db::Connection &c = db::Connection::main();
    if (failedLogin != 1) {
        // A server slow to greet keeps the log-in a while: the window says
        // so, and keeps painting.
        const QString prompt = Label1->text();
        c.setGreetingWait([this](int seconds) {
            Label1->setText(QStringLiteral("กำลังรอเซิร์ฟเวอร์ฐานข้อมูลตอบ... %1 วินาที").arg(seconds));
        });
        const auto told = qScopeGuard([&] {
            c.setGreetingWait({});
            Label1->setText(prompt);
        });
        ProDir->setText(db::repointFromServerDb(c, programFolder()));
    }
    // Nothing is written, not even the schema's additions, while a restore runs.
    if (const QString refusal = session::loginRefusal(c); !refusal.isEmpty()) {
        showMessage(refusal, this);
        return;
    }
    if (failedLogin != 1) {
        // The schema is brought up to date on the database this desk will use,
        // before the check needs room for a password hash. A desk whose writes
        // would find a column or a trigger missing does not start.
        if (!upgradeDatabase(c))
            return;
        const QDateTime now = QDateTime::currentDateTime();
        Edit2->setText(now.date().toString(kDateFormat));
        Edit3->setText(now.time().toString(kTimeFormat));
    }
    Label6Click();
}

bool TaFormPwd::upgradeDatabase(db::Connection &c)
{
    const QString prompt = Label1->text();
    db::SchemaUpgrade result = db::SchemaUpgrade::Current;
    QString reason;
    try {
        const QStringList changes = db::pendingSchemaChanges(c);
        if (changes.isEmpty())
            return true;
        // Rebuilding a large table takes a while, and the window does not
        // answer meanwhile: it says why before it starts, and what it waits for.
        Label1->setText(QStringLiteral("กำลังปรับปรุงฐานข้อมูล กรุณารอสักครู่..."));
        Label1->repaint();
        db::SchemaWait wait;
        wait.limitSeconds = upgradeWaitSeconds;
        wait.progress = [this](const QStringList &tables, int seconds) {
            Label1->setText(QStringLiteral("กำลังรอให้เครื่องอื่นใช้ข้อมูล (%1) เสร็จ เพื่อปรับปรุงฐานข้อมูล... %2/%3 วินาที")
                                .arg(tables.join(QStringLiteral(", ")))
                                .arg(seconds)
                                .arg(upgradeWaitSeconds));
            Label1->repaint();
        };
        wait.refused = [&reason](const QString &why) { reason = why; };
        result = db::applySchemaChanges(c, changes, wait);
    } catch (const AppError &e) {
        // What the database lacks is not known: its writes could fail.
        result = db::SchemaUpgrade::Refused;
        reason = e.message();
    }
    Label1->setText(prompt);
    if (result == db::SchemaUpgrade::Refused) {
        showMessage(QStringLiteral("ปรับปรุงฐานข้อมูลไม่สำเร็จ จึงยังเข้าสู่ระบบที่เครื่องนี้ไม่ได้ "
                                   "กรุณาแจ้งผู้ดูแลระบบ (บัญชีฐานข้อมูลต้องแก้ไขตารางได้) "
                                   "แล้วเข้าสู่ระบบอีกครั้ง")
                        + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason),
                    this);
        return false;
    }
    if (result != db::SchemaUpgrade::TableInUse)
        return true;
    showMessage(QStringLiteral("ยังปรับปรุงฐานข้อมูลไม่ได้ เพราะเครื่องอื่นกำลังใช้ข้อมูลอยู่ "
                               "จึงยังเข้าสู่ระบบที่เครื่องนี้ไม่ได้ กรุณาให้เครื่องอื่นทำรายการที่ค้างอยู่ให้เสร็จ "
                               "แล้วเข้าสู่ระบบอีกครั้ง"),
                this);
    return false;
}

void TaFormPwd::Label6Click()
{
    std::optional<session::UserRow> user;
    try {
        user = session::checkUser(db::Connection::main(), EdName->text(), EdPass->text());
    } catch (...) {
        EdPass->clear();
        throw;
    }
    // The typed password is not kept once the check is done.
    EdPass->clear();
    if (!user) {
        showMessage(QStringLiteral("ชื่อและรหัสผ่านไม่ถูกต้อง "), this);
        EdName->clear();
        EdPass->clear();
        EdName->setFocus();
        failedLogin = 1;
        return;
    }
    startSession(*user);
}

void TaFormPwd::startSession(const session::UserRow &user)
{
    db::Connection &conn = db::Connection::main();
    const QString programDir = programFolder();
    // Everything that can fail runs before the session's rows are written,
    // so a step that fails leaves no session row behind: the settings files
    // read and written, the printer list, the windows made ready. None of it
    // runs inside the rows' transaction, which waits on nothing outside the
    // database (a print server or a share that does not answer would keep
    // it open until the server ends it).
    const session::LoginSettings settings = session::readLoginSettings(programDir, currentProDir());

    Query0->close();
    Query0->setSql(QStringLiteral("select * from usr where USRID = :id"));
    Query0->bind(QStringLiteral(":id"), user.usrId);
    Query0->open();

    aForm0->LaUsrID->setText(QString::number(user.usrId));
    aForm0->LaLoginName->setText(user.name);
    aForm0->LaFullName->setText(user.fullName);
    aForm0->LaNumber->setText(QString::number(user.licence));

    applyUserRights(session::parseRights(user.rights),
                    session::imageProgramAllowed(programDir, user.imageRight));

    for (ModuleWindow *w : ModuleWindow::modules())
        w->setMaximisedState();

    for (ModuleWindow *w : ModuleWindow::modules())
        w->resetForSession();
    if (aFormSetting)
        aFormSetting->applyLoginSettings(settings);

    const qint64 loginId = session::startSessionRows(conn, user.usrId, user.fullName,
                                                     QDate::fromString(Edit2->text(), kDateFormat),
                                                     QTime::fromString(Edit3->text(), kTimeFormat),
                                                     QDate::currentDate());
    aForm0->setLoginId(loginId);
    // The marks of programs gone long since are no longer needed.
    db::removeOldCommitMarks(conn);
    ModuleWindow::setSessionEnd(&endSession);

    m_sessionStarted = true;
    if (aFormMain)
        aFormMain->showMaximized();
    hide();
}

void TaFormPwd::SpeedButton2Click()
{
    if (aFormSplash)
        aFormSplash->close();
    close();
}

void TaFormPwd::SpeedButton3Click()
{
    if (aFormConnect) {
        aFormConnect->show();
        aFormConnect->raise();
    }
}

void TaFormPwd::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (aFormSplash)
        aFormSplash->close();
}

void applyUserRights(const session::Rights &rights, bool imageProgram)
{
    std::optional<IncomeAccess> access;
    if (aFormSplash && aFormSplash->rb1->isChecked())
        access = IncomeAccess::Disabled;
    else if (aFormSplash && aFormSplash->rb2->isChecked())
        access = IncomeAccess::Hidden;
    session::Rights applied = rights;
    if (!access)
        applied.income = true;   // neither mode set: the income button stays
    for (ModuleWindow *w : ModuleWindow::modules())
        w->moduleToolbar()->applyRights(applied, access.value_or(IncomeAccess::Disabled));
    for (ModuleWindow *w : ModuleWindow::modules())
        w->applySessionRights(rights, imageProgram);
}

bool endSession(ModuleWindow *closing)
{
    // The user may still choose to stay: until then the session is not over
    // and its log-out is not stamped.
    bool saved = !closing || closing->saveBeforeSessionEnd();
    for (ModuleWindow *w : ModuleWindow::modules())
        saved = w->storeHeldWrites() && saved;
    if (!saved
        && !confirmRemoval(QStringLiteral("บันทึกข้อมูลการรักษาที่แสดงอยู่ไม่ได้ "
                                          "ต้องการออกจากโปรแกรมโดยไม่บันทึกหรือไม่"),
                           closing))
        return false;
    // A log-out that cannot be recorded (the server is gone) must not keep the
    // user from closing the program: it is said, and the program ends.
    try {
        const SessionState s = currentSession();
        session::endSessionRows(db::Connection::main(), s.usrId, s.loginId,
                                QDateTime::currentDateTime());
    } catch (...) {
        QString detail;
        try {
            throw;
        } catch (const AppError &e) {
            detail = e.message();
        } catch (const std::exception &e) {
            detail = QString::fromLocal8Bit(e.what());
        } catch (...) {
        }
        showErrorBox(QStringLiteral("บันทึกเวลาออกจากระบบไม่ได้ "
                                    "การออกจากโปรแกรมครั้งนี้จะไม่ถูกบันทึกไว้")
                         + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail),
                     closing);
    }
    // The session is over: the windows closing with the program end nothing more.
    ModuleWindow::setSessionEnd({});
    if (aFormPwd)
        aFormPwd->close();
    return true;
}
