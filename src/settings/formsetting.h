#pragma once
#include "app/modulewindow.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace db { class Query; }
namespace session { struct LoginSettings; }

// The settings window: this workstation's and the shared options, the
// practice profile and the lists the other windows read.
class TaFormSetting : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormSetting(QWidget *parent = nullptr);

    QWidget *Panel73 = nullptr;         // work panel
    QTabWidget *PageControl17 = nullptr;
    QWidget *TabSheet31 = nullptr;      // "ข้อมูลทั่วไป"
    QWidget *TabSheet34 = nullptr;      // "บุคลากร", the staff tab
    QTabWidget *PageControl12 = nullptr;
    QWidget *TabSheet45 = nullptr;      // "อาการ"

    // Practice profile (table my), read by every printout.
    QLineEdit *DBEdit18 = nullptr;      // hidden, NAME of the current row
    QLineEdit *Edit44 = nullptr, *Edit43 = nullptr, *Edit42 = nullptr,
              *Edit41 = nullptr, *Edit40 = nullptr, *Edit39 = nullptr;
    QLabel *Image5 = nullptr;           // practice logo

    // Options.
    QRadioButton *RaIdAuto = nullptr, *RaIdCustom = nullptr;  // patient numbers
    QLineEdit *Edit63 = nullptr;        // start value of automatic numbers
    QPushButton *Button56 = nullptr;    // store the start value
    QRadioButton *RaA4 = nullptr, *RaCon = nullptr;           // paper
    QLineEdit *Rf = nullptr;            // polling seconds
    QPushButton *Button6 = nullptr;     // apply the polling interval
    QLineEdit *Edit111 = nullptr;       // label printer
    QComboBox *ComboBox1 = nullptr;     // installed printers
    QPushButton *Button69 = nullptr;    // "เปลี่ยน"
    QComboBox *ComboBox2 = nullptr;     // skin
    QCheckBox *cbHisPatient1 = nullptr; // patient window's history tab

    db::Query *Query1 = nullptr;        // my
    db::Query *Query2 = nullptr;        // lab
    db::Query *QOther = nullptr;        // other
    db::Query *QState = nullptr;        // state

    // The label printer for the label reports: the stored name when it is
    // installed, otherwise empty (the reports keep their own printer).
    QString labelPrinter() const { return m_labelPrinter; }

    void FormCreate();
    void FormShow();
    void Button6Click();
    void Button56Click();
    void Button69Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void cbHisPatient1Change();
    void DBEdit18Change();

    // The settings files read at log-in, put into the controls (the label
    // printer, start value, polling, numbering mode, paper and logo).
    void applyLoginSettings(const session::LoginSettings &s);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The skin named in the workstation's skin file (kNoSkin for an empty file).
    QString currentSkinChoice() const;

    void fillPrinterList();

    QString m_labelPrinter;
};

extern TaFormSetting *aFormSetting;

// The workstation's skin file, and the skin name it holds (its first line);
// nothing when the file cannot be read.
QString skinFilePath();
std::optional<QString> readSkinFile();
