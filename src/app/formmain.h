#pragma once
#include "ui/modulewindow.h"

class QLabel;

// The main menu: the first window after log-in. Its first showing opens the
// datasets the module windows read from each other.
class TaFormMain : public ModuleWindow
{
    Q_OBJECT
public:
    explicit TaFormMain(QWidget *parent = nullptr);

    QLabel *Image3 = nullptr;   // the background picture

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TaFormMain *aFormMain;
