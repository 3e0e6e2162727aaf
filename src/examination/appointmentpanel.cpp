/*
 * Builds and drives an appointment panel that covers the doctor's work area. On the left is an
 * entry form: doctor, a calendar day, begin and end times, a patient name with a floating pick
 * list, and details. On the right is the appointment list, and a separate due tab uses the same
 * model and selection. The buttons set a mode kept as the text of La9: "0" for a new entry or a
 * search, where a change of doctor or day reopens the list for that day; "1" for editing the
 * selected row; empty when idle. Saving reads the form into an Entry, inserts or updates it,
 * reopens the list and selects the saved id. If the commit was cut off, a callback registered with
 * the connection reopens the list once the server tells whether the save landed.
 */
#include "examination/appointmentpanel.h"
#include "ui/memoedit.h"

#include "common/thaidate.h"
#include "db/pagedmodel.h"
#include "db/query.h"
#include "visit/picklist.h"
#include "examination/widgets.h"
#include "ui/gridfit.h"
#include "ui/panelfocus.h"
#include "ui/tabwalk.h"
#include "visit/examqueue.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace appointments;
using doctorwindow::makeEdit;
using doctorwindow::makeLabel;

namespace {

// A name longer than its box shows from its start, as it is read.
void showName(QLineEdit *box, const QString &name)
{
    box->setText(name);
    box->setCursorPosition(0);
}

// Shown by SpeedButton83Click when m_date is not a valid date.
const QString kNoDateMessage = QStringLiteral("กรุณาเลือกวันที่นัดหมาย");
// Shown when updateAppointment returns false for the appointment being edited; the list is then
// read afresh.
const QString kGoneMessage = QStringLiteral("ไม่พบรายการนัดหมายนี้แล้ว อาจถูกยกเลิกจากเครื่องอื่น");
// The time boxes, as the list's columns name them.
const QString kBeginCaption = QStringLiteral("เวลา");
// Used both as the boxes' accessible names and by timesTyped, which names the refused box in its
// message.
const QString kEndCaption = QStringLiteral("ถึงเวลา");

// Creates a button owned by `on` at a fixed place. The object name lets other code find it by
// name.
QToolButton *tool(QWidget *on, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new QToolButton(on);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(r);
    return b;
}

// Both grids get the same selection model, so a row made current in one is current in the other,
// and one currentRowChanged handler serves both.
QTableView *grid(QWidget *on, const char *name, QAbstractItemModel *model, QItemSelectionModel *sel)
{
    auto *g = new QTableView(on);
    g->setObjectName(QLatin1String(name));
    g->setModel(model);
    g->setSelectionModel(sel);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrows move in it.
    g->setTabKeyNavigation(false);
    // A fixed row height keeps each row at 22 pixels whatever the font's line height is.
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    return g;
}

} // namespace

TimeBox::TimeBox(QWidget *parent) : QLineEdit(parent)
{
    // Once the box is left, a typed time shows as every time does.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // A text that does not parse gives an invalid time and is left as typed, so timesTyped can
        // refuse it by name when saving or printing.
        if (const QTime t = time(); t.isValid())
            setTime(t);
    });
}

// While the text is still what setTime showed, the stored time comes back whole. Example: after
// setTime(09:00:30) the box shows "09:00" but returns 09:00:30. Once the text is edited, typedTime
// parses it instead.
QTime TimeBox::time() const
{
    return text() == m_shown ? m_set : typedTime(text());
}

// An invalid time leaves both the box and m_shown empty, so an empty box then gives back that
// invalid time.
void TimeBox::setTime(const QTime &time)
{
    m_set = time;
    m_shown = time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
    setText(m_shown);
}

// A focus that comes by keys (Tab, Shift+Tab) selects the whole time, so the next keystroke
// replaces it. Coming back from a popup or a window switch leaves the selection as it was.
void TimeBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A click would put the cursor into the time; the selection waits for
    // the button's release.
    if (event->reason() == Qt::MouseFocusReason)
        m_selectOnRelease = true;
    else if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

// The flag is cleared on every release, so later clicks inside an already focused box only place
// the cursor.
void TimeBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A part the user dragged over stays selected.
    if (m_selectOnRelease && !hasSelectedText())
        selectAll();
    m_selectOnRelease = false;
}

// The panel starts hidden, as large as its parent at creation; SpeedButton81Click moves it to the
// corner and shows it.
AppointmentPanel::AppointmentPanel(db::Connection &conn, QWidget *parent) : QFrame(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("Panel66"));
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    build();
    buildDueTab();
    hide();
    // Opened, the keys go to the entry's first box, not the covered button
    // that opened it; closed, back to that button.
    PanelFocus::watch(this, ComboBox13);
    // Escape goes through closeByEscape, which may ask before an edited entry is dropped.
    closeOnEscape(this, guard(this, [this] { closeByEscape(); }));
}

// The month's name comes from thaiMonthName and the year from buddhistYear, joined by one space.
QString AppointmentPanel::monthTitle(int year, int month)
{
    return thaiMonthName(month) + QStringLiteral(" ") + QString::number(buddhistYear(year));
}

// Returns "0" during a new entry or a search, "1" while a loaded row is edited, and empty when no
// entry is open.
QString AppointmentPanel::mode() const
{
    return La9->text();
}

void AppointmentPanel::build()
{
    // A zero-sized, hidden label whose text is the panel's mode.
    La9 = makeLabel(this, "La9", QString(), QRect(0, 0, 0, 0));
    La9->hide();

    SpeedButton107 = tool(this, "SpeedButton107", QStringLiteral("เพิ่ม"), QRect(4, 4, 76, 30));
    SpeedButton95 = tool(this, "SpeedButton95", QStringLiteral("ค้นหา"), QRect(84, 4, 76, 30));
    SpeedButton96 = tool(this, "SpeedButton96", QStringLiteral("แก้ไข"), QRect(164, 4, 76, 30));
    SpeedButton83 = tool(this, "SpeedButton83", QStringLiteral("บันทึก"), QRect(244, 4, 76, 30));
    SpeedButton97 = tool(this, "SpeedButton97", QStringLiteral("ยกเลิกคิว"), QRect(324, 4, 86, 30));
    SpeedButton85 = tool(this, "SpeedButton85", QStringLiteral("พิมพ์"), QRect(414, 4, 76, 30));
    SpeedButton134 = tool(this, "SpeedButton134", QStringLiteral("ปิด"), QRect(494, 4, 76, 30));
    Ra01 = new QRadioButton(QStringLiteral("พิมพ์ขนาดฉลากยา"), this);
    Ra01->setObjectName(QStringLiteral("Ra01"));
    Ra01->setGeometry(590, 8, 150, 24);
    // Ra01 starts checked, so a slip prints at label size unless Ra02 is chosen. The two are
    // exclusive because they share a parent.
    Ra01->setChecked(true);
    Ra02 = new QRadioButton(QStringLiteral("พิมพ์ขนาด A4"), this);
    Ra02->setObjectName(QStringLiteral("Ra02"));
    Ra02->setGeometry(750, 8, 150, 24);

    Panel67 = new QFrame(this);
    Panel67->setObjectName(QStringLiteral("Panel67"));
    Panel67->setFrameShape(QFrame::StyledPanel);
    Panel67->setGeometry(4, 40, 400, 548);
    // A press on the form's background reaches eventFilter, which hides the patient pick list.
    Panel67->installEventFilter(this);
    makeLabel(Panel67, "", QStringLiteral("แพทย์"), QRect(8, 8, 70, 24));
    ComboBox13 = new QComboBox(Panel67);
    ComboBox13->setObjectName(QStringLiteral("ComboBox13"));
    ComboBox13->setEditable(true);
    ComboBox13->setInsertPolicy(QComboBox::NoInsert);
    ComboBox13->setGeometry(84, 6, 306, 28);
    makeLabel(Panel67, "", QStringLiteral("วันที่นัด"), QRect(8, 42, 70, 24));
    Edit32 = makeEdit(Panel67, "Edit32", QRect(84, 40, 306, 28));
    // Edit32 is never typed into: it only shows the chosen day.
    Edit32->setReadOnly(true);
    // Edit33 is hidden and holds the day as d/M/yyyy. Its textChanged signal is what refreshes
    // Edit32, and through Edit32 the day list.
    Edit33 = makeEdit(Panel67, "Edit33", QRect(0, 0, 10, 10));
    Edit33->hide();
    // The calendar speaks Thai; its own month bar would show the common-era
    // year, so a bar of ours shows the month and the Buddhist-era year.
    auto *monthBar = new QFrame(Panel67);
    monthBar->setGeometry(84, 72, 306, 28);
    auto *previous = tool(monthBar, "MonthCalendar1Previous", QStringLiteral("<"), QRect(0, 0, 32, 28));
    previous->setToolTip(QStringLiteral("เดือนก่อน"));
    auto *next = tool(monthBar, "MonthCalendar1Next", QStringLiteral(">"), QRect(274, 0, 32, 28));
    next->setToolTip(QStringLiteral("เดือนถัดไป"));
    MonthCalendar1Title = makeLabel(monthBar, "MonthCalendar1Title", {}, QRect(34, 0, 238, 28));
    MonthCalendar1Title->setAlignment(Qt::AlignCenter);
    QFont bold = MonthCalendar1Title->font();
    bold.setBold(true);
    MonthCalendar1Title->setFont(bold);
    MonthCalendar1 = new QCalendarWidget(Panel67);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGeometry(84, 100, 306, 172);
    MonthCalendar1->setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    MonthCalendar1->setNavigationBarVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Its six weeks and the day names share its height: rows as tall as the
    // Thai font's line would push the last week out of sight, and a click on
    // a day there would scroll and take the week below.
    if (auto *days = MonthCalendar1->findChild<QTableView *>()) {
        days->verticalHeader()->setMinimumSectionSize(1);
        days->setAccessibleName(QStringLiteral("ปฏิทินวันนัด"));
    }
    connect(previous, &QToolButton::clicked, MonthCalendar1, &QCalendarWidget::showPreviousMonth);
    connect(next, &QToolButton::clicked, MonthCalendar1, &QCalendarWidget::showNextMonth);
    connect(MonthCalendar1, &QCalendarWidget::currentPageChanged, this,
            guard(this, [this](int year, int month) { MonthCalendar1Title->setText(monthTitle(year, month)); }));
    // currentPageChanged fires only on a change, so the first month's title is set here by hand.
    MonthCalendar1Title->setText(monthTitle(MonthCalendar1->yearShown(), MonthCalendar1->monthShown()));
    makeLabel(Panel67, "", QStringLiteral("เวลา"), QRect(8, 282, 70, 24));
    DateTimePicker4 = new TimeBox(Panel67);
    DateTimePicker4->setObjectName(QStringLiteral("DateTimePicker4"));
    DateTimePicker4->setAccessibleName(kBeginCaption);
    DateTimePicker4->setGeometry(84, 280, 120, 28);
    makeLabel(Panel67, "", QStringLiteral("ถึง"), QRect(214, 282, 30, 24));
    DateTimePicker5 = new TimeBox(Panel67);
    DateTimePicker5->setObjectName(QStringLiteral("DateTimePicker5"));
    DateTimePicker5->setAccessibleName(kEndCaption);
    DateTimePicker5->setGeometry(250, 280, 120, 28);
    makeLabel(Panel67, "", QStringLiteral("ชื่อคนไข้"), QRect(8, 318, 70, 24));
    Edit31 = makeEdit(Panel67, "Edit31", QRect(84, 316, 306, 28));
    // Presses on the name box are filtered so that a click opens the pick list (Edit31Click).
    Edit31->installEventFilter(this);
    makeLabel(Panel67, "", QStringLiteral("รายละเอียด"), QRect(8, 354, 76, 24));
    Memo25 = new MemoEdit(Panel67);
    Memo25->setObjectName(QStringLiteral("Memo25"));
    Memo25->setGeometry(84, 352, 306, 150);
    // Tab moves on, as in the other boxes, instead of writing a tab into the details.
    Memo25->setTabChangesFocus(true);
    // Edit35 is hidden and holds the NUMBER of the patient picked or loaded. The save and the
    // printed slip take the patient from it, not from the name text.
    Edit35 = makeEdit(Panel67, "Edit35", QRect(0, 0, 10, 10));
    Edit35->hide();
    // A hidden label that DBEdit44Change fills with the current row's NUMBER.
    hn = makeLabel(Panel67, "hn", {}, QRect(0, 0, 0, 0));
    hn->hide();

    Query50 = new db::Query(m_conn, this);
    Query50->setObjectName(QStringLiteral("Query50"));
    // Query50 feeds the floating list under Edit31. A pick there fires picked, which pickPatient
    // handles.
    Panel70 = new FloatingPickList(this, Edit31, Query50,
                                   {{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                                    {QStringLiteral("NAMET"), QString()},
                                    {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                                    {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")}},
                                   "Panel70");
    Panel70->resize(380, 220);
    Panel70->hide();

    QueryAP = new db::PagedModel(m_conn, this);
    QueryAP->setObjectName(QStringLiteral("QueryAP"));
    // The row count arrives after the list opens; only then do the count labels show the full
    // number.
    connect(QueryAP, &db::PagedModel::counted, this, [this] { setCount(); });
    connect(QueryAP, &db::PagedModel::countFailed, this, [this](const QString &message) { showMessage(message, this); });
    // The first four columns are the patient's. buildDueTab and openList hide every column from
    // index 4 on in the due tab's grid.
    QueryAP->setColumns({{QStringLiteral("NUMBER"), QStringLiteral("รหัส")},
                         {QStringLiteral("NAMET"), QString()},
                         {QStringLiteral("NAMEF"), QStringLiteral("ชื่อ")},
                         {QStringLiteral("NAMEL"), QStringLiteral("นามสกุล")},
                         {QStringLiteral("DOCTORNAME"), QStringLiteral("ชื่อแพทย์")},
                         {QStringLiteral("APPOINTMENTDATE"), QStringLiteral("วันที่"), db::QueryModel::Format::Date},
                         {QStringLiteral("TIMEBEGIN"), QStringLiteral("เวลา")},
                         {QStringLiteral("TIMELATER"), QStringLiteral("ถึงเวลา")},
                         {QStringLiteral("PROCEDURE_"), QStringLiteral("รายละเอียด")},
                         {QStringLiteral("APPOINTMENTID"), QStringLiteral("เลขที่นัด")}});
    // The only selection model, shared by both grids and read by currentRow.
    selection = new QItemSelectionModel(QueryAP, this);
    // The list takes the panel's whole width right of the entry fields.
    const int listWidth = width() - 416;
    Label166 = makeLabel(this, "Label166", countText(0), QRect(412, 40, listWidth, 24));
    DBGrid33 = grid(this, "DBGrid33", QueryAP, selection);
    DBGrid33->setGeometry(412, 66, listWidth, 380);
    makeLabel(this, "", QStringLiteral("เลขที่นัด"), QRect(412, 452, 70, 24));
    DBEdit44 = makeEdit(this, "DBEdit44", QRect(484, 450, 100, 26));
    DBEdit44->setReadOnly(true);
    DBMemo5 = new MemoEdit(this);
    DBMemo5->setObjectName(QStringLiteral("DBMemo5"));
    DBMemo5->setReadOnly(true);
    DBMemo5->setAccessibleName(QStringLiteral("รายละเอียดการนัด"));
    DBMemo5->setGeometry(412, 480, listWidth, 108);

    connect(SpeedButton107, &QToolButton::clicked, this, guard(this, [this] { SpeedButton107Click(); }));
    connect(SpeedButton95, &QToolButton::clicked, this, guard(this, [this] { SpeedButton95Click(); }));
    connect(SpeedButton96, &QToolButton::clicked, this, guard(this, [this] { SpeedButton96Click(); }));
    connect(SpeedButton83, &QToolButton::clicked, this, guard(this, [this] { SpeedButton83Click(); }));
    connect(SpeedButton97, &QToolButton::clicked, this, guard(this, [this] { SpeedButton97Click(); }));
    connect(SpeedButton134, &QToolButton::clicked, this, guard(this, [this] { SpeedButton134Click(); }));
    connect(SpeedButton85, &QToolButton::clicked, this, guard(this, [this] { SpeedButton85Click(); }));
    // The date box follows every change of the calendar's day, by keys or
    // mouse, so the day highlighted is the day shown and saved; a click or
    // Enter on the highlighted day takes it too.
    connect(MonthCalendar1, &QCalendarWidget::selectionChanged, this, guard(this, [this] { MonthCalendar1DblClick(); }));
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, guard(this, [this] { MonthCalendar1DblClick(); }));
    connect(MonthCalendar1, &QCalendarWidget::activated, this, guard(this, [this] { MonthCalendar1DblClick(); }));
    // The day travels in a chain: setChosenDate writes Edit33, Edit33Change writes Edit32, and
    // Edit32's change runs ComboBox13Change, which reopens the day list in mode "0".
    connect(Edit33, &QLineEdit::textChanged, this, guard(this, [this] { Edit33Change(); }));
    connect(Edit32, &QLineEdit::textChanged, this, guard(this, [this] { ComboBox13Change(); }));
    // Picking a doctor or typing in the combo's box both reopen the day list. setCurrentText from
    // code emits neither of these signals.
    connect(ComboBox13, &QComboBox::textActivated, this, guard(this, [this] { ComboBox13Change(); }));
    connect(ComboBox13->lineEdit(), &QLineEdit::textEdited, this, guard(this, [this] { ComboBox13Change(); }));
    // Any change of current row, in either grid, refills the detail boxes under both lists.
    connect(selection, &QItemSelectionModel::currentRowChanged, this, guard(this, [this] { DBEdit44Change(); }));
    connect(Edit31, &QLineEdit::textChanged, this, guard(this, [this] { Edit31Change(); }));
    // Typing a name drops the patient picked before: only a pick sets it.
    connect(Edit31, &QLineEdit::textEdited, this, [this] { Edit35->clear(); });
    connect(Panel70, &FloatingPickList::picked, this, guard(this, [this] { pickPatient(); }));
}

void AppointmentPanel::buildDueTab()
{
    // Created without a parent: attachDueTab gives it to the tab widget, which then owns it.
    TabSheet29 = new QWidget;
    TabSheet29->setObjectName(QStringLiteral("TabSheet29"));
    const int listWidth = 284 + kQueuePageExtra;
    Label169 = makeLabel(TabSheet29, "Label169", countText(0), QRect(4, 4, listWidth, 22));
    DBGrid32 = grid(TabSheet29, "DBGrid32", QueryAP, selection);
    DBGrid32->setGeometry(4, 28, listWidth, 330);
    // The due tab shows the patient columns only.
    for (int c = 4; c < QueryAP->columnCount(); ++c)
        DBGrid32->setColumnHidden(c, true);
    makeLabel(TabSheet29, "", QStringLiteral("แพทย์"), QRect(4, 364, 60, 24));
    DBEdit45 = makeEdit(TabSheet29, "DBEdit45", QRect(64, 362, listWidth - 60, 26));
    DBEdit45->setReadOnly(true);
    makeLabel(TabSheet29, "", QStringLiteral("วันที่"), QRect(4, 394, 60, 24));
    DBEdit46 = makeEdit(TabSheet29, "DBEdit46", QRect(64, 392, listWidth - 60, 26));
    DBEdit46->setReadOnly(true);
}

void AppointmentPanel::attachDueTab(QTabWidget *pages)
{
    pages->addTab(TabSheet29, QStringLiteral("รายชื่อคนไข้นัด"));
    // The due list is read afresh each time its tab becomes current, so it follows today's date.
    connect(pages, &QTabWidget::currentChanged, this, guard(this, [this, pages] {
        if (pages->currentWidget() == TabSheet29)
            TabSheet29Show();
    }));
}

// The typed or preset doctor text is put back after the refill, because clear() would drop it.
void AppointmentPanel::fillDoctors()
{
    // Once, as the window's creation did; after the connection is up.
    if (m_doctorsFilled)
        return;
    // m_doctorsFilled is set only after doctorItems returns, so a call that throws is tried again
    // the next time.
    const QStringList items = doctorItems(m_conn);
    const QString text = ComboBox13->currentText();
    ComboBox13->clear();
    ComboBox13->addItems(items);
    ComboBox13->setCurrentText(text);
    m_doctorsFilled = true;
}

// Both count labels show the same text, since both lists show the same model.
void AppointmentPanel::setCount()
{
    // A long list shows its first rows while it is counted.
    const QString text = QueryAP->isCounted() ? countText(QueryAP->count())
                                              : QStringLiteral("รายชื่อคนไข้ที่นัดหมาย  กำลังนับ…");
    Label166->setText(text);
    Label169->setText(text);
}

void AppointmentPanel::sizeColumns()
{
    // Every column as wide as its usual longest value: a doctor's full name,
    // a Thai date, the times, the appointment's number; the details take the
    // rest (the box below the list shows them whole).
    fitColumns(DBGrid33, kQueueColumnSamples
                             + QStringList{QStringLiteral("นพ.ประเสริฐศักดิ์ วงศ์สวัสดิ์"), QStringLiteral("20/12/2569"),
                                           QStringLiteral("09:00:00"), QStringLiteral("10:00:00"), QString(),
                                           QStringLiteral("12345")},
               8);
    fitColumns(DBGrid32, kQueueColumnSamples);
}

// The statement opens with its count taken later. A kept id needs the full count first, because
// selectAppointment searches every row. Without one, the first row is made current.
void AppointmentPanel::openList(const ListStatement &s, std::optional<qint64> keep)
{
    QueryAP->openCountingLater(s.list, {}, db::PagedModel::Anchor::Start);
    // The grids' columns follow the statement.
    for (int c = 4; c < QueryAP->columnCount(); ++c)
        DBGrid32->setColumnHidden(c, true);
    sizeColumns();
    if (keep) {
        QueryAP->waitForCount();   // the row may lie past the first page
        selectAppointment(*keep);
    }
    else
        selectAppointment(-1);
    setCount();
}

// -1 when no row is current, for example after selection->clear() or on an empty list.
int AppointmentPanel::currentRow() const
{
    const QModelIndex i = selection->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant AppointmentPanel::selectedValue(const QString &field) const
{
    const int row = currentRow();
    return row < 0 ? QVariant() : QueryAP->value(row, field);
}

// Id -1, or an id that is not found, leaves the first row current. Example with ids 3, 5, 8, 12
// and id 8: the last row is 12, so the search runs; mid 1 gives 5, too low, lo becomes 2; mid 2
// gives 8, so row 2.
void AppointmentPanel::selectAppointment(qint64 id)
{
    const int count = QueryAP->count();
    int row = count > 0 ? 0 : -1;
    if (id >= 0 && count > 0) {
        // The list is in APPOINTMENTID order: the newest is the last, and a
        // binary search finds any other in a few pages.
        int lo = 0, hi = count - 1;
        // Checked first because a new save is the usual kept id: this costs one read instead of a
        // search.
        if (QueryAP->value(hi, QStringLiteral("APPOINTMENTID")).toLongLong() == id) {
            row = hi;
        } else {
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const qint64 v = QueryAP->value(mid, QStringLiteral("APPOINTMENTID")).toLongLong();
                if (v == id) {
                    row = mid;
                    break;
                }
                if (v < id)
                    lo = mid + 1;
                else
                    hi = mid - 1;
            }
        }
    }
    if (row < 0) {
        selection->clear();
        DBEdit44Change();
        return;
    }
    const QModelIndex idx = QueryAP->index(row, 0);
    const bool same = selection->currentIndex() == idx;
    selection->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid33->scrollTo(idx);
    DBGrid32->scrollTo(idx);
    if (same)
        DBEdit44Change();   // a re-read row may hold new values
}

// Fills the appointment number, details, doctor and Thai date from the current row, and clears
// them all when no row is current.
void AppointmentPanel::DBEdit44Change()
{
    const int row = currentRow();
    if (row < 0) {
        DBEdit44->clear();
        DBMemo5->clear();
        DBEdit45->clear();
        DBEdit46->clear();
        hn->clear();
        return;
    }
    DBEdit44->setText(QueryAP->value(row, QStringLiteral("APPOINTMENTID")).toString());
    hn->setText(QueryAP->value(row, QStringLiteral("NUMBER")).toString());
    DBMemo5->setPlainText(QueryAP->value(row, QStringLiteral("PROCEDURE_")).toString());
    DBEdit45->setText(QueryAP->value(row, QStringLiteral("DOCTORNAME")).toString());
    DBEdit46->setText(formatThaiDate(QStringLiteral("dd/mm/eeee"),
                                     QueryAP->value(row, QStringLiteral("APPOINTMENTDATE")).toDate()));
}

// Entering a mode takes a snapshot of the form. closeByEscape compares against it to tell whether
// the user changed anything.
void AppointmentPanel::setMode(const QString &mode)
{
    La9->setText(mode);
    if (!mode.isEmpty())
        m_entryShown = entryTexts();
}

// The day comes from m_date, the value that is saved, not from the box's text. Both times come as
// typed, so an untouched box compares equal.
QStringList AppointmentPanel::entryTexts() const
{
    return {ComboBox13->currentText(), m_date.toString(Qt::ISODate), DateTimePicker4->text(),
            DateTimePicker5->text(),   Edit31->text(),                  Memo25->toPlainText()};
}

void AppointmentPanel::closeByEscape()
{
    // A key pressed in haste asks before an entry the user changed and did
    // not save goes.
    if (!mode().isEmpty() && entryTexts() != m_entryShown && !confirmRemoval(kCloseTypedAppointment, this))
        return;
    SpeedButton134Click();
}

// Only the four mode buttons are coloured; nullptr leaves all four black.
void AppointmentPanel::markButton(QToolButton *blue)
{
    for (QToolButton *b : {SpeedButton107, SpeedButton95, SpeedButton96, SpeedButton97})
        b->setStyleSheet(b == blue ? QStringLiteral("QToolButton { color: blue; }")
                                   : QStringLiteral("QToolButton { color: black; }"));
}

// The doctor combo and the calendar stay enabled in every mode, so a search can still change the
// day and the doctor.
void AppointmentPanel::enableEntry(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Memo25, SpeedButton83, SpeedButton85, DateTimePicker4,
                                                       DateTimePicker5, Edit31})
        w->setEnabled(on);
    Edit32->setReadOnly(true);
}

void AppointmentPanel::setChosenDate(const QDate &date)
{
    m_date = date;
    Edit33->setText(date.isValid() ? date.toString(QStringLiteral("d/M/yyyy")) : QString());
    // The calendar shows the chosen day (its change comes back here with the same day).
    if (date.isValid() && MonthCalendar1->selectedDate() != date)
        MonthCalendar1->setSelectedDate(date);
}

void AppointmentPanel::Edit33Change()
{
    Edit32->setText(shownDate(m_date));
}

// Opens the panel for the current visit. The list shows everything, the patient and doctor come
// from the links, the day is today and the times are 08:00–20:00. The mode is set last, so the
// date change made on the way does not run the day filter.
void AppointmentPanel::SpeedButton81Click()
{
    fillDoctors();
    openList(allList());
    // Each member of links is an optional callback and is checked before it is called.
    const std::optional<AppointmentPatient> p = links.visitPatient ? links.visitPatient() : std::nullopt;
    showName(Edit31, p ? patientName(p->title, p->firstName, p->lastName) : QString());
    setChosenDate(QDate::currentDate());
    ComboBox13->setCurrentText(links.fullName ? links.fullName() : QString());
    move(0, 0);
    show();
    raise();
    hn->setText(p ? p->number : QString());
    Edit35->setText(p ? p->number : QString());
    DateTimePicker4->setTime(QTime(8, 0));
    DateTimePicker5->setTime(QTime(20, 0));
    enableEntry(true);
    MonthCalendar1->setSelectedDate(QDate::currentDate());
    setMode(QStringLiteral("0"));
    Panel70->hide();
}

// Clearing the mode first keeps the date change from reopening the list. Setting "0" at the end
// takes the snapshot of the fresh entry.
void AppointmentPanel::SpeedButton107Click()
{
    fillDoctors();
    setMode(QString());   // nothing below runs the day filter
    // The calendar always has a day: the new entry takes the one it shows.
    setChosenDate(MonthCalendar1->selectedDate());
    Edit31->clear();
    Memo25->clear();
    // A new entry has no patient until one is picked by name.
    Edit35->clear();
    DateTimePicker4->setTime(QTime(8, 30));
    DateTimePicker5->setTime(QTime(22, 0));
    enableEntry(true);
    setMode(QStringLiteral("0"));
    markButton(SpeedButton107);
}

// A search only opens mode "0" with the entry disabled: the doctor and the calendar then filter
// the list by day through ComboBox13Change.
void AppointmentPanel::SpeedButton95Click()
{
    fillDoctors();
    setMode(QStringLiteral("0"));
    enableEntry(false);
    markButton(SpeedButton95);
}

// Does nothing without a current row. Otherwise loads the row into the form and enters mode "1".
void AppointmentPanel::SpeedButton96Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Everything from the row selected now: a re-read of the list later
    // changes neither the appointment nor its patient.
    m_editId = QueryAP->value(row, QStringLiteral("APPOINTMENTID")).toLongLong();
    // m_loaded holds the row as read and is passed to updateAppointment with the edited entry.
    m_loaded = Entry{QueryAP->value(row, QStringLiteral("NUMBER")).toString(),
                     QueryAP->value(row, QStringLiteral("DOCTORNAME")).toString(),
                     QueryAP->value(row, QStringLiteral("APPOINTMENTDATE")).toDate(),
                     QueryAP->value(row, QStringLiteral("TIMEBEGIN")).toTime(),
                     QueryAP->value(row, QStringLiteral("TIMELATER")).toTime(),
                     QueryAP->value(row, QStringLiteral("PROCEDURE_")).toString()};
    const QString name = patientName(QueryAP->value(row, QStringLiteral("NAMET")).toString(),
                                     QueryAP->value(row, QStringLiteral("NAMEF")).toString(),
                                     QueryAP->value(row, QStringLiteral("NAMEL")).toString());
    enableEntry(true);
    // m_loading keeps ComboBox13Change and Edit31Change from reopening lists while the form is
    // filled from the row.
    m_loading = true;
    ComboBox13->setCurrentText(m_loaded.doctor);
    setChosenDate(m_loaded.date);
    MonthCalendar1->setSelectedDate(m_loaded.date);
    DateTimePicker4->setTime(m_loaded.begin);
    DateTimePicker5->setTime(m_loaded.end);
    showName(Edit31, name);
    Memo25->setPlainText(m_loaded.details);
    Edit35->setText(m_loaded.number);
    m_loading = false;
    Panel70->hide();
    setMode(QStringLiteral("1"));
    markButton(SpeedButton96);
}

// The patient number is given by the caller. The rest comes from the form, with the day from
// m_date and the times from TimeBox::time.
Entry AppointmentPanel::entry(const QString &number) const
{
    return Entry{number, ComboBox13->currentText(), m_date, DateTimePicker4->time(), DateTimePicker5->time(),
                 Memo25->toPlainText()};
}

// The begin time is checked first. The first box that holds no valid time gets a message naming
// its caption and text, takes the focus with all its text selected, and the save or print stops.
bool AppointmentPanel::timesTyped()
{
    const std::pair<TimeBox *, QString> boxes[] = {{DateTimePicker4, kBeginCaption}, {DateTimePicker5, kEndCaption}};
    for (const auto &[box, caption] : boxes) {
        if (box->time().isValid())
            continue;
        showMessage(timeRefusal(caption, box->text()), this);
        box->setFocus();
        box->selectAll();
        return false;
    }
    return true;
}

void AppointmentPanel::SpeedButton83Click()
{
    if (!m_date.isValid()) {
        showMessage(kNoDateMessage, this);
        return;
    }
    if (!timesTyped())
        return;
    qint64 saved = 0;
    // Taken before the save, so the waiter is registered only when this save is the one that left
    // the commit unsettled.
    const bool unsettledBefore = m_conn.commitUnsettled();
    try {
        if (mode() == QStringLiteral("1")) {
            if (!updateAppointment(m_conn, m_editId, m_loaded, entry(m_loaded.number))) {
                showMessage(kGoneMessage, this);
                openList(allList());
                return;
            }
            saved = m_editId;
        } else {
            QString number;
            if (mode() == QStringLiteral("0")) {
                // A new entry takes the patient that was picked or loaded into Edit35; any other
                // mode falls back to the visit's patient.
                number = Edit35->text();
            } else {
                const std::optional<AppointmentPatient> p =
                    links.visitPatient ? links.visitPatient() : std::nullopt;
                number = p ? p->number : QString();
            }
            if (number.trimmed().isEmpty()) {
                showMessage(kNoPatientMessage, this);
                return;
            }
            // insertAppointment returns the new id, which openList then selects.
            saved = insertAppointment(m_conn, entry(number));
        }
    } catch (const EntryRefused &e) {
        // Saved by the keys, they go on in the box whose text was refused.
        showErrorBox(e.message(), this);
        switch (e.field()) {
        case EntryRefused::Field::Doctor: ComboBox13->setFocus(); break;
        case EntryRefused::Field::Details: Memo25->setFocus(); break;
        case EntryRefused::Field::Number: break;   // picked, not typed
        }
        return;
    } catch (const db::DbError &) {
        // Cut off on its way, the save may have landed: once the server has
        // told, the list shows what is stored and a stored entry is let go
        // of, so it is not saved twice.
        if (!unsettledBefore && m_conn.commitUnsettled()) {
            const QString cutMode = mode();
            const QStringList cutTexts = entryTexts();
            // Only an edit has a known id to reselect; a cut-off insert's id never came back.
            const std::optional<qint64> kept = cutMode == QStringLiteral("1") ? std::optional(m_editId) : std::nullopt;
            // The connection calls back queued, through the panel as context, so nothing runs once
            // the panel is gone.
            m_conn.whenCommitSettled(this, [this, cutMode, cutTexts, kept](db::Connection::Settled how) {
                guarded(this, [&] { saveSettled(how == db::Connection::Settled::Stored, cutMode, cutTexts, kept); });
            });
        }
        // Rethrown so the outage still reaches the user through the caller.
        throw;
    }
    openList(allList(), saved);
    setMode(QString());
    markButton(nullptr);
    showMessage(kSavedMessage, this);
}

// An entry is let go (mode cleared) only when the save was stored and the form still shows what
// was being saved; otherwise the user's newer typing stays.
void AppointmentPanel::saveSettled(bool stored, const QString &cutMode, const QStringList &cutTexts,
                                   std::optional<qint64> kept)
{
    // Closed meanwhile: the list is read afresh when the panel opens.
    if (isHidden())
        return;
    const bool sameEntry = mode() == cutMode && entryTexts() == cutTexts;
    openList(allList(), stored ? kept : std::nullopt);
    if (stored && sameEntry) {
        setMode(QString());
        markButton(nullptr);
    }
}

// Deletes the current row's appointment without asking, then reads the full list again.
void AppointmentPanel::SpeedButton97Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    deleteAppointment(m_conn, QueryAP->value(row, QStringLiteral("APPOINTMENTID")).toLongLong());
    openList(allList());
}

// Closing clears the mode, so later date changes do not filter the list until a mode is entered
// again.
void AppointmentPanel::SpeedButton134Click()
{
    hide();
    Panel70->hide();
    setMode(QString());
    markButton(nullptr);
}

// Returns the preview window, or nullptr when a time is refused. A full page uses the paper from
// the links; a label uses the label printer.
report::PreviewWindow *AppointmentPanel::SpeedButton85Click()
{
    if (!timesTyped())
        return nullptr;
    AppointmentSlip slip;
    slip.number = Edit35->text();   // the entry's patient, beside the entry's name
    slip.name = Edit31->text();
    slip.doctor = ComboBox13->currentText();
    slip.dateText = Edit32->text();
    slip.begin = DateTimePicker4->time();
    slip.end = DateTimePicker5->time();
    slip.details = Memo25->toPlainText();
    const session::PracticeProfile practice = links.practice ? links.practice() : session::PracticeProfile{};
    if (Ra02->isChecked())
        return printAppointmentSlip(SlipSize::FullPage, practice, slip, links.paper ? links.paper() : std::nullopt,
                                    QString(), this);
    return printAppointmentSlip(SlipSize::Label, practice, slip, std::nullopt,
                                links.labelPrinter ? links.labelPrinter() : QString(), this);
}

// Wired to selectionChanged, clicked and activated, so every way of choosing a day reaches
// setChosenDate.
void AppointmentPanel::MonthCalendar1DblClick()
{
    setChosenDate(MonthCalendar1->selectedDate());
}

void AppointmentPanel::ComboBox13Change()
{
    // Only a new entry or a search filters the list by day and doctor.
    if (m_loading || mode() != QStringLiteral("0"))
        return;
    openList(dayList(m_date, ComboBox13->currentText()));
}

// Looks up patients whose first name starts with the typed text, with '!' as the LIKE escape and
// at most 200 rows.
void AppointmentPanel::Edit31Change()
{
    if (m_loading)
        return;
    Query50->reopen(QStringLiteral("select * from patience where NAMEF like :p escape '!' order by NAMEF, NUMBER "
                                   "limit 200"),
                    {{QStringLiteral(":p"), db::likeStartsWith(Edit31->text())}});
    // All four columns inside the list's width.
    static const int widths[] = {70, 50, 120, 120};
    for (int c = 0; c < 4; ++c)
        Panel70->grid()->setColumnWidth(c, widths[c]);
    // isModified is false after a setText from code, so only the user's typing pops the list up.
    if (Edit31->hasFocus() && Edit31->isModified() && !Panel70->isVisible())
        Panel70->popUp();
}

// The first click on the name box runs the search if Query50 was never opened, then always shows
// the list.
void AppointmentPanel::Edit31Click()
{
    if (!Query50->isOpen())
        Edit31Change();
    Panel70->popUp();
}

void AppointmentPanel::pickPatient()
{
    // recNo below zero means no row of the pick list is current.
    if (Query50->recNo() < 0)
        return;
    Edit35->setText(Query50->field(QStringLiteral("NUMBER")).asString());
    m_loading = true;   // the name set here starts no new search
    showName(Edit31, patientName(Query50->field(QStringLiteral("NAMET")).asString(),
                                 Query50->field(QStringLiteral("NAMEF")).asString(),
                                 Query50->field(QStringLiteral("NAMEL")).asString()));
    m_loading = false;
    Panel70->hide();
}

// Reopens the model with today's due appointments, which the main list then shows as well.
void AppointmentPanel::TabSheet29Show()
{
    openList(dueList(QDate::currentDate()));
}

bool AppointmentPanel::focusNextPrevChild(bool next)
{
    // The panel covers the doctor's work area: Tab and Shift+Tab go round
    // its own controls, never into the covered ones behind it.
    return tabWithin(this, next, false) || QFrame::focusNextPrevChild(next);
}

// Any press on the panel itself closes the pick list before normal handling.
void AppointmentPanel::mousePressEvent(QMouseEvent *event)
{
    Panel70->hide();
    QFrame::mousePressEvent(event);
}

bool AppointmentPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Edit31)
            guarded(this, [this] { Edit31Click(); });
        else if (watched == Panel67)
            Panel70->hide();
    }
    // The event is never consumed, so the watched widget still gets its press.
    return QFrame::eventFilter(watched, event);
}
