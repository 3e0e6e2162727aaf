#pragma once
#include "ui/modulewindow.h"
#include "income/claimfile.h"
#include "income/takings.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TakingsModel;
class TakingsRows;
class IncomePrints;

namespace db { class Connection; }

// The income window: takings by log-in session, by paid visit and by payer
// scheme (social security, the 30-baht scheme, credit card), and the data
// exports. It only reads.
class TaFormLogin : public ModuleWindow
{
    Q_OBJECT
public:
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    // Reads through `conn`; none: the program's connection.
    explicit TaFormLogin(QWidget *parent = nullptr, db::Connection *conn = nullptr);

    // Today's date for the period options (tests set another day).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    QWidget *Panel31 = nullptr;          // work panel
    QTabWidget *PageControl18 = nullptr;

    // Tab 1: staff sessions.
    QWidget *TabSheet40 = nullptr;       // "รายได้บุคลากร"
    QFrame *PaCondition = nullptr;
    QRadioButton *RaCondition01 = nullptr, *RaCondition08 = nullptr, *RaCondition03 = nullptr,
                 *RaCondition05 = nullptr, *RaCondition09 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr, *DateTimePicker3 = nullptr, *DateTimePicker1 = nullptr;
    QCheckBox *ChOneName = nullptr;      // "เฉพาะพนักงานคนเดียวกันนี้"
    QComboBox *ComboBox2 = nullptr;      // staff full names, takes typing
    QToolButton *SpeedButton35 = nullptr, *SpeedButton41 = nullptr, *SpSetPrint = nullptr;
    QLabel *Condition = nullptr, *Spcondition = nullptr;   // hidden
    TakingsRows *Query7d = nullptr;
    TakingsModel *DataSource1 = nullptr;
    QTableView *DBGrid11 = nullptr;
    QToolButton *SpFirstad = nullptr, *SpPriorad = nullptr, *SpNextad = nullptr, *SpLastad = nullptr;
    QLabel *LaSumNet1 = nullptr;

    // Tab 2: paid visits.
    QWidget *TabSheet62 = nullptr;       // "ข้อมูลคนไข้"
    QFrame *Panel96 = nullptr;
    QRadioButton *Ra1 = nullptr, *Ra2 = nullptr, *Ra4 = nullptr, *Ra5 = nullptr, *Ra3 = nullptr;
    QDateEdit *DateTimePicker12 = nullptr, *DateTimePicker13 = nullptr, *DateTimePicker14 = nullptr;
    QToolButton *SpeedButton204 = nullptr, *SpeedButton205 = nullptr, *SpeedButton206 = nullptr;
    QLabel *Label14 = nullptr, *Spcondition1 = nullptr;    // hidden
    TakingsRows *Qsell_person2 = nullptr;
    TakingsModel *DataSource2 = nullptr;
    QTableView *DBGrid71 = nullptr;
    QToolButton *SpFirst1 = nullptr, *SpPrior1 = nullptr, *SpNext1 = nullptr, *SpLast1 = nullptr;
    QLabel *LaSumNet4 = nullptr;

    // Tab 3: social security.
    QWidget *TabSheet41 = nullptr;       // "คนไข้ประกันสังคม"
    QFrame *Panel11 = nullptr;
    QRadioButton *RaCondition011 = nullptr, *RaCondition081 = nullptr, *RaCondition031 = nullptr,
                 *RaCondition051 = nullptr, *RaCondition091 = nullptr;
    QDateEdit *DateTimePicker6 = nullptr, *DateTimePicker7 = nullptr, *DateTimePicker8 = nullptr;
    QToolButton *SpeedButton136 = nullptr, *SpeedButton137 = nullptr, *SpeedButton138 = nullptr;
    QToolButton *btnPrintForm = nullptr; // "รายงานประกันสังคม"
    QToolButton *SpeedButton8 = nullptr; // "รายงานสรุปประกันสังคม"
    QLabel *Label8 = nullptr, *Label10 = nullptr;          // hidden
    TakingsRows *Query40 = nullptr;
    TakingsModel *DataSource3 = nullptr;
    QTableView *DBGrid37 = nullptr;
    QToolButton *SpFirstad1 = nullptr, *SpPriorad1 = nullptr, *SpNextad1 = nullptr, *SpLastad1 = nullptr;
    QLabel *LaSumNet2 = nullptr;

    // Tab 4: the 30-baht scheme.
    QWidget *TabSheet42 = nullptr;       // "คนไข้ประกันสุขภาพ 30 บาท"
    QFrame *Panel12 = nullptr;
    QRadioButton *RaCondition012 = nullptr, *RaCondition082 = nullptr, *RaCondition032 = nullptr,
                 *RaCondition052 = nullptr, *RaCondition092 = nullptr;
    QDateEdit *DateTimePicker9 = nullptr, *DateTimePicker10 = nullptr, *DateTimePicker11 = nullptr;
    QToolButton *SpeedButton139 = nullptr, *SpeedButton140 = nullptr, *SpeedButton141 = nullptr;
    QLabel *Label191 = nullptr, *Label205 = nullptr;       // hidden
    TakingsRows *Query41 = nullptr;
    TakingsModel *DataSource4 = nullptr;
    QTableView *DBGrid38 = nullptr;
    QToolButton *SpFirstad2 = nullptr, *SpPriorad2 = nullptr, *SpNextad2 = nullptr, *SpLastad2 = nullptr;
    QLabel *LaSumNet3 = nullptr;

    // Tab 5: credit cards.
    QWidget *TabSheet1 = nullptr;        // "คนไข้บัตรเครดิต"
    QFrame *Panel1 = nullptr;
    QRadioButton *rbToday = nullptr, *rbBetween = nullptr, *rbThisMount = nullptr, *rbSameMount = nullptr,
                 *rbAll = nullptr;
    QDateEdit *dstart = nullptr, *dstop = nullptr, *dMount = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr;           // hidden
    TakingsRows *qry = nullptr;
    TakingsModel *DataSource5 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QToolButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr;
    QLabel *LaSumNet5 = nullptr;

    // Tab 6: exports.
    QWidget *TabSheet2 = nullptr;
    QGroupBox *gb5 = nullptr, *gb1 = nullptr, *gb3 = nullptr, *gb4 = nullptr, *gb2 = nullptr, *gb6 = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *cbBJType = nullptr;
    QDateEdit *dtpS1 = nullptr, *dtpE1 = nullptr, *dtpS2 = nullptr, *dtpE2 = nullptr, *dtpS3 = nullptr,
              *dtpE3 = nullptr, *dtpS5 = nullptr, *dtpE5 = nullptr, *dtpS6 = nullptr, *dtpE6 = nullptr;
    QToolButton *btnExport4 = nullptr, *btnExport1 = nullptr, *btnExport2 = nullptr, *btnExport3 = nullptr,
                *btnExport5 = nullptr, *btnExport6 = nullptr;

    // The period each scheme list and the card list last searched, for the
    // period line of their printouts.
    takings::PeriodChoice Query40Period, Query41Period, qryPeriod;

    // The printed lists and the print buttons' wiring.
    IncomePrints *prints = nullptr;

    // Handlers (run under the handler guard when bound to a control).
    void FormShow();
    void TabSheet40Show();
    void TabSheet62Show();
    void TabSheet41Show();
    void TabSheet42Show();
    void TabSheet1Show();
    void SpeedButton35Click();   // staff sessions
    void SpeedButton204Click();  // paid visits
    void SpeedButton136Click();  // social security
    void SpeedButton139Click();  // 30-baht scheme
    void SpeedButton1Click();    // credit cards
    // Navigation: the button pressed moves its own tab's list.
    void SpFirstadClick(QToolButton *sender);
    void SpFirst1Click(QToolButton *sender);
    void SpFirstad1Click(QToolButton *sender);
    void SpFirstad2Click(QToolButton *sender);
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    // Print buttons: the tab's list in the preview.
    void SpeedButton41Click();   // staff sessions
    void SpeedButton205Click();  // paid visits
    void SpeedButton137Click();  // social security
    void SpeedButton140Click();  // 30-baht scheme
    void SpeedButton2Click();    // credit cards, after searching again
    // Printer-setup buttons: the shared printer set-up.
    void SpSetPrintClick();
    void SpeedButton206Click();
    void SpeedButton138Click();
    void SpeedButton141Click();
    void SpeedButton3Click();
    // The staff list from the users' full names; keeps the chosen text.
    void fillStaffList();
    // The show handler of the tab in front.
    void currentTabShow();

    // Social-security hand-over and the CSV exports (formloginexports.cpp).
    ClaimLinks claimLinks;
    void btnPrintFormClick();    // the selected visit to the claim program
    void SpeedButton8Click();    // the summary program
    void btnExport4Click();      // stock now
    void btnExport1Click();      // dispensed per drug
    void btnExport2Click();      // procedures
    void btnExport3Click();      // laboratory tests
    void btnExport5Click();      // itemised dispensing
    void btnExport6Click();      // examinations

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildStaffTab();
    void buildPaidVisitsTab();
    void buildSchemeTabs();
    void buildCardTab();
    void buildExportTab();
    void connectHandlers();
    void wireExports();
    // A tab's total under its grid, or that it is being summed.
    void showTotal(TakingsRows *rows);
    QLabel *totalLabel(TakingsRows *rows) const;

    db::Connection &m_conn;
};

extern TaFormLogin *aFormLogin;
