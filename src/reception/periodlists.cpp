/*
 * Lists the patients of a day, a month or a year on three tabs. All three grids share one
 * PeriodRows model (QPdate) and one selection model, so the tabs always have the same current row.
 * Showing a tab sets its period controls to the present and runs its list, and editing those
 * controls runs it again and rewrites the count caption. The current row's number is copied into
 * each tab's hidden edit. On the active tab that change moves Query1 onto the patient through
 * selectPatientExactly, and a double click or Enter then calls openPatient. moveSheetsTo can lift
 * the three tabs into another tab widget.
 */
#include "reception/periodlists.h"

#include "common/thaidateedit.h"

#include "common/thaidate.h"
#include "db/query.h"
#include "db/connection.h"
#include "platform/handler.h"
#include "reception/patientexport.h"
#include "visit/patientfields.h"
#include "reception/periodqueries.h"
#include "ui/listopen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <QHash>

#include <algorithm>

using namespace periodlists;

// rows maps each sheet to the button row under its list, filled by makeSheet; conn is the
// connection the export runs on.
struct PeriodListsPage::Private
{
    QHash<QWidget *, QHBoxLayout *> rows;
    db::Connection *conn = nullptr;
};

namespace {

// Without a hint the tooltip repeats the caption.
QToolButton *button(const QString &text, const QString &hint = {})
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    return b;
}

// Editable, so a year missing from the list can still be typed; the change handlers ignore a year
// typed only in part.
void fillYears(QComboBox *box)
{
    box->setEditable(true);
    box->addItems(buddhistYearsDown(currentBuddhistYear(), 2440));
}

// A sheet's period strip: the given captions and controls in a row.
QWidget *periodStrip(std::initializer_list<QWidget *> parts)
{
    auto *strip = new QWidget;
    auto *row = new QHBoxLayout(strip);
    for (QWidget *w : parts)
        row->addWidget(w);
    // The stretch keeps the controls packed to the left.
    row->addStretch();
    return strip;
}

} // namespace

// Returns whether query1 ends on exactly that number. It only reopens when the loaded rows lack
// it.
bool selectPatientExactly(db::Query &query1, const QString &number)
{
    // A closed list (never given its statement before the first search, or
    // closed on no patient) is not opened again: that patient is loaded.
    if (query1.isOpen() && query1.locateExact(QStringLiteral("NUMBER"), number))
        return true;
    // Not among the rows the patient list last loaded: load that patient, so
    // what opens or prints next is the patient selected, never a neighbour.
    query1.reopen(QStringLiteral("select * from patience where NUMBER = :n order by NUMBER"),
                  {{QStringLiteral(":n"), number}});
    // False when no patient has the number; query1 then holds the reopened result.
    return query1.locateExact(QStringLiteral("NUMBER"), number);
}

PeriodListsPage::PeriodListsPage(db::Connection &conn, QWidget *parent)
    : QWidget(parent), d(new Private)
{
    d->conn = &conn;
    QPdate = new PeriodRows(conn, this);
    // One selection model over QPdate, made before the sheets because each grid is bound to it in
    // makeSheet.
    DataSource6 = new QItemSelectionModel(QPdate, this);

    PageControl1 = new QTabWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PageControl1);

    // One sheet: the period controls, the count line, the grid, the hidden
    // edit that follows the current row, and the buttons under the list.
    auto makeSheet = [&](const QString &caption, QWidget *periodControls, QTableView *&grid,
                         QLineEdit *&edit, QLabel *&count, QToolButton *&card, QToolButton *&exam,
                         QToolButton *&exportButton, QToolButton **nav) {
        auto *sheet = new QWidget;
        auto *v = new QVBoxLayout(sheet);
        v->addWidget(periodControls);
        count = new QLabel;
        v->addWidget(count);
        grid = new QTableView;
        grid->setModel(QPdate);
        grid->setSelectionModel(DataSource6);   // one current row for the three grids
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        // Every row as high as the next, so a list of a year scrolls without
        // measuring its rows.
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setPatientColumnWidths(grid);
        v->addWidget(grid, 1);
        edit = new QLineEdit(sheet);
        edit->hide();

        auto *navRow = new QHBoxLayout;
        const QString hints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                                 QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
        const QString arrows[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                  QStringLiteral(">|")};
        // Index i is the value navigate receives: 0 first, 1 prior, 2 next, 3 last.
        for (int i = 0; i < 4; ++i) {
            nav[i] = button(arrows[i], hints[i]);
            navRow->addWidget(nav[i]);
            connect(nav[i], &QToolButton::clicked, this, guard(this, [this, i] { navigate(i); }));
        }
        navRow->addStretch();
        exportButton = button(QStringLiteral("บันทึกเป็น Excel"));
        navRow->addWidget(exportButton);
        v->addLayout(navRow);

        auto *row = new QHBoxLayout;
        card = button(QStringLiteral("พิมพ์บัตรคนไข้"));
        exam = button(QStringLiteral("พิมพ์บัตรตรวจ"));
        row->addWidget(card);
        row->addWidget(exam);
        row->addStretch();
        v->addLayout(row);
        // Kept so buttonRow can give the row to code that adds its own buttons to a sheet.
        d->rows.insert(sheet, row);

        connect(edit, &QLineEdit::textChanged, this,
                guard(this, [this, sheet](const QString &t) { followRow(sheet, t); }));
        // The same guarded handler serves a double click and Enter.
        const auto open = guard(this, [this, sheet] { gridDblClick(sheet); });
        connect(grid, &QTableView::doubleClicked, this, open);
        openOnEnter(grid, open);
        // The page filters the sheet's Show event to run that tab's list when it comes into view.
        sheet->installEventFilter(this);
        PageControl1->addTab(sheet, caption);
        return sheet;
    };

    // Day
    Date1 = new ThaiDateEdit(QDate::currentDate());
    Date1->setCalendarPopup(true);
    Date1->setLocale(QLocale(QLocale::Thai, QLocale::Thailand));
    QWidget *dayBox = periodStrip({new QLabel(QStringLiteral("วันที่")), Date1});
    QToolButton *dayNav[4];
    TabSheet49 = makeSheet(QStringLiteral("ประจำวัน"), dayBox, DBGrid48, DBEdit52, Label241,
                           SpeedButton12, SpeedButton13, SpeedButton155, dayNav);
    SpFirst3 = dayNav[0], SpPrior3 = dayNav[1], SpNext3 = dayNav[2], SpLast3 = dayNav[3];

    // Month
    ComboBox28 = new QComboBox;
    ComboBox28->setEditable(true);
    ComboBox28->addItems(thaiMonthNames());
    ComboBox27 = new QComboBox;
    fillYears(ComboBox27);
    QWidget *monthBox = periodStrip({new QLabel(QStringLiteral("เดือน")), ComboBox28,
                                     new QLabel(QStringLiteral("ปี")), ComboBox27});
    QToolButton *monthNav[4];
    TabSheet2 = makeSheet(QStringLiteral("ประจำเดือน"), monthBox, DBGrid60, DBEdit64, Label3,
                          SpeedButton16, SpeedButton17, SpeedButton169, monthNav);
    SpFirst31 = monthNav[0], SpPrior31 = monthNav[1], SpNext31 = monthNav[2], SpLast31 = monthNav[3];

    // Year
    ComboBox14 = new QComboBox;
    fillYears(ComboBox14);
    QWidget *yearBox = periodStrip({new QLabel(QStringLiteral("ปีเดียวกันนี้")), ComboBox14});
    QToolButton *yearNav[4];
    TabSheet56 = makeSheet(QStringLiteral("ประจำปี"), yearBox, DBGrid61, DBEdit67, Label16,
                           SpeedButton20, SpeedButton21, SpeedButton178, yearNav);
    SpFirst32 = yearNav[0], SpPrior32 = yearNav[1], SpNext32 = yearNav[2], SpLast32 = yearNav[3];

    // Connected only after all three sheets exist. Both the month box and the year box of the
    // month tab run ComboBox28Change.
    connect(DataSource6, &QItemSelectionModel::currentRowChanged, this,
            guard(this, [this] { currentRowChanged(); }));
    connect(Date1, &QDateEdit::dateChanged, this, guard(this, [this] { Date1Change(); }));
    connect(ComboBox28, &QComboBox::currentTextChanged, this, guard(this, [this] { ComboBox28Change(); }));
    connect(ComboBox27, &QComboBox::currentTextChanged, this, guard(this, [this] { ComboBox28Change(); }));
    connect(ComboBox14, &QComboBox::currentTextChanged, this, guard(this, [this] { ComboBox14Change(); }));
    connect(SpeedButton155, &QToolButton::clicked, this, guard(this, [this] { SpeedButton155Click(); }));
    connect(SpeedButton169, &QToolButton::clicked, this, guard(this, [this] { SpeedButton169Click(); }));
    connect(SpeedButton178, &QToolButton::clicked, this, guard(this, [this] { SpeedButton178Click(); }));
}

PeriodListsPage::~PeriodListsPage()
{
    delete d;
}

// Null for a widget that is not one of the three sheets.
QHBoxLayout *PeriodListsPage::buttonRow(QWidget *sheet) const
{
    return d->rows.value(sheet);
}

// Each caption is read from the old tab widget before insertTab moves the sheet, so it must be
// read first. The sheets land at index, index+1 and index+2 in day, month, year order.
// PageControl1 then names the new widget, so isActiveSheet keeps working, and the now-empty page
// hides.
void PeriodListsPage::moveSheetsTo(QTabWidget *pageControl, int index)
{
    int i = index;
    for (QWidget *sheet : {TabSheet49, TabSheet2, TabSheet56}) {
        const QString caption = PageControl1->tabText(PageControl1->indexOf(sheet));
        pageControl->insertTab(i++, sheet, caption);
    }
    PageControl1 = pageControl;
    hide();
}

QString PeriodListsPage::currentNumber() const
{
    return QPdate->number(currentRow());
}

int PeriodListsPage::currentRow() const
{
    // -1 when the model is not open or nothing is current.
    const QModelIndex at = DataSource6->currentIndex();
    return QPdate->isOpen() && at.isValid() ? at.row() : -1;
}

void PeriodListsPage::setCurrentRow(int row)
{
    // An out-of-range row, -1 or any row of an empty list, leaves no current row and no selection.
    if (row < 0 || row >= QPdate->count()) {
        DataSource6->clearCurrentIndex();
        DataSource6->clearSelection();
        return;
    }
    const QModelIndex at = QPdate->index(row, 0);
    DataSource6->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // All three grids scroll, so whichever tab is shown next already shows the row.
    for (QTableView *grid : {DBGrid48, DBGrid60, DBGrid61})
        grid->scrollTo(at);
}

void PeriodListsPage::currentRowChanged()
{
    // The hidden edits show the current row's number; each one's change
    // follows the row on its own tab.
    const QString number = currentNumber();
    // Only a different number is set, so a tab's followRow runs only when the row really changes.
    for (QLineEdit *edit : {DBEdit52, DBEdit64, DBEdit67}) {
        if (edit->text() != number)
            edit->setText(number);
    }
}

// Opens the period and stands on row 0, or on nothing when the list is empty.
void PeriodListsPage::runList(const Period &period)
{
    QPdate->open(period);
    // The list stands on its first row, as a list just read does.
    setCurrentRow(QPdate->count() > 0 ? 0 : -1);
    // Called directly because the current row may not change across lists (row 0 before and
    // after), and then no currentRowChanged signal comes.
    currentRowChanged();
}

bool PeriodListsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (watched == TabSheet49)
            guarded(this, [this] { TabSheet49Show(); });
        else if (watched == TabSheet2)
            guarded(this, [this] { TabSheet2Show(); });
        else if (watched == TabSheet56)
            guarded(this, [this] { TabSheet56Show(); });
    }
    // The event always goes on to the base filter, so the sheet still shows.
    return QWidget::eventFilter(watched, event);
}

bool PeriodListsPage::isActiveSheet(QWidget *sheet) const
{
    // Looks at PageControl1, which after moveSheetsTo is the widget the sheets now sit in.
    return PageControl1 && PageControl1->currentWidget() == sheet;
}

void PeriodListsPage::TabSheet49Show()
{
    {
        // The call below runs the list even when the date already was today and no dateChanged
        // signal would come.
        const QSignalBlocker quiet(Date1);   // set from code: the list runs once, below
        Date1->setDate(QDate::currentDate());
    }
    Date1Change();
    // periodTabShown is optional and is called after the list and caption are current.
    if (periodTabShown)
        periodTabShown();
}

void PeriodListsPage::Date1Change()
{
    const QDate day = Date1->date();
    runList(dayPeriod(day));
    Label241->setText(dayCaption(day, QPdate->count()));
}

void PeriodListsPage::TabSheet2Show()
{
    {
        const QSignalBlocker q1(ComboBox27), q2(ComboBox28);
        // The index is the month minus one: March gives index 2.
        ComboBox27->setCurrentText(QString::number(currentBuddhistYear()));
        ComboBox28->setCurrentIndex(QDate::currentDate().month() - 1);
    }
    ComboBox28Change();
    if (periodTabShown)
        periodTabShown();
}

// Runs the month list only when the year box holds a whole year.
void PeriodListsPage::ComboBox28Change()
{
    // While a year is being typed the list and its count stay as they were.
    const std::optional<int> year = commonEraYearOfBox(ComboBox27->currentText());
    if (!year)
        return;
    // While a name is typed the box keeps the index picked before; that
    // index stands for the box only while the text is still its item's.
    const QString text = ComboBox28->currentText();
    const int picked = ComboBox28->currentIndex();
    // Example: index 2 is picked and the text is still that item's, so 2 is passed. Once the user
    // edits the text, -1 is passed and monthFromBox goes by the text alone.
    const int month = monthFromBox(picked >= 0 && ComboBox28->itemText(picked) == text ? picked : -1, text);
    runList(monthPeriod(*year, month));
    Label3->setText(monthCaption(QPdate->count()));
}

void PeriodListsPage::TabSheet56Show()
{
    {
        const QSignalBlocker quiet(ComboBox14);
        ComboBox14->setCurrentText(QString::number(currentBuddhistYear()));
    }
    ComboBox14Change();
    if (periodTabShown)
        periodTabShown();
}

void PeriodListsPage::ComboBox14Change()
{
    const QString text = ComboBox14->currentText();
    const std::optional<int> year = commonEraYearOfBox(text);
    if (!year)
        return;   // a year typed only in part: list and count stay as they were
    runList(yearPeriod(*year));
    // The caption repeats the typed year, trimmed, with the row count.
    Label16->setText(yearCaption(text.trimmed(), QPdate->count()));
}

// All three edits change together, so only the visible tab acts. An empty number means no current
// row, and without Query1 there is nothing to move.
void PeriodListsPage::followRow(QWidget *sheet, const QString &number)
{
    if (!isActiveSheet(sheet) || !Query1 || number.isEmpty())
        return;
    selectPatientExactly(*Query1, number);
}

// Without Query1 the patient is opened directly. With it, the patient is opened only once Query1
// stands on that number, so the form never opens a neighbour.
void PeriodListsPage::gridDblClick(QWidget *sheet)
{
    const QString number = currentNumber();
    if (number.isEmpty())
        return;
    if (Query1 && !selectPatientExactly(*Query1, number))
        return;
    if (openPatient)
        openPatient();
}

// Example: n = 5 and row 4 give targets {0, 3, 4, 4}. With no current row (-1), prior and next
// both give 0.
void PeriodListsPage::navigate(int which)
{
    const int n = QPdate->count();
    if (n == 0)
        return;
    const int at = currentRow();
    const int to[] = {0, std::max(0, at - 1), std::min(n - 1, at + 1), n - 1};
    if (which >= 0 && which < 4)
        setCurrentRow(to[which]);
}

void PeriodListsPage::exportList(const QString &proposedName)
{
    // The file is written from the server a chunk at a time; the list on
    // screen keeps its row.
    const Period period = QPdate->isOpen() ? QPdate->period() : Period{};
    patientexport::exportWithDialog(this, *d->conn, proposedName,
                                    [&](db::Connection &c, const QString &path, QChar separator) {
                                        writePeriodExport(c, period, path, separator);
                                    });
}

// The proposed file name comes from the day shown.
void PeriodListsPage::SpeedButton155Click()
{
    exportList(dayExportName(Date1->date()));
}

void PeriodListsPage::SpeedButton169Click()
{
    // The name is built from the month and year exactly as typed in the two boxes.
    exportList(monthExportName(ComboBox28->currentText(), ComboBox27->currentText()));
}

void PeriodListsPage::SpeedButton178Click()
{
    // The name is built from the year box's text as typed.
    exportList(yearExportName(ComboBox14->currentText()));
}
