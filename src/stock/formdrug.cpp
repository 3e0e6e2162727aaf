#include "stock/formdrug.h"

#include "app/formbuild.h"

TaFormDrug *aFormDrug = nullptr;

TaFormDrug::TaFormDrug(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormDrug"));

    Panel63 = makeWorkPanel("Panel63");
    PageControl15 = makePages(Panel63, "PageControl15", QRect(0, 0, 982, 595));
    TabSheet28 = addSheet(PageControl15, "TabSheet28", QStringLiteral("ค้นหาชื่อสามัญ"));
    TabSheet29 = addSheet(PageControl15, "TabSheet29", QStringLiteral("ค้นหาชื่อการค้า"));
}
