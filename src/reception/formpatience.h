#pragma once
#include "ui/modulewindow.h"
#include "db/query.h"
#include "visit/patientprints.h"

#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace db { class QueryModel; }
namespace orders { struct LineAuthor; }
class PastVisitsPage;
class PatientListTab;
class PatientRecordTab;
enum class SearchMode;
class PeriodListsPage;
class WaitingRoomPage;

// What the patient window reads of other windows at run time. The shell fills
// these in; left empty, the window works with the defaults (automatic
// numbering from an empty start value, the history tab shown, program folder
// as the shared folder).
struct PatientWindowLinks
{
    std::function<QString()> proDir;            // shared folder holding Items\t_num.txt
    std::function<bool()> automaticNumbering;   // settings: RaIdAuto selected
    std::function<bool()> typedNumbering;       // settings: RaIdCustom selected
    std::function<QString()> startNumber;       // settings: Edit63
    std::function<bool()> showHistoryTab;       // settings: cbHisPatient1
    std::function<bool()> eyeVariant;           // start-up window: rbEyeDoctor
    std::function<orders::LineAuthor()> author; // session: who writes order lines
    std::function<session::PracticeProfile()> practiceHeader;      // settings: the printed header
    std::function<QString()> labelPrinter;               // settings: Edit111
    std::function<std::optional<report::Paper>()> paper; // settings: RaA4 / RaCon, or neither
};

// The reception desk: finds, registers, edits and deletes patients.
class TaFormPatience : public ModuleWindow
{
    Q_OBJECT
public:
    // The datasets this window keeps open for the session, opened by the main menu.
    void openSessionDatasets() override;
    // Closing the register ends the session: the record shown is saved first.
    bool saveBeforeSessionEnd() override;
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    // `conn` is the program's connection unless given (tests play several desks).
    explicit TaFormPatience(QWidget *parent = nullptr, db::Connection *conn = nullptr);
    ~TaFormPatience() override;

    PatientWindowLinks links;

    // Coming from the doctor's or the cashier's desk, the register opens on its list.
    void arrivedFromDesk() override;

    // Reached by the session start, rights and the main menu.
    QWidget *Panel1 = nullptr;          // work panel
    QWidget *Panel26 = nullptr;         // search-by drop-down list
    QTabWidget *PageControl1 = nullptr; // list side
    QWidget *TabSheet1 = nullptr;       // "รายชื่อคนไข้"
    QWidget *TabSheet49 = nullptr;      // "ประจำวัน"
    QWidget *TabSheet2 = nullptr;       // "ประจำเดือน"
    QWidget *TabSheet56 = nullptr;      // "ประจำปี"
    QWidget *TabSheet3 = nullptr;       // "คนไข้รอตรวจ"
    QTabWidget *PageControl13 = nullptr; // record side
    QWidget *TabSheet26 = nullptr;      // "ข้อมูลผู้ป่วย"
    QWidget *TabSheet27 = nullptr;      // "ข้อมูลเก่า" (history)
    QTabWidget *PageControl19 = nullptr; // insurance pages
    QWidget *TabSheet43 = nullptr;      // "ประกันสังคม"
    QWidget *TabSheet44 = nullptr;      // "ประกันสุขภาพ"
    QWidget *TabSheet4 = nullptr;       // "บัตรเครดิต"
    QTabWidget *PageControl20 = nullptr; // history inner pages
    QWidget *TabSheet53 = nullptr;      // "บันทีกการรักษา"

    db::Query *Query1 = nullptr;        // current patient
    db::Query *ano = nullptr;           // quick-search result
    QTableView *DBGrid1 = nullptr;
    QTableView *DBGrid5 = nullptr;

    // Record fields.
    QLabel *La1 = nullptr;              // entry mode: "1" new, "0" edit, "" none
    QLineEdit *EdNum = nullptr;
    QComboBox *CbNT = nullptr;
    QLineEdit *EdNF = nullptr;
    QLineEdit *EdNL = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit22 = nullptr, *Edit23 = nullptr;
    QLineEdit *EdIden = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr;
    QLineEdit *EdBD = nullptr;
    QLineEdit *EdAge = nullptr;
    QComboBox *CbAdd1 = nullptr, *CbAdd2 = nullptr, *CbAdd3 = nullptr, *CbAdd4 = nullptr,
              *CbAdd5 = nullptr, *CbAdd6 = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    QComboBox *cbLocalAddress1 = nullptr, *cbLocalAddress2 = nullptr;
    QPushButton *pnlAddAumper = nullptr, *pnlAddJanghwad = nullptr;
    QLineEdit *EdPhone = nullptr, *EdFax = nullptr;
    // Social security.
    QLineEdit *Edit20 = nullptr, *Edit21 = nullptr, *Edit26 = nullptr, *Edit27 = nullptr, *Edit28 = nullptr;
    QLineEdit *EdNO = nullptr;
    QComboBox *ComboBox9 = nullptr, *ComboBox10 = nullptr, *ComboBox11 = nullptr;
    QComboBox *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr;
    QLineEdit *EdMFG = nullptr, *EdEXP = nullptr;
    QLineEdit *EdComp = nullptr, *EdHosp = nullptr, *EdMoney = nullptr;
    QPushButton *SpeedButton10 = nullptr;
    QWidget *pnlcom = nullptr;
    QPlainTextEdit *mmComAdd = nullptr;
    QLineEdit *edtComTel = nullptr;
    // Health insurance.
    QLineEdit *EdHNo = nullptr, *EdHMFG = nullptr, *EdHHosp = nullptr, *EdHHosp2 = nullptr;
    QComboBox *ComboBox15 = nullptr, *ComboBox16 = nullptr, *ComboBox17 = nullptr;
    // Credit card.
    QComboBox *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QComboBox *CBox1 = nullptr, *CBox2 = nullptr;
    // Buttons.
    QPushButton *Button18 = nullptr, *Button5 = nullptr, *Button15 = nullptr, *Button17 = nullptr;
    // The list and record tabs (the pointers above and below point into them).
    PatientListTab *listTab = nullptr;
    PatientRecordTab *recordTab = nullptr;
    // The history tab's page and the waiting-room tab's page.
    PastVisitsPage *pastVisits = nullptr;
    WaitingRoomPage *waitingRoom = nullptr;
    PeriodListsPage *periodLists = nullptr;   // the day, month and year tabs
    // List tab.
    QToolButton *SpWait = nullptr;      // "ส่งตรวจรักษา"
    // "เพิ่มข้อมูล" of the day, month and year tabs.
    QToolButton *SpeedButton11 = nullptr, *SpeedButton15 = nullptr, *SpeedButton19 = nullptr;
    QToolButton *SpPrint = nullptr;     // "พิมพ์บัตรคนไข้"
    QToolButton *SpPrintBar = nullptr;  // "พิมพ์บัตรตรวจ"
    QLineEdit *EdFind = nullptr;
    QToolButton *Sp26 = nullptr, *Sp261 = nullptr, *Sp263 = nullptr, *Sp264 = nullptr, *Sp265 = nullptr;
    QLabel *LaCountz = nullptr;
    // Year lists of the period tabs (filled at creation).
    QComboBox *ComboBox27 = nullptr, *ComboBox14 = nullptr;

    // Commands (each runs under the handler guard when bound to a control).
    void FormShow();
    void SpeedButton32Click();          // new record
    void Button18Click();               // edit
    void Button15Click();               // save
    void Button5Click();                // save as a new patient
    void Button17Click();               // cancel
    void SpDeleteClick();               // delete
    void DBGrid1DblClick();             // open the current patient
    void DBGrid5DblClick();             // open the patient picked in the search list
    void LaCountClick();                // patient count
    void TabSheet1Show();               // the patient-list tab comes into view
    void SpeedButton120Click();         // export the patients the search finds
    void EdFindChange();                // search as typed
    void Sp26Click();                   // drop the search-mode list down
    void ListClick(QToolButton *mode);  // choose the search mode
    void SpFirstClick(int which);       // 0 first, 1 prior, 2 next, 3 last
    void SpeedButton187Click();         // refresh the search list
    void SpeedButton10Click();          // employer panel
    void pnlAddAumperClick();
    void pnlAddJanghwadClick();
    void SpWaitClick();                 // send the current patient to examination
    void SpPrintClick();                // patient card
    void SpPrintBarClick();             // examination card
    void Button4Click(qint64 treatId);  // laboratory sheet of a past visit
    // Opens a patient by exact number: in the list when it holds the patient,
    // otherwise the list is re-read on that one patient.
    void openPatient(const QString &number);
    // Saves the past visit shown on the history tab (the history tab's own
    // code; nothing to save while that tab is empty).
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void takeListPointers();
    void takeRecordPointers();
    void buildPeriodButtons();
    void wire();
    QString mode() const;
    QString proDir() const;
    PrintedPatient printedPatient() const;
    QString insertPatient(class PatientStore &store, struct PatientRecord rec,
                          const std::optional<struct CreditCard> &card, const QString &takenMessage);
    session::PracticeProfile practiceHeader() const;
    std::optional<report::Paper> paper() const;
    bool automaticNumbering() const;
    void listOnlyPatient(const QString &number);
    void openSaved(const QString &number);
    void loadCurrentRow();
    void forgetLoaded();
    bool refused(const std::function<void()> &step);
    db::Connection &conn() const { return *m_db; }

    db::Connection *m_db;
    QString m_loadedNumber;   // the patient shown in the record fields; empty when none
    struct Private;
    Private *d;
};

extern TaFormPatience *aFormPatience;

// Creates the patient window hidden and sets aFormPatience.
TaFormPatience *createFormPatience();
