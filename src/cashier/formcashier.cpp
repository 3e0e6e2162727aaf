#include "cashier/formcashier.h"

#include "ui/formbuild.h"
#include "ui/gridfit.h"
#include "session/session.h"
#include "session/workstationoptions.h"
#include "cashier/cashierstore.h"
#include "cashier/layouts/cashierlayouts.h"
#include "common/numbers.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/customerdisplay.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

#include <exception>

using namespace cashier;

TaFormCashier *aFormCashier = nullptr;

namespace {

const QString kQueueEmptyMessage = QStringLiteral("ไม่มีคนไข้ที่รอรับยา");
const QString kNotPaidMessage = QStringLiteral("คนไข้ยังไม่ได้ชำระเงิน");
const QString kNoVisitMessage = QStringLiteral("ไม่พบข้อมูลการรักษาของคนไข้รายนี้");

} // namespace

TaFormCashier::TaFormCashier(QWidget *parent) : TaFormCashier(db::Connection::main(), parent) {}

TaFormCashier::TaFormCashier(db::Connection &conn, QWidget *parent)
    : ModuleWindow(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("aFormCashier"));
    setWindowTitle(QStringLiteral("Tolvaro3.0"));
    m_layouts = std::make_unique<CashierLayouts>();
    build();
}

TaFormCashier::~TaFormCashier() = default;

void TaFormCashier::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

bool TaFormCashier::eventFilter(QObject *watched, QEvent *event)
{
    const auto key = [event] { return static_cast<QKeyEvent *>(event)->key(); };
    if (watched == DBGrid5) {
        // Page Down is the window's: it opens the cash entry here too.
        if (event->type() == QEvent::KeyPress && (key() == Qt::Key_Home || key() == Qt::Key_End)
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            // Home and End go to the first and last patient, not along the row.
            QKeyEvent toRow(QEvent::KeyPress, key(), Qt::ControlModifier);
            QCoreApplication::sendEvent(DBGrid5, &toRow);
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            switch (key()) {
            case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp:
            case Qt::Key_Home: case Qt::Key_End:
                guarded(this, [this] { DBGrid5DblClick(); });
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::KeyPress
                   && (key() == Qt::Key_Return || key() == Qt::Key_Enter)) {
            guarded(this, [this] { DBGrid5DblClick(); });
            return true;
        }
    } else if (watched == DBGridLabel && event->type() == QEvent::KeyPress
               && (key() == Qt::Key_Return || key() == Qt::Key_Enter || key() == Qt::Key_Space)) {
        // Enter and Space on a label do what a double-click does.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            guarded(this, [this] { DBGridLabelDblClick(); });
        return true;
    } else if (watched == DBGrid6 && event->type() == QEvent::KeyRelease) {
        guarded(this, [this] { DBUse1Change(); });
    } else if (watched == EdTotal2 && event->type() == QEvent::KeyRelease) {
        guarded(this, [this] { EdTotal2KeyUp(); });
    } else if ((watched == cb1 || watched == cb2) && event->type() == QEvent::MouseButtonRelease) {
        // The box takes its new state as it handles the release; store after.
        QMetaObject::invokeMethod(this, [this] { guarded(this, [this] { cb1MouseUp(); }); },
                                  Qt::QueuedConnection);
    } else if ((watched == EdDiscount || watched == CoDiscount) && event->type() == QEvent::KeyPress
               && isEnterKey(static_cast<QKeyEvent *>(event))) {
        // Enter goes on down the payment: the discount (taken as leaving the
        // box takes it), its unit, the cash. Tab also stops on the fee to the
        // left, whose Enter would open it instead.
        QWidget *next = watched == EdDiscount ? static_cast<QWidget *>(CoDiscount) : LaCash;
        next->setFocus(Qt::TabFocusReason);
        return true;
    } else if (watched == EdCash && event->type() == QEvent::KeyPress && key() == Qt::Key_Escape) {
        closeCash();
        return true;
    }
    return ModuleWindow::eventFilter(watched, event);
}

QString TaFormCashier::currentNumber() const
{
    if (!Query9->isOpen() || Query9->recNo() < 0)
        return QString();
    return Query9->field(QStringLiteral("NUMBER")).asString();
}

void TaFormCashier::openQueue(const QString &sql)
{
    Query9->reopen(sql);
    Query9->first();
}

void TaFormCashier::FormShow()
{
    openQueue(kQueueSql);
    LaCountbClick();
    DBGrid5->setFocus();
    DBGrid5DblClick();
    if (const std::optional<bool> opd = session::workstationOptions().opdCard()) {
        SpeedButton3->setVisible(*opd);
        SpeedButton4->setVisible(*opd);
        SpeedButton23->setVisible(!*opd);
    }
    // The label options; a folder that cannot take the file leaves the boxes
    // as they are (storing them on a click reports the failure).
    try {
        const StickerOptions o = readStickerOptions(stickerOptionsPath());
        cb1->setChecked(o.practice);
        cb2->setChecked(o.drugName);
    } catch (const AppError &) {
    }
}

void TaFormCashier::SpeedButton186Click()
{
    Query9->refresh(QStringLiteral("NUMBER"), kQueueByThSql, {}, m_chosenHn);
    LaCountbClick();
    // Also a bill whose read failed is read again.
    if (currentNumber() != m_billHn)
        DBGrid5DblClick();
}

void TaFormCashier::requeryQueue()
{
    // A queue not opened yet waits for the log-in; one whose read failed
    // (the server was away) is read again until a read succeeds.
    if (!Query9->isMeantOpen())
        return;
    // A failed read keeps the rows shown; a list that a failed read emptied
    // comes back on the patient chosen last.
    Query9->refresh(QStringLiteral("NUMBER"), m_chosenHn);
    LaCountbClick();
    // The bill follows the queue's current patient, but never from under
    // what the cashier is typing: a later poll catches up. A bill whose read
    // failed waits for the cashier to choose the patient again, so a fault
    // that stays is not told at every poll.
    if (currentNumber() != m_chosenHn && !billInHand())
        DBGrid5DblClick();
}

bool TaFormCashier::billInHand() const
{
    return EdCash->isVisibleTo(this) || EdTotal2->isVisibleTo(this) || PaBig->isVisibleTo(this)
           || (EdDiscount->hasFocus() && EdDiscount->text() != m_loadedDiscount);
}

void TaFormCashier::LaCountbClick()
{
    const int n = Query9->isOpen() ? Query9->recordCount() : 0;
    LaCountb1->setText(QStringLiteral("รายชื่อคนไข้ที่รอรับยา %1 รายชื่อ").arg(n));
}

void TaFormCashier::DBGrid5DblClick()
{
    DBEdit25Change();
}

void TaFormCashier::StartClick()
{
    LaTotal->clear();
    LaNet->clear();
    setEditText(EdCash, QString());
    LaCash->setText(QString());
    LaChange->clear();
    m_change.reset();
    m_net.reset();
}

void TaFormCashier::closeCash()
{
    EdCash->hide();
}

void TaFormCashier::DBEdit25Change()
{
    const QString hn = currentNumber();
    m_chosenHn = hn;
    try {
        showBill(hn);
    } catch (...) {
        // A read that failed part-way shows nothing rather than one patient's
        // name beside another's figures.
        emptyBill();
        throw;
    }
}

void TaFormCashier::showBill(const QString &hn)
{
    // Every read first: the page changes only once all of it is in hand.
    std::optional<Appointment> appointment;
    std::optional<Visit> visit;
    QString age;
    BillPatient patient;
    if (!hn.isEmpty()) {
        patient = {hn, Query9->field(QStringLiteral("NAMET")).asString(),
                   Query9->field(QStringLiteral("NAMEF")).asString(),
                   Query9->field(QStringLiteral("NAMEL")).asString()};
        appointment = nextAppointment(m_conn, hn);
        visit = currentVisit(m_conn, hn);
        age = patientAgeText(m_conn, hn);
    }
    Query15->reopen(kLinesSql, {{QStringLiteral(":id"), visit ? visit->treatId : qint64(-1)}});
    Query15->last();
    QList<LineAmounts> lines;
    for (int i = 0; i < Query15->recordCount(); ++i) {
        lines.append({Query15->fieldAt(i, QStringLiteral("TYPE")).asInt64(),
                      Query15->fieldAt(i, QStringLiteral("QUANTITY")).asInt64(),
                      Query15->fieldAt(i, QStringLiteral("PRICE")).asDouble(),
                      Query15->fieldAt(i, QStringLiteral("PRICEBUY")).asDouble()});
    }
    const BillSums sums = sumLines(lines);
    const QString usage = usageLines();

    m_loading = true;
    struct Done { bool &f; ~Done() { f = false; } } done{m_loading};

    m_billHn = hn;
    closeCash();
    PaBig->hide();
    EdTotal2->hide();
    StartClick();
    setComboIndex(CoDiscount, 0);
    pnlMeetDate->setText(appointmentText(appointment));

    m_treatId = visit ? std::optional<qint64>(visit->treatId) : std::nullopt;
    m_credit = visit ? visit->credit : QVariant();
    m_fee = visit ? visit->fee : 0;
    m_storedFee = m_fee;
    m_storedDiscount = visit ? visit->discount : 0;
    setEditText(EdTotal2, formatSatang(m_fee, AmountFormat::Fixed2));
    m_lastDiscount = visit ? formatSatang(m_storedDiscount, AmountFormat::Fixed2) : QStringLiteral("0");
    m_loadedDiscount = m_lastDiscount;
    setEditText(EdDiscount, m_lastDiscount);
    Panel54->setText(formatSatang(m_fee, AmountFormat::Money));
    Label291->setText(visit ? visit->doctor : QString());

    m_billPatient = patient;
    if (!hn.isEmpty()) {
        setFittedText(LaCredit1, patientLine(patient.title, patient.firstName, patient.lastName, age, m_credit));
    } else {
        LaCredit1->clear();
    }

    m_sums = sums;
    const auto grouped = [](qint64 s) { return formatSatang(s, AmountFormat::Grouped); };
    LaTotal1->setText(grouped(m_sums.items));
    LaTotal1Buy->setText(grouped(m_sums.cost));
    Panel90->setText(grouped(m_sums.drugs));
    Memo52->setText(grouped(m_sums.drugs));
    Panel87->setText(grouped(m_sums.lab));
    Memo53->setText(grouped(m_sums.lab));
    Panel88->setText(grouped(m_sums.other));
    Memo54->setText(grouped(m_sums.other));
    Memo15->setPlainText(usage);

    m_loading = false;
    if (hn.isEmpty()) {
        // Nobody waits: zeros, and nothing to pay.
        LaTotal->setText(formatSatang(0, AmountFormat::Money));
        LaNet->setText(formatSatang(0, AmountFormat::Money));
        return;
    }
    recomputeNet();
}

void TaFormCashier::emptyBill()
{
    m_loading = true;
    struct Done { bool &f; ~Done() { f = false; } } done{m_loading};
    m_billHn.clear();
    m_treatId.reset();
    m_credit = QVariant();
    m_sums = {};
    m_fee = m_storedFee = m_storedDiscount = 0;
    m_billPatient = {};
    closeCash();
    PaBig->hide();
    EdTotal2->hide();
    StartClick();
    setComboIndex(CoDiscount, 0);
    m_lastDiscount.clear();
    m_loadedDiscount.clear();
    setEditText(EdDiscount, QString());
    setEditText(EdTotal2, QString());
    for (QLabel *l : {LaCredit1, pnlMeetDate, Label291, LaTotal1, LaTotal1Buy, Memo52, Memo53, Memo54})
        l->clear();
    for (QPushButton *p : {Panel90, Panel87, Panel88, Panel54})
        p->setText(QString());
    Query15->close();
    Memo15->clear();
}

void TaFormCashier::DBUse1Change()
{
    Memo15->setPlainText(usageLines());
}

QString TaFormCashier::usageLines() const
{
    QStringList lines;
    if (Query15->isOpen() && Query15->recNo() >= 0) {
        for (const char *f : {"USE1", "USE2", "USE3", "USE4"})
            lines << Query15->field(QLatin1String(f)).asString();
    }
    return lines.join(u'\n');
}

bool TaFormCashier::amountsAllowed(const std::function<void()> &otherwise)
{
    try {
        return links.amountsRight && links.amountsRight();
    } catch (const db::DbError &e) {
        // A right that could not be read lets nothing typed stand, and the
        // cashier is told so, once, also after the outage's box.
        if (otherwise)
            otherwise();
        reportDropped(this, e, kAmountsUncheckedMessage);
        return false;
    }
}

void TaFormCashier::Panel54Click()
{
    if (!m_treatId || !amountsAllowed())
        return;
    EdTotal2->setGeometry(Panel54->geometry());
    Panel54->setText(QString());
    EdTotal2->show();
    EdTotal2->raise();
    EdTotal2->setFocus();
    EdTotal2->selectAll();
}

void TaFormCashier::EdTotal2Change()
{
    if (m_loading)
        return;
    // Refusals are told once, when typing pauses or the box is left; the
    // keys typed meanwhile go on into the box.
    NumberField *rules = NumberField::of(EdTotal2);
    if (rules->dropRefusedCharacters())
        return;   // the change runs again on what is left
    const auto backToTheFee = [this] { setEditText(EdTotal2, QString::number(wholeBaht(m_fee))); };
    switch (typedAmount(EdTotal2->text()).status) {
    case TypedAmount::Status::TooLarge:
        rules->refuseLater(kAmountTooLargeMessage, backToTheFee);
        return;
    case TypedAmount::Status::NotANumber:
        rules->refuseLater(kNotANumberMessage, backToTheFee);
        return;
    case TypedAmount::Status::Ok:
        break;
    }
    rules->withdrawRefusal();
    if (const std::optional<qint64> fee = feeFromText(EdTotal2->text())) {
        m_fee = *fee * 100;
        recomputeNet();
    }
}

void TaFormCashier::feeTaken()
{
    // The closed box shows the fee that was stored: 120.50 is kept as 121.
    if (!EdTotal2->isVisible())
        return;
    EdTotal2->hide();
    Panel54->setText(formatSatang(m_fee, AmountFormat::Money));
    // A discount the new fee left above the total gives way now.
    NumberField::of(EdDiscount)->tellNow();
}

void TaFormCashier::feeBack()
{
    m_fee = m_storedFee;
    EdTotal2->hide();
    setEditText(EdTotal2, formatSatang(m_fee, AmountFormat::Fixed2));
    Panel54->setText(formatSatang(m_fee, AmountFormat::Money));
    Panel54->setFocus();
    recomputeNet();
}

void TaFormCashier::EdTotal2KeyUp()
{
    if (!m_treatId || !EdTotal2->isVisible())
        return;
    // A key that left the stored fee (an arrow, the release of the Enter that
    // closed a box) has nothing to check or store: a write would renew the
    // visit's stamp for nothing, and in an outage tell it a second time.
    const std::optional<qint64> fee = feeFromText(EdTotal2->text());
    if (!fee || *fee * 100 == m_storedFee || !amountsAllowed([this] { feeBack(); }))
        return;
    bool stored = false;
    try {
        stored = storeFee(m_conn, *m_treatId, *fee, m_storedFee);
    } catch (const db::DbError &e) {
        // A fee that was not stored does not stay on the bill, and the
        // cashier is told so, once, also after the outage's box.
        feeBack();
        reportDropped(this, e, kFeeNotStoredMessage);
        return;
    }
    if (!stored) {
        DBGrid5DblClick();
        showMessage(kBillChangedMessage, this);
        return;
    }
    m_storedFee = *fee * 100;
}

void TaFormCashier::NetClick()
{
    if (m_loading)
        return;
    const auto backToStored = [this] { setEditText(EdDiscount, m_loadedDiscount); };   // runs the net again
    if (EdDiscount->text() != m_loadedDiscount && !amountsAllowed(backToStored)) {
        backToStored();
        return;
    }
    if (NumberField::of(EdDiscount)->dropRefusedCharacters())
        return;   // the change runs the net again on what is left
    recomputeNet();
}

void TaFormCashier::recomputeNet()
{
    if (m_loading || m_billHn.isEmpty())
        return;
    // A net that moves voids cash taken against the old one.
    if (m_change) {
        m_change.reset();
        LaCash->setText(QString());
        LaChange->clear();
        PaBig->hide();
    }
    const DiscountUnit unit = CoDiscount->currentIndex() == 1 ? DiscountUnit::Percent : DiscountUnit::Baht;
    const Net net = netAmount(m_sums.items, m_fee, EdDiscount->text(), unit, m_credit);
    LaTotal->setText(formatSatang(net.total, AmountFormat::Money));
    if (net.ok()) {
        NumberField::of(EdDiscount)->withdrawRefusal();
        m_net = net;
        m_lastDiscount = EdDiscount->text();
        LaNet->setText(net.text);
        return;
    }
    // Told once typing pauses or the box is left; meanwhile the last net
    // stands. Then the box takes a discount that nets against the total as
    // it is by then (a fee changed since can leave the last one above it),
    // so the net shown is always the one of the fee and discount shown.
    NumberField::of(EdDiscount)->refuseLater(netMessage(net.status), [this] {
        const DiscountUnit unit = CoDiscount->currentIndex() == 1 ? DiscountUnit::Percent : DiscountUnit::Baht;
        const QString back = discountThatNets(m_sums.items, m_fee, unit, m_credit, {m_lastDiscount, m_loadedDiscount});
        if (EdDiscount->text() != back)
            setEditText(EdDiscount, back);   // runs the net again
    });
    // Nothing typed in the discount to wait for; a fee being typed is waited
    // for (its next key may net again), and told when its box is taken.
    if (EdDiscount->text() == m_lastDiscount && !EdTotal2->isVisible())
        NumberField::of(EdDiscount)->tellNow();
}

void TaFormCashier::LaCashClick()
{
    // Cash is taken against the net of the discount shown: a refused one
    // still waiting to be told gives way first.
    NumberField::of(EdDiscount)->tellNow();
    if (m_billHn.isEmpty() || !m_net)
        return;
    EdCash->setGeometry(LaCash->geometry());
    setEditText(EdCash, QStringLiteral("0"));
    LaCash->setText(QString());
    LaChange->clear();
    m_change.reset();
    EdCash->show();
    EdCash->raise();
    EdCash->setFocus();
    EdCash->selectAll();
}

void TaFormCashier::pageDown()
{
    // A panel over the bill keeps the entry from opening beneath it.
    if (PaBig->isVisible() || Panel89->isVisible() || Panel38->isVisible())
        return;
    // In the open entry what is typed stays.
    if (EdCash->isVisible()) {
        EdCash->setFocus();
        return;
    }
    LaCashClick();
}

void TaFormCashier::EdCashChange()
{
    NumberField::of(EdCash)->dropRefusedCharacters();
}

void TaFormCashier::acceptCash()
{
    if (!m_net || m_billHn.isEmpty())
        return;
    const TypedAmount typed = typedAmount(EdCash->text());
    if (typed.status != TypedAmount::Status::Ok) {
        // Enter takes the input: told now, the box back to what it held.
        NumberField *rules = NumberField::of(EdCash);
        rules->refuseLater(typed.status == TypedAmount::Status::TooLarge ? kAmountTooLargeMessage
                                                                          : kNotANumberMessage,
                           [this] { setEditText(EdCash, QStringLiteral("0")); });
        rules->tellNow();
        EdCash->setFocus();
        EdCash->selectAll();
        return;
    }
    const qint64 cash = satangFromText(EdCash->text());
    LaCash->setText(formatSatang(cash, AmountFormat::Money));
    const std::optional<qint64> change = changeFor(m_net->net, EdCash->text());
    if (!change) {
        LaCash->setText(QString());
        EdCash->setFocus();
        EdCash->selectAll();
        return;
    }
    m_change = change;
    LaChange->setText(formatSatang(*change, AmountFormat::Money));
    EdCash->hide();
    PaNet->setText(LaNet->text());
    PaCash->setText(LaCash->text());
    PaChange->setText(LaChange->text());
    PaBig->show();
    PaBig->raise();
    SpeedButton24->setFocus();
    sendToCustomerDisplays(displayText(PaNet->text()));
}

void TaFormCashier::PaBigxClick()
{
    PaBig->hide();
}

void TaFormCashier::SpeedButton24Click()
{
    if (!Query9->isOpen() || Query9->isEmpty()) {
        showMessage(kQueueEmptyMessage, this);
        return;
    }
    if (!m_change || LaChange->text().isEmpty()) {
        showMessage(kNotPaidMessage, this);
        LaCashClick();
        return;
    }
    if (currentNumber() != m_billHn || !m_net) {
        DBGrid5DblClick();
        showMessage(kBillChangedMessage, this);
        return;
    }
    if (!m_treatId) {
        showMessage(kNoVisitMessage, this);
        return;
    }

    Payment p;
    p.hn = m_billHn;
    p.treatId = *m_treatId;
    p.sums = m_sums;
    p.credit = m_credit;
    p.storedFee = m_storedFee;
    p.storedDiscount = m_storedDiscount;
    p.fee = m_fee;
    p.net = m_net->net;
    p.when = QDateTime::currentDateTime();
    const Booking b = bookPayment(m_conn, p);
    switch (b.status) {
    case Booking::Status::AlreadyPaid:
        nextPatient(kAlreadyPaidMessage);
        return;
    case Booking::Status::NotWaiting:
        // The queue as it stands now: the patient is no longer in it.
        nextPatient(kNotWaitingMessage);
        return;
    case Booking::Status::BillChanged:
        DBGrid5DblClick();
        showMessage(kBillChangedMessage, this);
        return;
    case Booking::Status::Booked:
        break;
    }
    LaReceiptID->setText(QString::number(b.receiptId));
    nextPatient(b.sessionFound ? QString() : kNoSessionMessage);
}

void TaFormCashier::nextPatient(const QString &message)
{
    // The bill paid leaves the page first: when a read fails, none shows.
    emptyBill();
    std::exception_ptr failed;
    try {
        openQueue(kQueueByThSql);
        LaCountbClick();
        DBGrid5DblClick();
    } catch (...) {
        failed = std::current_exception();
    }
    DBGrid5->setFocus();
    // What the payment has to say is said also when the next read failed.
    if (!message.isEmpty())
        showMessage(message, this);
    if (failed)
        std::rethrow_exception(failed);
}

bool TaFormCashier::billStands()
{
    if (!m_treatId)
        return true;
    const std::optional<BillBasis> now = readBillBasis(m_conn, *m_treatId);
    if (now && sameBill({m_sums, m_credit, m_storedFee, m_storedDiscount}, *now))
        return true;
    // As the booking does: the bill as it is now, and the cashier told.
    DBGrid5DblClick();
    showMessage(kBillChangedMessage, this);
    return false;
}

bool TaFormCashier::havePatientToPrint()
{
    if (m_treatId)
        return true;
    showMessage(kQueueEmptyMessage, this);
    return false;
}

void TaFormCashier::lockAmounts()
{
    for (QWidget *w : {static_cast<QWidget *>(Panel54), static_cast<QWidget *>(Panel87),
                       static_cast<QWidget *>(Panel88), static_cast<QWidget *>(Panel90),
                       static_cast<QWidget *>(EdDiscount), static_cast<QWidget *>(CoDiscount)})
        w->setEnabled(false);
}

void TaFormCashier::resetForSession()
{
    Panel5->setGeometry(wideWorkPanelRect());
    Memo15->clear();
    PaBig->setGeometry(1, 200, 979, 220);
}

void TaFormCashier::applySessionRights(const session::Rights &rights, bool)
{
    if (!rights.cashierAmounts)
        lockAmounts();
}

void TaFormCashier::openSessionDatasets()
{
    Query9->open();
}
