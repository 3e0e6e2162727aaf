#include "reception/formpatience.h"

#include "examination/orderlines.h"
#include "reception/formtype.h"
#include "reception/patientexport.h"
#include "reception/pastvisits.h"
#include "reception/periodlists.h"
#include "reception/waitingroom.h"

#include "common/itemsfile.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/querymodel.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/patientfields.h"
#include "reception/patientnumbering.h"
#include "reception/patientstore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QScrollArea>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TaFormPatience *aFormPatience = nullptr;

namespace {

// The lists with no patient: the register's columns and no row, whatever
// numbers the register holds.
const QString kEmptyList = QStringLiteral("Select * from patience where 1 = 0");
const QString kEmptySearch = QStringLiteral("Select number, namet, namef, namel from patience where 1 = 0");

struct DigitGroup
{
    QLineEdit *parts[5];
    QLineEdit *holder;
    QWidget *after;
};

} // namespace

struct TaFormPatience::Private
{
    db::QueryModel *listModel = nullptr;
    db::QueryModel *searchModel = nullptr;
    QStringList mmA, mmJ;
    DigitGroup iden{}, socsec{};
    QPushButton *SpDelete = nullptr;
    db::Query *qryEX = nullptr;   // the patient-list export's own rows
};

namespace {

QLineEdit *digitEdit(int maxLen, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLen);
    e->setFixedWidth(14 + 11 * maxLen);
    return e;
}

QComboBox *editableCombo(QWidget *parent, const QStringList &items = {}, int width = 0)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setEditText(QString());
    if (width)
        c->setFixedWidth(width);
    return c;
}

QStringList dayItems()
{
    QStringList days;
    for (int i = 1; i <= 31; ++i)
        days << QString::number(i);
    return days;
}

QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget *x : widgets) {
        x->setParent(w);
        l->addWidget(x);
    }
    l->addStretch();
    return w;
}

QLabel *label(const QString &text) { return new QLabel(text); }

QString comboText(const QComboBox *c) { return c->currentText(); }

} // namespace

TaFormPatience::TaFormPatience(QWidget *parent)
    : ModuleWindow(parent), d(new Private)
{
    setWindowTitle(QStringLiteral("Tolvaro3.0"));
    Panel1 = new QWidget(this);
    setCentralWidget(Panel1);
    auto *split = new QHBoxLayout(Panel1);
    PageControl1 = new QTabWidget(Panel1);
    PageControl13 = new QTabWidget(Panel1);
    split->addWidget(PageControl1, 2);
    split->addWidget(PageControl13, 3);
    auto page = [](QTabWidget *tabs, const QString &caption) {
        auto *w = new QWidget(tabs);
        tabs->addTab(w, caption);
        return w;
    };
    TabSheet1 = page(PageControl1, QStringLiteral("รายชื่อคนไข้"));
    TabSheet3 = page(PageControl1, QStringLiteral("คนไข้รอตรวจ"));
    periodLists = new PeriodListsPage(db::Connection::main(), this);
    periodLists->moveSheetsTo(PageControl1, 1);
    TabSheet49 = periodLists->TabSheet49;
    TabSheet2 = periodLists->TabSheet2;
    TabSheet56 = periodLists->TabSheet56;
    TabSheet26 = page(PageControl13, QStringLiteral("ข้อมูลผู้ป่วย"));
    TabSheet27 = page(PageControl13, QStringLiteral("ข้อมูลเก่า"));
    pastVisits = new PastVisitsPage(db::Connection::main(), TabSheet27);
    (new QVBoxLayout(TabSheet27))->addWidget(pastVisits);
    PageControl20 = pastVisits->PageControl20;
    TabSheet53 = pastVisits->TabSheet53;
    pastVisits->author = [this] {
        return links.author ? links.author() : orders::LineAuthor{};
    };
    waitingRoom = new WaitingRoomPage(db::Connection::main(), TabSheet3);
    (new QVBoxLayout(TabSheet3))->addWidget(waitingRoom);
    connect(PageControl1, &QTabWidget::currentChanged, this, guard(this, [this] {
                if (PageControl1->currentWidget() == TabSheet3)
                    waitingRoom->refresh();
            }));
    // The patient list follows the queue only while the queue is on screen.
    connect(waitingRoom, &WaitingRoomPage::currentPatientChanged, this, guard(this, [this](const QString &hn) {
                if (PageControl1->currentWidget() == TabSheet3 && Query1->isOpen())
                    Query1->locateExact(QStringLiteral("NUMBER"), hn);
            }));
    connect(waitingRoom, &WaitingRoomPage::patientOpenRequested, this,
            guard(this, [this](const QString &hn) { openPatient(hn); }));
    connect(waitingRoom, &WaitingRoomPage::patientTakenOut, this,
            guard(this, [this](const QString &hn) { pastVisits->visitsChanged(hn); }));

    ComboBox27 = periodLists->ComboBox27;
    ComboBox14 = periodLists->ComboBox14;
    const int Y = currentBuddhistYear();

    // ---- Patient list tab.
    Query1 = new db::Query(this);
    ano = new db::Query(this);
    auto *listLay = new QVBoxLayout(TabSheet1);
    EdFind = new QLineEdit;
    Sp26 = new QToolButton;
    Sp26->setText(QStringLiteral(" เรียงตาม/ค้นหาจาก รหัส "));
    auto *Pa4 = row(TabSheet1, {label(QStringLiteral("ค้นหา >>")), EdFind, Sp26});
    Pa4->layout()->itemAt(1)->widget()->setMinimumWidth(180);
    listLay->addWidget(Pa4);

    Panel26 = new QFrame(TabSheet1);
    static_cast<QFrame *>(Panel26)->setFrameShape(QFrame::Box);
    auto *dropLay = new QVBoxLayout(Panel26);
    auto *modes = new QButtonGroup(Panel26);
    auto modeButton = [&](const QString &caption, bool down) {
        auto *b = new QToolButton(Panel26);
        b->setText(caption);
        b->setCheckable(true);
        b->setChecked(down);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes->addButton(b);
        dropLay->addWidget(b);
        return b;
    };
    Sp261 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก รหัส"), true);
    Sp263 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อ "), false);
    Sp264 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก นามสกุล"), false);
    Sp265 = modeButton(QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อเล่น"), false);
    Sp265->setEnabled(false);
    Panel26->hide();

    LaCountz = new QLabel(QStringLiteral("รายชื่อคนไข้ทั้งหมด 1000 รายชื่อ"));
    listLay->addWidget(LaCountz);

    // The quick-search list and the patient list show the same four columns.
    auto patientGrid = [this](db::Query *q, db::QueryModel *&model) {
        auto *grid = new QTableView;
        model = new db::QueryModel(q, this);
        model->setColumns({{"NUMBER", QStringLiteral("รหัส")}, {"NAMET", QStringLiteral("คำนำ")},
                           {"NAMEF", QStringLiteral("ชื่อ")}, {"NAMEL", QStringLiteral("นามสกุล")}});
        db::linkView(grid, model);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
        return grid;
    };
    DBGrid5 = patientGrid(ano, d->searchModel);
    listLay->addWidget(DBGrid5, 3);
    DBGrid1 = patientGrid(Query1, d->listModel);
    listLay->addWidget(DBGrid1, 1);

    auto nav = [&](const QString &t, int which) {
        auto *b = new QToolButton;
        b->setText(t);
        connect(b, &QToolButton::clicked, this, guard(this, [this, which] { SpFirstClick(which); }));
        return b;
    };
    auto *BuMem = new QToolButton;
    BuMem->setText(QStringLiteral("+"));
    d->SpDelete = new QPushButton(QStringLiteral("x"));
    d->SpDelete->setToolTip(QStringLiteral("ลบข้อมูล"));
    d->SpDelete->setFixedWidth(30);
    auto *SpeedButton187 = new QToolButton;
    SpeedButton187->setText(QStringLiteral("รีเฟรช"));
    auto *SpeedButton120 = new QToolButton;
    SpeedButton120->setText(QStringLiteral("บันทึกเป็น Excel"));
    listLay->addWidget(row(TabSheet1, {nav(QStringLiteral("|<"), 0), nav(QStringLiteral("<"), 1),
                                       nav(QStringLiteral(">"), 2), nav(QStringLiteral(">|"), 3), BuMem,
                                       d->SpDelete, SpeedButton187, SpeedButton120}));
    d->qryEX = new db::Query(this);
    auto *SpeedButton32 = new QPushButton(QStringLiteral("เพิ่มข้อมูล"));
    SpeedButton32->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
    SpWait = new QToolButton;
    SpWait->setText(QStringLiteral("ส่งตรวจรักษา"));
    SpWait->setToolTip(QStringLiteral("ส่งตรวจรักษา"));
    connect(SpWait, &QToolButton::clicked, this, guard(this, [this] { SpWaitClick(); }));
    SpPrint = new QToolButton;
    SpPrint->setText(QStringLiteral("พิมพ์บัตรคนไข้"));
    SpPrint->setToolTip(QStringLiteral("พิมพ์บัตรคนไข้"));
    SpPrintBar = new QToolButton;
    SpPrintBar->setText(QStringLiteral("พิมพ์บัตรตรวจ"));
    SpPrintBar->setToolTip(QStringLiteral("พิมพ์บัตรตรวจ"));
    listLay->addWidget(row(TabSheet1, {SpeedButton32, SpWait, SpPrint, SpPrintBar}));
    connect(SpPrint, &QToolButton::clicked, this, guard(this, [this] { SpPrintClick(); }));
    connect(SpPrintBar, &QToolButton::clicked, this, guard(this, [this] { SpPrintBarClick(); }));

    // The period tabs: their rows move the patient list, their card and send
    // buttons act on the row's patient.
    periodLists->Query1 = Query1;
    periodLists->openPatient = [this] { DBGrid1DblClick(); };
    periodLists->periodTabShown = [this] { Button18->setEnabled(false); };
    for (auto [sheet, card, examCard] : {std::tuple{TabSheet49, periodLists->SpeedButton12, periodLists->SpeedButton13},
                                         std::tuple{TabSheet2, periodLists->SpeedButton16, periodLists->SpeedButton17},
                                         std::tuple{TabSheet56, periodLists->SpeedButton20, periodLists->SpeedButton21}}) {
        auto *send = new QToolButton;
        send->setText(QStringLiteral("ส่งตรวจรักษา"));
        send->setToolTip(QStringLiteral("ส่งตรวจรักษา"));
        periodLists->buttonRow(sheet)->addWidget(send);
        connect(send, &QToolButton::clicked, this, guard(this, [this] { SpWaitClick(); }));
        connect(card, &QToolButton::clicked, this, guard(this, [this] { SpPrintClick(); }));
        connect(examCard, &QToolButton::clicked, this, guard(this, [this] { SpPrintBarClick(); }));
    }
    connect(pastVisits, &PastVisitsPage::printLabSheetRequested, this,
            guard(this, [this](qint64 treatId) { Button4Click(treatId); }));

    // ---- Patient-data tab.
    // On a small screen the fields scroll; the command buttons stay in view.
    auto *formHost = new QWidget;
    auto *form = new QGridLayout(formHost);
    auto *formScroll = new QScrollArea(TabSheet26);
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    auto *recordLay = new QVBoxLayout(TabSheet26);
    recordLay->setContentsMargins(0, 0, 0, 0);
    recordLay->addWidget(formScroll, 1);
    La1 = new QLabel(TabSheet26);
    La1->hide();
    EdNum = new QLineEdit;
    CbNT = editableCombo(nullptr, {"คุณ", "ด.ญ.", "ด.ช.", "นาย", "นาง", "นางสาว", "ดร.", "ทญ.", "ทพ.", "นพ.",
                                   "ผศ.", "พญ.", "ภช.", "ภญ.", "ม.จ.", "ม.จ.หญิง", "ม.ร.ว.", "ม.ล.", "ร.ศ.",
                                   "ศ.", "พระ", "Mr.", "Miss", "Mrs."}, 100);
    EdNF = new QLineEdit;
    EdNL = new QLineEdit;
    int r = 0;
    form->addWidget(label(QStringLiteral("รหัสคนไข้")), r, 0);
    form->addWidget(row(TabSheet26, {EdNum}), r++, 1);
    form->addWidget(label(QStringLiteral("ชื่อ")), r, 0);
    form->addWidget(row(TabSheet26, {CbNT, EdNF, label(QStringLiteral("นามสกุล")), EdNL}), r++, 1);

    Edit11 = digitEdit(1, nullptr); Edit18 = digitEdit(4, nullptr); Edit19 = digitEdit(5, nullptr);
    Edit22 = digitEdit(2, nullptr); Edit23 = digitEdit(1, nullptr);
    EdIden = new QLineEdit(TabSheet26); EdIden->hide();
    form->addWidget(label(QStringLiteral("เลขบัตรประชาชน")), r, 0);
    form->addWidget(row(TabSheet26, {Edit11, Edit18, Edit19, Edit22, Edit23}), r++, 1);

    ComboBox3 = editableCombo(nullptr, dayItems(), 60);
    ComboBox4 = editableCombo(nullptr, thaiMonthNames(), 120);
    ComboBox5 = editableCombo(nullptr, buddhistYearsDown(Y, 2440), 80);
    EdBD = new QLineEdit(TabSheet26); EdBD->hide();
    EdAge = new QLineEdit; EdAge->setFixedWidth(50);
    form->addWidget(label(QStringLiteral("วัน/เดือน/ปี เกิด")), r, 0);
    form->addWidget(row(TabSheet26, {ComboBox3, ComboBox4, ComboBox5, label(QStringLiteral("อายุ")), EdAge,
                                     label(QStringLiteral("ปี"))}), r++, 1);

    CbAdd1 = editableCombo(nullptr, {"หญิง", "ชาย"}, 80);
    CbAdd2 = editableCombo(nullptr, {"โสด", "สมรส"}, 90);
    CbAdd2->setEditText(QStringLiteral("ไม่ระบุ"));
    CbAdd3 = editableCombo(nullptr, {}, 80);
    CbAdd3->setEditText(QStringLiteral("ไม่ระบุ"));
    CbAdd4 = editableCombo(nullptr, {}, 160);
    form->addWidget(label(QStringLiteral("เพศ")), r, 0);
    form->addWidget(row(TabSheet26, {CbAdd1, label(QStringLiteral("สถานภาพ")), CbAdd2,
                                     label(QStringLiteral("หมู่เลือด")), CbAdd3, label(QStringLiteral("อาชีพ")), CbAdd4}),
                    r++, 1);

    MAddress = new QPlainTextEdit;
    MAddress->setFixedHeight(50);
    form->addWidget(label(QStringLiteral("ที่อยู่")), r, 0);
    form->addWidget(MAddress, r++, 1);
    cbLocalAddress1 = editableCombo(nullptr, {}, 150);
    cbLocalAddress2 = editableCombo(nullptr, {}, 150);
    pnlAddAumper = new QPushButton(QStringLiteral("+")); pnlAddAumper->setFixedWidth(26);
    pnlAddJanghwad = new QPushButton(QStringLiteral("+")); pnlAddJanghwad->setFixedWidth(26);
    pnlAddAumper->setFocusPolicy(Qt::NoFocus);
    pnlAddJanghwad->setFocusPolicy(Qt::NoFocus);
    form->addWidget(label(QStringLiteral("อ.")), r, 0);
    form->addWidget(row(TabSheet26, {cbLocalAddress1, pnlAddAumper, label(QStringLiteral("จ.")), cbLocalAddress2,
                                     pnlAddJanghwad}), r++, 1);
    EdPhone = new QLineEdit;
    EdFax = new QLineEdit;
    form->addWidget(label(QStringLiteral("โทรศัพท์")), r, 0);
    form->addWidget(row(TabSheet26, {EdPhone, label(QStringLiteral("แฟกซ์")), EdFax}), r++, 1);
    CbAdd6 = editableCombo(nullptr, {}, 0);
    CbAdd5 = editableCombo(nullptr, {}, 0);
    form->addWidget(label(QStringLiteral("โรคประจำตัว")), r, 0);
    form->addWidget(CbAdd6, r++, 1);
    form->addWidget(label(QStringLiteral("แพ้ยา")), r, 0);
    form->addWidget(CbAdd5, r++, 1);

    PageControl19 = new QTabWidget;
    form->addWidget(PageControl19, r++, 0, 1, 2);
    TabSheet43 = page(PageControl19, QStringLiteral("ประกันสังคม"));
    TabSheet44 = page(PageControl19, QStringLiteral("ประกันสุขภาพ"));
    TabSheet4 = page(PageControl19, QStringLiteral("บัตรเครดิต"));

    // Social security.
    auto *ss = new QGridLayout(TabSheet43);
    Edit20 = digitEdit(1, nullptr); Edit21 = digitEdit(4, nullptr); Edit26 = digitEdit(5, nullptr);
    Edit27 = digitEdit(2, nullptr); Edit28 = digitEdit(1, nullptr);
    EdNO = new QLineEdit(TabSheet43); EdNO->hide();
    ss->addWidget(label(QStringLiteral("เลขบัตรประกันสังคม")), 0, 0);
    ss->addWidget(row(TabSheet43, {Edit20, Edit21, Edit26, Edit27, Edit28}), 0, 1);
    ComboBox9 = editableCombo(nullptr, dayItems(), 60);
    ComboBox10 = editableCombo(nullptr, thaiMonthNames(), 120);
    ComboBox11 = editableCombo(nullptr, {QString::number(Y - 1), QString::number(Y)}, 80);
    ComboBox6 = editableCombo(nullptr, dayItems(), 60);
    ComboBox7 = editableCombo(nullptr, thaiMonthNames(), 120);
    ComboBox8 = editableCombo(nullptr, {QString::number(Y), QString::number(Y + 1)}, 80);
    EdMFG = new QLineEdit(TabSheet43); EdMFG->hide();
    EdEXP = new QLineEdit(TabSheet43); EdEXP->hide();
    ss->addWidget(label(QStringLiteral("วันออกบัตร")), 1, 0);
    ss->addWidget(row(TabSheet43, {ComboBox9, ComboBox10, ComboBox11}), 1, 1);
    ss->addWidget(label(QStringLiteral("วันหมดอายุ")), 2, 0);
    ss->addWidget(row(TabSheet43, {ComboBox6, ComboBox7, ComboBox8}), 2, 1);
    EdComp = new QLineEdit;
    SpeedButton10 = new QPushButton(QStringLiteral("เพิ่มเติม"));
    SpeedButton10->setFocusPolicy(Qt::NoFocus);   // Enter passes from the employer to the hospital
    ss->addWidget(label(QStringLiteral("บริษัท")), 3, 0);
    ss->addWidget(row(TabSheet43, {EdComp, SpeedButton10}), 3, 1);
    pnlcom = new QFrame;
    static_cast<QFrame *>(pnlcom)->setFrameShape(QFrame::StyledPanel);
    auto *com = new QGridLayout(pnlcom);
    mmComAdd = new QPlainTextEdit;
    mmComAdd->setFixedHeight(44);
    edtComTel = new QLineEdit;
    com->addWidget(label(QStringLiteral("ที่อยู่บริษัท")), 0, 0);
    com->addWidget(mmComAdd, 0, 1);
    com->addWidget(label(QStringLiteral("โทร")), 1, 0);
    com->addWidget(edtComTel, 1, 1);
    pnlcom->hide();
    ss->addWidget(pnlcom, 4, 0, 1, 2);
    EdHosp = new QLineEdit;
    EdMoney = new QLineEdit(QStringLiteral("0.00"));
    ss->addWidget(label(QStringLiteral("โรงพยาบาล")), 5, 0);
    ss->addWidget(row(TabSheet43, {EdHosp, label(QStringLiteral("วงเงิน")), EdMoney}), 5, 1);

    // Health insurance.
    auto *hi = new QGridLayout(TabSheet44);
    EdHNo = new QLineEdit;
    EdHMFG = new QLineEdit(TabSheet44); EdHMFG->hide();
    ComboBox15 = editableCombo(nullptr, dayItems(), 60);
    ComboBox16 = editableCombo(nullptr, thaiMonthNames(), 120);
    ComboBox17 = editableCombo(nullptr, buddhistYearsDown(Y, 2540), 80);
    EdHHosp = new QLineEdit;
    EdHHosp2 = new QLineEdit;
    hi->addWidget(label(QStringLiteral("เลขที่บัตร")), 0, 0);
    hi->addWidget(EdHNo, 0, 1);
    hi->addWidget(label(QStringLiteral("วันออกบัตร")), 1, 0);
    hi->addWidget(row(TabSheet44, {ComboBox15, ComboBox16, ComboBox17}), 1, 1);
    hi->addWidget(label(QStringLiteral("สถานพยาบาล 1")), 2, 0);
    hi->addWidget(EdHHosp, 2, 1);
    hi->addWidget(label(QStringLiteral("สถานพยาบาล 2")), 3, 0);
    hi->addWidget(EdHHosp2, 3, 1);
    hi->setRowStretch(4, 1);

    // Credit card: the digits of the signature strip are never asked for.
    auto *cc = new QGridLayout(TabSheet4);
    Edit1 = editableCombo(nullptr, {"VISA", "MasterCard", "JCB", "American Express"}, 200);
    Edit2 = new QLineEdit;
    Edit2->setInputMask(QStringLiteral("nnnn-nnnn-nnnn-nnnn"));
    Edit2->setFixedWidth(190);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    CBox1 = editableCombo(nullptr, months, 60);
    CBox2 = editableCombo(nullptr, buddhistYearsDown(Y + 10, Y - 1), 80);
    cc->addWidget(label(QStringLiteral("ประเภทบัตร")), 0, 0);
    cc->addWidget(row(TabSheet4, {Edit1}), 0, 1);
    cc->addWidget(label(QStringLiteral("เลขที่บัตร")), 1, 0);
    cc->addWidget(row(TabSheet4, {Edit2}), 1, 1);
    cc->addWidget(label(QStringLiteral("วันหมดอายุ")), 2, 0);
    cc->addWidget(row(TabSheet4, {CBox1, label(QStringLiteral("/")), CBox2}), 2, 1);
    cc->setRowStretch(3, 1);

    Button18 = new QPushButton(QStringLiteral("แก้ไข"));
    Button5 = new QPushButton(QStringLiteral("บันทึกเป็น"));
    Button5->setToolTip(QStringLiteral("บันทึก"));
    Button15 = new QPushButton(QStringLiteral("บันทึก"));
    Button17 = new QPushButton(QStringLiteral("ยกเลิก"));
    Button15->setEnabled(false);
    Button17->setEnabled(false);
    recordLay->addWidget(row(TabSheet26, {Button18, Button5, Button15, Button17}));
    form->setRowStretch(r, 1);
    formScroll->setWidget(formHost);
    // A field that takes the focus from code (new record, Enter) scrolls into
    // view; the scroll area only follows the Tab key by itself.
    connect(qApp, &QApplication::focusChanged, formScroll, [formScroll, formHost](QWidget *, QWidget *now) {
        if (now && formHost->isAncestorOf(now))
            formScroll->ensureWidgetVisible(now);
    });

    // ---- Handlers.
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(this, fn)); };
    on(SpeedButton32, &QPushButton::clicked, [this] { SpeedButton32Click(); });
    on(BuMem, &QToolButton::clicked, [this] { SpeedButton32Click(); });
    on(Button18, &QPushButton::clicked, [this] { Button18Click(); });
    on(Button15, &QPushButton::clicked, [this] { Button15Click(); });
    on(Button5, &QPushButton::clicked, [this] { Button5Click(); });
    on(Button17, &QPushButton::clicked, [this] { Button17Click(); });
    on(d->SpDelete, &QPushButton::clicked, [this] { SpDeleteClick(); });
    on(SpeedButton187, &QToolButton::clicked, [this] { SpeedButton187Click(); });
    on(SpeedButton120, &QToolButton::clicked, [this] { SpeedButton120Click(); });
    on(SpeedButton10, &QPushButton::clicked, [this] { SpeedButton10Click(); });
    on(pnlAddAumper, &QPushButton::clicked, [this] { pnlAddAumperClick(); });
    on(pnlAddJanghwad, &QPushButton::clicked, [this] { pnlAddJanghwadClick(); });
    on(DBGrid1, &QTableView::doubleClicked, [this] { DBGrid1DblClick(); });
    on(DBGrid5, &QTableView::doubleClicked, [this] { DBGrid5DblClick(); });
    on(EdFind, &QLineEdit::textChanged, [this] { EdFindChange(); });
    on(Sp26, &QToolButton::clicked, [this] { Sp26Click(); });
    for (QToolButton *b : {Sp261, Sp263, Sp264})
        on(b, &QToolButton::clicked, [this, b] { ListClick(b); });
    on(PageControl1, &QTabWidget::currentChanged, [this](int i) {
        if (PageControl1->widget(i) == TabSheet1)
            TabSheet1Show();
    });
    on(CbNT, &QComboBox::currentTextChanged, [this](const QString &t) {
        const QString sex = sexForTitle(t);
        if (!sex.isEmpty())
            setComboText(CbAdd1, sex);
    });

    d->iden = {{Edit11, Edit18, Edit19, Edit22, Edit23}, EdIden, ComboBox3};
    d->socsec = {{Edit20, Edit21, Edit26, Edit27, Edit28}, EdNO, ComboBox9};
    for (DigitGroup *g : {&d->iden, &d->socsec})
        for (int k = 0; k < 5; ++k)
            on(g->parts[k], &QLineEdit::textChanged, [this, g, k] { digitPartChanged(g, k); });

    on(ComboBox3, &QComboBox::editTextChanged, [this] {
        if (!checkedBox(ComboBox3))
            return;
        if (birthDayOutOfRange(ComboBox3->currentText())) {
            showMessage(kBadDayMessage, this);
            return;
        }
        composeBirthDate();
    });
    on(ComboBox4, &QComboBox::editTextChanged, [this] { composeBirthDate(); });
    on(ComboBox5, &QComboBox::editTextChanged, [this] {
        if (!checkedBox(ComboBox5))
            return;
        setEditText(EdAge, QString::number(ageFromBirthYear(ComboBox5->currentText(), currentBuddhistYear())));
        composeBirthDate();
    });
    on(EdBD, &QLineEdit::textChanged, [this] { splitBirthDate(); });
    auto cardDate = [this, on](QComboBox *day, QComboBox *month, QComboBox *year, QLineEdit *holder) {
        auto compose = [=] { setEditText(holder, cardDateText(day->currentText(), month->currentText(), year->currentText())); };
        on(day, &QComboBox::editTextChanged, [this, day, compose] { if (checkedBox(day)) compose(); });
        on(year, &QComboBox::editTextChanged, [this, year, compose] { if (checkedBox(year)) compose(); });
        on(month, &QComboBox::editTextChanged, compose);
    };
    cardDate(ComboBox9, ComboBox10, ComboBox11, EdMFG);
    cardDate(ComboBox6, ComboBox7, ComboBox8, EdEXP);
    // The health card's date has no change rule of its own; the holder keeps
    // what was loaded until a box changes.
    auto healthDate = [this] {
        setEditText(EdHMFG, cardDateText(ComboBox15->currentText(), ComboBox16->currentText(), ComboBox17->currentText()));
    };
    for (QComboBox *c : {ComboBox15, ComboBox16, ComboBox17})
        on(c, &QComboBox::editTextChanged, healthDate);

    // Enter moves on through the record's fields; the last field of each card
    // page turns to the next page.
    EnterMovesFocus::install({EdNL, EdNF, CbNT, EdNum, Edit11, Edit18, Edit19, Edit22, Edit23, EdAge, CbAdd2, CbAdd3,
                              EdPhone, EdFax, CbAdd1, ComboBox3, ComboBox4, ComboBox5, CbAdd6, CbAdd4,
                              cbLocalAddress1, cbLocalAddress2, Edit28, Edit27, Edit26, Edit21, Edit20, EdHosp,
                              EdComp, ComboBox9, ComboBox8, ComboBox7, ComboBox6, ComboBox11, ComboBox10, EdHHosp,
                              EdHNo, ComboBox15, ComboBox16, ComboBox17, Edit2, CBox1, Edit1},
                             this);
    for (QObject *o : {static_cast<QObject *>(EdMoney), static_cast<QObject *>(EdHHosp2),
                       static_cast<QObject *>(CBox2), static_cast<QObject *>(EdFind),
                       static_cast<QObject *>(DBGrid1), static_cast<QObject *>(DBGrid5),
                       static_cast<QObject *>(TabSheet1), static_cast<QObject *>(Pa4)})
        o->installEventFilter(this);
    for (QComboBox *c : {CBox2})
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    TabSheet1->setMouseTracking(true);
    Pa4->setMouseTracking(true);

    setTabOrder(EdNum, CbNT);
    setTabOrder(CbNT, EdNF);
    setTabOrder(EdNF, EdNL);
    setTabOrder(EdNL, Edit11);
}

TaFormPatience::~TaFormPatience() { delete d; }

// ---------------------------------------------------------------- field rules

bool TaFormPatience::checkedBox(QComboBox *box)
{
    const AmountFieldCheck c = checkAmountField(box->currentText());
    if (!c.refused)
        return true;
    showMessage(kNotANumberMessage, this);
    box->setEditText(c.text);   // checked again as a fresh change
    return false;
}

void TaFormPatience::digitPartChanged(void *group, int k)
{
    auto *g = static_cast<DigitGroup *>(group);
    QLineEdit *part = g->parts[k];
    const AmountFieldCheck c = checkAmountField(part->text());
    if (c.refused) {
        showMessage(kNotANumberMessage, this);
        part->setText(c.text);
        return;
    }
    if (mode() != QLatin1String("1") && mode() != QLatin1String("0"))
        return;
    if (part->text().size() == kSplitPartMaxLength[k])
        (k < 4 ? static_cast<QWidget *>(g->parts[k + 1]) : g->after)->setFocus();
    QString joined;
    for (QLineEdit *p : g->parts)
        joined += p->text();
    setEditText(g->holder, joined);
}

void TaFormPatience::composeBirthDate()
{
    setEditText(EdBD, composePatientDate({ComboBox3->currentText(), ComboBox4->currentText(), ComboBox5->currentText()}));
}

void TaFormPatience::splitBirthDate()
{
    if (mode() == QLatin1String("1"))
        return;
    const PatientDateParts p = splitPatientDate(EdBD->text());
    setComboText(ComboBox3, p.day);
    setComboText(ComboBox4, p.month);
    setComboText(ComboBox5, p.year);
}

QString TaFormPatience::mode() const { return La1->text(); }

void TaFormPatience::setParts(const QStringList &parts, bool socialSecurity)
{
    DigitGroup &g = socialSecurity ? d->socsec : d->iden;
    for (int k = 0; k < 5; ++k) {
        // A longer stored number keeps its excess in the last box: the box
        // must not cut it off, or the next save would lose it.
        g.parts[k]->setMaxLength(std::max<int>(kSplitPartMaxLength[k], parts.value(k).size()));
        setEditText(g.parts[k], parts.value(k));
    }
}

// ------------------------------------------------------------------ commands

QString TaFormPatience::proDir() const
{
    return links.proDir ? links.proDir() : programFolder();
}

bool TaFormPatience::automaticNumbering() const
{
    return links.automaticNumbering ? links.automaticNumbering() : true;
}

void TaFormPatience::FormShow()
{
    TabSheet27->setVisible(true);
    if (!Query1->isOpen())
        Query1->reopen(kEmptyList);
    DBGrid1DblClick();
    // The list tab counts the patients whenever it comes into view, also when
    // it already was the current tab.
    if (PageControl1->currentWidget() == TabSheet1)
        TabSheet1Show();
    else
        PageControl1->setCurrentWidget(TabSheet1);
    DBGrid1->setFocus();
    ano->reopen(kEmptySearch);
    loadPickList(QStringLiteral("AumperFile.txt"), d->mmA, cbLocalAddress1);
    loadPickList(QStringLiteral("JanghwadFile.txt"), d->mmJ, cbLocalAddress2);
    pastVisits->setEyeVariant(links.eyeVariant && links.eyeVariant());
    const bool history = links.showHistoryTab ? links.showHistoryTab() : true;
    PageControl13->setTabVisible(PageControl13->indexOf(TabSheet27), history);
}

void TaFormPatience::loadPickList(const QString &name, QStringList &memo, QComboBox *box)
{
    const QString path = itemsFile(programFolder(), name);
    if (QFile::exists(path)) {
        memo = splitLines(readItemsFile(path));
        setPickItems(box, memo);
    } else {
        writeItemsFile(path, linesText(memo));
    }
}

void TaFormPatience::setPickItems(QComboBox *box, QStringList items)
{
    const QString text = box->currentText();
    // Sorted the Thai way, as reception reads them: a leading vowel does not
    // send "เชียงใหม่" to the end of the list.
    QCollator thai{QLocale(QLocale::Thai, QLocale::Thailand)};
    std::sort(items.begin(), items.end(), thai);
    const QSignalBlocker b(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

void TaFormPatience::addPickItem(const QString &name, QStringList &memo, QComboBox *box)
{
    memo << box->currentText();
    setPickItems(box, memo);
    writeItemsFile(itemsFile(programFolder(), name), linesText(memo));
}

void TaFormPatience::pnlAddAumperClick() { addPickItem(QStringLiteral("AumperFile.txt"), d->mmA, cbLocalAddress1); }
void TaFormPatience::pnlAddJanghwadClick() { addPickItem(QStringLiteral("JanghwadFile.txt"), d->mmJ, cbLocalAddress2); }

void TaFormPatience::SpeedButton10Click()
{
    // The panel's own state, not whether its page happens to be on screen.
    pnlcom->setHidden(!pnlcom->isHidden());
    SpeedButton10->setText(pnlcom->isHidden() ? QStringLiteral("เพิ่มเติม") : QStringLiteral("ตกลง"));
}

void TaFormPatience::SpeedButton32Click()
{
    PageControl13->setCurrentWidget(TabSheet26);
    const bool typed = links.typedNumbering ? links.typedNumbering() : false;
    if (automaticNumbering() && !typed) {
        const QString start = links.startNumber ? links.startNumber() : QString();
        setEditText(EdNum, start);
        setEditText(EdNum, PatientNumbering(proDir()).propose(db::Connection::main(), start));
        CbNT->setFocus();
    } else if (typed) {
        setEditText(EdNum, QString());
        EdNum->setFocus();
    }
    setComboText(CbNT, QString());
    setParts({}, false);
    setParts({}, true);
    for (QLineEdit *e : {EdNF, EdNL, EdBD, EdIden, EdAge, EdPhone, EdFax, EdNO, EdMFG, EdEXP, EdComp, EdHosp, EdHNo,
                         EdHMFG, EdHHosp, EdHHosp2, EdMoney, Edit2, edtComTel})
        setEditText(e, QString());
    // The card-date boxes are emptied with their holders: a date left on
    // screen from the last patient would not be saved with the new one.
    for (QComboBox *c : {ComboBox9, ComboBox10, ComboBox11, ComboBox6, ComboBox7, ComboBox8, ComboBox15, ComboBox16,
                         ComboBox17})
        setComboText(c, QString());
    setComboText(CbAdd1, QStringLiteral("หญิง"));
    setComboText(CbAdd2, QStringLiteral("ไม่ระบุ"));
    setComboText(CbAdd3, QStringLiteral("ไม่ระบุ"));
    setComboText(CbAdd4, QString());
    setComboText(CbAdd5, QStringLiteral("ไม่มี"));
    setComboText(CbAdd6, QStringLiteral("ไม่มี"));
    for (QComboBox *c : {Edit1, CBox1, CBox2, cbLocalAddress1, cbLocalAddress2})
        setComboText(c, QString());
    setMemoText(MAddress, QString());
    setMemoText(mmComAdd, QString());
    pnlcom->hide();
    SpeedButton10->setText(QStringLiteral("เพิ่มเติม"));
    La1->setText(QStringLiteral("1"));
    Button15->setEnabled(true);
    Button17->setEnabled(true);
}

void TaFormPatience::Button18Click()
{
    La1->setText(QStringLiteral("0"));
    Button15->setEnabled(true);
    Button17->setEnabled(true);
}

PatientRecord TaFormPatience::record() const
{
    PatientRecord r;
    r.number = EdNum->text(); r.namet = comboText(CbNT); r.namef = EdNF->text(); r.namel = EdNL->text();
    r.idencardno = EdIden->text(); r.birthday = EdBD->text();
    r.add1 = comboText(CbAdd1); r.add2 = comboText(CbAdd2); r.add3 = comboText(CbAdd3);
    r.add4 = comboText(CbAdd4); r.add5 = comboText(CbAdd5); r.add6 = comboText(CbAdd6);
    r.address = MAddress->toPlainText(); r.aumper = comboText(cbLocalAddress1); r.janghwad = comboText(cbLocalAddress2);
    r.tel = EdPhone->text(); r.fax = EdFax->text(); r.age = EdAge->text();
    r.socsecno = EdNO->text(); r.socsecmfg = EdMFG->text(); r.socsecexp = EdEXP->text();
    r.socseccomp = EdComp->text(); r.socsechosp = EdHosp->text(); r.socsecmoney = EdMoney->text();
    const QString com = mmComAdd->toPlainText();
    r.socseccompadd = com.isEmpty() ? QString() : linesText(splitLines(com));
    r.socseccompcon = edtComTel->text();
    r.healthno = EdHNo->text(); r.healthmfg = EdHMFG->text(); r.healthhosp = EdHHosp->text();
    r.healthhosp2 = EdHHosp2->text();
    return r;
}

CreditCard TaFormPatience::card() const
{
    return {comboText(Edit1), Edit2->text(), comboText(CBox1), comboText(CBox2)};
}

void TaFormPatience::reloadList(const QString &sql, bool toLast, const QString &number)
{
    Query1->reopen(sql);
    if (toLast)
        Query1->last();
    Query1->locateExact(QStringLiteral("NUMBER"), number);
}

void TaFormPatience::Button15Click()
{
    if (!ComboBox3->currentText().isEmpty()) {
        // A saved birth month must be one of the twelve month names.
        if (monthFromThaiName(ComboBox4->currentText()) == 0) {
            showMessage(QStringLiteral("กรุณาระบุเดือนเกิด"), this);
            return;
        }
        if (ComboBox5->currentText().isEmpty()) {
            showMessage(QStringLiteral("กรุณาระบุปีเกิด"), this);
            return;
        }
    }
    PatientStore store(db::Connection::main());
    const PatientRecord rec = record();
    const bool withCard = !rec.number.isEmpty() && !rec.namef.isEmpty();
    const std::optional<CreditCard> cardRow = withCard ? std::optional<CreditCard>(card()) : std::nullopt;
    if (mode() == QLatin1String("1")) {
        if (rec.namef.isEmpty()) {
            showMessage(QStringLiteral("กรุณาใส่ชื่อคนไข้"), this);
            return;
        }
        if (const auto clash = store.findClash(rec.number, rec.namef, rec.namel)) {
            if (clash->numberTaken) {
                showMessage(kNumberTakenMessage, this);
                EdNum->setFocus();
            } else {
                showMessage(kNameTakenMessage, this);
                if (Query1->isOpen())
                    Query1->locateExact(QStringLiteral("NUMBER"), clash->number);
            }
            return;
        }
        if (!insertPatient(store, rec, cardRow, kNumberTakenMessage))
            return;
        reloadList(QStringLiteral("select * from patience"), true, rec.number);
        adoptSaved(rec.number);
    } else if (mode() == QLatin1String("0")) {
        setEditText(EdNO, Edit20->text() + Edit21->text() + Edit26->text() + Edit27->text() + Edit28->text());
        const PatientRecord edited = record();
        try {
            store.update(m_loadedNumber, edited, cardRow);
        } catch (const DuplicatePatientNumber &) {
            showMessage(kNumberTakenMessage, this);
            EdNum->setFocus();
            return;
        }
        m_loadedNumber = edited.number;
        reloadList(QStringLiteral("select * from patience order by NUMBER"), false, edited.number);
    } else if (withCard && store.numberExists(rec.number)) {
        store.saveCard(rec.number, *cardRow);
    }
    La1->setText(QString());
    LaCountClick();
    Button15->setEnabled(false);
    Button17->setEnabled(false);
}

void TaFormPatience::Button5Click()
{
    PatientStore store(db::Connection::main());
    const PatientRecord rec = record();
    if (store.numberExists(rec.number)) {
        showMessage(kSaveAsNumberTakenMessage, this);
        EdNum->setFocus();
        return;
    }
    if (!insertPatient(store, rec, std::nullopt, kSaveAsNumberTakenMessage))
        return;
    reloadList(QStringLiteral("select * from patience "), true, rec.number);
    adoptSaved(rec.number);
    LaCountClick();   // the count under the list includes the new patient
}

void TaFormPatience::Button17Click()
{
    // Every field goes back to the current row, the insurance, employer, age
    // and card fields too: a cancelled new record must not leave its empty
    // fields behind for the next edit to write over the patient.
    loadCurrentRow();
    Button15->setEnabled(false);
    Button17->setEnabled(false);
    Button18->setEnabled(true);
}

void TaFormPatience::SpDeleteClick()
{
    if (confirmYesNo(QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\n"), this) && Query1->isOpen()
        && Query1->recNo() >= 0) {
        const QString number = Query1->field(QStringLiteral("NUMBER")).asString();
        PatientStore(db::Connection::main()).remove(number);
        // The deleted patient must not stay on screen to be edited or sent.
        Query1->reopen(kEmptyList);
        DBGrid1DblClick();
        LaCountClick();
    }
    refreshSearch();
}

void TaFormPatience::refreshSearch()
{
    if (!ano->isOpen())
        return;
    const int row = ano->recNo();
    ano->close();
    ano->open();
    if (row >= 0 && row < ano->recordCount())
        ano->moveTo(row);
}

void TaFormPatience::DBGrid1DblClick()
{
    loadCurrentRow();
}

void TaFormPatience::loadCurrentRow()
{
    const PatientRecord r = PatientStore::recordFromQuery(*Query1);
    // The card dates show in their boxes however the patient was opened: a box
    // left empty over a stored date would, once touched in an edit, rebuild
    // the date without the parts still empty on screen.
    auto split = [](const QString &text, QComboBox *dd, QComboBox *mm, QComboBox *yy) {
        const PatientDateParts p = text.isEmpty() ? PatientDateParts{} : splitCardDate(text);
        setComboText(dd, p.day);
        setComboText(mm, p.month);
        setComboText(yy, p.year);
    };
    split(r.socsecmfg, ComboBox9, ComboBox10, ComboBox11);
    split(r.socsecexp, ComboBox6, ComboBox7, ComboBox8);
    split(r.healthmfg, ComboBox15, ComboBox16, ComboBox17);
    setEditText(EdAge, QString());
    setEditText(EdNum, r.number);
    setComboText(CbNT, r.namet);
    setEditText(EdNF, r.namef);
    setEditText(EdNL, r.namel);
    setEditText(EdIden, r.idencardno);
    setParts(splitThirteenDigits(r.idencardno), false);
    setEditText(EdBD, r.birthday);
    setEditText(EdAge, r.age);
    La1->setText(QString());
    splitBirthDate();
    setEditText(EdAge, shownPatientAge(r.birthday, r.age, currentBuddhistYear()));
    for (auto [box, v] : {std::pair{CbAdd1, r.add1}, {CbAdd2, r.add2}, {CbAdd3, r.add3}, {CbAdd4, r.add4},
                          {CbAdd5, r.add5}, {CbAdd6, r.add6}, {cbLocalAddress1, r.aumper}, {cbLocalAddress2, r.janghwad}})
        setComboText(box, v);
    setMemoText(MAddress, r.address);
    setEditText(EdPhone, r.tel);
    setEditText(EdFax, r.fax);
    setEditText(EdNO, r.socsecno);
    setParts({}, true);
    if (!r.socsecno.isEmpty())
        setParts(splitThirteenDigits(r.socsecno), true);
    setEditText(EdMFG, r.socsecmfg);
    setEditText(EdEXP, r.socsecexp);
    setEditText(EdComp, r.socseccomp);
    setEditText(EdHosp, r.socsechosp);
    setEditText(EdMoney, r.socsecmoney);
    setEditText(EdHNo, r.healthno);
    setEditText(EdHMFG, r.healthmfg);
    setEditText(EdHHosp, r.healthhosp);
    setEditText(EdHHosp2, r.healthhosp2);
    setMemoText(mmComAdd, r.socseccompadd);
    setEditText(edtComTel, r.socseccompcon);
    m_loadedNumber = r.number;
    // The card shown is always the opened patient's own, or none.
    std::optional<CreditCard> c;
    if (Query1->isOpen() && Query1->recNo() >= 0)
        c = PatientStore(db::Connection::main()).loadCard(r.number);
    setComboText(Edit1, c ? c->cardType : QString());
    setEditText(Edit2, c ? c->cardNumber : QString());
    setComboText(CBox1, c ? c->expMonth : QString());
    setComboText(CBox2, c ? c->expYear : QString());
    // The history tab always shows the opened patient's own visits.
    pastVisits->loadPatient(Query1->isOpen() && Query1->recNo() >= 0 ? r.number : QString());
}

void TaFormPatience::DBGrid5DblClick()
{
    const QString number = ano->isOpen() && ano->recNo() >= 0 ? ano->field(QStringLiteral("number")).asString()
                                                              : QString();
    listOnlyPatient(number);
    DBGrid1DblClick();
}

void TaFormPatience::listOnlyPatient(const QString &number)
{
    // The number is the register's key: the list holds that patient or none.
    Query1->reopen(QStringLiteral("select * from patience where NUMBER = :n"), {{QStringLiteral(":n"), number}});
}

void TaFormPatience::TabSheet1Show()
{
    LaCountClick();
    Button18->setEnabled(true);
}

void TaFormPatience::LaCountClick()
{
    const qint64 n = PatientStore(db::Connection::main()).count();
    LaCountz->setText(QStringLiteral("รายชื่อคนไข้ทั้งหมด ") + QString::number(n) + QStringLiteral(" รายชื่อ"));
}

void TaFormPatience::EdFindChange()
{
    if (EdFind->text() == QLatin1String(" ")) {
        EdFind->setText(QString());
        return;
    }
    const QString t = EdFind->text();
    if (t.isEmpty())
        return;
    ano->reopen(PatientStore::searchSql(searchMode()), {{QStringLiteral(":t"), PatientStore::searchPattern(t)}});
}

void TaFormPatience::Sp26Click()
{
    // The list drops down right under the button, over the grids: moving the
    // mouse from the button to a mode crosses nothing that closes it.
    Panel26->adjustSize();
    const QPoint below = Sp26->mapTo(TabSheet1, QPoint(0, Sp26->height()));
    const int x = std::max(0, std::min(below.x(), TabSheet1->width() - Panel26->width()));
    Panel26->move(x, below.y());
    Panel26->raise();
    Panel26->show();
}

void TaFormPatience::ListClick(QToolButton *mode)
{
    mode->setChecked(true);
    PageControl13->setCurrentWidget(TabSheet26);
    for (QToolButton *b : {Sp261, Sp263, Sp264})
        if (b->isChecked()) {
            Sp26->setText(b->text());
            break;
        }
    Panel26->hide();
}

void TaFormPatience::SpFirstClick(int which)
{
    ano->navigate(which);
}

void TaFormPatience::SpeedButton120Click()
{
    patientexport::openPatientListExport(*d->qryEX, searchMode(), EdFind->text());
    patientexport::exportWithDialog(this, QStringLiteral("patience"), *d->qryEX);
}

SearchMode TaFormPatience::searchMode() const
{
    if (Sp263->isChecked())
        return SearchMode::FirstName;
    if (Sp264->isChecked())
        return SearchMode::Surname;
    return SearchMode::Number;
}

void TaFormPatience::SpeedButton187Click()
{
    refreshSearch();
    LaCountClick();
}

void TaFormPatience::Button1Click()
{
    pastVisits->Button1Click();
}

void TaFormPatience::adoptSaved(const QString &number)
{
    // The fields now show the patient just stored: an edit that follows
    // rewrites that patient, and the history tab lists its (no) visits.
    m_loadedNumber = number;
    pastVisits->loadPatient(number);
}

bool TaFormPatience::insertPatient(PatientStore &store, const PatientRecord &rec,
                                   const std::optional<CreditCard> &card, const QString &takenMessage)
{
    // In the automatic mode the shared last number is recorded inside the
    // same step, so a refused insert records nothing.
    const bool automatic = automaticNumbering();
    const QString dir = proDir();
    try {
        store.insert(rec, card, [&] {
            if (automatic)
                PatientNumbering(dir).record(rec.number);
        });
    } catch (const DuplicatePatientNumber &) {
        showMessage(takenMessage, this);
        EdNum->setFocus();
        return false;
    }
    return true;
}

void TaFormPatience::SpWaitClick()
{
    const QString number = Query1->isOpen() ? Query1->field(QStringLiteral("NUMBER")).asString() : QString();
    sendToExamination(this, number, EdAge->text());
}

PrintedPatient TaFormPatience::printedPatient() const
{
    // On a period tab the printout is for the row's patient; on the list tab
    // for the patient opened in the record fields. Number, name and age
    // always come from that one patient.
    QWidget *tab = PageControl1->currentWidget();
    if (tab == TabSheet49 || tab == TabSheet2 || tab == TabSheet56) {
        const QString number = periodLists->currentNumber();
        if (number.isEmpty() || !selectPatientExactly(*Query1, number))
            return {};
        return printedPatientFrom(*Query1);
    }
    return {EdNum->text(), CbNT->currentText(), EdNF->text(), EdNL->text(), EdAge->text()};
}

PracticeHeader TaFormPatience::practiceHeader() const
{
    return links.practiceHeader ? links.practiceHeader() : PracticeHeader{};
}

std::optional<report::Paper> TaFormPatience::paper() const
{
    return links.paper ? links.paper() : std::optional<report::Paper>(report::Paper::A4);
}

void TaFormPatience::SpPrintClick()
{
    printPatientCard(practiceHeader(), printedPatient(), links.labelPrinter ? links.labelPrinter() : QString(),
                     this);
}

void TaFormPatience::SpPrintBarClick()
{
    printExamCard(db::Connection::main(), practiceHeader(), printedPatient(), paper(), this);
}

void TaFormPatience::Button4Click(qint64 treatId)
{
    const QDate date = db::Connection::main()
                           .scalar(QStringLiteral("select TREATDATE from treat where TREATID = :t"),
                                   {{QStringLiteral(":t"), treatId}})
                           .toDate();
    const PrintedPatient patient{m_loadedNumber, CbNT->currentText(), EdNF->text(), EdNL->text(), EdAge->text()};
    printLabSheet(db::Connection::main(), practiceHeader(), patient, treatId, date, paper(), this);
}

void TaFormPatience::openPatient(const QString &number)
{
    if (!Query1->isOpen() || !Query1->locateExact(QStringLiteral("NUMBER"), number))
        listOnlyPatient(number);
    DBGrid1DblClick();
}

void TaFormPatience::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    guarded(this, [this] { FormShow(); });
}

bool TaFormPatience::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && (watched == TabSheet1 || watched->parent() == TabSheet1)
        && watched != Panel26) {
        Panel26->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return ModuleWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = isEnterKey(key);
    auto turnTo = [this](int page) {
        PageControl19->setCurrentIndex(page);
        // On to the page's first field, not the field last used there.
        QWidget *first[] = {Edit20, EdHNo, Edit1};
        first[page]->setFocus();
        return true;
    };
    if (enter && watched == EdMoney)
        return turnTo(1);
    if (enter && watched == EdHHosp2)
        return turnTo(2);
    if (enter && (watched == CBox2 || watched == CBox2->lineEdit()))
        return turnTo(0);
    if (enter && (watched == DBGrid1 || watched == DBGrid5)) {
        guarded(this, [this, watched] { watched == DBGrid1 ? DBGrid1DblClick() : DBGrid5DblClick(); });
        return true;
    }
    if (watched == EdFind && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        guarded(this, [this, key] {
            if (!ano->isOpen())
                return;
            if (key->key() == Qt::Key_Down) {
                ano->next();
            } else {
                ano->prior();
                EdFind->selectAll();
            }
        });
        return true;
    }
    return ModuleWindow::eventFilter(watched, event);
}

TaFormPatience *createFormPatience()
{
    aFormPatience = new TaFormPatience;
    aFormPatience->hide();
    return aFormPatience;
}
