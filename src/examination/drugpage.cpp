/*
 * Builds the drug page of a visit: a DrugPicker for the drug and its quantity, a grid of the
 * visit's drug lines over Query21, four usage-line edits with their save button, and the
 * dispensed-quantity dialog. Adds, deletes and usage saves each run inside m_guard.run on the
 * shared connection and then go through afterChange, which calls the window's changed callback and
 * puts Query21 back on the written SELLID. DBEdit22Change copies the selected line's USE1..USE4
 * into the edits and keeps a copy of them, so pendingUsage can report edits that differ from what
 * was shown. The window's callbacks are each checked for being set before use.
 */
#include "examination/drugpage.h"

#include "common/fieldcheck.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "examination/doctorqueue.h"
#include "visit/drugpicker.h"
#include "ui/gridfit.h"
#include "ui/listopen.h"
#include "examination/quantitydialog.h"
#include "examination/widgets.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/patientprints.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace doctorwindow;

namespace {

// Object names for the controls and queries the picker creates, in the order DrugPickerNames
// declares them.
const DrugPickerNames kNames{"ComboBox12", "Label40", "Edit4", "Edit5", "Unit", "Edit3", "Edit48",
                             "Panel62", "DBGrid25", "Query8", "PaFindName", "GrFindName", "Query39"};

} // namespace

DrugOrderPage::DrugOrderPage(QWidget *page, db::Connection &conn, db::Query *lines, QPlainTextEdit *usageFrame)
    : QObject(page), Query21(lines), Memo10(usageFrame), m_conn(conn)
{
    DrugPickerOptions options;
    // The picker wraps its own handlers with runBusy.
    options.handlerScope = runBusy;
    picker = new DrugPicker(page, kNames, options);
    picker->layoutAt(8, 6, 644);
    // The picker's add request goes to Edit5Enter rather than Button19Click, so the entry is
    // emptied afterwards even when the add is refused.
    connect(picker, &DrugPicker::addRequested, this, handler(page, [this] { Edit5Enter(); }));

    Button19 = new QPushButton(QStringLiteral("+"), page);
    Button19->setObjectName(QStringLiteral("Button19"));
    Button19->setToolTip(QStringLiteral("บันทึก"));
    Button19->setGeometry(8, 68, 40, 28);
    connect(Button19, &QPushButton::clicked, this, handler(page, [this] { Button19Click(); }));
    Button21 = new QPushButton(QStringLiteral("-"), page);
    Button21->setObjectName(QStringLiteral("Button21"));
    Button21->setToolTip(QStringLiteral("ลบข้อมูล"));
    Button21->setGeometry(52, 68, 40, 28);
    connect(Button21, &QPushButton::clicked, this, handler(page, [this] { Button21Click(); }));
    RM = new QPushButton(QStringLiteral("RM"), page);
    RM->setObjectName(QStringLiteral("RM"));
    RM->setToolTip(QStringLiteral("สั่งยาเดิม"));
    RM->setAccessibleName(QStringLiteral("สั่งยาเดิม"));
    RM->setGeometry(96, 68, 50, 28);
    // The button does nothing until the window sets openRepeat.
    connect(RM, &QPushButton::clicked, this, handler(page, [this] {
                if (openRepeat)
                    openRepeat();
            }));

    linesModel = new db::QueryModel(Query21, this);
    linesModel->setColumns({{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                            {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน"), db::QueryModel::Format::Number},
                            {QStringLiteral("UNIT"), QStringLiteral("หน่วย")},
                            {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money},
                            {QStringLiteral("PRICETOTAL"), QStringLiteral("รวม"), db::QueryModel::Format::Money}});
    DBGrid7 = new QTableView(page);
    DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
    DBGrid7->setGeometry(8, 100, 644, 230);
    DBGrid7->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid7->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid7->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid7->verticalHeader()->hide();
    db::linkView(DBGrid7, linesModel);
    // The amounts whole up to 7 digits; the drug's name takes the rest.
    fitColumns(DBGrid7, {QString(), QStringLiteral("1,000"), QStringLiteral("แคปซูล"),
                         QStringLiteral("1,234,567.00"), QStringLiteral("1,234,567.00")}, 0);
    openOnDoubleClickOrEnter(DBGrid7, handler(page, [this] { DBGrid7DblClick(); }));

    Label44 = new QLabel(QStringLiteral("วิธีใช้"), page);
    Label44->setObjectName(QStringLiteral("Label44"));
    Label44->setGeometry(8, 336, 80, 22);
    Memo10->setGeometry(8, 360, 400, 112);
    Memo10->setReadOnly(true);
    Memo10->setFocusPolicy(Qt::NoFocus);
    Memo10->setStyleSheet(QStringLiteral("background: white"));
    // The frame of the usage lines, not the toolbar's help button "วิธีใช้".
    Memo10->setAccessibleName(QStringLiteral("วิธีใช้ของรายการยาที่เลือก"));
    // The four lines stand in one box of their own, so that Tab reads them
    // down before the save button beside the first.
    auto *usageLines = new QWidget(page);
    usageLines->setObjectName(QStringLiteral("usageLines"));
    // The height holds four lines placed 26 apart, the last 24 high: 3 * 26 + 24 = 102.
    usageLines->setGeometry(12, 364, 392, 3 * 26 + 24);
    for (int i = 0; i < 4; ++i) {
        Eduse[i] = new QLineEdit(usageLines);
        Eduse[i]->setObjectName(QStringLiteral("Eduse%1").arg(i + 1));
        Eduse[i]->setAccessibleName(QStringLiteral("วิธีใช้ ") + orders::usageLineMeaning(i));
        Eduse[i]->setFrame(false);
        Eduse[i]->setGeometry(0, i * 26, 392, 24);
    }
    // Raised so the line edits are drawn over Memo10, which only frames them.
    usageLines->raise();
    SpeedButton119 = new QToolButton(page);
    SpeedButton119->setObjectName(QStringLiteral("SpeedButton119"));
    SpeedButton119->setText(QStringLiteral("+"));
    SpeedButton119->setToolTip(QStringLiteral("บันทึก"));
    SpeedButton119->setAccessibleName(QStringLiteral("บันทึกวิธีใช้"));
    SpeedButton119->setGeometry(412, 360, 40, 28);
    connect(SpeedButton119, &QToolButton::clicked, this, handler(page, [this] { SpeedButton119Click(); }));
    // Enter goes down the lines as Tab does, then on to the button that saves them.
    EnterMovesFocus::install({Eduse[0], Eduse[1], Eduse[2], Eduse[3]}, this);

    // The usage edits follow the selected line (DBEdit22).
    connect(Query21, &db::Query::currentRowChanged, this, handler(page, [this] { DBEdit22Change(); }));

    // The dialog hangs on the top-level window; its changed callback goes through afterChange, so
    // a change made there reselects the line as this page's writes do.
    dialog = new TaFormBack(conn, page->window());
    aFormBack = dialog;
    dialog->changed = [this](qint64 sellId) { afterChange(sellId); };
}

void DrugOrderPage::setGuard(const visitpage::VisitGuard &g)
{
    // The guard is kept in both places so the dialog's writes pass the same check as the page's.
    m_guard = g;
    dialog->guard = g;
}

qint64 DrugOrderPage::treatId() const
{
    // Gives 0 when no callback is set or no visit is loaded; addPicked treats anything at or below
    // zero as no visit.
    const visitpage::LoadedVisit *v = visit ? visit() : nullptr;
    return v ? v->treatId : 0;
}

orders::RegisterPatient DrugOrderPage::registerPatient() const
{
    const visitpage::LoadedVisit *v = visit ? visit() : nullptr;
    if (!v)
        return {};
    return {v->namet, v->namef, v->namel, v->ageText, v->address, v->idCard};
}

qint64 DrugOrderPage::currentSellId() const
{
    // 0 stands for no selected line, and every caller returns early on it.
    if (!Query21->isOpen() || Query21->recNo() < 0)
        return 0;
    return Query21->field(QStringLiteral("SELLID")).asInt64();
}

void DrugOrderPage::afterChange(qint64 sellId)
{
    if (changed)
        changed(sellId);
    // After a delete (sellId 0) the cursor stays wherever the re-read left it.
    if (sellId > 0 && Query21->isOpen())
        Query21->locateExact(QStringLiteral("SELLID"), sellId);
}

void DrugOrderPage::Button19Click()
{
    addPicked();
}

DrugOrderPage::AddOutcome DrugOrderPage::addPicked()
{
    picker->hideLists();
    // Checks run in order: name text, quantity text, drug key, whole quantity, then the visit, and
    // the first failure stops the add.
    if (picker->name->text().isEmpty()) {
        showMessage(DrugPicker::kNoNameMessage, picker->name);
        return AddOutcome::Done;
    }
    if (picker->quantity->currentText().isEmpty()) {
        showMessage(DrugPicker::kNoQuantityMessage, picker->name);
        return AddOutcome::Done;
    }
    const qint64 drug = picker->drugKey();
    if (drug == 0) {
        showMessage(DrugPicker::kNoNameMessage, picker->name);
        picker->name->setFocus();
        return AddOutcome::Done;
    }
    // Stock is counted in whole units.
    const qint64 quantity = picker->wholeQuantity();
    // Zero or a negative whole quantity is refused with a message built from the quantity text.
    if (quantity <= 0) {
        showMessage(orders::quantityRefusal(picker->quantity->currentText()), picker->name);
        picker->quantity->setFocus();
        return AddOutcome::Done;
    }
    const qint64 t = treatId();
    if (t <= 0) {
        showMessage(kNoTreatmentMessage, picker->name);
        // NoVisit rather than Done tells Edit5Enter to keep the entry for the next visit.
        return AddOutcome::NoVisit;
    }
    const orders::RegisterPatient patient = registerPatient();
    qint64 sellId = 0;
    try {
        // When run returns false the add ends with the entry left as typed.
        if (!m_guard.run(m_conn, [&] {
                sellId = orders::addDrugLine(m_conn, t, drug, quantity, author ? author() : orders::LineAuthor{},
                                             &patient);
            }))
            return AddOutcome::Done;
    } catch (const orders::StockShort &e) {
        // A stock shortage comes out of run as an exception and is shown by the picker.
        picker->refuseStock(e, picker->name);
        return AddOutcome::Done;
    }
    if (sellId == 0) {
        // Reception took the patient out of the examination room meanwhile.
        showMessage(kNoTreatmentMessage, picker->name);
        return AddOutcome::Done;
    }
    // The entry is emptied only after a line was written.
    picker->clearEntry();
    afterChange(sellId);
    return AddOutcome::Done;
}

void DrugOrderPage::Edit5Enter()
{
    // Whatever came of the add, the entry starts again; with no visit loaded
    // it waits for one.
    AddOutcome outcome = AddOutcome::Done;
    // outcome starts as Done, so any result other than a NoVisit return empties the entry.
    guarded(picker->name, [this, &outcome] { outcome = addPicked(); });
    if (outcome != AddOutcome::NoVisit)
        picker->clearEntry();
}

void DrugOrderPage::Button21Click()
{
    const qint64 s = currentSellId();
    if (s == 0)
        return;
    // The line and its register rows are deleted without asking the user to confirm.
    if (!m_guard.run(m_conn, [&] { orders::removeLine(m_conn, s, orders::RegisterRows::Delete); }))
        return;
    // No SELLID is passed because the deleted line no longer exists to stand on.
    afterChange(0);
}

void DrugOrderPage::DBEdit22Change()
{
    const qint64 s = currentSellId();
    QStringList use;
    // With no selected line all four edits get empty strings.
    for (int i = 0; i < 4; ++i)
        use << (s > 0 ? Query21->field(QStringLiteral("USE%1").arg(i + 1)).asString() : QString());
    for (int i = 0; i < 4; ++i) {
        setEditText(Eduse[i], use[i]);
        Eduse[i]->setCursorPosition(0);
    }
    // The shown SELLID and texts are the baseline that pendingUsage compares the edits against.
    m_usageSellId = s;
    m_usageShown = use;
}

void DrugOrderPage::SpeedButton119Click()
{
    const qint64 s = currentSellId();
    if (s == 0)
        return;
    QStringList lines;
    for (QLineEdit *e : Eduse)
        lines << e->text();
    try {
        // A refused field is reported beside the picker's name and the edits keep their text.
        if (!m_guard.run(m_conn, [&] { orders::saveUsageLines(m_conn, s, lines); }))
            return;
    } catch (const FieldRefused &e) {
        showMessage(e.message(), picker->name);
        return;
    }
    // The list is read again and stands on its first line.
    Query21->refresh(QStringLiteral("SELLID"));
    Query21->first();
    // Reloads the edits from the first line so the baseline matches what was stored.
    DBEdit22Change();
}

void DrugOrderPage::DBGrid7DblClick()
{
    const qint64 s = currentSellId();
    if (s == 0)
        return;
    // The dialog gets the selected line's name, unit and current quantity.
    dialog->openFor(s, Query21->field(QStringLiteral("NAME")).asString(),
                    Query21->field(QStringLiteral("UNIT")).asString(),
                    Query21->field(QStringLiteral("QUANTITY")).asInt64());
}

std::optional<DrugOrderPage::PendingUsage> DrugOrderPage::pendingUsage() const
{
    // 0 means no line's usage is shown, as after clear or an empty selection.
    if (m_usageSellId <= 0)
        return std::nullopt;
    QStringList lines;
    for (QLineEdit *e : Eduse)
        lines << e->text();
    // Edits equal to what was shown mean nothing to write; changing only the second line returns
    // the SELLID with all four lines.
    if (lines == m_usageShown)
        return std::nullopt;
    return PendingUsage{m_usageSellId, lines};
}

void DrugOrderPage::clear()
{
    // Resetting the baseline as well makes pendingUsage return nothing until another line is
    // shown.
    picker->reset();
    for (QLineEdit *e : Eduse)
        setEditText(e, QString());
    m_usageSellId = 0;
    m_usageShown.clear();
    dialog->hide();
}
