#pragma once
#include "ui/modulewindow.h"
#include "examination/appointmentslip.h"
#include "examination/certificate.h"
#include "examination/currentvisit.h"
#include "examination/doctorqueue.h"
#include "visit/orderlines.h"
#include "visit/patientprints.h"

#include <functional>
#include <optional>

class DrugOrderPage;
class RepeatMedicationPage;
class EarlierVisitsPage;
class AppointmentPanel;
class FloatingPickList;
class PriceListOrderTab;
class IntervalTimer;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
namespace db { class Connection; class Query; class QueryModel; }

// What the doctor's window takes from the rest of the program; app/ fills it.
struct DoctorWindowLinks
{
    std::function<QString()> fullName;          // session: the logged-in user's full name
    std::function<bool()> eyeVariant;           // start-up window: rbEyeDoctor
    std::function<void()> reloadCashierQueue;   // cashier window: re-read its queue, keeping its patient
    std::function<orders::LineAuthor()> author;          // session: who writes order lines
    std::function<std::optional<report::Paper>()> paper; // settings: continuous paper or A4
    // Settings: the practice profile of every printout, and the label printer of the appointment slips.
    std::function<session::PracticeProfile()> practice;
    std::function<QString()> labelPrinter;
    std::function<void()> openCertificate;      // the certificate editor, from this desk
};

// The doctor's window: the waiting queue and the visit being examined.
class TaFormDoctor : public ModuleWindow
{
    Q_OBJECT
public:
    // The datasets this window keeps open for the session, opened by the main menu.
    void openSessionDatasets() override;
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    // Withdraws what the logged-in user's rights deny on this window.
    void applySessionRights(const session::Rights &rights, bool imageProgram) override;
    // The notes and amounts an outage held are written before the session ends.
    bool storeHeldWrites() override;
    // Works on `conn`; none: the program's connection.
    explicit TaFormDoctor(QWidget *parent = nullptr, db::Connection *conn = nullptr);

    DoctorWindowLinks links;

    QWidget *Panel2 = nullptr;              // work panel
    QTabWidget *PageControl3 = nullptr;     // queue side
    QWidget *TabSheet3 = nullptr;           // "รายชื่อคนไข้"
    QTabWidget *PageControl4 = nullptr;     // visit side
    QWidget *TabSheet4 = nullptr;           // "ข้อมูลการตรวจรักษา"
    QWidget *TabSheet10 = nullptr;          // "ข้อมูลเก่า"
    QTabWidget *PageControl6 = nullptr;     // pages of the current visit
    QWidget *TabSheet6 = nullptr;           // "บันทึกการรักษา"
    QWidget *TabSheet7 = nullptr;           // "จ่ายยา"
    QWidget *TabSheetEye = nullptr;         // "ลงค่าสายตาเพิ่มเติม"
    QWidget *TabSheet8 = nullptr;           // "รายการแล็บ"
    QWidget *TabSheet58 = nullptr;          // "หัตถการและอื่นๆ"
    PriceListOrderTab *labTab = nullptr;    // Edit24, Panel57, Button10, Button22, DBGrid8, Memo13, SpeedButton128
    PriceListOrderTab *otherTab = nullptr;  // Edit88, Panel86, Button61, Button70, DBGrid63
    QToolButton *SpeedButton207 = nullptr;  // "พิมพ์": the lab sheet
    EarlierVisitsPage *earlierVisits = nullptr;   // the page of earlier visits
    QTabWidget *PageControl8 = nullptr;     // pages of the old data
    QWidget *TabSheet11 = nullptr;          // "บันทีกการรักษา"
    QWidget *TabSheetEye2 = nullptr;        // "ค่าสายตาเพิ่มเติม"
    QPlainTextEdit *Memo10 = nullptr;       // drugs of the current visit
    QPlainTextEdit *Memo13 = nullptr;       // lab tests of the current visit
    QPlainTextEdit *Memo11 = nullptr;       // drugs of the old visit
    QPlainTextEdit *Memo14 = nullptr;       // lab tests of the old visit

    // Queue page.
    QTableView *DBGrid2 = nullptr;          // the queue
    db::Query *Query2 = nullptr;            // the examination queue
    db::QueryModel *Query2Model = nullptr;
    QLabel *LaCounta1 = nullptr;            // count line
    QToolButton *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr,
                *SpeedButton8 = nullptr;    // first, previous, next, last
    QToolButton *SpeedButton189 = nullptr;  // refresh
    QLineEdit *EdFind = nullptr;
    QToolButton *Sp26 = nullptr;            // search mode
    QFrame *Panel26 = nullptr;              // search mode pop-up
    QToolButton *Sp261 = nullptr, *Sp263 = nullptr, *Sp264 = nullptr, *Sp265 = nullptr;
    IntervalTimer *Timer1 = nullptr;        // the program's one polling timer
    QToolButton *Sp13 = nullptr;            // image capture ("Quillet")

    // Visit page.
    QFrame *Panel6 = nullptr;               // payer line
    QLabel *LaCredit = nullptr;
    QToolButton *SpeedButton104 = nullptr;  // opens the payer panel
    QFrame *Panel1 = nullptr;               // payer panel
    QComboBox *ComboBox14 = nullptr;
    QPushButton *Button2 = nullptr;         // "ยกเลิก"
    QLabel *pnlTimeIn = nullptr;
    QLineEdit *day1 = nullptr, *day2 = nullptr, *day3 = nullptr, *day4 = nullptr, *day5 = nullptr,
              *day6 = nullptr;
    QLabel *dayCaption[6] = {};             // the boxes' captions
    QLabel *dayUnit[6] = {};                // Label81, Label89, Label186, Label188, Label190, Label225
    QLabel *lbOD = nullptr, *lbOS = nullptr;
    QFrame *Panel5 = nullptr;               // BMI
    QLabel *lbBMI = nullptr, *lbRes = nullptr;
    QLineEdit *add5 = nullptr, *add6 = nullptr;
    QToolButton *SpeedButton12 = nullptr, *SpeedButton11 = nullptr;
    QPlainTextEdit *Memo12 = nullptr, *Memo16 = nullptr, *Memo17 = nullptr, *Memo18 = nullptr;
    QPushButton *Button34 = nullptr, *Button35 = nullptr, *Button37 = nullptr, *Button36 = nullptr;
    QPushButton *Button54 = nullptr, *Button46 = nullptr;
    QLabel *LaPD1 = nullptr, *LaPL1 = nullptr, *LaPO1 = nullptr, *LaTotal1 = nullptr;
    QPushButton *Panel54 = nullptr;         // opens the fee box
    QLineEdit *EdTotal2 = nullptr, *EdDiscount = nullptr;
    QPushButton *btnDunvelt = nullptr;
    QLineEdit *edtPD = nullptr;
    QLineEdit *edtOD[6] = {};               // Sph, Cyl, Ang, Pri, Bas, Add
    QLineEdit *edtOS[6] = {};
    db::Query *Query21 = nullptr, *Query16 = nullptr, *Query53 = nullptr;   // drug, lab, other lines

    // Phrase lists.
    QToolButton *SpC = nullptr;             // title; closes the list
    QLineEdit *Edit83 = nullptr;            // filter
    db::Query *QState = nullptr;
    FloatingPickList *Panel33 = nullptr;    // with DBGrid41
    QString state;                          // the open list "1".."4"
    // ICD pickers.
    db::Query *Query1 = nullptr, *QueryICD10 = nullptr;
    FloatingPickList *PCID9 = nullptr, *PCICD10 = nullptr;
    QLineEdit *CodeICD9 = nullptr, *NameICD9 = nullptr, *CodeICD10 = nullptr, *NameICD10 = nullptr;
    QLineEdit *DBEdit61 = nullptr, *DBEdit62 = nullptr, *DBEdit53 = nullptr, *DBEdit55 = nullptr;
    QToolButton *SpeedButton159 = nullptr, *SpeedButton152 = nullptr;   // close

    // Opening and the queue.
    void FormShow();
    void LaCountaClick();
    void SpeedButton5Click(int button);
    void SpeedButton189Click();
    void DBGrid2DblClick();
    void TabSheet6Show();   // hides every floating pick list

    // Polling.
    void Timer1Timer();      // one tick: the cashier's queue, then this queue
    void pollTick();         // the timer's entry: skipped while the program is busy
    void refresh9Click();
    void refresh2Click();

    // Search.
    void Sp26Click();
    void ListClick(doctorqueue::SearchMode mode);
    void EdFindChange();

    // The visit page.
    void DBEdit13Change();   // loads the visit of the queue's current row
    const std::optional<visitpage::LoadedVisit> &loadedVisit() const { return m_visit; }
    void Memo12Change(const QString &column);
    void EdTotal2Change();
    void EdDiscountChange();
    void Panel54Click();
    void SpeedButton104Click();
    void Button2Click();
    void ComboBox14Change();
    void SpeedButton12Click();
    void SpeedButton11Click();
    void EditEyeValuesChange(const QString &column);
    void btnDunveltClick();

    // Phrases and ICD codes.
    void openPhraseList(int list);   // 1..4: Button34, Button35, Button37, Button36
    void Edit83Change();
    void DBGrid41DblClick();
    void SpCClick();
    void Button54Click();
    void Button46Click();
    void icdSearch(bool icd10, visitpage::IcdSearch by);
    void icdPick(bool icd10);

    // Orders of the visit: the lab sheet of the loaded visit.
    void SpeedButton207Click();
    // Appointments and the medical certificate, for the loaded visit's patient.
    AppointmentPanel *Panel66 = nullptr;
    QToolButton *SpeedButton81 = nullptr;   // "วันนัดหมาย"
    QToolButton *SpeedButton10 = nullptr;   // "พิมพ์ใบรับรองแพทย์"
    void SpeedButton81Click();
    void SpeedButton10Click();
    CertificatePatient certificatePatient() const;

    // Image capture.
    void Sp13Click();
    void DBEdit50Change();   // the queue's current patient handed to the image program

    // Drug orders of the loaded visit (TabSheet7).
    DrugOrderPage *drugs = nullptr;
    RepeatMedicationPage *PCRM = nullptr;   // "RM": earlier drug lines copied into the visit

    // Finishing the visit and the cashier's queue.
    QToolButton *SpTreated = nullptr;       // "ตรวจรักษาเสร็จสิ้น"
    QToolButton *SpeedButton121 = nullptr;  // "ตรวจรักษาใหม่": opens Panel34
    QFrame *Panel34 = nullptr;              // the cashier's queue
    db::Query *Query9 = nullptr;            // patience2 by TH
    QTableView *DBGrid43 = nullptr;
    QLabel *Label238 = nullptr;             // count line
    QToolButton *Sp161 = nullptr, *Sp171 = nullptr, *Sp181 = nullptr, *Sp191 = nullptr;
    QToolButton *SpeedButton145 = nullptr;  // "ปิด"
    QToolButton *SpeedButton153 = nullptr;  // "<<  ส่งกลับห้องตรวจ"
    void SpTreatedClick();
    void SpeedButton121Click();
    void SpeedButton145Click();
    void Sp161Click(int button);
    void SpeedButton153Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab pass over a control the user cannot see: hidden, or
    // lying under a pick list or panel opened over it.
    bool focusNextPrevChild(bool next) override;

private:
    void buildQueuePage();
    void buildVisitPage();
    void buildEyePage();
    void buildPickers();
    void buildDrugPage();
    void buildCashierPanel();
    void buildOrderTabs();
    void loadVisitOf(const QString &hn);
    void buildAppointments();
    void applyEyeLayout(bool eye);
    void reloadQueue();
    QString fullName() const;
    bool eyeMode() const;
    QString currentQueueNumber() const;
    void clearVisitPage();
    void visitClosed(const visitpage::VisitClosed &e);
    // A write of the loaded visit for m_held: made at once, it goes to the
    // visit while it waits; made again after an outage held it, only while
    // no desk has finished the visit since it was typed. `stored` runs once
    // it is committed.
    visitpage::HeldWrites::Write heldWrite(std::function<void()> write, std::function<void()> stored = {});
    // A write to the loaded visit was refused: `message`, then the page
    // loads the patient afresh when they still wait here, else stays empty.
    void leaveVisit(const QString &message);
    // Empties the page without writing; what an outage held is dropped.
    void emptyPage();
    // Every entry of the order pages and their pick lists emptied: what was
    // typed for one visit never goes to another.
    void clearOrderEntries();
    void showTotal();
    void showFeeCaption();
    void saveAmount(QLineEdit *box, bool fee);
    // The box shows the fee or discount the visit holds.
    void showStoredAmount(QLineEdit *box);
    void saveWarning(QLineEdit *box, visitpage::Warning which);
    QPlainTextEdit *phraseTarget() const;
    void appendToNote(QPlainTextEdit *memo, const QString &text);
    QLineEdit *eyeEdit(int index) const;

    db::Connection &m_conn;
    std::optional<visitpage::LoadedVisit> m_visit;
    // Every write of the visit page checks the loaded visit first.
    visitpage::VisitGuard m_guard;
    // An outage is told once in this window; the writes it stops are held.
    db::OutageNotice m_outage{m_conn};
    visitpage::HeldWrites m_held{m_conn, m_outage};
    struct HeldBase
    {
        bool inOutage = false;  // typed while the server was out of reach
        qint64 outages = 0;     // the connection's outage count then
    } m_heldBase;
    bool m_writingHeld = false;     // the write being made was held by an outage
    qint64 m_newStamp = 0;          // the stamp the last write tried gave the visit
    // Visit columns the user changed since the page read the visit or last
    // wrote them: the notes and vital signs, and the eye values.
    visitpage::ChangedColumns m_changedTexts;
    visitpage::ChangedColumns m_changedEye;
    int m_noteEditAt[4] = {};       // where the last edit of each note began
    bool m_filling = false;         // the page is being filled: no writes
    bool m_polling = false;         // a tick is being handled (or its error shown)
    bool m_reloading = false;       // the queue is being re-read
    QString m_handedOver;           // the number last written to the person file
    doctorqueue::SearchMode m_searchMode = doctorqueue::SearchMode::Number;
};

extern TaFormDoctor *aFormDoctor;
