/*
 * Edits the one database connection's target in a non-modal dialog. The constructor calls
 * FormCreate, which fills the edits from the server file in the program folder; a read failure is
 * kept and shown once, when the dialog next appears. OK connects the main connection with the
 * edited values, saves them to the file, then closes. fieldValues is the one mapping from the
 * edits to the file's values.
 */
#include "app/formconnect.h"

#include "db/connection.h"
#include "db/serversettings.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TaFormConnect *aFormConnect = nullptr;

TaFormConnect::TaFormConnect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aFormConnect"));
    setWindowTitle(QStringLiteral("ตั้งค่า"));
    setModal(false);

    auto *box = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("ตั้งค่าการติดต่อกับระบบฐานข้อมูล"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    Label1->setFont(f);
    box->addWidget(Label1);

    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("mysql-3.20"), QStringLiteral("mysql-3.23"),
                         QStringLiteral("mysql-4.0")});
    // Index -1 leaves the editable combo showing no preset until FormCreate sets its text; the
    // three entries are only offered choices, and any typed text is kept.
    ComboBox1->setCurrentIndex(-1);
    form->addRow(QStringLiteral("HOSTNAME"), Edit1);
    form->addRow(QStringLiteral("USER"), Edit2);
    form->addRow(QStringLiteral("PASSWORD"), Edit3);
    form->addRow(QStringLiteral("PROTOCAL"), ComboBox1);
    box->addLayout(form);

    Button1 = new QPushButton(QStringLiteral("ตกลง"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    box->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, guard(this, [this] { Button1Click(); }));

    // The file is read here, at construction only, so showing the dialog again does not reread it.
    FormCreate();
}

void TaFormConnect::FormCreate()
{
    // Cleared first so a successful read leaves no error for showEvent to report.
    m_readError.clear();
    try {
        const db::ServerFileValues v = db::loadServerDb(programFolder());
        Edit1->setText(v.host);
        Edit3->setText(v.password);
        Edit2->setText(v.user);
        ComboBox1->setEditText(v.protocol);
    } catch (const AppError &e) {
        // Shown when the dialog is opened; the fields stay empty.
        m_readError = e.message();
        // Emptied so a failed reread does not leave values from an earlier call.
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        ComboBox1->setEditText(QString());
    }
}

void TaFormConnect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Button1->setFocus();
    if (!m_readError.isEmpty()) {
        // Copied and cleared so the error box appears on the first show only, not on every later
        // show.
        const QString text = m_readError;
        m_readError.clear();
        // The zero-delay timer opens the box after showEvent returns and the event loop runs, so
        // it comes up over the dialog as shown.
        QTimer::singleShot(0, this, [this, text] { showErrorBox(text, this); });
    }
}

void TaFormConnect::Button1Click()
{
    // If connectWith throws, the save and close below are skipped, so a failed connection leaves
    // the file unchanged and the dialog open.
    db::connectWith(db::Connection::main(), fieldValues());
    Button2Click();
    close();
}

void TaFormConnect::Button2Click()
{
    db::saveServerDb(programFolder(), fieldValues());
}

db::ServerFileValues TaFormConnect::fieldValues() const
{
    // The password edit comes before the user edit because the braces fill db::ServerFileValues in
    // its declared order, as FormCreate reads it; reordering them would store values in the wrong
    // fields.
    return {Edit1->text(), Edit3->text(), Edit2->text(), ComboBox1->currentText()};
}
