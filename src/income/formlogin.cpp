/*
 * The income window: five list tabs, each with five period options, date pickers, a TakingsRows
 * list and a total label, plus an export tab. Each search handler reads the ticked option through
 * chosenPeriod, reopens its tab's rows with the matching takings query, and calls showTotal. The
 * counted and countFailed signals later replace the "being summed" text with the total or clear
 * it. A show triggered by the program resets dates to today and runs every tab's search once. The
 * scheme and card handlers store the searched period for their printouts.
 */
#include "income/formlogin.h"

#include "ui/formbuild.h"
#include "income/incomeprints.h"
#include "income/takingsgrid.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

#include <array>

using namespace takings;

TaFormLogin *aFormLogin = nullptr;

namespace {

// The option ticked among a tab's five and the days it picks on `day`.
PeriodChoice chosenPeriod(const std::array<QRadioButton *, 5> &options, const QDateEdit *from, const QDateEdit *to,
                          const QDateEdit *month, const QDate &day)
{
    // The order matches how callers pass their buttons, so ticking the third button of any tab
    // gives ThisMonth.
    static const Option order[5] = {Option::Today, Option::Range, Option::ThisMonth, Option::PickedMonth,
                                    Option::All};
    Option option = Option::All;   // a radio group always has one ticked
    for (int i = 0; i < 5; ++i)
        if (options[i]->isChecked()) {
            option = order[i];
            break;
        }
    // All three dates always go to periodOf; the option decides which of them matter.
    return {option, periodOf(option, day, from->date(), to->date(), month->date())};
}

} // namespace

TaFormLogin::TaFormLogin(QWidget *parent, db::Connection *conn)
    : ModuleWindow(parent), m_conn(conn ? *conn : db::Connection::main())
{
    setObjectName(QStringLiteral("aFormLogin"));
    setWindowTitle(QStringLiteral("Tolvaro3.0"));

    Panel31 = makeWorkPanel("Panel31");
    PageControl18 = makePages(Panel31, "PageControl18", QRect(0, 0, 982, 595));

    auto list = [this](const char *name) {
        auto *rows = new TakingsRows(m_conn, this);
        rows->setObjectName(QLatin1String(name));
        return rows;
    };
    Query7d = list("Query7d");
    Qsell_person2 = list("Qsell_person2");
    Query40 = list("Query40");
    Query41 = list("Query41");
    qry = list("qry");

    buildStaffTab();
    buildPaidVisitsTab();
    buildSchemeTabs();
    buildCardTab();
    buildExportTab();
    connectHandlers();
    prints = new IncomePrints(this);
    // One lambda per list captures `rows`, so each signal updates only that list's own label.
    for (TakingsRows *rows : {Query7d, Qsell_person2, Query40, Query41, qry}) {
        connect(rows, &TakingsRows::counted, this, [this, rows] { showTotal(rows); });
        connect(rows, &TakingsRows::countFailed, this, [this, rows](const QString &message) {
            // The sum is given up: no total is shown rather than one still coming.
            totalLabel(rows)->clear();
            showMessage(message, this);
        });
    }
}

QLabel *TaFormLogin::totalLabel(TakingsRows *rows) const
{
    // Anything that is not one of the first four lists falls through to LaSumNet5, which is qry's
    // label.
    return rows == Query7d ? LaSumNet1 : rows == Qsell_person2 ? LaSumNet4
         : rows == Query40 ? LaSumNet2 : rows == Query41 ? LaSumNet3 : LaSumNet5;
}

void TaFormLogin::showTotal(TakingsRows *rows)
{
    QLabel *label = totalLabel(rows);
    // A long period's rows show before its total is summed.
    if (!rows->isCounted())
        label->setText(QStringLiteral("กำลังรวม…"));
    else if (rows == Query41)
        label->setText(totalText(thirtyBahtSatang(rows->recordCount())));
    else
        label->setText(totalText(rows->totalSatang()));
}

void TaFormLogin::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    // A show coming from the window system, such as a restore, keeps the lists as they are; only a
    // show triggered by the program refreshes them.
    if (event->spontaneous())
        return;
    guarded(this, [this] {
        FormShow();
        // FormShow already runs TabSheet40Show, so the staff tab is skipped here to avoid
        // searching it twice. Any other front tab gets its option reset and is searched again.
        if (PageControl18->currentWidget() != TabSheet40)
            currentTabShow();
    });
}

void TaFormLogin::currentTabShow()
{
    QWidget *sheet = PageControl18->currentWidget();
    // The export tab has no show handler and falls through to nothing.
    if (sheet == TabSheet40)
        TabSheet40Show();
    else if (sheet == TabSheet62)
        TabSheet62Show();
    else if (sheet == TabSheet41)
        TabSheet41Show();
    else if (sheet == TabSheet42)
        TabSheet42Show();
    else if (sheet == TabSheet1)
        TabSheet1Show();
}

void TaFormLogin::fillStaffList()
{
    const QString chosen = ComboBox2->currentText();
    // An empty combo means this is the first fill.
    const bool first = ComboBox2->count() == 0;
    db::Query users(m_conn);
    users.reopen(QStringLiteral("select FULLNAME from usr order by USRID"));
    QStringList names;
    for (int row = 0; row < users.recordCount(); ++row)
        names << users.fieldAt(row, QStringLiteral("FULLNAME")).asString();
    // Blocking signals keeps clear() and addItems() from firing change handlers halfway through
    // the refill.
    const QSignalBlocker quiet(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItems(names);
    // The first fill selects the first name, or none when there are no users. Later fills restore
    // the earlier text, even a name that is no longer listed.
    if (first)
        ComboBox2->setCurrentIndex(names.isEmpty() ? -1 : 0);
    else
        ComboBox2->setEditText(chosen);
    ComboBox2->lineEdit()->setCursorPosition(0);   // a long name shows from its start
}

void TaFormLogin::FormShow()
{
    const QDate day = today();
    // Sets the twelve pickers of the first four tabs; the card tab's pickers are set in
    // TabSheet1Show.
    for (QDateEdit *p : {DateTimePicker2, DateTimePicker1, DateTimePicker3, DateTimePicker6, DateTimePicker7,
                         DateTimePicker8, DateTimePicker9, DateTimePicker10, DateTimePicker11, DateTimePicker12,
                         DateTimePicker13, DateTimePicker14})
        p->setDate(day);
    fillStaffList();
    TabSheet40Show();
    // Each remaining list is searched with whatever option is ticked now; only the staff tab's
    // option was reset above.
    SpeedButton204Click();
    SpeedButton136Click();
    SpeedButton139Click();
    SpeedButton1Click();
}

void TaFormLogin::TabSheet40Show()
{
    // Ticks the first option (the Today slot in chosenPeriod's order), then searches.
    RaCondition01->setChecked(true);
    SpeedButton35Click();
}

void TaFormLogin::TabSheet62Show()
{
    Ra1->setChecked(true);
    SpeedButton204Click();
}

void TaFormLogin::TabSheet41Show()
{
    RaCondition011->setChecked(true);
    SpeedButton136Click();
}

void TaFormLogin::TabSheet42Show()
{
    RaCondition012->setChecked(true);
    SpeedButton139Click();
}

void TaFormLogin::TabSheet1Show()
{
    const QDate day = today();
    for (QDateEdit *p : {dstart, dstop, dMount})
        p->setDate(day);
    rbToday->setChecked(true);
    SpeedButton1Click();
}

void TaFormLogin::SpeedButton35Click()
{
    const QDate day = today();
    const auto [option, period] =
        chosenPeriod({RaCondition01, RaCondition08, RaCondition03, RaCondition05, RaCondition09}, DateTimePicker2,
                     DateTimePicker3, DateTimePicker1, day);
    // With the box unticked, staff stays nullopt and sessions of all staff are listed.
    std::optional<QString> staff;
    if (ChOneName->isChecked())
        staff = ComboBox2->currentText();
    Query7d->open(sessionsList(period, staff), true);
    Spcondition->setText(sessionSubtitle(option, period, day, DateTimePicker1->date(), staff));
    showTotal(Query7d);
}

void TaFormLogin::SpeedButton204Click()
{
    const QDate day = today();
    const auto [option, period] =
        chosenPeriod({Ra1, Ra2, Ra4, Ra5, Ra3}, DateTimePicker12, DateTimePicker13, DateTimePicker14, day);
    Qsell_person2->open(paidVisitsList(period), true);
    Spcondition1->setText(paidVisitSubtitle(option, period, day, DateTimePicker14->date()));
    showTotal(Qsell_person2);
}

void TaFormLogin::SpeedButton136Click()
{
    const PeriodChoice choice =
        chosenPeriod({RaCondition011, RaCondition081, RaCondition031, RaCondition051, RaCondition091},
                     DateTimePicker6, DateTimePicker7, DateTimePicker8, today());
    // The same query builder is used with 2 here and 3 on the 30-baht tab. The period is stored
    // only after open returns, so a throwing search keeps the previous period for printing.
    Query40->open(schemeVisitsList(2, choice.period), true);
    Query40Period = choice;
    showTotal(Query40);
}

void TaFormLogin::SpeedButton139Click()
{
    const PeriodChoice choice =
        chosenPeriod({RaCondition012, RaCondition082, RaCondition032, RaCondition052, RaCondition092},
                     DateTimePicker9, DateTimePicker10, DateTimePicker11, today());
    Query41->open(schemeVisitsList(3, choice.period), false);
    Query41Period = choice;
    showTotal(Query41);
}

void TaFormLogin::SpeedButton1Click()
{
    const PeriodChoice choice =
        chosenPeriod({rbToday, rbBetween, rbThisMount, rbSameMount, rbAll}, dstart, dstop, dMount, today());
    qry->open(cardVisitsList(choice.period), true);
    qryPeriod = choice;
    showTotal(qry);
}

namespace {
// The move of one of a tab's four navigation buttons.
void navigateBy(TakingsRows *q, QToolButton *sender, QToolButton *first, QToolButton *prior, QToolButton *next,
                QToolButton *last)
{
    // Codes 0–3 stand for first, prior, next and last. A sender that is none of the four moves
    // nothing.
    if (sender == first)
        q->navigate(0);
    else if (sender == prior)
        q->navigate(1);
    else if (sender == next)
        q->navigate(2);
    else if (sender == last)
        q->navigate(3);
}
} // namespace

void TaFormLogin::SpFirstadClick(QToolButton *sender)
{
    navigateBy(Query7d, sender, SpFirstad, SpPriorad, SpNextad, SpLastad);
}

void TaFormLogin::SpFirst1Click(QToolButton *sender)
{
    navigateBy(Qsell_person2, sender, SpFirst1, SpPrior1, SpNext1, SpLast1);
}

void TaFormLogin::SpFirstad1Click(QToolButton *sender)
{
    navigateBy(Query40, sender, SpFirstad1, SpPriorad1, SpNextad1, SpLastad1);
}

void TaFormLogin::SpFirstad2Click(QToolButton *sender)
{
    navigateBy(Query41, sender, SpFirstad2, SpPriorad2, SpNextad2, SpLastad2);
}

// The card tab wires each button to its own handler with a fixed code instead of going through
// navigateBy.
void TaFormLogin::SpeedButton4Click() { qry->navigate(0); }
void TaFormLogin::SpeedButton5Click() { qry->navigate(1); }
void TaFormLogin::SpeedButton6Click() { qry->navigate(2); }
void TaFormLogin::SpeedButton7Click() { qry->navigate(3); }

void TaFormLogin::resetForSession()
{
    // Puts the work panel back at its standard rectangle and the staff tab in front.
    Panel31->setGeometry(workPanelRect());
    selectSheet(PageControl18, TabSheet40);
}
