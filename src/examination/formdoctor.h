#pragma once
#include "app/modulewindow.h"

class IntervalTimer;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolButton;
namespace db { class Query; class QueryModel; }

// The doctor's window: the waiting queue and the visit being examined.
class TaFormDoctor : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormDoctor(QWidget *parent = nullptr);

    QWidget *Panel2 = nullptr;              // work panel
    QTabWidget *PageControl3 = nullptr;     // queue side
    QWidget *TabSheet3 = nullptr;           // "รายชื่อคนไข้"
    QTabWidget *PageControl4 = nullptr;     // visit side
    QWidget *TabSheet4 = nullptr;           // "ข้อมูลการตรวจรักษา"
    QTabWidget *PageControl6 = nullptr;     // pages of the current visit
    QWidget *TabSheet6 = nullptr;           // "บันทึกการรักษา"
    QTabWidget *PageControl8 = nullptr;     // pages of the old data
    QWidget *TabSheet11 = nullptr;          // "บันทีกการรักษา"
    QPlainTextEdit *Memo10 = nullptr;       // drugs of the current visit
    QPlainTextEdit *Memo13 = nullptr;       // lab tests of the current visit
    QPlainTextEdit *Memo11 = nullptr;       // drugs of the old visit
    QPlainTextEdit *Memo14 = nullptr;       // lab tests of the old visit
    QTableView *DBGrid1 = nullptr;          // the queue
    db::Query *Query2 = nullptr;            // the examination queue
    db::QueryModel *Query2Model = nullptr;
    IntervalTimer *Timer1 = nullptr;        // the program's one polling timer
    QToolButton *Sp13 = nullptr;            // image capture ("Quillet")

    void Sp13Click();
    // Re-reads the examination and cashier queues.
    void Timer1Timer();

private:
    bool m_polling = false;   // a tick is being handled (or its error shown)
};

extern TaFormDoctor *aFormDoctor;
