#pragma once
#include "stock/drugeditor.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class ThaiDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The drug editor of the drug stock: the drug's boxes, new / edit / save /
// save as new / cancel, and receiving stock into the drug shown.
class DrugEditorPage : public QObject
{
    Q_OBJECT
public:
    // Builds the boxes on `sheet`; `owner` shows the messages.
    DrugEditorPage(QWidget *owner, QWidget *sheet, stock::DrugEditor &editor);

    // What the window gives: the workstation's date, the drug of the list's
    // current row (0: none), what follows a write (the list reopens on the
    // drug) and a cancel (the editor follows the list again).
    std::function<QDate()> today;
    std::function<qint64()> listDrugId;
    std::function<void(qint64 id)> written;
    std::function<void()> followList;

    QLineEdit *Ed01 = nullptr, *Ed02 = nullptr, *Ed03 = nullptr, *Ed04 = nullptr, *Ed05 = nullptr,
              *Ed06 = nullptr;
    QComboBox *CB01 = nullptr, *CB02 = nullptr, *CB03 = nullptr, *CB04 = nullptr, *CB05 = nullptr,
              *CB06 = nullptr, *CB07 = nullptr, *CB08 = nullptr, *CB09 = nullptr, *CB10 = nullptr,
              *CB11 = nullptr, *CB12 = nullptr, *CB13 = nullptr;
    QPlainTextEdit *M01 = nullptr;
    QLabel *LaCode = nullptr;
    ThaiDateEdit *D01 = nullptr, *D02 = nullptr;    // manufacturing, expiry; may be empty
    QLineEdit *Edit1 = nullptr, *Edit3 = nullptr;   // hidden: their dates as text; empty: no date
    QCheckBox *Panel2 = nullptr;                    // the psychotropic tick
    QLabel *La01 = nullptr, *La02 = nullptr, *La03 = nullptr, *La04 = nullptr;
    QLabel *Dtest = nullptr;                        // hidden: "1" new, "0" existing
    QPushButton *Button4 = nullptr;                 // "แก้ไข"
    QToolButton *SpPosta = nullptr, *SpeedButton2 = nullptr, *SpCancela = nullptr;
    QFrame *Panel3 = nullptr;                       // receiving
    QLineEdit *In1a = nullptr, *Edit2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;            // "เพิ่มยา"

    void DBEdit17Change();      // the list's current row into the editor
    void SpeedButton34Click();  // new drug
    void Button4Click();        // edit
    void SpPostaClick();        // save
    void SpeedButton2Click();   // save as new
    void SpCancelaClick();
    void D01Change();
    void D02Change();
    void SpeedButton1Click();   // receive stock

    // The pick lists of the items folder into their boxes, what is typed
    // kept; the files that could not be read.
    QStringList loadPickLists(const QString &itemsFolder);
    // The stock as stored now, shown unless it is what the box holds.
    void rereadStock();
    // The list's row shown again with its stock as stored this moment.
    void showStoredStock();
    // The drug shown was deleted: the editor lets go of it.
    void letGo();


private:
    void build();
    void makeBoxes();
    void layOutForm(QVBoxLayout *lay);
    void addButtons(QVBoxLayout *lay);    // save, cancel, the tick and receiving
    void connectAll();
    stock::DrugForm formFromBoxes() const;
    void showForm();            // the editor's form into its boxes
    void setSaving(bool on);    // save and cancel buttons
    // Runs a write; a refusal is shown and gives false.
    template <typename F>
    bool tryWrite(F &&write);
    // A receipt of `amount` into drug `id` cut off on its way, once the
    // server told.
    void receiptSettled(qint64 id, const QString &amount, bool stored);

    QWidget *m_owner;
    QWidget *m_sheet;
    stock::DrugEditor &m_editor;
};
