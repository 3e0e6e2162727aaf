#pragma once
#include "app/modulewindow.h"

class QTabWidget;

// The read-only drug reference of generic and trade names.
class TaFormDrug : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormDrug(QWidget *parent = nullptr);

    QWidget *Panel63 = nullptr;         // work panel
    QTabWidget *PageControl15 = nullptr;
    QWidget *TabSheet28 = nullptr;      // "ค้นหาชื่อสามัญ"
    QWidget *TabSheet29 = nullptr;      // "ค้นหาชื่อการค้า"
};

extern TaFormDrug *aFormDrug;
