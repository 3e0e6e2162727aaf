#include "reception/formpatience.h"

#include "visit/orderlines.h"
#include "ui/formbuild.h"
#include "reception/formtype.h"
#include "reception/patientexport.h"
#include "reception/pastvisits.h"
#include "reception/periodlists.h"
#include "reception/waitingroom.h"

#include "common/fieldcheck.h"
#include "common/itemsfile.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "db/querymodel.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/patientfields.h"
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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TaFormPatience *aFormPatience = nullptr;

namespace {

const QString kNoPatientToEditMessage = QStringLiteral("ไม่มีคนไข้ที่เปิดไว้ให้แก้ไข กรุณาเลือกคนไข้ก่อน");
const QString kNoPatientToDeleteMessage = QStringLiteral("กรุณาเลือกคนไข้ที่จะลบก่อน");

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
    // What the record fields showed right after the patient was opened: a
    // save writes only what differs from it.
    bool loaded = false;
    PatientRecord loadedRecord;
    CreditCard loadedCard;
    QString proposedNumber;       // the automatic number the new record was given
    QString historyNumber;        // whose visits the history tab lists
};

namespace {

QLineEdit *digitEdit(int maxLen, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLen);
    e->setFixedWidth(14 + 11 * maxLen);
    return e;
}

// A memo that takes no more than `width` characters as stored; `perLine` is
// what storing adds to each line (the employer's address ends every line in
// CR LF, one character more than the memo's line break).
void limitPlainText(QPlainTextEdit *memo, int width, int perLine = 0)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width, perLine] {
        const QString text = memo->toPlainText();
        const qsizetype lines = text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1;
        const qsizetype over = text.size() + lines * perLine - width;
        if (over <= 0)
            return;
        // Whatever was just typed or pasted beyond the width is taken back.
        QTextCursor c = memo->textCursor();
        const int at = c.position();
        c.setPosition(std::max(0, at - int(over)));
        c.setPosition(at, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        memo->setTextCursor(c);
    });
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

TaFormPatience::TaFormPatience(QWidget *parent, db::Connection *connection)
    : ModuleWindow(parent), m_db(connection ? connection : &db::Connection::main()), d(new Private)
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
    periodLists = new PeriodListsPage(conn(), this);
    periodLists->moveSheetsTo(PageControl1, 1);
    TabSheet49 = periodLists->TabSheet49;
    TabSheet2 = periodLists->TabSheet2;
    TabSheet56 = periodLists->TabSheet56;
    TabSheet26 = page(PageControl13, QStringLiteral("ข้อมูลผู้ป่วย"));
    TabSheet27 = page(PageControl13, QStringLiteral("ข้อมูลเก่า"));
    pastVisits = new PastVisitsPage(conn(), TabSheet27);
    (new QVBoxLayout(TabSheet27))->addWidget(pastVisits);
    PageControl20 = pastVisits->PageControl20;
    TabSheet53 = pastVisits->TabSheet53;
    pastVisits->author = [this] {
        return links.author ? links.author() : orders::LineAuthor{};
    };
    waitingRoom = new WaitingRoomPage(conn(), TabSheet3);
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
    Query1 = new db::Query(conn(), this);
    ano = new db::Query(conn(), this);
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
    // The search result needs a few rows; the patient list is the main list.
    listLay->addWidget(DBGrid5, 2);
    DBGrid1 = patientGrid(Query1, d->listModel);
    listLay->addWidget(DBGrid1, 3);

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
    d->qryEX = new db::Query(conn(), this);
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
    // Only the day tab takes the edit command away; the patient-list tab
    // gives it back, the month and year tabs leave it as it is.
    periodLists->periodTabShown = [this] {
        if (TabSheet49->isVisible())
            Button18->setEnabled(false);
    };
    for (auto [sheet, card, examCard, add] :
         {std::tuple{TabSheet49, periodLists->SpeedButton12, periodLists->SpeedButton13, &SpeedButton11},
          std::tuple{TabSheet2, periodLists->SpeedButton16, periodLists->SpeedButton17, &SpeedButton15},
          std::tuple{TabSheet56, periodLists->SpeedButton20, periodLists->SpeedButton21, &SpeedButton19}}) {
        *add = new QToolButton;
        (*add)->setText(QStringLiteral("เพิ่มข้อมูล"));
        (*add)->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
        periodLists->buttonRow(sheet)->insertWidget(0, *add);
        connect(*add, &QToolButton::clicked, this, guard(this, [this] { SpeedButton32Click(); }));
        auto *send = new QToolButton;
        send->setText(QStringLiteral("ส่งตรวจรักษา"));
        send->setToolTip(QStringLiteral("ส่งตรวจรักษา"));
        periodLists->buttonRow(sheet)->insertWidget(1, send);   // in the list tab's order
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
    fitAddressHeight();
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

    // ---- Each field holds at most what its column holds.
    auto limit = [](QWidget *w, int width) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(width);
        else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->setMaxLength(width);
    };
    const QMap<QString, int> widths = [] {
        QMap<QString, int> m;
        for (const PatientField &f : patientFields())
            m.insert(QString::fromLatin1(f.column), f.width);
        return m;
    }();
    for (auto [w, column] : std::initializer_list<std::pair<QWidget *, const char *>>{
             {EdNum, "NUMBER"}, {CbNT, "NAMET"}, {EdNF, "NAMEF"}, {EdNL, "NAMEL"}, {CbAdd1, "ADD1"},
             {CbAdd2, "ADD2"}, {CbAdd3, "ADD3"}, {CbAdd4, "ADD4"}, {CbAdd5, "ADD5"}, {CbAdd6, "ADD6"},
             {cbLocalAddress1, "AddressAumper"}, {cbLocalAddress2, "AddressJanghwad"}, {EdPhone, "TEL"},
             {EdFax, "FAX"}, {EdComp, "SOCSECCOMP"}, {EdHosp, "SOCSECHOSP"}, {edtComTel, "SOCSECCOMPCON"},
             {EdHNo, "HEALTHNO"}, {EdHHosp, "HEALTHHOSP"}, {EdHHosp2, "HEALTHHOSP2"}})
        limit(w, widths.value(QString::fromLatin1(column)));
    // A date's boxes together fit its 20-character column.
    for (QComboBox *day : {ComboBox3, ComboBox9, ComboBox6, ComboBox15})
        limit(day, 2);
    for (QComboBox *month : {ComboBox4, ComboBox10, ComboBox7, ComboBox16})
        limit(month, 10);
    for (QComboBox *year : {ComboBox5, ComboBox11, ComboBox8, ComboBox17})
        limit(year, 4);
    limit(EdAge, 4);
    limit(EdMoney, 10);
    limit(Edit1, kCardTypeWidth);
    limit(CBox1, kCardMonthWidth);
    limit(CBox2, kCardYearWidth);
    limitPlainText(MAddress, widths.value(QStringLiteral("ADDRESS")));
    // Each stored line of the employer's address ends in CR LF: one more
    // character a line than the memo's breaks, and one for the last line.
    limitPlainText(mmComAdd, widths.value(QStringLiteral("SOCSECCOMPADD")) - 1, 1);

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
        setEditText(EdAge, ageFromBirthYearText(ComboBox5->currentText(), currentBuddhistYear()));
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
    for (QObject *o : {static_cast<QObject *>(EdMoney), static_cast<QObject *>(EdHHosp2), static_cast<QObject *>(MAddress),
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

void TaFormPatience::arrivedFromDesk()
{
    if (DBGrid1)
        DBGrid1->setFocus();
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
    // No statement whose answer is known to be empty: a list never opened
    // stays closed, which shows no row.
    DBGrid1DblClick();
    // The list tab counts the patients whenever it comes into view, also when
    // it already was the current tab.
    if (PageControl1->currentWidget() == TabSheet1)
        TabSheet1Show();
    else
        PageControl1->setCurrentWidget(TabSheet1);
    DBGrid1->setFocus();
    ano->close();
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
    d->proposedNumber.clear();
    if (automaticNumbering() && !typed) {
        const QString start = links.startNumber ? links.startNumber() : QString();
        setEditText(EdNum, start);
        setEditText(EdNum, PatientNumbering(proDir()).propose(conn(), start));
        d->proposedNumber = EdNum->text();
        CbNT->setFocus();
    } else if (typed) {
        setEditText(EdNum, QString());
        EdNum->setFocus();
    }
    // The fields no longer show the opened patient: an edit saved from here
    // must not write over it.
    forgetLoaded();
    setComboText(CbNT, QString());
    setParts({}, false);
    setParts({}, true);
    for (QLineEdit *e : {EdNF, EdNL, EdBD, EdIden, EdAge, EdPhone, EdFax, EdNO, EdComp, EdHosp, EdHNo,
                         EdHHosp, EdHHosp2, EdMoney, Edit2, edtComTel})
        setEditText(e, QString());
    // The card-date boxes keep the dates last shown; what they show is what
    // the new patient is saved with.
    auto heldDate = [](QComboBox *dd, QComboBox *mm, QComboBox *yy) {
        const bool any = !dd->currentText().isEmpty() || !mm->currentText().isEmpty() || !yy->currentText().isEmpty();
        return any ? cardDateText(dd->currentText(), mm->currentText(), yy->currentText()) : QString();
    };
    setEditText(EdMFG, heldDate(ComboBox9, ComboBox10, ComboBox11));
    setEditText(EdEXP, heldDate(ComboBox6, ComboBox7, ComboBox8));
    setEditText(EdHMFG, heldDate(ComboBox15, ComboBox16, ComboBox17));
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

void TaFormPatience::forgetLoaded()
{
    d->loaded = false;
    d->loadedRecord = {};
    d->loadedCard = {};
    m_loadedNumber.clear();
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

bool TaFormPatience::refused(const std::function<void()> &step)
{
    // A refusal of the step's input is a plain notice; a server failure is
    // told in Thai, the server's own words only as the detail.
    try {
        step();
        return false;
    } catch (const FieldRefused &e) {
        showMessage(e.message(), this);
    } catch (const PatientGone &e) {
        showMessage(e.message(), this);
    } catch (const PatientHasPayments &e) {
        showMessage(e.message(), this);
    } catch (const DuplicatePatientNumber &e) {
        showMessage(e.message(), this);
        EdNum->setFocus();
    } catch (const db::DbError &e) {
        showErrorBox(QStringLiteral("ทำรายการกับฐานข้อมูลไม่สำเร็จ\n\nรายละเอียด: %1")
                         .arg(e.message()),
                     this);
    }
    return true;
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
        if (!birthDateExists(ComboBox3->currentText(), ComboBox4->currentText(), ComboBox5->currentText())) {
            showMessage(kBadBirthDateMessage, this);
            return;
        }
    }
    PatientStore store(conn());
    QString saved;
    if (mode() == QLatin1String("1")) {
        const PatientRecord rec = record();
        if (rec.number.isEmpty()) {
            showMessage(kNumberMissingMessage, this);
            EdNum->setFocus();
            return;
        }
        if (rec.namef.isEmpty()) {
            showMessage(QStringLiteral("กรุณาใส่ชื่อคนไข้"), this);
            return;
        }
        if (refused([&] { requireStorablePatient(rec); requireStorableCard(card()); }))
            return;
        // A number proposed by the automatic numbering that another desk took
        // meanwhile is replaced at the insert; a typed one is refused here.
        const bool proposed = !d->proposedNumber.isEmpty() && rec.number == d->proposedNumber;
        std::optional<PatientStore::Clash> clash;
        if (refused([&] { clash = store.findClash(rec.number, rec.namef, rec.namel, !proposed); }))
            return;
        if (clash) {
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
        saved = insertPatient(store, rec, card(), kNumberTakenMessage);
        if (saved.isEmpty())
            return;
    } else if (mode() == QLatin1String("0")) {
        setEditText(EdNO, Edit20->text() + Edit21->text() + Edit26->text() + Edit27->text() + Edit28->text());
        if (!d->loaded) {
            // The fields show no stored patient (a new record, a delete came
            // first): there is nobody this edit could rightly write to.
            showMessage(kNoPatientToEditMessage, this);
            return;
        }
        const PatientRecord edited = record();
        if (edited.number.isEmpty()) {
            showMessage(kNumberMissingMessage, this);
            EdNum->setFocus();
            return;
        }
        if (refused([&] { store.update(d->loadedRecord, edited, d->loadedCard, card()); }))
            return;
        saved = edited.number;
    } else if (d->loaded) {
        // No entry under way: only a changed card of the shown patient.
        if (refused([&] { store.update(d->loadedRecord, d->loadedRecord, d->loadedCard, card()); }))
            return;
        saved = d->loadedRecord.number;
    }
    const bool inserted = mode() == QLatin1String("1");
    La1->setText(QString());
    if (!saved.isEmpty())
        openSaved(saved);
    if (inserted)
        LaCountClick();
    Button15->setEnabled(false);
    Button17->setEnabled(false);
}

void TaFormPatience::Button5Click()
{
    PatientStore store(conn());
    const PatientRecord rec = record();
    if (rec.number.isEmpty()) {
        showMessage(kNumberMissingMessage, this);
        EdNum->setFocus();
        return;
    }
    bool taken = false;
    if (refused([&] { requireStorablePatient(rec); taken = store.numberExists(rec.number); }))
        return;
    if (taken) {
        showMessage(kSaveAsNumberTakenMessage, this);
        EdNum->setFocus();
        return;
    }
    d->proposedNumber.clear();   // a number typed or kept: never replaced
    const QString saved = insertPatient(store, rec, std::nullopt, kSaveAsNumberTakenMessage);
    if (saved.isEmpty())
        return;
    openSaved(saved);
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
    // The patient deleted is the one the record fields show, named in the
    // question; a list row moved to since does not count.
    if (!d->loaded) {
        showMessage(kNoPatientToDeleteMessage, this);
        refreshSearch();
        return;
    }
    const PatientRecord &p = d->loadedRecord;
    const QString who = QStringLiteral("รหัส %1  %2%3 %4").arg(p.number, p.namet, p.namef, p.namel).trimmed();
    if (confirmYesNo(QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\n") + who, this)) {
        bool gone = false;
        const bool wasRefused = refused([&] {
            try {
                PatientStore(conn()).remove(p.number);
            } catch (const PatientGone &) {
                gone = true;
                throw;
            }
        });
        if (!wasRefused || gone) {
            // The deleted patient must not stay on screen to be edited or sent.
            Query1->close();
            DBGrid1DblClick();
            LaCountClick();
        }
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
    const bool onRow = Query1->isOpen() && Query1->recNo() >= 0;
    // The card shown is always the opened patient's own, or none.
    std::optional<CreditCard> c;
    if (onRow && Query1->hasField(QStringLiteral("CARD_KEY"))) {
        if (!Query1->field(QStringLiteral("CARD_KEY")).isNull())
            c = CreditCard{Query1->field(QStringLiteral("CARD_TYPE")).asString(),
                           maskedCardNumber(Query1->field(QStringLiteral("CARD_NUMBER")).asString()),
                           Query1->field(QStringLiteral("CARD_MONTH")).asString(),
                           Query1->field(QStringLiteral("CARD_YEAR")).asString()};
    } else if (onRow) {
        c = PatientStore(conn()).loadCard(r.number);
    }
    setComboText(Edit1, c ? c->cardType : QString());
    setEditText(Edit2, c ? c->cardNumber : QString());
    setComboText(CBox1, c ? c->expMonth : QString());
    setComboText(CBox2, c ? c->expYear : QString());
    // What the fields now show is what a later save compares with.
    forgetLoaded();
    if (onRow) {
        d->loaded = true;
        d->loadedRecord = record();
        d->loadedCard = card();
        m_loadedNumber = r.number;
    }
    d->proposedNumber.clear();
    // The history tab always shows the opened patient's own visits; with no
    // patient before and none now there is nothing to read.
    const QString history = onRow ? r.number : QString();
    if (!history.isEmpty() || !d->historyNumber.isEmpty())
        pastVisits->loadPatient(history);
    d->historyNumber = history;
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
    // The card row comes along, so opening the patient needs no statement of
    // its own for it.
    Query1->reopen(QStringLiteral("select p.*, c.Number as CARD_KEY, c.CardType as CARD_TYPE, "
                                  "c.CardNumber as CARD_NUMBER, c.expMount as CARD_MONTH, c.expYear as CARD_YEAR "
                                  "from patience p left join patiencecredit c on c.Number = p.NUMBER "
                                  "where p.NUMBER = :n"),
                   {{QStringLiteral(":n"), db::nonNullText(number)}});
}

void TaFormPatience::TabSheet1Show()
{
    LaCountClick();
    Button18->setEnabled(true);
}

void TaFormPatience::LaCountClick()
{
    const qint64 n = PatientStore(conn()).count();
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
    // No patient's name or number holds a letter the register cannot store:
    // such text finds nothing, without asking the server.
    if (!storableText(t)) {
        ano->close();
        return;
    }
    refused([&] {
        ano->reopen(PatientStore::searchSql(searchMode()), {{QStringLiteral(":t"), PatientStore::searchPrefix(t)}});
    });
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

void TaFormPatience::openSaved(const QString &number)
{
    // Only the patient just stored is read back, and shown as stored (the
    // card masked, another desk's changes to other fields included): an
    // edit that follows compares with that.
    listOnlyPatient(number);
    loadCurrentRow();
}

QString TaFormPatience::insertPatient(PatientStore &store, PatientRecord rec, const std::optional<CreditCard> &card,
                                      const QString &takenMessage)
{
    // In the automatic mode the shared last number is recorded inside the
    // same step, so a refused insert records nothing.
    const bool automatic = automaticNumbering();
    const bool proposed = automatic && !d->proposedNumber.isEmpty() && rec.number == d->proposedNumber;
    const QString dir = proDir();
    const QString asked = rec.number;
    for (int attempt = 0;; ++attempt) {
        bool taken = false;
        const bool failed = refused([&] {
            try {
                store.insert(rec, card, [&] {
                    if (automatic)
                        PatientNumbering(dir).record(rec.number);
                });
            } catch (const DuplicatePatientNumber &) {
                taken = true;
            }
        });
        if (failed)
            return {};
        if (!taken)
            break;
        // Another desk saved the proposed number first: the next free one.
        QString next;
        if (proposed && attempt < 20 && refused([&] { next = PatientNumbering(dir).nextFree(conn(), rec.number); }))
            return {};
        if (next.isEmpty()) {
            showMessage(takenMessage, this);
            EdNum->setFocus();
            return {};
        }
        rec.number = next;
        setEditText(EdNum, next);
    }
    if (rec.number != asked)
        showMessage(QStringLiteral("รหัสคนไข้ %1 ถูกใช้ไปแล้ว คนไข้รายนี้ได้รับรหัสคนไข้ %2").arg(asked, rec.number),
                    this);
    return rec.number;
}

void TaFormPatience::SpWaitClick()
{
    const QString number = Query1->isOpen() && Query1->recNo() >= 0
                               ? Query1->field(QStringLiteral("NUMBER")).asString() : QString();
    if (number.isEmpty() && Query1->isOpen() && Query1->recNo() >= 0) {
        // A patient stored without a number cannot be told apart in the queues.
        showMessage(kNumberMissingMessage, this);
        return;
    }
    sendToExamination(conn(), this, number, EdAge->text());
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

session::PracticeProfile TaFormPatience::practiceHeader() const
{
    return links.practiceHeader ? links.practiceHeader() : session::PracticeProfile{};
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
    printExamCard(conn(), practiceHeader(), printedPatient(), paper(), this);
}

void TaFormPatience::Button4Click(qint64 treatId)
{
    const QDate date = conn()
                           .scalar(QStringLiteral("select TREATDATE from treat where TREATID = :t"),
                                   {{QStringLiteral(":t"), treatId}})
                           .toDate();
    const PrintedPatient patient{m_loadedNumber, CbNT->currentText(), EdNF->text(), EdNL->text(), EdAge->text()};
    printLabSheet(conn(), practiceHeader(), patient, treatId, date, paper(), this);
}

void TaFormPatience::openPatient(const QString &number)
{
    if (!Query1->isOpen() || !Query1->locateExact(QStringLiteral("NUMBER"), number))
        listOnlyPatient(number);
    DBGrid1DblClick();
}

void TaFormPatience::fitAddressHeight()
{
    // Three address lines show whole, with the Thai marks above and below, in
    // the font the box has once shown (the skin and the application font may
    // change it after the window was built).
    // A Thai line measured as laid out: its font may come from a fallback
    // taller than the box's own.
    QTextLayout sample(QStringLiteral("ที่อยู่ ญูปู้ Ag"), MAddress->document()->defaultFont());
    sample.beginLayout();
    const QTextLine line = sample.createLine();
    sample.endLayout();
    const int lineHeight = std::max<int>(std::ceil(line.height()), MAddress->fontMetrics().lineSpacing());
    const int lines = lineHeight * 3;
    MAddress->setFixedHeight(lines + 2 * MAddress->frameWidth() + int(2 * MAddress->document()->documentMargin()) + 6);
}

void TaFormPatience::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    fitAddressHeight();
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
    if (enter && watched == MAddress && !(key->modifiers() & Qt::ShiftModifier))
        return addressEnter();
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

bool TaFormPatience::addressEnter()
{
    // Enter after a line of address starts the next line; Enter on an empty
    // line ends the address and moves on, so walking the form with Enter
    // leaves no blank lines behind. Shift+Enter always starts a line.
    QTextCursor c = MAddress->textCursor();
    if (!c.block().text().trimmed().isEmpty())
        return false;
    if (c.block().text().isEmpty() && c.block().blockNumber() > 0 && !c.block().next().isValid()) {
        c.deletePreviousChar();
        MAddress->setTextCursor(c);
    }
    focusNextField(MAddress);
    return true;
}

TaFormPatience *createFormPatience()
{
    aFormPatience = new TaFormPatience;
    aFormPatience->hide();
    return aFormPatience;
}

void TaFormPatience::resetForSession()
{
    if (Panel1)
        Panel1->setGeometry(workPanelRect());
    if (Panel26)
        Panel26->setGeometry(105, 399, 228, 66);
    selectSheet(PageControl1, TabSheet1);
    selectSheet(PageControl13, TabSheet26);
    selectSheet(PageControl19, TabSheet43);
    selectSheet(PageControl20, TabSheet53);
}
