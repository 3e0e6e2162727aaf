// The settings window's practice, price-list, stock-phrase and web tabs.
#include "settings/formsetting.h"

#include <QPrinterInfo>
#include "ui/memoedit.h"

#include "ui/formbuild.h"
#include "ui/listopen.h"
#include "session/current.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/desktop.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/listeditor.h"
#include "settings/settingsrules.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each helper sets an object name on the widget it creates.
QLineEdit *namedEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The button is made without a parent and is reparented when added to a layout. It shows text
// only, repeats its caption as the tooltip, and keeps at least 72 × 30 pixels.
QToolButton *namedButton(const char *name, const QString &caption)
{
    auto *b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(72, 30);
    return b;
}

QPushButton *namedPush(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Builds a table view on query through a QueryModel owned by the grid. With one column, that
// column stretches to the full width. With more columns, column 0 stretches and column 1 is fixed
// at 110 pixels; any further columns keep their default width.
QTableView *namedGrid(QWidget *parent, const char *name, db::Query *query,
                      const QList<db::QueryModel::Column> &columns)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    auto *model = new db::QueryModel(query, grid);
    model->setColumns(columns);
    db::linkView(grid, model);
    // The name takes the width; a price column keeps to its figures.
    grid->horizontalHeader()->setStretchLastSection(columns.size() == 1);
    if (columns.size() > 1) {
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        grid->horizontalHeader()->resizeSection(1, 110);
    }
    grid->verticalHeader()->hide();
    return grid;
}

// Runs `fn` each time `watched` becomes visible, or is clicked.
class EventHook : public QObject
{
public:
    // Watches one event type chosen at construction. The hook is parented to the watched widget,
    // so it is deleted along with it.
    EventHook(QWidget *watched, QEvent::Type type, std::function<void()> fn)
        : QObject(watched), m_type(type), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == m_type)
            m_fn();
        // The base filter's result is returned, so the widget still handles the event itself.
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_fn;
};

// A price field: right-aligned, bold blue, "0.00" as built.
QLineEdit *priceField(QWidget *parent, const char *name)
{
    // Starts at "0.00" and is capped at 160 pixels wide.
    QLineEdit *e = namedEdit(parent, name);
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(QStringLiteral("font-family: Tahoma; font-weight: bold; color: blue;"));
    e->setText(QStringLiteral("0.00"));
    e->setMaximumWidth(160);
    return e;
}

} // namespace

void TaFormSetting::buildPracticeTab()
{
    // The form panel takes three quarters of the width and the logo column one quarter.
    auto *outer = new QHBoxLayout(TabSheet1);
    auto *Panel98 = new QWidget(TabSheet1);
    Panel98->setObjectName(QStringLiteral("Panel98"));
    outer->addWidget(Panel98, 3);
    auto *pf = new QFormLayout(Panel98);
    // DBEdit18 is never shown; its change handler is what SpeedButton110Click runs to cancel.
    DBEdit18 = namedEdit(Panel98, "DBEdit18");
    DBEdit18->hide();
    Edit44 = namedEdit(Panel98, "Edit44");
    Edit43 = namedEdit(Panel98, "Edit43");
    Edit42 = namedEdit(Panel98, "Edit42");
    Edit41 = namedEdit(Panel98, "Edit41");
    Edit40 = namedEdit(Panel98, "Edit40");
    Edit39 = namedEdit(Panel98, "Edit39");
    pf->addRow(QStringLiteral("ชื่อคลินิก(ไทย)"), Edit44);
    pf->addRow(QStringLiteral("ชื่อคลินิก (อังกฤษ)"), Edit43);
    pf->addRow(QStringLiteral("ที่อยู่"), Edit42);
    pf->addRow(QStringLiteral("เบอร์โทรศัพท์และโทรสาร"), Edit41);
    pf->addRow(QStringLiteral("เวลาทำการ"), Edit40);
    pf->addRow(QStringLiteral("หมายเลขผู้เสียภาษี"), Edit39);
    SpeedButton108 = namedButton("SpeedButton108", QStringLiteral("บันทึก"));
    SpeedButton110 = namedButton("SpeedButton110", QStringLiteral("ยกเลิก"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton108);
    buttons->addWidget(SpeedButton110);
    buttons->addStretch();
    pf->addRow(QString(), buttons);

    auto *logos = new QVBoxLayout;
    outer->addLayout(logos, 1);
    auto *Panel4 = new QFrame(TabSheet1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // The 133 × 84 box holds Image5 at (2, 2) with a size of 129 × 80, leaving a 2-pixel border.
    // Scaled contents stretches any logo to that size.
    Panel4->setFixedSize(133, 84);
    Panel4->setFrameShape(QFrame::Box);
    Image5 = new QLabel(Panel4);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(2, 2, 129, 80);
    Image5->setScaledContents(true);
    Button27 = namedPush("Button27", QStringLiteral("สัญลักษณ์คลินิก"));
    logos->addWidget(Panel4);
    logos->addWidget(Button27, 0, Qt::AlignLeft);
    logos->addSpacing(16);
    logos->addWidget(new QLabel(QStringLiteral("โลโก้ใบเสร็จ (เครื่องนี้)")));
    pnl = new QFrame(TabSheet1);
    pnl->setObjectName(QStringLiteral("pnl"));
    // im starts at 82 × 82 inside the 87 × 87 box. previewReceiptLogo later replaces its geometry
    // to fit the picture.
    pnl->setFixedSize(87, 87);
    pnl->setFrameShape(QFrame::Box);
    im = new QLabel(pnl);
    im->setObjectName(QStringLiteral("im"));
    im->setScaledContents(true);
    im->setGeometry(2, 2, 82, 82);
    SpeedButton1 = namedButton("SpeedButton1", QStringLiteral("เลือกภาพ"));
    logos->addWidget(pnl);
    logos->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    logos->addStretch();

    connect(SpeedButton108, &QToolButton::clicked, this, guard(this, [this] { SpeedButton108Click(); }));
    connect(SpeedButton110, &QToolButton::clicked, this, guard(this, [this] { SpeedButton110Click(); }));
    connect(Button27, &QPushButton::clicked, this, guard(this, [this] { Button27Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, [this] { SpeedButton1Click(); }));

    // The printer list and the file chooser are callable members, so the handlers reach the system
    // only through them. getOpenFileName returns an empty string when the dialog is cancelled, and
    // both logo handlers treat that as no choice.
    installedPrinters = [] { return QPrinterInfo::availablePrinterNames(); };
    chooseFile = [this](const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, caption, folder, filter);
    };
}

void TaFormSetting::buildListTabs()
{
    // The connection is captured by reference by the lambdas below.
    db::Connection &conn = m_conn;
    const QList<db::QueryModel::Column> priced{{QStringLiteral("NAME"), QStringLiteral("ชื่อ")},
                                               {QStringLiteral("PRICE"), QStringLiteral("ราคา"),
                                                db::QueryModel::Format::Money}};
    const QList<db::QueryModel::Column> named{{QStringLiteral("NAME"), QStringLiteral("ชื่อ")}};

    // One panel of a price list: the grid on the left, fields and buttons on the right.
    struct PricePanel
    {
        QTableView *grid;
        QLineEdit *name, *price, *key;
        QToolButton *add, *edit, *remove, *save, *cancel;
        QLabel *mode;
        QVBoxLayout *side;
        QWidget *gridArea;
    };
    // Builds one price-list panel. The grid goes into a QGridLayout inside gridArea so a second
    // grid can later share its cell. The key edit is hidden and bound to keyField of the query.
    // The mode label is hidden too.
    auto pricePanel = [&](QWidget *tab, db::Query *query, const char *gridName, const char *nameName,
                          const QString &nameCaption, const char *priceName, const char *keyName,
                          const char *keyField, std::array<const char *, 5> buttonNames, const char *modeName) {
        PricePanel p;
        auto *row = new QHBoxLayout(tab);
        p.gridArea = new QWidget(tab);
        row->addWidget(p.gridArea, 3);
        p.grid = namedGrid(p.gridArea, gridName, query, priced);
        auto *gl = new QGridLayout(p.gridArea);
        gl->setContentsMargins(0, 0, 0, 0);
        gl->addWidget(p.grid, 0, 0);
        p.side = new QVBoxLayout;
        row->addLayout(p.side, 2);
        auto *form = new QFormLayout;
        p.name = namedEdit(tab, nameName);
        p.price = priceField(tab, priceName);
        auto *priceRow = new QHBoxLayout;
        priceRow->addWidget(p.price);
        priceRow->addWidget(new QLabel(QStringLiteral("บาท")));
        priceRow->addStretch();
        form->addRow(nameCaption, p.name);
        form->addRow(QStringLiteral("ราคา"), priceRow);
        p.side->addLayout(form);
        p.key = namedEdit(tab, keyName);
        p.key->hide();
        db::bindField(p.key, query, QLatin1String(keyField));
        auto *buttons = new QHBoxLayout;
        p.add = namedButton(buttonNames[0], QStringLiteral("เพิ่ม"));
        p.edit = namedButton(buttonNames[1], QStringLiteral("แก้ไข"));
        p.remove = namedButton(buttonNames[2], QStringLiteral("ลบ"));
        p.save = namedButton(buttonNames[3], QStringLiteral("บันทึก"));
        p.cancel = namedButton(buttonNames[4], QStringLiteral("ยกเลิก"));
        for (QToolButton *b : {p.add, p.edit, p.remove, p.save, p.cancel})
            buttons->addWidget(b);
        // Save and cancel start greyed, since nothing is pending until add or edit is pressed.
        p.save->setEnabled(false);
        p.cancel->setEnabled(false);
        p.side->addLayout(buttons);
        p.mode = new QLabel(tab);
        p.mode->setObjectName(QLatin1String(modeName));
        p.mode->hide();
        return p;
    };
    // Creates one ListEditor per panel, owned by the window, and routes every button of the panel
    // to it.
    auto editor = [&](const settings::ListKind &listKind, db::Query *query, const PricePanel &p) {
        settings::ListEditor::Controls c;
        c.owner = this;
        c.grid = p.grid;
        c.name = p.name;
        c.price = p.price;
        c.key = p.key;
        c.mode = p.mode;
        c.add = p.add;
        c.edit = p.edit;
        c.remove = p.remove;
        c.save = p.save;
        c.cancel = p.cancel;
        auto *e = new settings::ListEditor(conn, listKind, query, c, this);
        connect(p.add, &QToolButton::clicked, this, guard(this, [e] { e->add(); }));
        connect(p.edit, &QToolButton::clicked, this, guard(this, [e] { e->edit(); }));
        connect(p.remove, &QToolButton::clicked, this, guard(this, [e] { e->remove(); }));
        connect(p.save, &QToolButton::clicked, this, guard(this, [e] { e->save(); }));
        connect(p.cancel, &QToolButton::clicked, this, guard(this, [e] { e->cancel(); }));
        // The hidden key edit is bound to the query's key field, so its text follows the current
        // row. textChanged is how the editor learns that the row moved.
        connect(p.key, &QLineEdit::textChanged, this, guard(this, [e] { e->rowChanged(); }));
        return e;
    };

    // The lab panel is keyed on NAME.
    const PricePanel lab = pricePanel(TabSheet32, Query2, "DBGrid15", "Edit13", QStringLiteral("ชื่อแล็บ"), "Edit14",
                                      "DBEdit24", "NAME",
                                      {"SpeedButton19", "SpeedButton16", "SpeedButton17", "SpeedButton18",
                                       "SpeedButton11"},
                                      "Label86");
    // The stretch goes directly under the buttons and keeps them at the top of the side column.
    lab.side->addStretch();
    DBGrid15 = lab.grid;
    Edit13 = lab.name;
    Edit14 = lab.price;
    DBEdit24 = lab.key;
    SpeedButton19 = lab.add;
    SpeedButton16 = lab.edit;
    SpeedButton17 = lab.remove;
    SpeedButton18 = lab.save;
    SpeedButton11 = lab.cancel;
    Label86 = lab.mode;
    labEditor = editor(settings::labList(), Query2, lab);

    // The other-items panel is keyed on ID; its price field is named Memo49.
    const PricePanel other = pricePanel(TabSheet59, QOther, "DBGrid64", "Edit89", QStringLiteral("ชื่อรายการ"),
                                        "Memo49", "DBEdit69", "ID",
                                        {"SpeedButton193", "SpeedButton194", "SpeedButton195", "SpeedButton196",
                                         "SpeedButton197"},
                                        "Label296");
    DBGrid64 = other.grid;
    Edit89 = other.name;
    Memo49 = other.price;
    DBEdit69 = other.key;
    SpeedButton193 = other.add;
    SpeedButton194 = other.edit;
    SpeedButton195 = other.remove;
    SpeedButton196 = other.save;
    SpeedButton197 = other.cancel;
    Label296 = other.mode;
    Button68 = namedPush("Button68", QStringLiteral("ICD9"));
    // The ICD9 button is placed under the panel's buttons, before the stretch.
    other.side->addWidget(Button68, 0, Qt::AlignLeft);
    other.side->addStretch();
    // The ICD-9 grid lies over the procedure list and covers it while shown.
    DBGrid70 = namedGrid(other.gridArea, "DBGrid70", QIcd9cm, named);
    // The cast relies on gridArea's layout being the QGridLayout made in pricePanel. Both grids
    // sit in cell (0, 0), so the one on top covers the other.
    static_cast<QGridLayout *>(other.gridArea->layout())->addWidget(DBGrid70, 0, 0);
    DBGrid70->hide();
    otherEditor = editor(settings::otherList(), QOther, other);
    connect(Button68, &QPushButton::clicked, this, guard(this, [this] { Button68Click(); }));
    connect(Edit89, &QLineEdit::textChanged, this, guard(this, [this] { Edit89Change(); }));
    openOnDoubleClickOrEnter(DBGrid70, guard(this, [this] { DBGrid70DblClick(); }));
    // The hook fires on every mouse press in the price field.
    new EventHook(Memo49, QEvent::MouseButtonPress, [this] {
        // After the field's own press handling, which would undo the selection.
        QTimer::singleShot(0, this, guard(this, [this] { otherEditor->priceClicked(); }));
    });

    // Stock phrases: four pages over the one dataset QState.
    QWidget *pages[] = {TabSheet45, TabSheet46, TabSheet47, TabSheet48};
    const char *fields[] = {"Edit57", "Edit58", "Edit59", "Edit60"};
    const char *saves[] = {"Button33", "Button38", "Button40", "Button43"};
    const char *deletes[] = {"Button39", "Button42", "Button41", "Button44"};
    const char *grids[] = {"DBGrid40", "DBGrid42", "DBGrid44", "DBGrid45"};
    QLineEdit **fieldPtr[] = {&Edit57, &Edit58, &Edit59, &Edit60};
    QPushButton **savePtr[] = {&Button33, &Button38, &Button40, &Button43};
    QPushButton **deletePtr[] = {&Button39, &Button42, &Button41, &Button44};
    QTableView **gridPtr[] = {&DBGrid40, &DBGrid42, &DBGrid44, &DBGrid45};
    for (int i = 0; i < 4; ++i) {
        // Pages 0 to 3 get phrase kinds "1" to "4".
        const settings::ListKind listKind = settings::phraseList(QString::number(i + 1));
        QWidget *page = pages[i];
        auto *col = new QVBoxLayout(page);
        auto *top = new QHBoxLayout;
        QLineEdit *field = namedEdit(page, fields[i]);
        QPushButton *save = namedPush(saves[i], QStringLiteral("บันทึก"));
        QPushButton *del = namedPush(deletes[i], QStringLiteral("ลบ"));
        top->addWidget(new QLabel(listKind.nameCaption));
        top->addWidget(field, 1);
        top->addWidget(save);
        top->addWidget(del);
        col->addLayout(top);
        // All four grids show the one QState dataset. Each page's editor is told through shown()
        // when its page appears.
        QTableView *grid = namedGrid(page, grids[i], QState, named);
        col->addWidget(grid, 1);
        *fieldPtr[i] = field;
        *savePtr[i] = save;
        *deletePtr[i] = del;
        *gridPtr[i] = grid;
        // Phrase editors get only a grid, a name field, a save button and a delete button; the
        // price, key, mode, add, edit and cancel controls are left unset.
        settings::ListEditor::Controls c;
        c.owner = this;
        c.grid = grid;
        c.name = field;
        c.remove = del;
        c.save = save;
        auto *e = new settings::ListEditor(conn, listKind, QState, c, this);
        // phraseEditors is indexed 0 to 3 in page order.
        phraseEditors[i] = e;
        connect(save, &QPushButton::clicked, this, guard(this, [e] { e->save(); }));
        connect(del, &QPushButton::clicked, this, guard(this, [e] { e->remove(); }));
        new EventHook(page, QEvent::Show, [this, e] { guarded(this, [e] { e->shown(); }); });
    }
    // The lab and other-items editors are also told each time their tab is shown.
    new EventHook(TabSheet32, QEvent::Show, [this] { guarded(this, [this] { labEditor->shown(); }); });
    new EventHook(TabSheet59, QEvent::Show, [this] { guarded(this, [this] { otherEditor->shown(); }); });
}

void TaFormSetting::buildWebTab()
{
    auto *outer = new QVBoxLayout(TabSheet35);
    PageControl1 = new QTabWidget(TabSheet35);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1);
    struct Page
    {
        const char *sheet, *caption, *edit, *button, *buttonCaption;
        QStyle::StandardPixmap picture;
        const char *text;
    };
    // Each entry gives the sheet, caption, edit and button object names, the button caption, the
    // icon and the step text for one web page tab.
    const Page pagesOf[] = {
        {"TabSheet2", "อัพเดท", "Edit52", "SpeedButton124", "อัพเดท", QStyle::SP_BrowserReload,
         "1. กดปุ่ม \"อัพเดท\" ด้านล่าง\n"
         "2. โปรแกรมจะเปิดเว็บเบราว์เซอร์ไปยังหน้าอัพเดทของโปรแกรม\n"
         "3. อ่านรายละเอียดของรุ่นใหม่และทำตามคำแนะนำในหน้าเว็บ"},
        {"TabSheet5", "ช่วยเหลือ", "Edit55", "SpeedButton127", "ช่วยเหลือ", QStyle::SP_MessageBoxQuestion,
         "1. กดปุ่ม \"ช่วยเหลือ\" ด้านล่าง\n"
         "2. โปรแกรมจะเปิดเว็บเบราว์เซอร์\n"
         "3. อ่านวิธีใช้งานโปรแกรมจากหน้าเว็บ"},
    };
    for (const Page &pg : pagesOf) {
        // Each page is added as a tab of PageControl1 under the given object name and caption.
        QWidget *sheet = addSheet(PageControl1, pg.sheet, QString::fromUtf8(pg.caption));
        auto *row = new QHBoxLayout(sheet);
        auto *picture = new QLabel(sheet);
        picture->setPixmap(style()->standardIcon(pg.picture).pixmap(64, 64));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
        auto *col = new QVBoxLayout;
        row->addLayout(col, 1);
        auto *memo = new MemoEdit(QString::fromUtf8(pg.text), sheet);
        memo->setReadOnly(true);
        memo->setAccessibleName(QStringLiteral("ขั้นตอน") + QString::fromUtf8(pg.caption));
        memo->setFrameShape(QFrame::NoFrame);
        memo->setMaximumHeight(110);
        col->addWidget(memo);
        auto *urlRow = new QHBoxLayout;
        QLineEdit *address = namedEdit(sheet, pg.edit);   // no built-in address
        QToolButton *open = namedButton(pg.button, QString::fromUtf8(pg.buttonCaption));
        urlRow->addWidget(new QLabel(QStringLiteral("URL")));
        urlRow->addWidget(address, 1);
        urlRow->addWidget(open);
        col->addLayout(urlRow);
        col->addStretch();
        // Members are assigned by sheet name; any entry other than TabSheet2 fills the TabSheet5
        // set.
        if (QLatin1String(pg.sheet) == QLatin1String("TabSheet2")) {
            TabSheet2 = sheet;
            Edit52 = address;
            SpeedButton124 = open;
        } else {
            TabSheet5 = sheet;
            Edit55 = address;
            SpeedButton127 = open;
        }
    }
    connect(SpeedButton124, &QToolButton::clicked, this, guard(this, [this] { SpeedButton124Click(); }));
    connect(SpeedButton127, &QToolButton::clicked, this, guard(this, [this] { SpeedButton127Click(); }));
}

namespace {

void openAddress(QWidget *owner, const QString &address)
{
    if (!openWebAddress(address))
        showMessage(QStringLiteral("เปิดได้เฉพาะที่อยู่เว็บที่ขึ้นต้นด้วย http:// หรือ https://"), owner);
}

} // namespace

void TaFormSetting::SpeedButton124Click()
{
    openAddress(this, Edit52->text());
}

void TaFormSetting::SpeedButton127Click()
{
    openAddress(this, Edit55->text());
}

void TaFormSetting::SpeedButton110Click()
{
    // Cancel reuses DBEdit18Change instead of having a handler of its own.
    DBEdit18Change();
}

void TaFormSetting::SpeedButton108Click()
{
    // The profile as loaded is taken from Query1's current row, or left empty when Query1 is
    // closed or has no row. saveProfile receives it together with the values on screen and the
    // current pro folder.
    std::optional<settings::Profile> loaded;
    if (Query1->isOpen() && Query1->recNo() >= 0) {
        settings::Profile p;
        p.name = Query1->field(QStringLiteral("NAME")).asString();
        p.nameEng = Query1->field(QStringLiteral("NAME_ENG")).asString();
        p.address = Query1->field(QStringLiteral("ADDRESS")).asString();
        p.phone = Query1->field(QStringLiteral("PHONE")).asString();
        p.hours = Query1->field(QStringLiteral("TIME_")).asString();
        loaded = p;
    }
    const settings::ProfileSave result = settings::saveProfile(m_conn, loaded, shownProfile(), currentProDir());
    // RowGone means nothing was saved. The message says the clinic data was changed from another
    // machine and asks for the edit to be made again on the reloaded data.
    if (result == settings::ProfileSave::RowGone) {
        Query1->reopen(QStringLiteral("select * from my"));
        showMessage(QStringLiteral("ข้อมูลคลินิกถูกเปลี่ยนจากเครื่องอื่น จึงยังไม่ได้บันทึก "
                                   "หน้าจอแสดงข้อมูลล่าสุดแล้ว กรุณาแก้ไขและบันทึกอีกครั้ง"),
                    this);
        return;
    }
    // Both outcomes reopen the my table, so the screen shows the stored row.
    Query1->reopen(QStringLiteral("select * from my"));
    showMessage(QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"), this);
}

void TaFormSetting::Button27Click()
{
    // The filter comes out as the caption followed by "(*.jpg *.jpeg *.png *.bmp *.gif)".
    QStringList patterns;
    for (const char *kind : {"jpg", "jpeg", "png", "bmp", "gif"})
        patterns << QStringLiteral("*.%1").arg(QLatin1String(kind));
    const QString chosen = chooseFile(QStringLiteral("สัญลักษณ์คลินิก"), QString(),
                                      QStringLiteral("รูปภาพ (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (chosen.isEmpty())
        return;
    // The chosen file is stored through settings::storePracticeLogo, the returned image is shown
    // in Image5, and then the profile is published.
    const QImage picture = settings::storePracticeLogo(chosen, currentProDir(), programFolder());
    Image5->setPixmap(QPixmap::fromImage(picture));
    publishProfile();
}

void TaFormSetting::SpeedButton1Click()
{
    // The two filter entries are separated by ";;", so the dialog offers .jpg and .jpeg as
    // separate choices.
    const QString chosen = chooseFile(QStringLiteral("เลือกภาพ"), QString(),
                                      QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (chosen.isEmpty())
        return;
    const QImage picture = settings::storeReceiptLogo(chosen, programFolder());
    // A null image leaves the old receipt logo in place and says so.
    if (picture.isNull()) {
        showMessage(QStringLiteral("เปิดไฟล์ภาพไม่ได้ โลโก้ใบเสร็จยังเป็นภาพเดิม"), this);
        return;
    }
    previewReceiptLogo(picture);
}

// A null picture is ignored. Otherwise im takes the picture, and its geometry comes from
// settings::fitLogoPreview with the picture's size and the box's size.
void TaFormSetting::previewReceiptLogo(const QImage &picture)
{
    if (picture.isNull())
        return;
    im->setPixmap(QPixmap::fromImage(picture));
    im->setGeometry(settings::fitLogoPreview(picture.size(), pnl->size()));
}

// The lookup is shown first, so clearing Edit89 (when it held text) already runs a prefix search.
// The unfiltered reopen that follows replaces that result.
void TaFormSetting::Button68Click()
{
    DBGrid70->show();
    DBGrid70->raise();
    Edit89->clear();
    QIcd9cm->reopen(QStringLiteral("select * from icd9"));
}

void TaFormSetting::Edit89Change()
{
    if (DBGrid70->isHidden())
        return;   // no search while the lookup is closed
    // Matches rows whose UPNAME begins with the upper-cased text; typing "app" searches for names
    // starting "APP". The pattern comes from db::likeStartsWith and uses '!' as its escape
    // character.
    QIcd9cm->reopen(QStringLiteral("select * from icd9 where UPNAME like :p escape '!'"),
                    {{QStringLiteral(":p"), db::likeStartsWith(Edit89->text().toUpper())}});
}

void TaFormSetting::DBGrid70DblClick()
{
    // With no current ICD-9 row, nothing happens.
    if (!QIcd9cm->isOpen() || QIcd9cm->recNo() < 0)
        return;
    const QString name = QIcd9cm->field(QStringLiteral("NAME")).asString();
    // Closed first, so emptying and filling the name starts no search.
    DBGrid70->hide();
    // The editor enters add mode first, then the chosen name is filled in, and then the price
    // field is handed over as if it had been clicked.
    otherEditor->add();
    Edit89->setText(name);
    otherEditor->priceClicked();
}
