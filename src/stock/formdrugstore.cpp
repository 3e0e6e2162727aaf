#include "stock/formdrugstore.h"

#include "app/form0.h"
#include "app/formbuild.h"

#include <QToolButton>

TaFormDrugstore *aFormDrugstore = nullptr;

TaFormDrugstore::TaFormDrugstore(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormDrugstore"));

    Panel8 = makeWorkPanel("Panel8");
    Panel14 = makePanel(Panel8, "Panel14", QRect(0, 0, 982, 595));
    PageControl10 = makePages(Panel14, "PageControl10", QRect(0, 0, 982, 595));
    TabSheet15 = addSheet(PageControl10, "TabSheet15", QStringLiteral("ข้อมูลยา"));
    QWidget *lists = addSheet(PageControl10, "TabSheet16", QStringLiteral("รายการยา"));
    QWidget *register8 = addSheet(PageControl10, "TabSheet19", QStringLiteral("ทะเบียนยา"));
    PageControl9 = makePages(TabSheet15, "PageControl9", QRect(4, 4, 970, 550));
    TabSheet14 = addSheet(PageControl9, "TabSheet14", QStringLiteral("รายชื่อยา"));
    addSheet(PageControl9, "TabSheet13", QStringLiteral("รับยาเข้า"));
    Panel21 = makePanel(lists, "Panel21", QRect(77, 396, 243, 67));
    PageControl14 = makePages(register8, "PageControl14", QRect(4, 4, 970, 550));
    TabSheet20 = addSheet(PageControl14, "TabSheet20", QStringLiteral("บ.จ.8"));

    SpSetPrint8 = makePrinterSetupButton(TabSheet20, "SpSetPrint8");
    connect(SpSetPrint8, &QToolButton::clicked, this, &TaFormDrugstore::SpSetPrint8Click);
}

void TaFormDrugstore::SpSetPrint8Click()
{
    if (aForm0)
        aForm0->showPrinterSetup(this);
}
