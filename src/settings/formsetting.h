#pragma once
#include "ui/modulewindow.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QImage;
class QTableView;
class QToolButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace db { class Connection; class Query; }
namespace session { struct LoginSettings; }
namespace settings { class ListEditor; class BackupTabs; struct Profile; }

// The settings window: this workstation's and the shared options, the
// practice profile and the lists the other windows read.
class TaFormSetting : public ModuleWindow
{
    Q_OBJECT
public:
    // The datasets this window keeps open for the session, opened by the main menu.
    void openSessionDatasets() override;
    // The skin chooser shows `choice`, the skin the start-up applied.
    void showSkinChoice(const QString &choice);
    // A new session starts: panels, lists and tabs back where a session begins.
    void resetForSession() override;
    // Withdraws what the logged-in user's rights deny on this window.
    void applySessionRights(const session::Rights &rights, bool imageProgram) override;
    explicit TaFormSetting(QWidget *parent = nullptr);   // the program's connection
    explicit TaFormSetting(db::Connection &conn, QWidget *parent = nullptr);

    QWidget *Panel73 = nullptr;         // work panel
    QTabWidget *PageControl17 = nullptr;
    QWidget *TabSheet31 = nullptr;      // "ข้อมูลทั่วไป"
    QWidget *TabSheet1 = nullptr;       // "ข้อมูลคลินิก"
    QWidget *TabSheet32 = nullptr;      // "ข้อมูลแล็บ"
    QWidget *TabSheet33 = nullptr;      // "ข้อมูลตรวจรักษา"
    QWidget *TabSheet59 = nullptr;      // "หัตถการและอื่นๆ"
    QWidget *TabSheet34 = nullptr;      // "บุคลากร", the staff tab
    QWidget *TabSheet35 = nullptr;      // "เว็บไซต์"
    QWidget *TabSheet39 = nullptr;      // "สำรองข้อมูล"
    QWidget *TabSheet16 = nullptr;      // "กู้คืนข้อมูล"
    QWidget *TabSheet57 = nullptr;      // "ระบบเครือข่าย", never shown
    QTabWidget *PageControl12 = nullptr;
    QWidget *TabSheet45 = nullptr;      // "อาการ"
    QWidget *TabSheet46 = nullptr;      // "ตรวจร่างกาย"
    QWidget *TabSheet47 = nullptr;      // "รักษา"
    QWidget *TabSheet48 = nullptr;      // "วินิจฉัยโรค"

    // Practice profile (table my), read by every printout.
    QLineEdit *DBEdit18 = nullptr;      // hidden, NAME of the current row
    QLineEdit *Edit44 = nullptr, *Edit43 = nullptr, *Edit42 = nullptr,
              *Edit41 = nullptr, *Edit40 = nullptr, *Edit39 = nullptr;
    QLabel *Image5 = nullptr;           // practice logo
    QToolButton *SpeedButton108 = nullptr;  // "บันทึก"
    QToolButton *SpeedButton110 = nullptr;  // "ยกเลิก"
    QPushButton *Button27 = nullptr;        // "สัญลักษณ์คลินิก"
    QFrame *pnl = nullptr;                  // frame of the receipt-logo preview
    QLabel *im = nullptr;                   // receipt-logo preview
    QToolButton *SpeedButton1 = nullptr;    // "เลือกภาพ"

    // Laboratory price list.
    QTableView *DBGrid15 = nullptr;
    QLineEdit *Edit13 = nullptr, *Edit14 = nullptr, *DBEdit24 = nullptr;
    QToolButton *SpeedButton19 = nullptr, *SpeedButton16 = nullptr, *SpeedButton17 = nullptr,
                *SpeedButton18 = nullptr, *SpeedButton11 = nullptr;
    QLabel *Label86 = nullptr;
    // Procedure price list and the ICD-9 lookup.
    QTableView *DBGrid64 = nullptr, *DBGrid70 = nullptr;
    QLineEdit *Edit89 = nullptr, *Memo49 = nullptr, *DBEdit69 = nullptr;
    QToolButton *SpeedButton193 = nullptr, *SpeedButton194 = nullptr, *SpeedButton195 = nullptr,
                *SpeedButton196 = nullptr, *SpeedButton197 = nullptr;
    QLabel *Label296 = nullptr;
    QPushButton *Button68 = nullptr;
    // Stock phrases: symptoms, physical examination, treatment, diagnosis.
    QLineEdit *Edit57 = nullptr, *Edit58 = nullptr, *Edit59 = nullptr, *Edit60 = nullptr;
    QPushButton *Button33 = nullptr, *Button38 = nullptr, *Button40 = nullptr, *Button43 = nullptr;
    QPushButton *Button39 = nullptr, *Button42 = nullptr, *Button41 = nullptr, *Button44 = nullptr;
    QTableView *DBGrid40 = nullptr, *DBGrid42 = nullptr, *DBGrid44 = nullptr, *DBGrid45 = nullptr;

    // Staff tab: the users and their rights.
    QTableView *DBGrid0 = nullptr;
    QLineEdit *User = nullptr, *Password1 = nullptr, *Password2 = nullptr, *Fullname = nullptr, *No = nullptr,
              *Edit15 = nullptr, *Edit16 = nullptr;
    QLabel *Label46 = nullptr, *Label48 = nullptr, *La11 = nullptr;
    // Ch1..Ch10 (index 0 unused); Ch8, the image-capture right, shows only
    // where that program is installed.
    std::array<QCheckBox *, 11> Ch{};
    QCheckBox *Ch8 = nullptr;
    QToolButton *SpNew = nullptr, *Change = nullptr, *Delete = nullptr, *Add = nullptr, *Cancle = nullptr;
    db::Query *Query45 = nullptr;       // usr, without the passwords
    // The logged-in user (USRID); tests stand in for the log-in.
    std::function<qint64()> loggedInUser;

    // Web tab.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet2 = nullptr, *TabSheet5 = nullptr;
    QLineEdit *Edit52 = nullptr, *Edit55 = nullptr;
    QToolButton *SpeedButton124 = nullptr, *SpeedButton127 = nullptr;

    // Options.
    QRadioButton *RaIdAuto = nullptr, *RaIdCustom = nullptr;  // patient numbers
    QLineEdit *Edit63 = nullptr;        // start value of automatic numbers
    QPushButton *Button56 = nullptr;    // store the start value
    QRadioButton *RaA4 = nullptr, *RaCon = nullptr;           // paper
    QLineEdit *Rf = nullptr;            // polling seconds
    QPushButton *Button6 = nullptr;     // apply the polling interval
    QLineEdit *Edit111 = nullptr;       // label printer
    QComboBox *ComboBox1 = nullptr;     // installed printers
    // The printers installed here; a print server that does not answer can
    // keep this waiting for long. Tests stand in for it.
    std::function<QStringList()> installedPrinters;
    QPushButton *Button69 = nullptr;    // "เปลี่ยน"
    QComboBox *ComboBox2 = nullptr;     // skin
    QCheckBox *cbHisPatient1 = nullptr; // patient window's history tab

    db::Query *Query1 = nullptr;        // my
    db::Query *Query2 = nullptr;        // lab
    db::Query *QOther = nullptr;        // other
    db::Query *QState = nullptr;        // state
    db::Query *QIcd9cm = nullptr;       // icd9

    settings::ListEditor *labEditor = nullptr;
    settings::ListEditor *otherEditor = nullptr;
    std::array<settings::ListEditor *, 4> phraseEditors{};
    // The backup and restore tabs.
    settings::BackupTabs *backupTabs = nullptr;

    // The file dialog (caption, folder, filter -> chosen file, empty when
    // cancelled); tests stand in for the user.
    std::function<QString(const QString &, const QString &, const QString &)> chooseFile;

    // The label printer for the label reports: the stored name when it is
    // installed, otherwise empty (the reports keep their own printer).
    QString labelPrinter() const { return m_labelPrinter; }

    // The practice profile as its fields show it (the logo aside).
    settings::Profile shownProfile() const;

    void FormCreate();
    void FormShow();
    void Button6Click();
    void Button56Click();
    void Button69Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void cbHisPatient1Change();
    void DBEdit18Change();
    void RaIdAutoClick();
    void RaIdCustomClick();
    void SpeedButton108Click();
    void SpeedButton110Click();
    void Button27Click();
    void SpeedButton1Click();
    void Button68Click();
    void Edit89Change();
    void DBGrid70DblClick();
    void SpeedButton124Click();
    void SpNewClick();
    void ChangeClick();
    void DeleteClick();
    void AddClick();
    void CancleClick();
    void DBGrid0DblClick();
    void SpeedButton127Click();

    // The settings files read at log-in, put into the controls (the label
    // printer, start value, polling, numbering mode, paper and logo).
    void applyLoginSettings(const session::LoginSettings &s);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The skin named in the workstation's skin file (kNoSkin for an empty file).
    QString currentSkinChoice() const;

    void fillPrinterList();
    void buildPracticeTab();
    void buildListTabs();
    void buildWebTab();
    void buildStaffTab();
    void loadCurrentUser();
    void setStaffState(bool idle);
    void clearStaffEdits();
    void previewReceiptLogo(const QImage &picture);
    // The shared practice profile and the workstation's options follow what
    // this window shows, at every change.
    void publishProfile();
    void publishOptions();

    db::Connection &m_conn;
    QString m_labelPrinter;
};

extern TaFormSetting *aFormSetting;

// The workstation's skin file, and the skin name it holds (its first line);
// nothing when the file cannot be read.
QString skinFilePath();
std::optional<QString> readSkinFile();
