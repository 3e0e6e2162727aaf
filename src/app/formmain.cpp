#include "app/formmain.h"

#include "platform/handler.h"

#include <QLabel>
#include <QShowEvent>

TaFormMain *aFormMain = nullptr;

TaFormMain::TaFormMain(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormMain"));
    resize(1014, 700 + 65);
    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setAlignment(Qt::AlignCenter);
    Image3->setText(QStringLiteral("Tolvaro 3.0\nโปรแกรมบริหารงานคลินิก"));
    Image3->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #f4f8fc, stop:1 #c7dcf2);"
        "color: #1c4f86; font-size: 40px; font-weight: bold;"));
    setCentralWidget(Image3);
    // The strip is all there is to work here: Tab goes round it, and the
    // window takes the keys on its first button.
    moduleToolbar()->makeTabStops();
}

void TaFormMain::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TaFormMain::FormShow()
{
    // Opening an open dataset changes nothing; a failure stops the rest.
    for (Module m : {Module::Charges, Module::Settings, Module::Patients, Module::Examination}) {
        if (ModuleWindow *w = module(m))
            w->openSessionDatasets();
    }
}
