// The settings window's staff tab: the users and their rights.
#include "settings/formsetting.h"

#include "session/current.h"
#include "ui/formbuild.h"
#include "ui/listopen.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "settings/users.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a callback on every Show event of the watched widget. The hook is parented to that widget,
// so it is deleted along with it and needs no other owner.
class ShowHook : public QObject
{
public:
    // The hook installs itself as the event filter when it is built, so creating it is all a
    // caller has to do.
    ShowHook(QWidget *watched, std::function<void()> fn) : QObject(watched), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            m_fn();
        // The base filter's result is returned, so the Show event still reaches the widget; the
        // callback only observes it.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_fn;
};

} // namespace

void TaFormSetting::buildStaffTab()
{
    // The id is read from the current session each time an add, change or delete calls this, not
    // once when the tab is built.
    loggedInUser = [] { return currentSession().usrId; };
    // The staff list's SQL comes from users::userListSql, the same text AddClick reopens the query
    // with after a save.
    Query45 = makeQuery(this, m_conn, "Query45", users::userListSql());

    auto *outer = new QVBoxLayout(TabSheet34);
    auto *top = new QHBoxLayout;
    // Stretch 3 here against 2 for the form row below gives the list three fifths of the tab's
    // height.
    outer->addLayout(top, 3);
    DBGrid0 = new QTableView(TabSheet34);
    DBGrid0->setObjectName(QStringLiteral("DBGrid0"));
    // Not the page's caption: the rights hold a box "บุคลากร" too.
    DBGrid0->setAccessibleName(QStringLiteral("รายชื่อบุคลากร"));
    auto *model = new db::QueryModel(Query45, DBGrid0);
    using Col = db::QueryModel::Column;
    // The seven columns line up by index with the seven widths set below, so adding or reordering
    // a column means editing both lists.
    model->setColumns({Col(QStringLiteral("NAME"), QStringLiteral("ชื่อล็อกอิน")),
                       Col(QStringLiteral("FULLNAME"), QStringLiteral("ชื่อเต็ม")),
                       Col(QStringLiteral("EDIT"), QStringLiteral("เลขที่ใบอนุญาต"), db::QueryModel::Format::Text),
                       Col(QStringLiteral("LOGINDATE"), QStringLiteral("วันที่เข้า"), db::QueryModel::Format::Date,
                           {}, Qt::AlignCenter),
                       Col(QStringLiteral("LOGINTIME"), QStringLiteral("เวลาเข้า"), db::QueryModel::Format::Text,
                           {}, Qt::AlignCenter),
                       Col(QStringLiteral("LOGOUTDATE"), QStringLiteral("วันที่ออก"), db::QueryModel::Format::Date,
                           {}, Qt::AlignCenter),
                       Col(QStringLiteral("LOGOUTTIME"), QStringLiteral("เวลาออก"), db::QueryModel::Format::Text,
                           {}, Qt::AlignCenter)});
    db::linkView(DBGrid0, model);
    DBGrid0->verticalHeader()->hide();
    // The layout's widths, widened for the larger Thai font of this desktop.
    const int widths[] = {57, 131, 78, 60, 58, 60, 58};
    // Each width is scaled by 3/2 with integer division; for example 57 becomes 85 and 131 becomes
    // 196.
    for (int i = 0; i < 7; ++i)
        DBGrid0->horizontalHeader()->resizeSection(i, widths[i] * 3 / 2);
    top->addWidget(DBGrid0, 1);
    auto *image = new QLabel(TabSheet34);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(96, 96));
    image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    top->addWidget(image);

    auto *bottom = new QHBoxLayout;
    outer->addLayout(bottom, 2);
    auto *form = new QFormLayout;
    bottom->addLayout(form, 3);
    // Every edit is created on the tab page with an object name; a masked edit echoes its text as
    // a password.
    auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(TabSheet34);
        e->setObjectName(QLatin1String(name));
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    User = edit("User", false);
    Password1 = edit("Password1", true);
    Password2 = edit("Password2", true);
    Fullname = edit("Fullname", false);
    No = edit("No", false);
    // Edit15 and Edit16 are the new-password pair. They and their labels stay hidden until
    // ChangeClick shows them.
    Edit15 = edit("Edit15", true);
    Edit16 = edit("Edit16", true);
    form->addRow(QStringLiteral("ชื่อล็อคอิน"), User);
    form->addRow(QStringLiteral("รหัสผ่าน"), Password1);
    form->addRow(QStringLiteral("ยืนยันรหัสผ่าน"), Password2);
    form->addRow(QStringLiteral("ชื่อเต็ม"), Fullname);
    form->addRow(QStringLiteral("เลขที่ใบอณุญาต"), No);
    Label46 = new QLabel(QStringLiteral("รหัสผ่านใหม่"), TabSheet34);
    Label46->setObjectName(QStringLiteral("Label46"));
    Label48 = new QLabel(QStringLiteral("ยืนยันรหัสผ่านใหม่"), TabSheet34);
    Label48->setObjectName(QStringLiteral("Label48"));
    form->addRow(Label46, Edit15);
    form->addRow(Label48, Edit16);
    // New-password row hidden in idle and add modes.
    for (QWidget *w : {static_cast<QWidget *>(Label46), static_cast<QWidget *>(Label48),
                       static_cast<QWidget *>(Edit15), static_cast<QWidget *>(Edit16)})
        w->hide();
    // Tab order runs down the form and ends in the new-password pair, which is skipped while that
    // pair is hidden.
    setTabOrder(User, Password1);
    setTabOrder(Password1, Password2);
    setTabOrder(Password2, Fullname);
    setTabOrder(Fullname, No);
    setTabOrder(No, Edit15);
    setTabOrder(Edit15, Edit16);

    auto *rights = new QVBoxLayout;
    bottom->addLayout(rights, 2);
    auto *Label1 = new QLabel(QStringLiteral("สิทธิ์การเข้าใช้งานโปรแกรม"), TabSheet34);
    Label1->setObjectName(QStringLiteral("Label1"));
    rights->addWidget(Label1);
    struct Box
    {
        int number;
        const char *caption;
    };
    // The number is the index into Ch and into users::Boxes, not the display position. Box 10 is
    // listed fifth, and each of 1 to 10 appears exactly once.
    const Box boxes[] = {{1, "คนไข้"}, {2, "ตรวจรักษา"}, {3, "ค่ารักษา"}, {4, "คลังยา"}, {10, "ข้อมูลยา"},
                         {5, "รายได้"}, {6, "ตั้งค่า"}, {7, "บุคลากร"}, {9, "เปลี่ยนจำนวนเงิน"}, {8, "Quillet"}};
    auto *grid = new QGridLayout;
    rights->addLayout(grid);
    int row = 0;
    for (const Box &b : boxes) {
        auto *c = new QCheckBox(QString::fromUtf8(b.caption), TabSheet34);
        c->setObjectName(QStringLiteral("Ch%1").arg(b.number));
        // Told as a right, not as the module button of the same caption.
        c->setAccessibleName(QStringLiteral("สิทธิ์ ") + c->text());
        // Ch[0] is never filled here; setBoxes and boxesOf only touch indexes 1 to 10.
        Ch[b.number] = c;
        // Boxes fill two columns of five, top to bottom and then across. The fifth entry (box 10)
        // lands at row 4, column 0, and the sixth (box 5) at row 0, column 1.
        grid->addWidget(c, row % 5, row / 5);
        // Box 9 (index 8, so row 3, column 1) is taken back out of its cell and put in a row with
        // its note label. That row then takes the same cell.
        if (b.number == 9) {
            auto *note = new QLabel(QStringLiteral("(ค่ารักษา)"), TabSheet34);
            note->setObjectName(QStringLiteral("Label3"));
            auto *withNote = new QHBoxLayout;
            grid->removeWidget(c);
            withNote->addWidget(c);
            withNote->addWidget(note);
            withNote->addStretch();
            grid->addLayout(withNote, row % 5, row / 5);
        }
        ++row;
    }
    // Box 8 stays in Ch, so setBoxes still sets it and boxesOf still reads it, but it is never
    // shown.
    Ch8 = Ch[8];
    Ch8->hide();
    rights->addStretch();

    auto *buttons = new QHBoxLayout;
    rights->addLayout(buttons);
    // Buttons are made without a parent; adding them to a layout already on the tab reparents
    // them.
    auto button = [](const char *name, const QString &caption) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(caption);
        b->setMinimumSize(72, 30);
        return b;
    };
    SpNew = button("SpNew", QStringLiteral("เพิ่ม"));
    Change = button("Change", QStringLiteral("แก้ไข"));
    Delete = button("Delete", QStringLiteral("ลบ"));
    Add = button("Add", QStringLiteral("บันทึก"));
    Cancle = button("Cancle", QStringLiteral("ยกเลิก"));
    for (QToolButton *b : {SpNew, Change, Delete, Add, Cancle})
        buttons->addWidget(b);
    buttons->addStretch();
    // La11 is a hidden mode flag read by AddClick: "1" after SpNewClick means add, and "0" after
    // ChangeClick means change. Its starting text is neither.
    La11 = new QLabel(QStringLiteral("La11"), TabSheet34);
    La11->setObjectName(QStringLiteral("La11"));
    La11->hide();
    // The tab starts idle: add, change and delete are on, and save and cancel are greyed.
    setStaffState(true);

    connect(SpNew, &QToolButton::clicked, this, guard(this, [this] { SpNewClick(); }));
    connect(Change, &QToolButton::clicked, this, guard(this, [this] { ChangeClick(); }));
    connect(Delete, &QToolButton::clicked, this, guard(this, [this] { DeleteClick(); }));
    connect(Add, &QToolButton::clicked, this, guard(this, [this] { AddClick(); }));
    connect(Cancle, &QToolButton::clicked, this, guard(this, [this] { CancleClick(); }));
    // A double click or Enter loads the row into the fields without leaving idle mode.
    openOnDoubleClickOrEnter(DBGrid0, guard(this, [this] { DBGrid0DblClick(); }));
    // The list query is opened each time the tab page is shown, not when the tab is built.
    new ShowHook(TabSheet34, [this] { guarded(this, [this] { Query45->open(); }); });
}

void TaFormSetting::setStaffState(bool idle)
{
    // The save or cancel pressed goes grey: the focus goes to the list of
    // staff, not on to whatever follows (the tab bar). The window's own
    // focus: a box that told the save may still hold the keyboard.
    QWidget *focus = focusWidget();
    // The focus is moved before the buttons are disabled below. Disabling the focused save or
    // cancel first would already have passed the focus on.
    if (idle && DBGrid0->isVisible() && focus && (focus == Add || focus == Cancle))
        DBGrid0->setFocus(Qt::OtherFocusReason);
    SpNew->setEnabled(idle);
    Change->setEnabled(idle);
    Delete->setEnabled(idle);
    Add->setEnabled(!idle);
    Cancle->setEnabled(!idle);
}

// Only the five main fields are cleared here; the new-password pair is cleared separately in
// AddClick.
void TaFormSetting::clearStaffEdits()
{
    for (QLineEdit *e : {User, Password1, Password2, Fullname, No})
        e->clear();
}

namespace {

// Copies flags 1 to 10 onto the boxes of the same number. Index 0 is skipped on both sides, so an
// empty Ch[0] is never touched.
void setBoxes(const std::array<QCheckBox *, 11> &ch, const users::Boxes &b)
{
    for (int i = 1; i <= 10; ++i)
        ch[i]->setChecked(b[i]);
}

// Starts from a value-initialised Boxes, so any slot outside 1 to 10 keeps its default.
users::Boxes boxesOf(const std::array<QCheckBox *, 11> &ch)
{
    users::Boxes b{};
    for (int i = 1; i <= 10; ++i)
        b[i] = ch[i]->isChecked();
    return b;
}

} // namespace

void TaFormSetting::SpNewClick()
{
    // A save leaves these fields read-only, so a new entry opens them again before clearing them
    // and unticking every right.
    for (QLineEdit *e : {User, Password1, Password2, Fullname, No})
        e->setReadOnly(false);
    clearStaffEdits();
    setBoxes(Ch, users::Boxes{});
    User->setFocus();
    setStaffState(false);
    // "1" marks the pending save as an add.
    La11->setText(QStringLiteral("1"));
}

void TaFormSetting::ChangeClick()
{
    for (QLineEdit *e : {User, Password1, Password2, Fullname, No})
        e->setReadOnly(false);
    // "0" marks the pending save as a change of the selected user.
    La11->setText(QStringLiteral("0"));
    setStaffState(false);
    for (QWidget *w : {static_cast<QWidget *>(Label46), static_cast<QWidget *>(Label48),
                       static_cast<QWidget *>(Edit15), static_cast<QWidget *>(Edit16)})
        w->show();
    // When the list is closed or has no current row, nothing is loaded and the fields keep what
    // they held.
    loadCurrentUser();
    Password1->setFocus();
}

// Fills the fields and boxes from Query45's current row. It returns with nothing changed when the
// query is closed or recNo is below 0. The licence number is read with asInt64 and shown as a
// decimal string. The rights are decoded by users::readRights from the ADMIN text and the REINDEX
// number.
void TaFormSetting::loadCurrentUser()
{
    if (!Query45->isOpen() || Query45->recNo() < 0)
        return;
    setEditText(User, Query45->field(QStringLiteral("NAME")).asString());
    setEditText(Fullname, Query45->field(QStringLiteral("FULLNAME")).asString());
    setEditText(No, QString::number(Query45->field(QStringLiteral("EDIT")).asInt64()));
    setBoxes(Ch, users::readRights(Query45->field(QStringLiteral("ADMIN")).asString(),
                                   Query45->field(QStringLiteral("REINDEX")).asInt64()));
}

void TaFormSetting::DBGrid0DblClick()
{
    loadCurrentUser();
}

// Returns to idle, hides the new-password pair and clears the fields and boxes. La11 keeps its
// value until the next add or change sets it.
void TaFormSetting::CancleClick()
{
    setStaffState(true);
    for (QWidget *w : {static_cast<QWidget *>(Label46), static_cast<QWidget *>(Label48),
                       static_cast<QWidget *>(Edit15), static_cast<QWidget *>(Edit16)})
        w->hide();
    clearStaffEdits();
    setBoxes(Ch, users::Boxes{});
}

// Collects every field and box into a users::UserForm and leaves the checking to users::addUser or
// users::changeUser. A refusal arrives as a UserRefused exception.
void TaFormSetting::AddClick()
{
    users::UserForm f;
    f.login = User->text();
    f.password = Password1->text();
    f.confirm = Password2->text();
    f.fullName = Fullname->text();
    f.licence = No->text();
    f.newPassword = Edit15->text();
    f.newConfirm = Edit16->text();
    f.boxes = boxesOf(Ch);
    // Any La11 text other than "1" takes the change path.
    const bool adding = La11->text() == QLatin1String("1");
    try {
        qint64 id = 0;
        if (adding) {
            id = users::addUser(m_conn, f, loggedInUser());
        } else {
            // A change with no current row returns with nothing saved and no message, and the form
            // stays in edit mode.
            if (!Query45->isOpen() || Query45->recNo() < 0)
                return;
            id = Query45->field(QStringLiteral("USRID")).asInt64();
            users::changeUser(m_conn, id, f, loggedInUser());
        }
        // The list is reopened, and the cursor is moved back to the saved user's id, so the row
        // just added or changed stays selected.
        Query45->reopen(users::userListSql());
        Query45->locateExact(QStringLiteral("USRID"), id);
    } catch (const users::UserRefused &r) {
        showStopMessage(r.message(), this);
        QLineEdit *focus = nullptr;
        switch (r.focus()) {
        case users::Focus::User: focus = User; break;
        case users::Focus::Password1: focus = Password1; break;
        case users::Focus::Password2: focus = Password2; break;
        case users::Focus::Fullname: focus = Fullname; break;
        case users::Focus::No: focus = No; break;
        case users::Focus::Edit16: focus = Edit16; break;
        case users::Focus::Rights: Ch[7]->setFocus(); break;
        case users::Focus::Unchanged: break;
        }
        if (focus)
            focus->setFocus();
        return;
    }
    // Success: the form is cleared, the new-password pair is hidden, and the tab goes back to
    // idle.
    clearStaffEdits();
    Edit15->clear();
    Edit16->clear();
    for (QWidget *w : {static_cast<QWidget *>(Label46), static_cast<QWidget *>(Label48),
                       static_cast<QWidget *>(Edit15), static_cast<QWidget *>(Edit16)})
        w->hide();
    Add->setEnabled(false);
    showMessage(QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"), this);
    // The fields stay read-only until SpNewClick or ChangeClick opens them again.
    for (QLineEdit *e : {User, Password1, Password2, Fullname, No})
        e->setReadOnly(true);
    setStaffState(true);
}

// Deletes the user on the list's current row through users::deleteUser, passing the logged-in id
// so the users code can refuse.
void TaFormSetting::DeleteClick()
{
    if (!Query45->isOpen() || Query45->recNo() < 0)
        return;   // nothing listed: nothing to delete
    // The boxes are cleared before the delete is tried, so they are empty even when the delete is
    // refused.
    setBoxes(Ch, users::Boxes{});
    const qint64 id = Query45->field(QStringLiteral("USRID")).asInt64();
    try {
        users::deleteUser(m_conn, id, loggedInUser());
    } catch (const users::UserRefused &r) {
        showStopMessage(r.message(), this);
        return;
    }
    // The list is refreshed keyed on USRID after a successful delete.
    Query45->refresh(QStringLiteral("USRID"));
    showMessage(QStringLiteral("ลบข้อมูลเรียบร้อยแล้ว"), this);
}
