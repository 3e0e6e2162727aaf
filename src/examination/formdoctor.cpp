#include "examination/formdoctor.h"
#include "examination/drugpage.h"
#include "examination/quantitydialog.h"

#include "ui/formbuild.h"
#include "session/workstationoptions.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "examination/earliervisitspage.h"
#include "examination/ordertab.h"
#include "examination/picklist.h"
#include "examination/widgets.h"
#include "platform/desktop.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "visit/bmi.h"
#include "visit/examqueue.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

TaFormDoctor *aFormDoctor = nullptr;

using doctorqueue::SearchMode;
using visitpage::IcdSearch;
using namespace doctorwindow;

namespace {

// The page is being filled from the database: its change handlers write nothing.
class FillScope
{
public:
    explicit FillScope(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FillScope() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

// Where an ICD picker opens on the visit page (left column).
const QRect kIcdPlace(4, 140, 322, 320);

} // namespace

TaFormDoctor::TaFormDoctor(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormDoctor"));
    m_guard.check = [this](db::Connection &c) {
        if (!m_visit)
            throw visitpage::VisitClosed(visitpage::VisitState::Gone);
        visitpage::requireWaitingVisit(c, m_visit->hn, m_visit->treatId);
    };
    m_guard.closed = [this](const visitpage::VisitClosed &e) { visitClosed(e); };

    Panel2 = makeWorkPanel("Panel2");
    PageControl3 = makePages(Panel2, "PageControl3", QRect(0, 0, 300, 595));
    TabSheet3 = addSheet(PageControl3, "TabSheet3", QStringLiteral("รายชื่อคนไข้"));
    PageControl4 = makePages(Panel2, "PageControl4", QRect(305, 0, 677, 595));
    TabSheet4 = addSheet(PageControl4, "TabSheet4", QStringLiteral("ข้อมูลการตรวจรักษา"));
    TabSheet10 = addSheet(PageControl4, "TabSheet10", QStringLiteral("ข้อมูลเก่า"));

    PageControl6 = makePages(TabSheet4, "PageControl6", QRect(4, 4, 665, 555));
    TabSheet6 = addSheet(PageControl6, "TabSheet6", QStringLiteral("บันทึกการรักษา"));
    TabSheet7 = addSheet(PageControl6, "TabSheet7", QStringLiteral("จ่ายยา"));
    TabSheet8 = addSheet(PageControl6, "TabSheet8", QStringLiteral("รายการแล็บ"));
    TabSheet58 = addSheet(PageControl6, "TabSheet58", QStringLiteral("หัตถการและอื่นๆ"));
    TabSheetEye = addSheet(PageControl6, "TabSheetEye", QStringLiteral("ลงค่าสายตาเพิ่มเติม"));
    earlierVisits = new EarlierVisitsPage(db::Connection::main(), TabSheet10);
    PageControl8 = earlierVisits->PageControl8;
    TabSheet11 = earlierVisits->TabSheet11;
    TabSheetEye2 = earlierVisits->TabSheetEye2;

    Memo10 = makeMemo(TabSheet7, "Memo10", QRect(8, 8, 320, 200));
    Memo11 = earlierVisits->Memo11;

    buildQueuePage();
    buildVisitPage();
    buildEyePage();
    buildPickers();
    buildOrderTabs();
    Memo13 = labTab->result;
    Memo14 = earlierVisits->labTab->result;
    buildAppointments();

    // Showing or clicking a visit page never leaves a pick list open.
    for (QWidget *sheet : {TabSheet6, TabSheet7, TabSheet8, TabSheet58, TabSheetEye})
        sheet->installEventFilter(this);
    for (QTabWidget *pages : {PageControl4, PageControl6, PageControl8})
        connect(pages, &QTabWidget::currentChanged, this, [this] { TabSheet6Show(); });

    Timer1 = new IntervalTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &IntervalTimer::timeout, this, [this] { pollTick(); });
    // The settings window's refresh interval starts the polling at once.
    connect(&session::workstationOptions(), &session::WorkstationOptions::pollingChanged, this, [this](int ms) {
        Timer1->setEnabled(true);
        Timer1->setInterval(ms);
    });

    Sp13 = moduleToolbar()->addImageCaptureButton();
    connect(Sp13, &QToolButton::clicked, this, handler(this, [this] { Sp13Click(); }));

    buildDrugPage();
}

// ---------------------------------------------------------------- building

void TaFormDoctor::buildQueuePage()
{
    LaCounta1 = makeLabel(TabSheet3, "LaCounta1", doctorqueue::countText(0), QRect(4, 4, 284, 22));

    Query2 = makeQuery(this, "Query2", QStringLiteral("select * from patience1"));
    Query2Model = new db::QueryModel(Query2, this);
    Query2Model->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                             {QStringLiteral("NAMET"), QString()},
                             {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                             {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}});
    DBGrid2 = new QTableView(TabSheet3);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setGeometry(4, 30, 284, 356);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->verticalHeader()->hide();
    db::linkView(DBGrid2, Query2Model);
    const int widths[] = {64, 58, 84, 80};
    for (int i = 0; i < 4; ++i)
        DBGrid2->setColumnWidth(i, widths[i]);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->installEventFilter(this);
    connect(DBGrid2, &QTableView::doubleClicked, this, handler(this, [this] { DBGrid2DblClick(); }));
    connect(Query2, &db::Query::currentRowChanged, this, handler(this, [this] { DBEdit50Change(); }));

    const char *navNames[] = {"SpeedButton5", "SpeedButton6", "SpeedButton7", "SpeedButton8"};
    const QString navCaptions[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                   QStringLiteral(">|")};
    const QString navHints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                                QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    QToolButton **nav[] = {&SpeedButton5, &SpeedButton6, &SpeedButton7, &SpeedButton8};
    for (int i = 0; i < 4; ++i) {
        *nav[i] = makeToolButton(TabSheet3, navNames[i], navCaptions[i], QRect(4 + i * 38, 392, 34, 28));
        (*nav[i])->setToolTip(navHints[i]);
        (*nav[i])->setAccessibleName(navHints[i]);
        connect(*nav[i], &QToolButton::clicked, this, handler(this, [this, i] { SpeedButton5Click(i); }));
    }
    SpeedButton189 = makeToolButton(TabSheet3, "SpeedButton189", QStringLiteral("รีเฟรช"), QRect(160, 392, 80, 28));
    SpeedButton189->setToolTip(QStringLiteral("รีเฟรช"));
    connect(SpeedButton189, &QToolButton::clicked, this, handler(this, [this] { SpeedButton189Click(); }));

    makeLabel(TabSheet3, "Label20", QStringLiteral("ค้นหา >>"), QRect(4, 430, 60, 26));
    EdFind = makeEdit(TabSheet3, "EdFind", QRect(66, 430, 222, 26), QStringLiteral("ค้นหา"));
    EdFind->installEventFilter(this);
    connect(EdFind, &QLineEdit::textChanged, this, handler(this, [this] { EdFindChange(); }));
    Sp26 = makeToolButton(TabSheet3, "Sp26", doctorqueue::kSearchModeCaptions[0], QRect(66, 460, 222, 26));
    connect(Sp26, &QToolButton::clicked, this, handler(this, [this] { Sp26Click(); }));

    Panel26 = makePanel(TabSheet3, "Panel26", QRect(66, 346, 222, 112));
    Panel26->setFrameShape(QFrame::Box);
    Panel26->setAutoFillBackground(true);
    const char *modeNames[] = {"Sp261", "Sp263", "Sp264", "Sp265"};
    const QString modeCaptions[] = {doctorqueue::kSearchModeCaptions[0], doctorqueue::kSearchModeCaptions[1],
                                    doctorqueue::kSearchModeCaptions[2],
                                    QStringLiteral("เรียงตาม/ค้นหาจาก ชื่อเล่น")};
    QToolButton **modes[] = {&Sp261, &Sp263, &Sp264, &Sp265};
    for (int i = 0; i < 4; ++i) {
        *modes[i] = makeToolButton(Panel26, modeNames[i], modeCaptions[i], QRect(2, 2 + i * 27, 218, 26));
        (*modes[i])->setCheckable(true);
        (*modes[i])->setAutoExclusive(true);
    }
    Sp261->setChecked(true);
    Sp265->setEnabled(false);
    const SearchMode modeOf[] = {SearchMode::Number, SearchMode::Name, SearchMode::Surname};
    for (int i = 0; i < 3; ++i) {
        // A mode is applied as its button goes down (by a click or by the
        // keyboard or accessibility toggle); any click closes the pop-up.
        connect(*modes[i], &QToolButton::toggled, this, handler(this, [this, m = modeOf[i], b = *modes[i]] {
                    if (b->isChecked())
                        ListClick(m);
                }));
        connect(*modes[i], &QToolButton::clicked, Panel26, &QWidget::hide);
    }
    Panel26->hide();
}

void TaFormDoctor::buildVisitPage()
{
    QWidget *p = TabSheet6;
    Panel6 = makePanel(p, "Panel6", QRect(4, 4, 650, 26));
    LaCredit = makeLabel(Panel6, "LaCredit", QString(), QRect(0, 0, 540, 26));
    QFont bold = LaCredit->font();
    bold.setBold(true);
    LaCredit->setFont(bold);
    SpeedButton104 = makeToolButton(Panel6, "SpeedButton104", QStringLiteral("สิทธิการรักษา"), QRect(545, 0, 105, 26));
    connect(SpeedButton104, &QToolButton::clicked, this, handler(this, [this] { SpeedButton104Click(); }));

    Panel1 = makePanel(p, "Panel1", QRect(4, 4, 650, 26));
    ComboBox14 = new QComboBox(Panel1);
    ComboBox14->setObjectName(QStringLiteral("ComboBox14"));
    ComboBox14->setGeometry(0, 0, 300, 26);
    ComboBox14->addItems(payerTexts());
    ComboBox14->setAccessibleName(QStringLiteral("สิทธิการรักษา"));
    // Only the user's own choice saves; a load sets the box silently.
    connect(ComboBox14, &QComboBox::activated, this, handler(this, [this] { ComboBox14Change(); }));
    Button2 = makeButton(Panel1, "Button2", QStringLiteral("ยกเลิก"), QRect(305, 0, 80, 26));
    connect(Button2, &QPushButton::clicked, this, handler(this, [this] { Button2Click(); }));
    Panel1->hide();

    pnlTimeIn = makeLabel(p, "pnlTimeIn", QString(), QRect(4, 32, 330, 22));
    btnDunvelt = makeButton(p, "btnDunvelt", QStringLiteral("ลงประวัติขณะตั้งครรภ์"), QRect(450, 32, 204, 24));
    btnDunvelt->hide();
    connect(btnDunvelt, &QPushButton::clicked, this, handler(this, [this] { btnDunveltClick(); }));

    QLineEdit **days[] = {&day1, &day2, &day3, &day4, &day5, &day6};
    const char *dayNames[] = {"day1", "day2", "day3", "day4", "day5", "day6"};
    const char *unitNames[] = {"Label81", "Label89", "Label186", "Label188", "Label190", "Label225"};
    for (int i = 0; i < 6; ++i) {
        const int x = 4 + (i % 3) * 205, y = 60 + (i / 3) * 28;
        dayCaption[i] = makeLabel(p, "", kVitalCaptions[i], QRect(x, y, 62, 24));
        *days[i] = makeEdit(p, dayNames[i], QRect(x + 64, y, 64, 24), kVitalCaptions[i]);
        (*days[i])->setMaxLength(kMeasurementWidth);
        dayUnit[i] = makeLabel(p, unitNames[i], kVitalUnits[i], QRect(x + 132, y, 70, 24));
        const QString column = visitpage::kDayColumns[i];
        connect(*days[i], &QLineEdit::textChanged, this, handler(this, [this, column] { Memo12Change(column); }));
    }
    lbOD = makeLabel(p, "lbOD", QStringLiteral("OD (ตาขวา)"), QRect(620, 60, 40, 24));
    lbOS = makeLabel(p, "lbOS", QStringLiteral("OS (ตาซ้าย)"), QRect(620, 88, 40, 24));
    lbOD->hide();
    lbOS->hide();

    Panel5 = makePanel(p, "Panel5", QRect(4, 116, 650, 24));
    makeLabel(Panel5, "Label17", QStringLiteral("ดัชนีมวลกาย (BMI)"), QRect(0, 0, 130, 24));
    lbBMI = makeLabel(Panel5, "lbBMI", QString(), QRect(132, 0, 100, 24));
    lbRes = makeLabel(Panel5, "lbRes", QString(), QRect(236, 0, 200, 24));

    makeLabel(p, "Label5", QStringLiteral("แพ้ยา"), QRect(4, 146, 70, 24));
    add5 = makeEdit(p, "add5", QRect(76, 146, 470, 24), QStringLiteral("แพ้ยา"));
    add5->setMaxLength(visitpage::kWarningWidth);
    SpeedButton12 = makeToolButton(p, "SpeedButton12", QStringLiteral("บันทึก"), QRect(550, 146, 104, 24));
    connect(SpeedButton12, &QToolButton::clicked, this, handler(this, [this] { SpeedButton12Click(); }));
    makeLabel(p, "Label6", QStringLiteral("โรคประจำตัว"), QRect(4, 174, 70, 24));
    add6 = makeEdit(p, "add6", QRect(76, 174, 470, 24), QStringLiteral("โรคประจำตัว"));
    add6->setMaxLength(visitpage::kWarningWidth);
    SpeedButton11 = makeToolButton(p, "SpeedButton11", QStringLiteral("บันทึก"), QRect(550, 174, 104, 24));
    connect(SpeedButton11, &QToolButton::clicked, this, handler(this, [this] { SpeedButton11Click(); }));

    Button34 = makeButton(p, "Button34", QStringLiteral("อาการ"), QRect(4, 204, 110, 24));
    Memo12 = makeMemo(p, "Memo12", QRect(4, 230, 322, 100), QStringLiteral("อาการ"));
    Button35 = makeButton(p, "Button35", QStringLiteral("ตรวจร่างกาย"), QRect(334, 204, 110, 24));
    Memo16 = makeMemo(p, "Memo16", QRect(334, 230, 322, 100), QStringLiteral("ตรวจร่างกาย"));
    Button36 = makeButton(p, "Button36", QStringLiteral("วินิจฉัยโรค"), QRect(4, 334, 110, 24));
    Button46 = makeButton(p, "Button46", QStringLiteral("ICD10"), QRect(118, 334, 70, 24));
    Memo17 = makeMemo(p, "Memo17", QRect(4, 360, 322, 100), QStringLiteral("วินิจฉัยโรค"));
    Button37 = makeButton(p, "Button37", QStringLiteral("รักษา"), QRect(334, 334, 110, 24));
    Button54 = makeButton(p, "Button54", QStringLiteral("ICD9"), QRect(448, 334, 70, 24));
    Memo18 = makeMemo(p, "Memo18", QRect(334, 360, 322, 100), QStringLiteral("รักษา"));
    QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
    for (int i = 0; i < 4; ++i) {
        const QString column = visitpage::kNoteColumns[i];
        connect(memos[i], &QPlainTextEdit::textChanged, this, handler(this, [this, column] { Memo12Change(column); }));
        // Where the last edit began: a refused paste puts the cursor back there.
        connect(memos[i]->document(), &QTextDocument::contentsChange, this,
                [this, i](int position, int, int) { m_noteEditAt[i] = position; });
    }
    QPushButton *lists[] = {Button34, Button35, Button37, Button36};
    for (int i = 0; i < 4; ++i)
        connect(lists[i], &QPushButton::clicked, this, handler(this, [this, i] { openPhraseList(i + 1); }));
    connect(Button54, &QPushButton::clicked, this, handler(this, [this] { Button54Click(); }));
    connect(Button46, &QPushButton::clicked, this, handler(this, [this] { Button46Click(); }));

    LaPD1 = makeLabel(p, "LaPD1", visitpage::drugLabel(0), QRect(4, 464, 200, 22));
    LaPL1 = makeLabel(p, "LaPL1", visitpage::labLabel(0), QRect(208, 464, 200, 22));
    LaPO1 = makeLabel(p, "LaPO1", visitpage::otherLabel(0), QRect(412, 464, 244, 22));
    makeLabel(p, "Label54", QStringLiteral("ค่าแพทย์"), QRect(4, 488, 56, 26));
    Panel54 = makeButton(p, "Panel54", QStringLiteral("ใส่ค่าแพทย์"), QRect(62, 488, 100, 26));
    connect(Panel54, &QPushButton::clicked, this, handler(this, [this] { Panel54Click(); }));
    EdTotal2 = makeEdit(p, "EdTotal2", QRect(62, 488, 100, 26), QStringLiteral("ค่าแพทย์"));
    EdTotal2->hide();
    connect(EdTotal2, &QLineEdit::textChanged, this, handler(this, [this] { EdTotal2Change(); }));
    makeLabel(p, "Label55", QStringLiteral("ส่วนลด"), QRect(170, 488, 50, 26));
    EdDiscount = makeEdit(p, "EdDiscount", QRect(222, 488, 100, 26), QStringLiteral("ส่วนลด"));
    connect(EdDiscount, &QLineEdit::textChanged, this, handler(this, [this] { EdDiscountChange(); }));
    LaTotal1 = makeLabel(p, "LaTotal1", visitpage::totalLabel(0), QRect(334, 488, 322, 26));
    LaTotal1->setFont(bold);

    // The order lines of the visit, kept open for the order pages.
    Query21 = makeQuery(this, "Query21", QString());
    Query16 = makeQuery(this, "Query16", QString());
    Query53 = makeQuery(this, "Query53", QString());
}

void TaFormDoctor::buildEyePage()
{
    QWidget *p = TabSheetEye;
    makeLabel(p, "LabelPD", QStringLiteral("PD"), QRect(8, 8, 60, 24));
    edtPD = makeEdit(p, "edtPD", QRect(70, 8, 70, 24), QStringLiteral("PD"));
    const QStringList heads = {QStringLiteral("Sph"), QStringLiteral("Cyl"), QStringLiteral("Axis"),
                               QStringLiteral("Prism"), QStringLiteral("Base"), QStringLiteral("Add")};
    const char *od[] = {"edtOD_Sph", "edtOD_Cyl", "edtOD_Ang", "edtOD_Pri", "edtOD_Bas", "edtOD_Add"};
    const char *os[] = {"edtOS_Sph", "edtOS_Cyl", "edtOS_Ang", "edtOS_Pri", "edtOS_Bas", "edtOS_Add"};
    makeLabel(p, "LabelOD", QStringLiteral("OD"), QRect(8, 68, 60, 24));
    makeLabel(p, "LabelOS", QStringLiteral("OS"), QRect(8, 96, 60, 24));
    for (int i = 0; i < 6; ++i) {
        makeLabel(p, "", heads[i], QRect(70 + i * 76, 40, 70, 24));
        edtOD[i] = makeEdit(p, od[i], QRect(70 + i * 76, 68, 70, 24), QStringLiteral("OD ") + heads[i]);
        edtOS[i] = makeEdit(p, os[i], QRect(70 + i * 76, 96, 70, 24), QStringLiteral("OS ") + heads[i]);
    }
    for (int i = 0; i < visitpage::kEyeColumns.size(); ++i) {
        QLineEdit *e = eyeEdit(i);
        e->setMaxLength(visitpage::kEyeWidth);
        const QString column = visitpage::kEyeColumns[i];
        connect(e, &QLineEdit::textChanged, this, handler(this, [this, column] { EditEyeValuesChange(column); }));
    }
}

void TaFormDoctor::buildPickers()
{
    // The phrase list: title, filter and the phrases.
    QState = makeQuery(this, "QState", QString());
    Edit83 = makeEdit(TabSheet6, "Edit83", QRect(0, 0, 300, 24), QStringLiteral("ค้นหาข้อความ"));
    Panel33 = new FloatingPickList(TabSheet6, Edit83, QState, {{QStringLiteral("NAME"), QStringLiteral("ข้อความ")}},
                                   "Panel33");
    Panel33->grid()->setObjectName(QStringLiteral("DBGrid41"));
    SpC = new QToolButton(Panel33);
    SpC->setObjectName(QStringLiteral("SpC"));
    SpC->setToolTip(QStringLiteral("ปิด"));
    SpC->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpC->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Edit83->setParent(Panel33);
    Panel33->body()->insertWidget(0, SpC);
    Panel33->body()->insertWidget(1, Edit83);
    Panel33->resize(322, 250);
    connect(SpC, &QToolButton::clicked, this, handler(this, [this] { SpCClick(); }));
    connect(Edit83, &QLineEdit::textChanged, this, handler(this, [this] { Edit83Change(); }));
    connect(Panel33, &FloatingPickList::picked, this, handler(this, [this] { DBGrid41DblClick(); }));

    // The two ICD pickers, the same but for their table and note.
    auto makeIcd = [this](bool icd10) {
        db::Query *q = makeQuery(this, icd10 ? "QueryICD10" : "Query1", QString());
        auto *list = new FloatingPickList(TabSheet6, nullptr, q,
                                          {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                           {QStringLiteral("NAME"), QStringLiteral("ชื่อ")}},
                                          icd10 ? "PCICD10" : "PCID9");
        list->grid()->setObjectName(icd10 ? QStringLiteral("DBGrid46") : QStringLiteral("DBGrid52"));
        list->grid()->setColumnWidth(0, 80);
        auto *search = new QWidget(list);
        auto *row = new QHBoxLayout(search);
        row->setContentsMargins(0, 0, 0, 0);
        auto *title = new QLabel(icd10 ? QStringLiteral("ICD-10") : QStringLiteral("ICD-9"), search);
        QLineEdit *code = makeEdit(search, icd10 ? "CodeICD10" : "CodeICD9", {}, QStringLiteral("ค้นหารหัส"));
        code->setPlaceholderText(QStringLiteral("รหัส"));
        QLineEdit *name = makeEdit(search, icd10 ? "NameICD10" : "NameICD9", {}, QStringLiteral("ค้นหาชื่อ"));
        name->setPlaceholderText(QStringLiteral("ชื่อ"));
        row->addWidget(title);
        row->addWidget(code, 1);
        row->addWidget(name, 2);
        list->body()->insertWidget(0, search);

        auto *current = new QWidget(list);
        auto *row2 = new QHBoxLayout(current);
        row2->setContentsMargins(0, 0, 0, 0);
        QLineEdit *curCode = makeEdit(current, icd10 ? "DBEdit53" : "DBEdit61", {});
        QLineEdit *curName = makeEdit(current, icd10 ? "DBEdit55" : "DBEdit62", {});
        curCode->setReadOnly(true);
        curName->setReadOnly(true);
        db::bindField(curCode, q, QStringLiteral("CODE"));
        db::bindField(curName, q, QStringLiteral("NAME"));
        // A long name shows from its beginning.
        for (QLineEdit *e : {curCode, curName})
            connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
        row2->addWidget(curCode, 1);
        row2->addWidget(curName, 3);
        const char *navNames[2][4] = {{"SpeedButton158", "SpeedButton156", "SpeedButton157", "SpeedButton154"},
                                      {"SpeedButton151", "SpeedButton146", "SpeedButton150", "SpeedButton147"}};
        const QString caps[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
        for (int i = 0; i < 4; ++i) {
            auto *b = makeToolButton(current, navNames[icd10][i], caps[i], {});
            row2->addWidget(b);
            connect(b, &QToolButton::clicked, this, handler(this, [q, i] { q->navigate(i); }));
        }
        auto *close = makeToolButton(current, icd10 ? "SpeedButton152" : "SpeedButton159", QStringLiteral("ปิด"), {});
        row2->addWidget(close);
        connect(close, &QToolButton::clicked, list, &QWidget::hide);
        list->body()->addWidget(current);

        connect(code, &QLineEdit::textChanged, this,
                handler(this, [this, icd10] { icdSearch(icd10, IcdSearch::Code); }));
        connect(name, &QLineEdit::textChanged, this,
                handler(this, [this, icd10] { icdSearch(icd10, IcdSearch::Name); }));
        connect(list, &FloatingPickList::picked, this, handler(this, [this, icd10] { icdPick(icd10); }));
        if (icd10) {
            QueryICD10 = q; PCICD10 = list; CodeICD10 = code; NameICD10 = name;
            DBEdit53 = curCode; DBEdit55 = curName; SpeedButton152 = close;
        } else {
            Query1 = q; PCID9 = list; CodeICD9 = code; NameICD9 = name;
            DBEdit61 = curCode; DBEdit62 = curName; SpeedButton159 = close;
        }
    };
    makeIcd(false);
    makeIcd(true);
}

void TaFormDoctor::buildOrderTabs()
{
    labTab = new PriceListOrderTab(TabSheet8, db::Connection::main(), orders::LineType::Lab, Query16,
                                   {"Edit24", "Panel57", "DBGrid22", "Query1a", "Button10", "Button22", "DBGrid8",
                                    "Memo13", "SpeedButton128"},
                                   QStringLiteral("ชื่อแล็บ"));
    otherTab = new PriceListOrderTab(TabSheet58, db::Connection::main(), orders::LineType::Other, Query53,
                                     {"Edit88", "Panel86", "DBGrid65", "QOther", "Button61", "Button70", "DBGrid63"},
                                     QStringLiteral("ชื่อรายการ"));
    for (PriceListOrderTab *tab : {labTab, otherTab}) {
        tab->setLinesArea(QRect(8, 40, 641, 440));
        // Lines go to the visit that was loaded, whatever row the queue stands on.
        tab->treatId = [this] { return m_visit ? m_visit->treatId : 0; };
        tab->guard = m_guard;
        tab->author = [this] { return links.author ? links.author() : orders::LineAuthor{}; };
        tab->changed = [this](qint64) {
            if (m_visit)
                loadVisitOf(m_visit->hn);
        };
    }
    SpeedButton207 = makeToolButton(TabSheet8, "SpeedButton207", QStringLiteral("พิมพ์"), QRect(440, 8, 80, 26));
    SpeedButton207->setToolTip(QStringLiteral("พิมพ์ผลแล็บ"));
    connect(SpeedButton207, &QToolButton::clicked, this, handler(this, [this] { SpeedButton207Click(); }));

    earlierVisits->resize(TabSheet10->size().expandedTo(earlierVisits->size()));
    earlierVisits->author = [this] { return links.author ? links.author() : orders::LineAuthor{}; };
    earlierVisits->queuePatient = [this]() -> std::optional<EarlierVisitsPage::QueuePatient> {
        if (currentQueueNumber().isEmpty())
            return std::nullopt;
        const auto f = [this](const char *name) { return Query2->field(QLatin1String(name)).asString(); };
        return EarlierVisitsPage::QueuePatient{f("NUMBER"), f("NAMET"), f("NAMEF"), f("NAMEL")};
    };
}

// ---------------------------------------------------------------- helpers

QString TaFormDoctor::fullName() const
{
    return links.fullName ? links.fullName() : QString();
}

bool TaFormDoctor::eyeMode() const
{
    return links.eyeVariant && links.eyeVariant();
}

QString TaFormDoctor::currentQueueNumber() const
{
    if (!Query2->isOpen() || Query2->recNo() < 0 || !Query2->hasField(QStringLiteral("NUMBER")))
        return QString();
    return Query2->field(QStringLiteral("NUMBER")).asString();
}

QLineEdit *TaFormDoctor::eyeEdit(int index) const
{
    if (index == 0)
        return edtPD;
    return index <= 6 ? edtOD[index - 1] : edtOS[index - 7];
}

void TaFormDoctor::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    guarded(this, [this] {
        doctorqueue::BusyScope busy;
        FormShow();
    });
}

bool TaFormDoctor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == TabSheet6 || watched == TabSheet7 || watched == TabSheet8 || watched == TabSheet58
            || watched == TabSheetEye)) {
        TabSheet6Show();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == DBGrid2 && enter) {
            guarded(this, [this] { doctorqueue::BusyScope b; DBGrid2DblClick(); });
            return true;
        }
        if (watched == EdFind) {
            if (enter) {
                guarded(this, [this] { doctorqueue::BusyScope b; DBGrid2DblClick(); });
                return true;
            }
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                guarded(this, [this, key] {
                    doctorqueue::BusyScope b;
                    SpeedButton5Click(key == Qt::Key_Down ? 2 : 1);
                });
                return true;
            }
        }
    }
    return ModuleWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opening and the queue

void TaFormDoctor::applyEyeLayout(bool eye)
{
    PageControl6->setTabVisible(PageControl6->indexOf(TabSheetEye), eye);
    earlierVisits->applyEyeLayout(eye);
    Panel5->setVisible(!eye);
    lbOD->setVisible(eye);
    lbOS->setVisible(eye);
    QLineEdit *const d[] = {day1, day2, day3, day4, day5, day6};
    labelVitalBoxes(dayCaption, dayUnit, d, eye);
}

void TaFormDoctor::FormShow()
{
    Panel34->move(424, 4);
    const bool eye = eyeMode();
    applyEyeLayout(eye);
    btnDunvelt->setVisible(QFileInfo(localPath(programFolder() + QStringLiteral("\\Plugin3\\Dunvelt.exe"))).isFile());
    {
        // Opening starts at the head of the queue and loads that patient.
        FillScope reloading(m_reloading);
        Query2->reopen(doctorqueue::queueSql(), doctorqueue::queueParams(fullName()));
    }
    DBEdit50Change();
    DBEdit13Change();
    LaCountaClick();
    selectSheet(PageControl3, TabSheet3);
    DBGrid2->setFocus();
}

void TaFormDoctor::LaCountaClick()
{
    LaCounta1->setText(doctorqueue::countText(Query2->isOpen() ? Query2->recordCount() : 0));
}

void TaFormDoctor::SpeedButton5Click(int button)
{
    Query2->navigate(button);
}

void TaFormDoctor::reloadQueue()
{
    {
        FillScope reloading(m_reloading);
        doctorqueue::reopenKeepingKey(*Query2, QStringLiteral("NUMBER"), doctorqueue::queueSql(),
                                      doctorqueue::queueParams(fullName()));
    }
    LaCountaClick();
    DBEdit50Change();
}

void TaFormDoctor::SpeedButton189Click()
{
    reloadQueue();
}

void TaFormDoctor::DBGrid2DblClick()
{
    if (PageControl4->currentWidget() == TabSheet4)
        DBEdit13Change();
    else if (PageControl4->currentWidget() == TabSheet10)
        earlierVisits->DBEdit21Change();
}

void TaFormDoctor::TabSheet6Show()
{
    FloatingPickList::hideAllIn(this);
    Panel26->hide();
}

// ---------------------------------------------------------------- polling

void TaFormDoctor::pollTick()
{
    // One tick at a time, never inside a handler or under an open box: the
    // ticks that come while a failed tick's box waits are dropped.
    if (m_polling || doctorqueue::pollingBlocked())
        return;
    m_polling = true;
    guarded(this, [this] {
        doctorqueue::BusyScope busy;
        Timer1Timer();
    });
    m_polling = false;
}

void TaFormDoctor::Timer1Timer()
{
    refresh9Click();
    refresh2Click();
}

void TaFormDoctor::refresh9Click()
{
    if (links.reloadCashierQueue)
        links.reloadCashierQueue();
}

void TaFormDoctor::refresh2Click()
{
    reloadQueue();
}

// ---------------------------------------------------------------- search

void TaFormDoctor::Sp26Click()
{
    Panel26->show();
    Panel26->raise();
}

void TaFormDoctor::ListClick(SearchMode mode)
{
    m_searchMode = mode;
    Sp26->setText(doctorqueue::kSearchModeCaptions[int(mode)]);
    Panel26->hide();
    EdFind->setFocus();
    reloadQueue();
}

void TaFormDoctor::EdFindChange()
{
    const QString text = EdFind->text();
    if (text == QLatin1String(" ")) {
        EdFind->clear();
        return;
    }
    doctorqueue::locateSearch(*Query2, m_searchMode, text);
}

// ---------------------------------------------------------------- loading the visit

void TaFormDoctor::clearVisitPage()
{
    FillScope filling(m_filling);
    for (QLineEdit *d : {day1, day2, day3, day4, day5, day6, add5, add6, EdTotal2, EdDiscount})
        setEditText(d, QString());
    for (QPlainTextEdit *m : {Memo12, Memo16, Memo17, Memo18})
        setMemoText(m, QString());
    for (int i = 0; i < visitpage::kEyeColumns.size(); ++i)
        setEditText(eyeEdit(i), QString());
    LaCredit->clear();
    showFeeCaption();
    setComboIndex(ComboBox14, 0);
    LaPD1->setText(visitpage::drugLabel(0));
    LaPL1->setText(visitpage::labLabel(0));
    LaPO1->setText(visitpage::otherLabel(0));
    LaTotal1->setText(visitpage::totalLabel(0));
    pnlTimeIn->clear();
    lbBMI->clear();
    lbRes->clear();
    for (db::Query *q : {Query21, Query16, Query53})
        q->close();
}

void TaFormDoctor::DBEdit13Change()
{
    loadVisitOf(currentQueueNumber());
}

void TaFormDoctor::loadVisitOf(const QString &hn)
{
    m_touchedTexts.clear();
    m_touchedEye.clear();
    const qint64 before = m_visit ? m_visit->treatId : 0;
    if (hn.isEmpty()) {
        m_visit.reset();
        if (drugs && drugs->dialog)
            drugs->dialog->dismiss();
        clearVisitPage();
        return;
    }
    const visitpage::LoadedVisit v = visitpage::loadCurrentVisit(db::Connection::main(), hn);
    m_visit = v;
    // An open quantity dialog belongs to the visit it was opened on; the
    // guard only knows the loaded one.
    if (v.treatId != before && drugs && drugs->dialog)
        drugs->dialog->dismiss();

    FillScope filling(m_filling);
    QLineEdit *days[] = {day1, day2, day3, day4, day5, day6};
    for (int i = 0; i < 6; ++i)
        setEditText(days[i], v.days.value(i));
    setEditText(add5, v.allergy);
    setEditText(add6, v.chronic);
    setEditText(EdTotal2, visitpage::shownFee(v));
    setEditText(EdDiscount, visitpage::shownDiscount(v));
    showFeeCaption();
    QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
    for (int i = 0; i < 4; ++i)
        setMemoText(memos[i], v.notes.value(i));
    if (eyeMode())
        for (int i = 0; i < visitpage::kEyeColumns.size(); ++i)
            setEditText(eyeEdit(i), v.eye.value(i));
    LaCredit->setText(visitpage::payerLine(v.namet, v.namef, v.namel, v.ageText, v.credit));
    setComboIndex(ComboBox14, visitpage::payerIndex(v.credit));
    LaPD1->setText(visitpage::drugLabel(v.drugSatang));
    LaPL1->setText(visitpage::labLabel(v.labSatang));
    LaPO1->setText(visitpage::otherLabel(v.otherSatang));
    showTotal();
    pnlTimeIn->setText(QStringLiteral("ส่งตัวพบแพทย์ ณ เวลา ") + v.timeIn);
    const BmiResult bmi = bmiFromTexts(day1->text(), day2->text());
    lbBMI->setText(bmi.index);
    lbRes->setText(bmi.bmiClass);

    // The visit's order lines, for the order pages.
    const struct { db::Query *q; int type; } lines[] = {{Query21, 1}, {Query16, 0}, {Query53, 2}};
    for (const auto &l : lines) {
        l.q->reopen(QStringLiteral("select * from sell where TYPE = :type and TREATID = :t order by SELLID"),
                    {{QStringLiteral(":type"), l.type}, {QStringLiteral(":t"), v.treatId}});
        l.q->last();
    }
}

void TaFormDoctor::showTotal()
{
    if (!m_visit)
        return;
    LaTotal1->setText(visitpage::totalLabel(
        visitpage::totalSatang(m_visit->orderSatang(), m_visit->feeBaht, m_visit->discountBaht)));
}

// ---------------------------------------------------------------- notes and vital signs

void TaFormDoctor::Memo12Change(const QString &column)
{
    if (m_filling)
        return;
    if (m_visit && m_visit->hasVisit()) {
        QString value;
        const int note = visitpage::kNoteColumns.indexOf(column);
        const int day = visitpage::kDayColumns.indexOf(column);
        QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
        QLineEdit *days[] = {day1, day2, day3, day4, day5, day6};
        if (note >= 0) {
            value = memoText(memos[note]);
        } else if (day >= 0) {
            value = days[day]->text();
        }
        try {
            visitpage::checkColumnText(column, value);
        } catch (const AppError &e) {
            // The edit is undone: the field keeps the text it held before it
            // (every accepted change is stored at once) and a note its cursor.
            QString back;
            if (note >= 0)
                back = m_visit->notes.value(note);
            else if (day >= 0)
                back = m_visit->days.value(day);
            {
                FillScope filling(m_filling);
                if (note >= 0) {
                    const int at = m_noteEditAt[note];
                    setMemoText(memos[note], back);
                    QTextCursor cursor = memos[note]->textCursor();
                    cursor.setPosition(qBound(0, at, memos[note]->document()->characterCount() - 1));
                    memos[note]->setTextCursor(cursor);
                } else if (day >= 0) {
                    setEditText(days[day], back);
                }
            }
            showMessage(e.message(), this);
            return;
        }
        QStringList columns = m_touchedTexts;
        if (!columns.contains(column))
            columns << column;
        QStringList values;
        for (const QString &c : columns) {
            const int n = visitpage::kNoteColumns.indexOf(c);
            const int d = visitpage::kDayColumns.indexOf(c);
            values << (c == column ? value : n >= 0 ? m_visit->notes.value(n) : m_visit->days.value(d));
        }
        db::Connection &conn = db::Connection::main();
        const qint64 treatId = m_visit->treatId;
        if (!m_guard.run(conn, [&] { visitpage::saveVisitTexts(conn, treatId, columns, values); }))
            return;
        m_touchedTexts = columns;
        if (note >= 0)
            m_visit->notes[note] = value;
        else if (day >= 0)
            m_visit->days[day] = value;
    }
    const BmiResult bmi = bmiFromTexts(day1->text(), day2->text());
    lbBMI->setText(bmi.index);
    lbRes->setText(bmiClass(bmi.index, lbRes->text()));
}

// ---------------------------------------------------------------- fee, discount, payer

void TaFormDoctor::Panel54Click()
{
    EdTotal2->setGeometry(Panel54->geometry());
    EdTotal2->show();
    EdTotal2->raise();
    EdTotal2->setFocus();
    EdTotal2->selectAll();
}

void TaFormDoctor::saveAmount(QLineEdit *box, bool fee)
{
    if (m_filling)
        return;
    const visitpage::AmountEntry e = visitpage::amountEntry(box->text());
    if (e.refused) {
        {
            FillScope filling(m_filling);
            box->setText(e.text);
            box->setCursorPosition(e.text.size());
        }
        showMessage(kNotANumberMessage, this);
    } else if (!e.baht) {
        // Only digits and points, but no number ("1.2.3"): nothing is stored.
        showMessage(kNotANumberMessage, this);
        return;
    }
    if (!e.baht || !m_visit || !m_visit->hasVisit())
        return;
    db::Connection &conn = db::Connection::main();
    const qint64 treatId = m_visit->treatId, baht = *e.baht;
    if (!m_guard.run(conn, [&] {
            if (fee)
                visitpage::saveFee(conn, treatId, baht);
            else
                visitpage::saveDiscount(conn, treatId, baht);
        }))
        return;
    (fee ? m_visit->feeBaht : m_visit->discountBaht) = baht;
    showTotal();
}

void TaFormDoctor::EdTotal2Change()
{
    saveAmount(EdTotal2, true);
    showFeeCaption();
}

void TaFormDoctor::showFeeCaption()
{
    // The closed fee box still shows the fee.
    Panel54->setText(EdTotal2->text().isEmpty() ? QStringLiteral("ใส่ค่าแพทย์") : EdTotal2->text());
}

void TaFormDoctor::EdDiscountChange()
{
    saveAmount(EdDiscount, false);
}

void TaFormDoctor::SpeedButton104Click()
{
    Panel1->show();
    Panel6->hide();
}

void TaFormDoctor::Button2Click()
{
    Panel6->show();
    Panel1->hide();
}

void TaFormDoctor::ComboBox14Change()
{
    if (Panel1->isHidden() || !m_visit || !m_visit->hasVisit())
        return;
    const int code = payerCode(ComboBox14->currentText());
    db::Connection &conn = db::Connection::main();
    const qint64 treatId = m_visit->treatId;
    if (!m_guard.run(conn, [&] { visitpage::saveCredit(conn, treatId, code); }))
        return;
    m_visit->credit = code;
    Panel6->show();
    Panel1->hide();
    LaCredit->setText(visitpage::payerLine(m_visit->namet, m_visit->namef, m_visit->namel, m_visit->ageText, code));
}

// ---------------------------------------------------------------- warnings, eye values, plug-in

void TaFormDoctor::saveWarning(QLineEdit *box, visitpage::Warning which)
{
    if (!m_visit)
        return;
    db::Connection &conn = db::Connection::main();
    const QString hn = m_visit->hn, text = box->text();
    if (!m_guard.run(conn, [&] { visitpage::saveWarning(conn, hn, which, text); }))
        return;
    (which == visitpage::Warning::Allergy ? m_visit->allergy : m_visit->chronic) = text;
}

void TaFormDoctor::SpeedButton12Click()
{
    saveWarning(add5, visitpage::Warning::Allergy);
}

void TaFormDoctor::SpeedButton11Click()
{
    saveWarning(add6, visitpage::Warning::Chronic);
}

void TaFormDoctor::EditEyeValuesChange(const QString &column)
{
    if (m_filling || !m_visit || !m_visit->hasVisit())
        return;
    const int index = visitpage::kEyeColumns.indexOf(column);
    QLineEdit *edit = eyeEdit(index);
    try {
        visitpage::checkColumnText(column, edit->text());
    } catch (const AppError &e) {
        {
            FillScope filling(m_filling);
            setEditText(edit, m_visit->eye.value(index));
        }
        showMessage(e.message(), this);
        return;
    }
    const QString value = edit->text();
    QStringList columns = m_touchedEye;
    if (!columns.contains(column))
        columns << column;
    QStringList values;
    for (const QString &c : columns)
        values << (c == column ? value : m_visit->eye.value(visitpage::kEyeColumns.indexOf(c)));
    db::Connection &conn = db::Connection::main();
    const qint64 treatId = m_visit->treatId;
    const QString hn = m_visit->hn;
    if (!m_guard.run(conn, [&] { visitpage::saveEyeValues(conn, treatId, hn, columns, values); }))
        return;
    m_touchedEye = columns;
    m_visit->eye[index] = value;
}

void TaFormDoctor::btnDunveltClick()
{
    // The file the button's test found, started directly; a failure is silent.
    startProgram(QFileInfo(localPath(programFolder() + QStringLiteral("\\Plugin3\\Dunvelt.exe"))).absoluteFilePath());
}

// ---------------------------------------------------------------- phrases and ICD codes

QPlainTextEdit *TaFormDoctor::phraseTarget() const
{
    if (state == QLatin1String("1")) return Memo12;
    if (state == QLatin1String("2")) return Memo16;
    if (state == QLatin1String("3")) return Memo18;
    if (state == QLatin1String("4")) return Memo17;
    return nullptr;
}

void TaFormDoctor::openPhraseList(int list)
{
    static const QString titles[] = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"),
                                     QStringLiteral("รักษา"), QStringLiteral("วินิจฉัยโรค")};
    state = QString::number(list);
    for (QPushButton *b : {Button34, Button35, Button36, Button37, Button46})
        b->hide();
    SpC->setText(titles[list - 1] + QStringLiteral("   (ปิด)"));
    {
        const QSignalBlocker quiet(Edit83);
        Edit83->clear();
    }
    QState->reopen(visitpage::phraseSql(), visitpage::phraseParams(state, QString()));
    // Over the other column, so the note that takes the pick stays in sight.
    const bool leftNote = list == 1 || list == 4;
    Panel33->popUpAt(QRect(leftNote ? 334 : 4, 204, 322, 256));
    Edit83->setFocus();
}

void TaFormDoctor::Edit83Change()
{
    if (state.isEmpty())
        return;
    QState->reopen(visitpage::phraseSql(), visitpage::phraseParams(state, Edit83->text()));
}

void TaFormDoctor::appendToNote(QPlainTextEdit *memo, const QString &joined)
{
    const int index = QList<QPlainTextEdit *>{Memo12, Memo16, Memo17, Memo18}.indexOf(memo);
    // Refused before the note changes when it would no longer fit.
    visitpage::checkColumnText(visitpage::kNoteColumns[index], joined);
    QString shown = joined;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memo->setPlainText(shown);
    memo->moveCursor(QTextCursor::End);
}

void TaFormDoctor::DBGrid41DblClick()
{
    QPlainTextEdit *memo = phraseTarget();
    if (!memo || !QState->isOpen() || QState->recNo() < 0)
        return;
    appendToNote(memo, visitpage::appendPhrase(memoText(memo), QState->field(QStringLiteral("NAME")).asString()));
}

void TaFormDoctor::SpCClick()
{
    Panel33->hide();
    state.clear();
    for (QPushButton *b : {Button34, Button35, Button36, Button37, Button46})
        b->show();
}

void TaFormDoctor::Button54Click()
{
    PCICD10->hide();
    Query1->reopen(visitpage::icdSql(QStringLiteral("icd9"), IcdSearch::Code),
                   visitpage::icdParams(IcdSearch::Code, CodeICD9->text()));
    PCID9->popUpAt(kIcdPlace);   // over the left column: the treatment note is on the right
    CodeICD9->setFocus();
}

void TaFormDoctor::Button46Click()
{
    PCID9->hide();
    QueryICD10->reopen(visitpage::icdSql(QStringLiteral("icd10"), IcdSearch::Code),
                       visitpage::icdParams(IcdSearch::Code, CodeICD10->text()));
    PCICD10->popUpAt(kIcdPlace.translated(330, 0));   // over the right column: the diagnosis note is on the left
    CodeICD10->setFocus();
}

void TaFormDoctor::icdSearch(bool icd10, IcdSearch by)
{
    QLineEdit *box = icd10 ? (by == IcdSearch::Code ? CodeICD10 : NameICD10)
                           : (by == IcdSearch::Code ? CodeICD9 : NameICD9);
    (icd10 ? QueryICD10 : Query1)
        ->reopen(visitpage::icdSql(icd10 ? QStringLiteral("icd10") : QStringLiteral("icd9"), by),
                 visitpage::icdParams(by, box->text()));
}

void TaFormDoctor::icdPick(bool icd10)
{
    db::Query *q = icd10 ? QueryICD10 : Query1;
    QPlainTextEdit *memo = icd10 ? Memo17 : Memo18;
    if (!q->isOpen() || q->recNo() < 0)
        return;
    appendToNote(memo, visitpage::appendIcd(memoText(memo), q->field(QStringLiteral("CODE")).asString(),
                                            q->field(QStringLiteral("NAME")).asString()));
}

// ---------------------------------------------------------------- image capture

void TaFormDoctor::Sp13Click()
{
    // A program that does not start says nothing; the caller file is
    // written all the same.
    startProgram(doctorqueue::imageProgram());
    doctorqueue::writeHandOver(doctorqueue::imageCallerFile(), doctorqueue::kImageCaller);
}

void TaFormDoctor::DBEdit50Change()
{
    if (m_reloading)
        return;
    const QString hn = currentQueueNumber();
    if (hn.isEmpty() || hn == m_handedOver)
        return;
    if (!QFileInfo(doctorqueue::imageProgram()).isFile())
        return;
    doctorqueue::writeHandOver(doctorqueue::personFile(), hn);
    m_handedOver = hn;
}

// ---------------------------------------------------------------- lab sheet

void TaFormDoctor::SpeedButton207Click()
{
    // The sheet of the loaded visit and its patient, whatever row the queue
    // cursor has moved to since.
    if (!m_visit || !m_visit->hasVisit()) {
        showMessage(kNoTreatmentMessage, this);
        return;
    }
    const QDate date = db::Connection::main()
                           .scalar(QStringLiteral("select TREATDATE from treat where TREATID = :t"),
                                   {{QStringLiteral(":t"), m_visit->treatId}})
                           .toDate();
    const PrintedPatient patient{m_visit->hn, m_visit->namet, m_visit->namef, m_visit->namel, m_visit->ageText};
    printLabSheet(db::Connection::main(), links.practiceHeader ? links.practiceHeader() : session::PracticeProfile{},
                  patient, m_visit->treatId, date, links.paper ? links.paper() : std::nullopt, this);
}

void TaFormDoctor::resetForSession()
{
    Panel2->setGeometry(workPanelRect());
    Memo14->clear();
    Memo13->clear();
    Memo11->clear();
    Memo10->clear();
    selectSheet(PageControl3, TabSheet3);
    selectSheet(PageControl4, TabSheet4);
    selectSheet(PageControl6, TabSheet6);
    selectSheet(PageControl8, TabSheet11);
}

void TaFormDoctor::applySessionRights(const session::Rights &, bool imageProgram)
{
    if (imageProgram)
        Sp13->show();
}
