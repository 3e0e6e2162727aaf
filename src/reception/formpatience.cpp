#include "reception/formpatience.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TaFormPatience *aFormPatience = nullptr;

struct TaFormPatience::Private
{
};

TaFormPatience::TaFormPatience(QWidget *parent)
    : ModuleWindow(parent), d(new Private)
{
    setWindowTitle(QStringLiteral("Tolvaro3.0"));
    Panel1 = new QWidget(this);
    setCentralWidget(Panel1);
    auto *lay = new QVBoxLayout(Panel1);
    PageControl1 = new QTabWidget(Panel1);
    PageControl13 = new QTabWidget(Panel1);
    lay->addWidget(PageControl1);
    lay->addWidget(PageControl13);
    auto page = [](QTabWidget *tabs, const QString &caption) {
        auto *w = new QWidget(tabs);
        tabs->addTab(w, caption);
        return w;
    };
    TabSheet1 = page(PageControl1, QStringLiteral("รายชื่อคนไข้"));
    TabSheet49 = page(PageControl1, QStringLiteral("ประจำวัน"));
    TabSheet2 = page(PageControl1, QStringLiteral("ประจำเดือน"));
    TabSheet56 = page(PageControl1, QStringLiteral("ประจำปี"));
    TabSheet3 = page(PageControl1, QStringLiteral("คนไข้รอตรวจ"));
    TabSheet26 = page(PageControl13, QStringLiteral("ข้อมูลผู้ป่วย"));
    TabSheet27 = page(PageControl13, QStringLiteral("ข้อมูลเก่า"));
    PageControl19 = new QTabWidget(TabSheet26);
    TabSheet43 = page(PageControl19, QStringLiteral("ประกันสังคม"));
    TabSheet44 = page(PageControl19, QStringLiteral("ประกันสุขภาพ"));
    TabSheet4 = page(PageControl19, QStringLiteral("บัตรเครดิต"));
    PageControl20 = new QTabWidget(TabSheet27);
    TabSheet53 = page(PageControl20, QStringLiteral("บันทีกการรักษา"));
    Panel26 = new QWidget(TabSheet1);
    Panel26->hide();
    Query1 = new db::Query(this);
    ano = new db::Query(this);
    DBGrid1 = new QTableView(TabSheet1);
    DBGrid5 = new QTableView(TabSheet1);
}

TaFormPatience::~TaFormPatience() { delete d; }

void TaFormPatience::FormShow() {}
void TaFormPatience::SpeedButton32Click() {}
void TaFormPatience::Button18Click() {}
void TaFormPatience::Button15Click() {}
void TaFormPatience::Button5Click() {}
void TaFormPatience::Button17Click() {}
void TaFormPatience::SpDeleteClick() {}
void TaFormPatience::DBGrid1DblClick() {}
void TaFormPatience::DBGrid5DblClick() {}
void TaFormPatience::LaCountClick() {}
void TaFormPatience::EdFindChange() {}
void TaFormPatience::ListClick(QToolButton *) {}
void TaFormPatience::SpFirstClick(int) {}
void TaFormPatience::SpeedButton187Click() {}
void TaFormPatience::SpeedButton10Click() {}
void TaFormPatience::pnlAddAumperClick() {}
void TaFormPatience::pnlAddJanghwadClick() {}
void TaFormPatience::Button1Click() {}
void TaFormPatience::showEvent(QShowEvent *event) { ModuleWindow::showEvent(event); }
bool TaFormPatience::eventFilter(QObject *watched, QEvent *event)
{
    return ModuleWindow::eventFilter(watched, event);
}

TaFormPatience *createFormPatience()
{
    aFormPatience = new TaFormPatience;
    aFormPatience->hide();
    return aFormPatience;
}
