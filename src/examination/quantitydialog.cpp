/*
 * Implements the non-modal dispensed-quantity window for one drug line. openFor records the line's
 * SELLID and its quantity as text, then fills the labels and the box. OK compares the typed text
 * with that text, parses it and calls orders::changeDrugQuantity under the guard. On success
 * `changed` reports the line, or 0 when the line has vanished. m_sellId fixes the line regardless
 * of later selection; dismiss zeroes it, so a later OK only hides the window.
 */
#include "examination/quantitydialog.h"

#include "examination/doctorqueue.h"
#include "visit/orderlines.h"
#include "examination/widgets.h"
#include "platform/dialogs.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace doctorwindow;

// Shared instance pointer; null until assigned.
TaFormBack *aFormBack = nullptr;

namespace {

const QString kLineGoneMessage = QStringLiteral("ไม่พบรายการยานี้ อาจถูกลบไปแล้ว");

} // namespace

TaFormBack::TaFormBack(db::Connection &conn, QWidget *parent)
    : QWidget(parent, Qt::Window), m_conn(conn)
{
    setObjectName(QStringLiteral("aFormBack"));
    setWindowTitle(QStringLiteral("จำนวนยาที่จ่าย"));
    La1 = new QLabel(this);
    La1->setObjectName(QStringLiteral("La1"));
    La1->setAlignment(Qt::AlignCenter);
    QFont bold = La1->font();
    bold.setBold(true);
    La1->setFont(bold);
    Label1 = new QLabel(QStringLiteral("จำนวน"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Ed1 = new QLineEdit(this);
    Ed1->setObjectName(QStringLiteral("Ed1"));
    Ed1->setAlignment(Qt::AlignRight);
    Ed1->setAccessibleName(QStringLiteral("จำนวน"));
    Ed1->installEventFilter(this);
    La2 = new QLabel(this);
    La2->setObjectName(QStringLiteral("La2"));
    Button1 = new QPushButton(QStringLiteral("ตกลง"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(La1, 0, 0, 1, 3);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Ed1, 1, 1);
    grid->addWidget(La2, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 2, 0, 1, 3);
    resize(320, 130);

    connect(Button1, &QPushButton::clicked, this, handler(this, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, handler(this, [this] { Button2Click(); }));
}

void TaFormBack::openFor(qint64 sellId, const QString &name, const QString &unit, qint64 quantity)
{
    m_sellId = sellId;
    // Kept as text so OK can skip the write when the box is left as shown.
    m_oldQuantity = QString::number(quantity);
    La1->setText(name);
    La2->setText(unit);
    Ed1->setText(m_oldQuantity);
    showOverOwner(this);
    Ed1->setFocus();
    // Selecting the old number lets the first keystroke replace it.
    Ed1->selectAll();
}

void TaFormBack::dismiss()
{
    m_sellId = 0;
    hide();
}

void TaFormBack::Button1Click()
{
    const QString typed = Ed1->text().trimmed();
    // Example: opened with 10, the text " 10 " trims to "10" and only hides; "010" differs as text
    // and goes on to be parsed.
    if (typed == m_oldQuantity || m_sellId <= 0) {
        hide();
        return;
    }
    const qint64 quantity = orders::wholeQuantity(typed);
    // Zero, negative or unparsable input leaves the dialog open with the service's refusal text.
    if (quantity <= 0) {
        showMessage(orders::quantityRefusal(typed), this);
        Ed1->setFocus();
        return;
    }
    orders::QuantityChange done = orders::QuantityChange::Unchanged;
    try {
        if (!guard.run(m_conn, [&] { done = orders::changeDrugQuantity(m_conn, m_sellId, quantity); })) {
            hide();
            return;
        }
    } catch (const orders::StockShort &e) {
        showMessage(e.message(), this);
        Ed1->setFocus();
        return;
    }
    hide();
    if (done == orders::QuantityChange::LineGone)
        showMessage(kLineGoneMessage, parentWidget());
    if (changed)
        changed(done == orders::QuantityChange::LineGone ? 0 : m_sellId);
}

void TaFormBack::Button2Click()
{
    hide();
}

bool TaFormBack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Ed1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runHandler(this, [this] { Button1Click(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Escape only hides; unlike dismiss it keeps m_sellId, so the same line stays set
            // until the next openFor.
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
