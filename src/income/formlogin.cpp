#include "income/formlogin.h"

#include "app/form0.h"
#include "app/formbuild.h"

#include <QToolButton>

TaFormLogin *aFormLogin = nullptr;

TaFormLogin::TaFormLogin(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormLogin"));

    Panel31 = makeWorkPanel("Panel31");
    PageControl18 = makePages(Panel31, "PageControl18", QRect(0, 0, 982, 595));
    TabSheet40 = addSheet(PageControl18, "TabSheet40", QStringLiteral("รายได้บุคลากร"));
    addSheet(PageControl18, "TabSheet41", QStringLiteral("รายได้ต่อครั้ง"));
    addSheet(PageControl18, "TabSheet42", QStringLiteral("ส่งออกข้อมูล"));

    SpeedButton3 = makePrinterSetupButton(TabSheet40, "SpeedButton3");
    connect(SpeedButton3, &QToolButton::clicked, this, &TaFormLogin::SpeedButton3Click);
}

void TaFormLogin::SpeedButton3Click()
{
    if (aForm0)
        aForm0->showPrinterSetup(this);
}
