#pragma once
#include "ui/modulewindow.h"
#include "cashier/cashierrules.h"
#include "cashier/labelstore.h"
#include "cashier/printrules.h"
#include "report/report.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
namespace db { class Connection; class Query; class QueryModel; }
struct CashierLayouts;

// What the cashier's window reads of other windows at run time; app/ fills it.
struct CashierWindowLinks
{
    // Right 9 of the logged-in user (change fee and discount); unset: none.
    std::function<bool()> amountsRight;
    // Opens the medical-certificate editor on the patient of the queue's
    // current row; unset: nothing.
    std::function<void()> openCertificate;
    // The practice profile as the settings window holds it now.
    std::function<session::PracticeProfile()> practice;
    // The paper option of the settings window; nothing while neither is chosen.
    std::function<std::optional<report::Paper>()> paper;
    // The label printer chosen in the settings window (empty: the default).
    std::function<QString()> labelPrinter;
    // Prints the appointment card on the label (true) or on a full page.
    std::function<void(const cashier::AppointmentCard &, bool label)> printAppointmentCard;
};

// The cashier's desk: the queue of patients waiting to pay, the bill, the
// cash and the booking of the payment.
class TaFormCashier : public ModuleWindow
{
    Q_OBJECT
public:
    // The datasets this window keeps open for the session, opened by the main menu.
    void openSessionDatasets() override;
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    // Withdraws what the logged-in user's rights deny on this window.
    void applySessionRights(const session::Rights &rights, bool imageProgram) override;
    explicit TaFormCashier(QWidget *parent = nullptr);                       // the program's connection
    explicit TaFormCashier(db::Connection &conn, QWidget *parent = nullptr);
    ~TaFormCashier() override;

    CashierWindowLinks links;

    QWidget *Panel5 = nullptr;          // work panel

    // Queue page "รายชื่อคนไข้".
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QLabel *LaCountb1 = nullptr;        // "รายชื่อคนไข้ที่รอรับยา N รายชื่อ"
    QTableView *DBGrid5 = nullptr;      // the queue
    QToolButton *SpeedButton186 = nullptr;  // refresh
    QLabel *pnlMeetDate = nullptr;      // next appointment
    QToolButton *SpeedButton2 = nullptr;    // appointment card
    QRadioButton *rb1 = nullptr;        // label size
    QRadioButton *rb2 = nullptr;        // A4
    db::Query *Query9 = nullptr;        // patience2: patients waiting at the desk
    db::QueryModel *Query9Model = nullptr;

    // Bill page "ข้อมูลค่ารักษา".
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QLabel *LaCredit1 = nullptr;        // patient line
    QTableView *DBGrid6 = nullptr;      // the visit's order lines
    db::Query *Query15 = nullptr;
    db::QueryModel *Query15Model = nullptr;
    QPlainTextEdit *Memo15 = nullptr;   // usage lines of the selected line
    QPushButton *Panel90 = nullptr;     // drugs
    QPushButton *Panel87 = nullptr;     // lab
    QPushButton *Panel88 = nullptr;     // procedures and other
    QPushButton *Panel54 = nullptr;     // fee, edited in place with EdTotal2
    QLineEdit *EdTotal2 = nullptr;
    QLabel *LaTotal = nullptr;          // items + fee
    QLineEdit *EdDiscount = nullptr;
    QComboBox *CoDiscount = nullptr;    // "บาท" / "%"
    QLabel *LaNet = nullptr;            // net to pay
    QPushButton *LaCash = nullptr;      // cash received; opens EdCash in place
    QLineEdit *EdCash = nullptr;
    QLabel *LaChange = nullptr;
    // Hidden holders the printouts read.
    QLabel *LaTotal1 = nullptr;         // items total
    QLabel *LaTotal1Buy = nullptr;      // cost total
    QLabel *Memo52 = nullptr;           // drugs
    QLabel *Memo53 = nullptr;           // lab
    QLabel *Memo54 = nullptr;           // other
    QLabel *Label291 = nullptr;         // the visit's doctor
    QLabel *LaReceiptID = nullptr;      // receipt number of the last booking
    QPushButton *SpeedButton24 = nullptr;   // "ชำระเงินแล้ว"
    QToolButton *SpeedButton22 = nullptr;   // drug labels
    QToolButton *SpeedButton71 = nullptr;   // prescription
    QToolButton *SpeedButton208 = nullptr;  // medical certificate
    QToolButton *SpeedButton3 = nullptr;    // receipt (with the OPD card)
    QToolButton *SpeedButton23 = nullptr;   // receipt (without it)
    QToolButton *SpeedButton4 = nullptr;    // OPD card
    QToolButton *SpeedButton5 = nullptr;    // medical certificate (hidden twin)

    // Receipt options, over the bill.
    QWidget *Panel89 = nullptr;
    QRadioButton *rbA4 = nullptr, *rbA5 = nullptr, *rbA5_3 = nullptr, *rbA5_2 = nullptr, *rbA5_4 = nullptr;
    QWidget *Panel3 = nullptr;          // A4 settings
    QLabel *Label299 = nullptr;
    QCheckBox *ChReceipt1 = nullptr;    // itemise drugs
    QCheckBox *ChReceipt2 = nullptr;    // itemise laboratory tests
    QCheckBox *ChReceipt3 = nullptr;    // itemise procedures and others
    QCheckBox *cbShowLogo = nullptr;    // the right-hand picture
    QPushButton *Button62 = nullptr;    // "พิมพ์"
    QPushButton *Button63 = nullptr;    // "ยกเลิก"

    // Drug labels, over the bill.
    QWidget *Panel38 = nullptr;
    QTableView *DBGridLabel = nullptr;
    db::Query *QLabelList = nullptr;    // this desk's temp_label rows
    db::QueryModel *QLabelModel = nullptr;
    QLineEdit *La08 = nullptr;          // name
    QLineEdit *La04 = nullptr, *La05 = nullptr, *La06 = nullptr, *La07 = nullptr;  // usage lines
    QToolButton *SpeedButton179 = nullptr;  // "บันทึก"
    QToolButton *SpeedButton170 = nullptr;  // "พิมพ์กระดาษต่อเนื่อง"
    QToolButton *SpeedButton171 = nullptr;  // "ยกเลิก"
    QGroupBox *RD = nullptr;            // font size
    QRadioButton *RD0 = nullptr, *RD1 = nullptr, *RD2 = nullptr;
    QCheckBox *cb1 = nullptr;           // practice name and phone
    QCheckBox *cb2 = nullptr;           // drug name with quantity

    // The large display over the bill.
    QWidget *PaBig = nullptr;
    QLabel *PaNet = nullptr;
    QLabel *PaCash = nullptr;
    QLabel *PaChange = nullptr;
    QPushButton *PaBigx = nullptr;      // hides the display

    // Show: the queue in stored order, the first patient's bill.
    void FormShow();
    // Refresh: the queue in queue order, the row kept by its number.
    void SpeedButton186Click();
    // Re-reads the queue with its present statement and keeps the row on the
    // same patient number (exact); when that patient has gone the bill follows
    // the new current row, once the cashier is not typing on the bill.
    // The doctor's polling calls this.
    void requeryQueue();
    void LaCountbClick();
    // Choose the patient of the queue's current row: loads the bill.
    void DBGrid5DblClick();
    // Loads the bill of the queue's current row, its next appointment
    // included. When a read fails the page is emptied and the error thrown.
    void DBEdit25Change();
    void DBUse1Change();
    void Panel54Click();
    void feeTaken();            // the fee box closed, showing the fee stored
    void EdTotal2Change();
    void EdTotal2KeyUp();
    void StartClick();
    void NetClick();
    void LaCashClick();
    void pageDown();         // Page Down anywhere in the window
    void EdCashChange();
    void acceptCash();       // Enter in EdCash
    void PaBigxClick();
    void SpeedButton24Click();

    // Printouts.
    void SpeedButton23Click();          // receipt options
    void Button62Click();               // print the chosen receipt
    void Button63Click();
    void SpeedButton22Click();          // fill the drug labels
    void DBEdit65Change();              // show the current label
    void DBGridLabelDblClick();         // toggle its mark
    void SpeedButton179Click();         // save it
    void SpeedButton170Click();         // print the labels
    void SpeedButton171Click();         // cancel the labels
    void cb1MouseUp();                  // store the label options
    void SpeedButton71Click();          // prescription
    void SpeedButton208Click();         // medical certificate
    void SpeedButton2Click();           // appointment card
    void SpeedButton4Click();           // OPD card
    int RDIndex() const;

    CashierLayouts &layouts() { return *m_layouts; }

    // Disables the amount fields (a user without the right to change them).
    void lockAmounts();

    // The patient number the bill shown belongs to; empty when none.
    QString billNumber() const { return m_billHn; }
    // The HN of the queue's current row; empty when none.
    QString currentNumber() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildQueuePage();
    void buildBillPage();
    void buildBigDisplay();
    void connectHandlers();
    void buildPrintPanels();
    void reopenLabels(std::optional<qint64> keepId);
    cashier::BillTexts billTexts(bool a5) const;
    session::PracticeProfile practice() const;
    void openQueue(const QString &sql);
    void showBill(const QString &hn);
    QString usageLines() const;         // of the bill grid's current line
    // No patient's bill: every figure, name and line of the page empty.
    void emptyBill();
    // The cashier is at work on the bill shown: typing the cash, the fee or
    // a discount, or the large display waits for the paid step.
    bool billInHand() const;
    // After the paid step: the queue from the top and its first bill, then
    // `message` (when not empty), told also when a read failed.
    void nextPatient(const QString &message);
    void closeCash();
    // Right 9 read now. When it cannot be read, `otherwise` puts back what
    // the step changed, the cashier is told, and the answer is no.
    bool amountsAllowed(const std::function<void()> &otherwise = {});
    // The fee box closed on the fee stored, the net with it.
    void feeBack();
    void recomputeNet();
    // Before a printout: false, with the bill reloaded and the cashier told,
    // when another desk changed the visit's lines, payer, fee or discount.
    bool billStands();
    // A print of the bill needs a patient: false, said, when the queue is empty.
    bool havePatientToPrint();
    bool openLabels();

    db::Connection &m_conn;
    QString m_billHn;                   // patient whose bill is shown; empty when none
    QString m_chosenHn;                 // patient the page was last read for
    std::optional<qint64> m_treatId;    // the visit billed
    QVariant m_credit;                  // its payer
    cashier::BillSums m_sums;
    qint64 m_fee = 0;                   // satang, the fee billed
    qint64 m_storedFee = 0;             // satang, TOTAL2 as last read or written here
    qint64 m_storedDiscount = 0;        // satang, DISCOUNT as the bill read it
    std::optional<cashier::Net> m_net;  // empty while no net stands
    std::optional<qint64> m_change;     // set once cash is accepted
    QString m_lastDiscount;             // last discount text that netted
    QString m_loadedDiscount;           // the discount the visit came with
    bool m_loading = false;             // the bill is being written
    cashier::BillPatient m_billPatient; // the patient of the bill shown
    std::optional<cashier::labels::LabelRow> m_shownLabel;  // the label in the edits
    std::unique_ptr<CashierLayouts> m_layouts;
};

extern TaFormCashier *aFormCashier;
