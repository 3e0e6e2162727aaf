#pragma once
#include "app/modulewindow.h"

class QTabWidget;
class QToolButton;

// The income window: takings by session, by paid visit and by payer scheme.
class TaFormLogin : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormLogin(QWidget *parent = nullptr);

    QWidget *Panel31 = nullptr;         // work panel
    QTabWidget *PageControl18 = nullptr;
    QWidget *TabSheet40 = nullptr;      // "รายได้บุคลากร"
    QToolButton *SpeedButton3 = nullptr; // printer set-up

    void SpeedButton3Click();
};

extern TaFormLogin *aFormLogin;
