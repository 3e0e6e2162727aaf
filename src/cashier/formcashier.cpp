#include "cashier/formcashier.h"

#include "app/formbuild.h"
#include "app/formsplash.h"
#include "db/query.h"
#include "db/querymodel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TaFormCashier *aFormCashier = nullptr;

TaFormCashier::TaFormCashier(QWidget *parent) : ModuleWindow(parent)
{
    setObjectName(QStringLiteral("aFormCashier"));

    Panel5 = makeWorkPanel("Panel5");
    auto *queue = makePanel(Panel5, "Panel6", QRect(0, 0, 300, 595));
    const QueueGrid grid = makeQueueGrid(this, queue, "Query9", QStringLiteral("select * from patience2"));
    Query9 = grid.query;
    Query9Model = grid.model;
    DBGrid1 = grid.grid;
    auto *queueBox = new QVBoxLayout(queue);
    queueBox->addWidget(new QLabel(QStringLiteral("คนไข้รอชำระเงิน"), queue));
    queueBox->addWidget(DBGrid1);

    PageControl2 = makePages(Panel5, "PageControl2", QRect(305, 0, 677, 595));
    TabSheet2 = addSheet(PageControl2, "TabSheet2", QStringLiteral("ค่ารักษา"));
    Memo15 = new QPlainTextEdit(TabSheet2);
    Memo15->setObjectName(QStringLiteral("Memo15"));
    Memo15->setGeometry(8, 430, 320, 120);

    PaBig = makePanel(TabSheet2, "PaBig", QRect(1, 200, 979, 220));
    auto amount = [this](const char *name, const QString &caption, int top) {
        auto *l = new QLabel(caption, PaBig);
        l->setGeometry(8, top, 150, 30);
        auto *b = new QPushButton(QStringLiteral("0.00"), PaBig);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(160, top, 150, 30);
        return b;
    };
    Panel54 = amount("Panel54", QStringLiteral("ค่าตรวจ"), 8);
    Panel87 = amount("Panel87", QStringLiteral("ค่าแล็บ"), 44);
    Panel88 = amount("Panel88", QStringLiteral("ค่าหัตถการ"), 80);
    Panel90 = amount("Panel90", QStringLiteral("ค่ายา"), 116);
    auto *discount = new QLabel(QStringLiteral("ส่วนลด"), PaBig);
    discount->setGeometry(330, 8, 80, 30);
    EdDiscount = new QLineEdit(PaBig);
    EdDiscount->setObjectName(QStringLiteral("EdDiscount"));
    EdDiscount->setGeometry(410, 8, 120, 30);
    CoDiscount = new QComboBox(PaBig);
    CoDiscount->setObjectName(QStringLiteral("CoDiscount"));
    CoDiscount->setGeometry(540, 8, 100, 30);
    CoDiscount->addItems({QStringLiteral("บาท"), QStringLiteral("%")});

    auto tool = [this](const char *name, const QString &caption, int left) {
        return makeToolButton(TabSheet2, name, caption, QRect(left, 8, 120, 40));
    };
    SpeedButton3 = tool("SpeedButton3", QStringLiteral("OPD card"), 8);
    SpeedButton4 = tool("SpeedButton4", QStringLiteral("ตั้งค่า OPD card"), 136);
    SpeedButton23 = tool("SpeedButton23", QStringLiteral("พิมพ์ใบเสร็จ"), 264);
}

void TaFormCashier::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    FormShow();
}

void TaFormCashier::FormShow()
{
    if (!aFormSplash)
        return;
    if (aFormSplash->rbOPDno->isChecked()) {
        SpeedButton3->hide();
        SpeedButton4->hide();
        SpeedButton23->show();
    }
    if (aFormSplash->rbOPDyes->isChecked()) {
        SpeedButton3->show();
        SpeedButton4->show();
        SpeedButton23->hide();
    }
}

void TaFormCashier::lockAmounts()
{
    for (QWidget *w : {static_cast<QWidget *>(Panel54), static_cast<QWidget *>(Panel87),
                       static_cast<QWidget *>(Panel88), static_cast<QWidget *>(Panel90),
                       static_cast<QWidget *>(EdDiscount), static_cast<QWidget *>(CoDiscount)})
        w->setEnabled(false);
}
