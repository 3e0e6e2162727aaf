#include "examination/formdoctor.h"
#include "examination/formdoctorfill.h"
#include "examination/drugpage.h"
#include "examination/quantitydialog.h"

#include "ui/formbuild.h"
#include "ui/gridfit.h"
#include "ui/tabwalk.h"
#include "session/session.h"
#include "session/workstationoptions.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "examination/earliervisitspage.h"
#include "examination/ordertab.h"
#include "visit/picklist.h"
#include "examination/widgets.h"
#include "platform/desktop.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/timer.h"
#include "visit/bmi.h"
#include "visit/examqueue.h"

#include <QAbstractItemView>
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

#include <utility>

TaFormDoctor *aFormDoctor = nullptr;

using doctorqueue::SearchMode;
using visitpage::IcdSearch;
using namespace doctorwindow;

namespace {

// The pregnancy-history plug-in: the button shows only when it is there.
QFileInfo dunveltProgram()
{
    return QFileInfo(localPath(programFolder() + QStringLiteral("\\Plugin3\\Dunvelt.exe")));
}

} // namespace

TaFormDoctor::TaFormDoctor(QWidget *parent, db::Connection *conn)
    : ModuleWindow(parent), m_conn(conn ? *conn : db::Connection::main())
{
    setObjectName(QStringLiteral("aFormDoctor"));
    m_guard.check = [this](db::Connection &c) {
        if (!m_visit)
            throw visitpage::VisitClosed(visitpage::VisitState::Gone);
        visitpage::requireWaitingVisit(c, m_visit->hn, m_visit->treatId);
        // Still waiting, but written, finished and sent back, or made anew
        // under the same number, at another desk since this page read it or
        // last wrote it: what the page shows is no longer the visit. A write
        // whose commit went unanswered may have been stored: its stamp is
        // this page's too.
        const qint64 stamp = visitpage::visitStamp(c, m_visit->treatId);
        if (stamp != m_visit->stamp && (m_newStamp == 0 || stamp != m_newStamp))
            throw visitpage::VisitClosed(m_writingHeld ? visitpage::VisitState::FinishedSince
                                                       : visitpage::VisitState::Changed);
        m_visit->stamp = stamp;
    };
    m_guard.closed = [this](const visitpage::VisitClosed &e) { visitClosed(e); };
    m_guard.advance = [this](db::Connection &c) { m_newStamp = restampVisit(c, m_visit->treatId); };
    m_guard.committed = [this] {
        if (!m_visit)
            return;
        const qint64 before = std::exchange(m_visit->stamp, m_newStamp);
        // The page of earlier visits on this desk may show the same visit.
        earlierVisits->visitWrittenHere(m_visit->treatId, before, m_newStamp);
    };

    // The queue and the appointments take the width the fixed panel leaves
    // empty at 1366 pixels: their lists show whole, never scrolled sideways.
    Panel2 = makeWorkPanel("Panel2");
    Panel2->setGeometry(wideWorkPanelRect());
    PageControl3 = makePages(Panel2, "PageControl3", QRect(0, 0, 300 + kQueuePageExtra, 595));
    TabSheet3 = addSheet(PageControl3, "TabSheet3", QStringLiteral("รายชื่อคนไข้"));
    PageControl4 = makePages(Panel2, "PageControl4", QRect(305 + kQueuePageExtra, 0, 677, 595));
    TabSheet4 = addSheet(PageControl4, "TabSheet4", QStringLiteral("ข้อมูลการตรวจรักษา"));
    TabSheet10 = addSheet(PageControl4, "TabSheet10", QStringLiteral("ข้อมูลเก่า"));

    PageControl6 = makePages(TabSheet4, "PageControl6", QRect(4, 4, 665, 555));
    TabSheet6 = addSheet(PageControl6, "TabSheet6", QStringLiteral("บันทึกการรักษา"));
    TabSheet7 = addSheet(PageControl6, "TabSheet7", QStringLiteral("จ่ายยา"));
    TabSheet8 = addSheet(PageControl6, "TabSheet8", QStringLiteral("รายการแล็บ"));
    TabSheet58 = addSheet(PageControl6, "TabSheet58", QStringLiteral("หัตถการและอื่นๆ"));
    TabSheetEye = addSheet(PageControl6, "TabSheetEye", QStringLiteral("ลงค่าสายตาเพิ่มเติม"));
    earlierVisits = new EarlierVisitsPage(m_conn, TabSheet10);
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

    // Tab leaves every list of the window for the next control, as in the
    // cashier's window; the arrow keys move inside it.
    for (QAbstractItemView *list : findChildren<QAbstractItemView *>())
        list->setTabKeyNavigation(false);
}

// ---------------------------------------------------------------- building

void TaFormDoctor::buildQueuePage()
{
    const int listWidth = 284 + kQueuePageExtra;
    LaCounta1 = makeLabel(TabSheet3, "LaCounta1", doctorqueue::countText(0), QRect(4, 4, listWidth, 22));

    Query2 = makeQuery(this, m_conn, "Query2", QStringLiteral("select * from patience1"));
    Query2Model = new db::QueryModel(Query2, this);
    Query2Model->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                             {QStringLiteral("NAMET"), QString()},
                             {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                             {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}});
    DBGrid2 = new QTableView(TabSheet3);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setGeometry(4, 30, listWidth, 356);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->verticalHeader()->hide();
    db::linkView(DBGrid2, Query2Model);
    fitKeptColumns(DBGrid2, patientListColumns(), QStringLiteral("doctor/queue"));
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
    EdFind = makeEdit(TabSheet3, "EdFind", QRect(66, 430, 222 + kQueuePageExtra, 26), QStringLiteral("ค้นหา"));
    EdFind->installEventFilter(this);
    connect(EdFind, &QLineEdit::textChanged, this, handler(this, [this] { EdFindChange(); }));
    Sp26 = makeToolButton(TabSheet3, "Sp26", doctorqueue::kSearchModeCaptions[0],
                          QRect(66, 460, 222 + kQueuePageExtra, 26));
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

void TaFormDoctor::buildOrderTabs()
{
    labTab = new PriceListOrderTab(TabSheet8, m_conn, orders::LineType::Lab, Query16,
                                   {"Edit24", "Panel57", "DBGrid22", "Query1a", "Button10", "Button22", "DBGrid8",
                                    "Memo13", "SpeedButton128"},
                                   QStringLiteral("ชื่อแล็บ"));
    otherTab = new PriceListOrderTab(TabSheet58, m_conn, orders::LineType::Other, Query53,
                                     {"Edit88", "Panel86", "DBGrid65", "QOther", "Button61", "Button70", "DBGrid63"},
                                     QStringLiteral("ชื่อรายการ"));
    for (PriceListOrderTab *tab : {labTab, otherTab}) {
        tab->setLinesArea(QRect(8, 40, 641, 440));
        // Lines go to the visit that was loaded, whatever row the queue stands on.
        tab->treatId = [this] { return m_visit ? m_visit->treatId : 0; };
        tab->guard = m_guard;
        tab->noVisitMessage = kNoTreatmentMessage;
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
    // The doctor's correction of the visit on this page, made from the
    // earlier visits: the page shows it and writes on from it, never back
    // over it. A page already out of date is refused at its next write.
    earlierVisits->visitWritten = [this](qint64 treatId, qint64 before, qint64) {
        if (m_visit && m_visit->treatId == treatId && m_visit->stamp == before && m_held.isEmpty())
            loadVisitOf(m_visit->hn);
    };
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
        // The boxes of an ICD picker: Enter takes the highlighted code.
        const auto *box = qobject_cast<QWidget *>(watched);
        for (FloatingPickList *icd : {PCID9, PCICD10}) {
            if (enter && box && icd && icd->isAncestorOf(box)) {
                guarded(this, [this, icd] { doctorqueue::BusyScope b; icdPick(icd == PCICD10); });
                return true;
            }
        }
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

bool TaFormDoctor::focusNextPrevChild(bool next)
{
    // Tab passes over what is hidden or covered by a list or panel.
    return tabWithin(this, next, true) || ModuleWindow::focusNextPrevChild(next);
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
    btnDunvelt->setVisible(dunveltProgram().isFile());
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
        // A queue that a failed read emptied comes back on the loaded patient.
        doctorqueue::reopenKeepingKey(*Query2, QStringLiteral("NUMBER"), doctorqueue::queueSql(),
                                      doctorqueue::queueParams(fullName()), m_visit ? m_visit->hn : QString());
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
    // An outage met before this tick had its box from the step or the tick
    // that met it: the ticks go on trying quietly until the server is back.
    const bool outageTold = m_conn.isUnreachable();
    guarded(this, [this, outageTold] {
        doctorqueue::BusyScope busy;
        try {
            Timer1Timer();
        } catch (const db::DbError &) {
            if (!(outageTold && m_conn.isUnreachable()) && m_outage.shouldTell())
                throw;
            return;
        }
        // The server answered: what an outage held is written now, by
        // the page in view (a hidden page tells nothing).
        if (isVisible())
            m_held.retry();
    });
    m_polling = false;
}

void TaFormDoctor::Timer1Timer()
{
    refresh9Click();
    // A window not shown asks the server nothing: its queue is read again
    // when it is shown.
    if (isVisible())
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


// ---------------------------------------------------------------- plug-in

void TaFormDoctor::btnDunveltClick()
{
    // The file the button's test found, started directly; a failure is silent.
    startProgram(dunveltProgram().absoluteFilePath());
}

// ---------------------------------------------------------------- image capture

void TaFormDoctor::Sp13Click()
{
    // A program that does not start says nothing; the caller file is
    // written all the same.
    startProgram(session::imageProgramPath(programFolder()));
    doctorqueue::writeHandOver(doctorqueue::imageCallerFile(), doctorqueue::kImageCaller);
}

void TaFormDoctor::DBEdit50Change()
{
    if (m_reloading)
        return;
    const QString hn = currentQueueNumber();
    if (hn.isEmpty() || hn == m_handedOver)
        return;
    if (!QFileInfo(session::imageProgramPath(programFolder())).isFile())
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
    const QDate date = m_conn
                           .scalar(QStringLiteral("select TREATDATE from treat where TREATID = :t"),
                                   {{QStringLiteral(":t"), m_visit->treatId}})
                           .toDate();
    const PrintedPatient patient{m_visit->hn, m_visit->namet, m_visit->namef, m_visit->namel, m_visit->ageText};
    printLabSheet(m_conn, links.practice ? links.practice() : session::PracticeProfile{},
                  patient, m_visit->treatId, date, links.paper ? links.paper() : std::nullopt, this);
}

void TaFormDoctor::resetForSession()
{
    Panel2->setGeometry(wideWorkPanelRect());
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

void TaFormDoctor::openSessionDatasets()
{
    Query2->open();
}
