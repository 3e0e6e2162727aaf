#pragma once
#include "app/modulewindow.h"

class QTabWidget;
class QToolButton;

// The drug stock: drug master, receiving, stock lists and the register.
class TaFormDrugstore : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormDrugstore(QWidget *parent = nullptr);

    QWidget *Panel8 = nullptr;          // work panel
    QWidget *Panel14 = nullptr;         // inside Panel8
    QWidget *Panel21 = nullptr;
    QTabWidget *PageControl10 = nullptr;
    QWidget *TabSheet15 = nullptr;      // "ข้อมูลยา"
    QTabWidget *PageControl9 = nullptr;
    QWidget *TabSheet14 = nullptr;      // "รายชื่อยา"
    QTabWidget *PageControl14 = nullptr;
    QWidget *TabSheet20 = nullptr;      // "บ.จ.8"
    QToolButton *SpSetPrint8 = nullptr; // printer set-up

    void SpSetPrint8Click();
};

extern TaFormDrugstore *aFormDrugstore;
