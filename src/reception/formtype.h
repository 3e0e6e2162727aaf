#pragma once
#include "visit/examqueue.h"

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db { class Connection; class Query; class QueryModel; }

// The visit dialog: opens a visit for one patient and puts the patient into
// a doctor's examination queue. Shown beside the patient window, not modal.
class TaFormType : public QDialog
{
    Q_OBJECT
public:
    explicit TaFormType(db::Connection &conn, QWidget *parent = nullptr);
    ~TaFormType() override;

    // Start-up switch rbEyeDoctor: the six measurements are eye values.
    std::function<bool()> eyeVariant;

    // The patient this dialog sends; kept from the moment it was opened, so
    // moving the patient window on to another patient does not change it.
    void setPatient(const QString &hn) { m_hn = hn; }
    const QString &patient() const { return m_hn; }

    QLabel *Label183 = nullptr;         // name and age line
    QLineEdit *Th = nullptr;            // hidden: the queue number given out
    QDateEdit *Date1 = nullptr;         // "วันที่ตรวจ"
    QComboBox *ComboBox14 = nullptr;    // payer type
    QPushButton *Button3 = nullptr;     // "ระบุแพทย์ผู้ตรวจ"
    QLabel *Label14 = nullptr;          // "แพทย์ผู้ตรวจ"
    QLabel *Label15 = nullptr;          // red "*"
    QComboBox *ComboBox1 = nullptr;     // examining doctor
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr,
           *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;     // measurement captions
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr,
              *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr;     // DAY1..DAY6
    QLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr,
           *Label10 = nullptr, *Label11 = nullptr, *Label225 = nullptr; // unit captions
    QLabel *lbOD = nullptr, *lbOS = nullptr;
    QPlainTextEdit *Memo1 = nullptr;    // symptoms
    QLineEdit *Edit83 = nullptr;        // stock-phrase search
    QTableView *DBGrid41 = nullptr;     // matching phrases
    QLabel *Label17 = nullptr;          // "BMI"
    QWidget *Panel3 = nullptr;          // index and class
    QLineEdit *lbBMI = nullptr, *lbRes = nullptr;
    QPushButton *Button1 = nullptr;     // "ส่งตรวจ"
    QPushButton *Button2 = nullptr;     // "ยกเลิก"

    db::Query *QState = nullptr;        // symptom phrases

    // Handlers (bound to their controls under the handler guard).
    void FormShow();
    void Button3Click();
    void Edit83Change();
    void DBGrid41DblClick();
    void BMIcal();
    void lbBMIChange();
    // Sends the patient; true when the rows were written and the dialog closed.
    bool Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void applyEyeLayout();

    db::Connection &m_conn;
    db::QueryModel *m_phraseModel = nullptr;
    QString m_hn;
};

extern TaFormType *aFormType;

// Creates the visit dialog hidden and sets aFormType.
TaFormType *createFormType(QWidget *parent = nullptr);

// The patient window's send command ("ส่งตรวจรักษา"): refuses a patient who
// already waits for the doctor or the cashier (with their messages), else
// prefills the visit dialog with the payer and height of the patient's last
// visit and the name line, and shows it (creating aFormType when needed).
// `ageText` is the age edit's text. True when the dialog was shown.
bool sendToExamination(QWidget *parentWindow, const QString &hn, const QString &ageText);
bool sendToExamination(db::Connection &conn, QWidget *parentWindow, const QString &hn,
                       const QString &ageText);
