#pragma once
#include <QObject>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
struct CreditCard;
struct PatientRecord;

// The patient window's record tab "ข้อมูลผู้ป่วย": the patient's fields, the
// social-security, health-insurance and credit-card pages, and the edit
// buttons (bound by the window). The fields' own rules live here: digit
// boxes, birth and card dates, the title's sex, the address pick lists and
// Enter through the form.
class PatientRecordTab : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `sheet`; `owner` shows the messages.
    PatientRecordTab(QWidget *sheet, QWidget *owner);
    ~PatientRecordTab() override;

    QLabel *La1 = nullptr;              // entry mode: "1" new, "0" edit, "" none
    QLineEdit *EdNum = nullptr;
    QComboBox *CbNT = nullptr;
    QLineEdit *EdNF = nullptr, *EdNL = nullptr;
    QLineEdit *Edit11 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit22 = nullptr, *Edit23 = nullptr;
    QLineEdit *EdIden = nullptr;
    QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr;
    QLineEdit *EdBD = nullptr, *EdAge = nullptr;
    QComboBox *CbAdd1 = nullptr, *CbAdd2 = nullptr, *CbAdd3 = nullptr, *CbAdd4 = nullptr,
              *CbAdd5 = nullptr, *CbAdd6 = nullptr;
    QPlainTextEdit *MAddress = nullptr;
    QComboBox *cbLocalAddress1 = nullptr, *cbLocalAddress2 = nullptr;
    QPushButton *pnlAddAumper = nullptr, *pnlAddJanghwad = nullptr;
    QLineEdit *EdPhone = nullptr, *EdFax = nullptr;
    QTabWidget *PageControl19 = nullptr;
    QWidget *TabSheet43 = nullptr, *TabSheet44 = nullptr, *TabSheet4 = nullptr;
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
    // "แก้ไข", "บันทึกเป็น", "บันทึก", "ยกเลิก".
    QPushButton *Button18 = nullptr, *Button5 = nullptr, *Button15 = nullptr, *Button17 = nullptr;

    QString mode() const;
    // What the fields hold, as a save writes it.
    PatientRecord record() const;
    CreditCard card() const;
    // The fields show `r`, entry mode none; then its card (none: empty).
    void showRecord(const PatientRecord &r);
    void showCard(const std::optional<CreditCard> &card);
    // The fields emptied for a new patient, entry mode new; the card dates
    // keep what they show.
    void clearForNew();

    // The address pick lists from their files in the program folder.
    void loadPickLists();
    void pnlAddAumperClick();
    void pnlAddJanghwadClick();
    void SpeedButton10Click();          // employer panel
    void fitAddressHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct DigitGroup;
    void buildPersonFields(class QGridLayout *form, int &r);
    void buildSocialSecurityPage();
    void buildHealthPage();
    void buildCardPage();
    void wireFieldRules();
    bool checkedBox(QComboBox *box);
    void digitPartChanged(DigitGroup *g, int part);
    void composeBirthDate();
    void splitBirthDate();
    void setParts(const QStringList &parts, bool socialSecurity);
    void loadPickList(const QString &name, QStringList &memo, QComboBox *box);
    void setPickItems(QComboBox *box, QStringList items);
    void addPickItem(const QString &name, QStringList &memo, QComboBox *box);
    bool addressEnter();

    QWidget *m_sheet;
    QWidget *m_owner;
    QStringList m_mmA, m_mmJ;           // the district and province pick lists
    DigitGroup *m_iden;
    DigitGroup *m_socsec;
};
