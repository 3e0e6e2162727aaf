#pragma once
#include "app/modulewindow.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
namespace db { class Query; class QueryModel; }

// The cashier's desk: the queue of patients waiting to pay and the bill.
class TaFormCashier : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormCashier(QWidget *parent = nullptr);

    QWidget *Panel5 = nullptr;          // work panel
    QWidget *PaBig = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet2 = nullptr;       // "ค่ารักษา", the charges
    QPlainTextEdit *Memo15 = nullptr;   // charges tab memo
    // The amounts the cashier may change (rights position 9).
    QPushButton *Panel54 = nullptr;     // fee
    QPushButton *Panel87 = nullptr;     // lab
    QPushButton *Panel88 = nullptr;     // procedures
    QPushButton *Panel90 = nullptr;     // drugs
    QLineEdit *EdDiscount = nullptr;
    QComboBox *CoDiscount = nullptr;
    // OPD-card printing, by the start-up window's switch.
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton23 = nullptr;
    QTableView *DBGrid1 = nullptr;
    db::Query *Query9 = nullptr;        // patients waiting for the cashier
    db::QueryModel *Query9Model = nullptr;

    void FormShow();

    // Disables the amount fields (a user without the right to change them).
    void lockAmounts();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TaFormCashier *aFormCashier;
