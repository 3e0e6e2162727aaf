#include "reception/formtype.h"
#include "ui/memoedit.h"
#include "ui/listopen.h"

#include "common/fieldcheck.h"
#include "common/thaidateedit.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "db/writestep.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "common/thaidate.h"
#include "platform/messages.h"
#include "visit/bmi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TaFormType *aFormType = nullptr;

namespace {

const char *const kSymptomPhrases =
    "select NAME from state where STATUS = '1' order by NAME";

class EnterPressesButton : public QObject
{
public:
    explicit EnterPressesButton(QPushButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        if (!isEnterKey(static_cast<QKeyEvent *>(e)))
            return false;
        m_button->click();
        return true;
    }

private:
    QPushButton *m_button;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

TaFormType::TaFormType(db::Connection &conn, QWidget *parent)
    : QDialog(parent), m_conn(conn)
{
    setWindowTitle(QStringLiteral("ส่งตรวจรักษา"));
    setModal(false);
    QState = new db::Query(m_conn, this);
    buildLayout();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, guard(this, [this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guard(this, [this] { Button3Click(); }));
    connect(Edit83, &QLineEdit::textChanged, this, guard(this, [this] { Edit83Change(); }));
    openOnDoubleClickOrEnter(DBGrid41, guard(this, [this] { DBGrid41DblClick(); }));
    connect(lbBMI, &QLineEdit::textChanged, this, guard(this, [this] { lbBMIChange(); }));
    // Every change of height or weight counts, typed or set for the next
    // patient: the index never outlives the texts it was computed from.
    for (QLineEdit *measure : {Edit1, Edit2})
        connect(measure, &QLineEdit::textChanged, this, guard(this, [this] { BMIcal(); }));
    Edit83->installEventFilter(this);
    // Enter in the phrase search adds the phrase instead.
    EnterMovesFocus::installOnWindow(this, {Edit83});
}

TaFormType::~TaFormType()
{
    if (aFormType == this)
        aFormType = nullptr;
}

void TaFormType::buildLayout()
{
    auto *root = new QVBoxLayout(this);

    Label183 = new QLabel(this);
    QFont big = Label183->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Label183->setFont(big);
    Label183->setMinimumHeight(QFontMetrics(big).height() + 8);
    root->addWidget(Label183);

    Th = new QLineEdit(this);
    Th->hide();

    auto *head = new QGridLayout;
    Date1 = new ThaiDateEdit(QDate::currentDate(), this);
    Date1->setCalendarPopup(true);
    Date1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ComboBox14 = new QComboBox(this);
    ComboBox14->setEditable(true);
    ComboBox14->addItems(payerTexts());
    ComboBox14->setMinimumContentsLength(22);
    head->addWidget(caption(QStringLiteral("วันที่ตรวจ"), this), 0, 0);
    head->addWidget(Date1, 0, 1);
    head->addWidget(caption(QStringLiteral("ประเภทการใช้สิทธิ์"), this), 1, 0);
    head->addWidget(ComboBox14, 1, 1);

    Button3 = new QPushButton(QStringLiteral("ระบุแพทย์ผู้ตรวจ"), this);
    Label14 = new QLabel(QStringLiteral("แพทย์ผู้ตรวจ"), this);
    Label15 = new QLabel(QStringLiteral("*"), this);
    Label15->setStyleSheet(QStringLiteral("color: red;"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumContentsLength(22);
    setComboText(ComboBox1, kNoDoctorName);
    auto *doctorRow = new QHBoxLayout;
    doctorRow->addWidget(Label14);
    doctorRow->addWidget(Label15);
    doctorRow->addWidget(ComboBox1, 1);
    head->addWidget(Button3, 2, 0);
    head->addLayout(doctorRow, 2, 1);
    Label14->hide();
    Label15->hide();
    ComboBox1->hide();
    root->addLayout(head);

    // Measurements: the left column is the right eye in eye mode, the right
    // column the left eye.
    auto *grid = new QGridLayout;
    lbOD = new QLabel(QStringLiteral("OD"), this);
    lbOS = new QLabel(QStringLiteral("OS"), this);
    lbOD->hide();
    lbOS->hide();
    grid->addWidget(lbOD, 0, 1);
    grid->addWidget(lbOS, 0, 4);
    auto row = [&](int r, int col, QLabel *&cap, const QString &capText, QLineEdit *&edit,
                   QLabel *&unit, const QString &unitText) {
        cap = caption(capText, this);
        edit = new QLineEdit(this);
        edit->setMinimumWidth(90);
        unit = caption(unitText, this);
        grid->addWidget(cap, r, col);
        grid->addWidget(edit, r, col + 1);
        grid->addWidget(unit, r, col + 2);
    };
    row(1, 0, Label1, QStringLiteral("ส่วนสูง"), Edit1, Label7, QStringLiteral("ซม."));
    row(2, 0, Label2, QStringLiteral("น้ำหนัก"), Edit2, Label8, QStringLiteral("กก."));
    row(3, 0, Label3, QStringLiteral("ชีพจร"), Edit3, Label9, QStringLiteral("ครั้ง/นาที"));
    row(1, 3, Label4, QStringLiteral("การหายใจ"), Edit4, Label10, QStringLiteral("ครั้ง/นาที"));
    row(2, 3, Label5, QStringLiteral("อุณหภูมิ"), Edit5, Label11, QStringLiteral("°C"));
    row(3, 3, Label6, QStringLiteral("ความดัน"), Edit6, Label225, QStringLiteral("มม.ปรอท"));
    grid->setColumnStretch(6, 1);
    root->addLayout(grid);

    auto *bmiRow = new QHBoxLayout;
    Label17 = caption(QStringLiteral("BMI"), this);
    Panel3 = new QWidget(this);
    auto *panel = new QHBoxLayout(Panel3);
    panel->setContentsMargins(0, 0, 0, 0);
    lbBMI = new QLineEdit(Panel3);
    lbBMI->setReadOnly(true);
    lbBMI->setMaximumWidth(110);
    lbRes = new QLineEdit(Panel3);
    lbRes->setReadOnly(true);
    panel->addWidget(lbBMI);
    panel->addWidget(caption(QStringLiteral("ผล BMI"), Panel3));
    panel->addWidget(lbRes, 1);
    bmiRow->addWidget(Label17);
    bmiRow->addWidget(Panel3, 1);
    root->addLayout(bmiRow);

    auto *notes = new QGridLayout;
    Memo1 = new MemoEdit(this);
    Edit83 = new QLineEdit(this);
    Edit83->setPlaceholderText(QStringLiteral("ค้นหา"));
    // The note, the search and the list of common symptoms, each by what it is.
    Memo1->setAccessibleName(QStringLiteral("อาการ"));
    Edit83->setAccessibleName(QStringLiteral("ค้นหาอาการ"));
    DBGrid41 = new QTableView(this);
    m_phraseModel = new db::QueryModel(QState, this);
    m_phraseModel->setColumns({{QStringLiteral("NAME"), QStringLiteral("อาการ")}});
    db::linkView(DBGrid41, m_phraseModel);
    DBGrid41->horizontalHeader()->setStretchLastSection(true);
    DBGrid41->verticalHeader()->hide();
    DBGrid41->setAccessibleName(QStringLiteral("รายการอาการที่ใช้บ่อย"));
    notes->addWidget(caption(QStringLiteral("อาการ"), this), 0, 0);
    notes->addWidget(Memo1, 1, 0, 2, 1);
    notes->addWidget(Edit83, 0, 1);
    notes->addWidget(DBGrid41, 1, 1, 2, 1);
    notes->setColumnStretch(0, 3);
    notes->setColumnStretch(1, 2);
    root->addLayout(notes, 1);

    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("ส่งตรวจ"), this);
    Button2 = new QPushButton(QStringLiteral("ยกเลิก"), this);
    // Enter moves between fields and never presses a button from a field;
    // on a button that has the focus it presses that button.
    for (QPushButton *b : {Button1, Button2, Button3}) {
        b->setAutoDefault(false);
        b->installEventFilter(new EnterPressesButton(b));
    }
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit6);
    resize(720, 560);
}

void TaFormType::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TaFormType::FormShow()
{
    Date1->setDate(QDate::currentDate());
    // Typing starts in the first box; Enter there moves on, it never sends.
    Date1->setFocus();
    // The first showing lists every symptom phrase; later ones keep the last
    // search, as the search box keeps its text.
    if (!QState->isOpen()) {
        QState->setSql(QLatin1String(kSymptomPhrases));
        QState->open();
    }
    if (eyeVariant && eyeVariant())
        applyEyeLayout();
}

void TaFormType::applyEyeLayout()
{
    for (QWidget *w : {static_cast<QWidget *>(Label17), Panel3, static_cast<QWidget *>(Label7),
                       static_cast<QWidget *>(Label8), static_cast<QWidget *>(Label9),
                       static_cast<QWidget *>(Label10), static_cast<QWidget *>(Label11),
                       static_cast<QWidget *>(Label225)})
        w->hide();
    lbOD->show();
    lbOS->show();
    const QStringList eye = {QStringLiteral("VA"), QStringLiteral("PH"), QStringLiteral("Tn")};
    QLabel *caps[] = {Label1, Label2, Label3, Label4, Label5, Label6};
    for (int i = 0; i < 6; ++i)
        caps[i]->setText(eye.at(i % 3));
}

void TaFormType::Button3Click()
{
    // The box shows first and takes the keys: hiding the button first
    // would send them on past the box, still hidden, to the next field.
    Label14->show();
    Label15->show();
    ComboBox1->show();
    ComboBox1->setFocus(Qt::TabFocusReason);
    Button3->hide();
    Date1->setDate(QDate::currentDate());
    // The box keeps its text: an untouched box still sends "no doctor named".
    fillDoctorChoices(m_conn, ComboBox1);
}

void TaFormType::Edit83Change()
{
    const QString typed = Edit83->text();
    // A letter no phrase can hold matches nothing, quietly: the server
    // would refuse to compare it.
    if (!storableText(typed)) {
        QState->close();
        return;
    }
    // The column's collation already matches without regard to letter case;
    // the typed text's own "%" and "_" match themselves.
    QState->reopen(QStringLiteral("select NAME from state where NAME like :prefix escape '!' and STATUS = '1' "
                                  "order by NAME"),
                   {{QStringLiteral(":prefix"), db::likeStartsWith(typed)}});
}

void TaFormType::DBGrid41DblClick()
{
    if (!QState->isOpen() || QState->recNo() < 0)
        return;
    const QString phrase = QState->field(QStringLiteral("NAME")).asString();
    const QString text = Memo1->toPlainText();
    setMemoText(Memo1, text.isEmpty() ? phrase : text + QLatin1Char(',') + phrase);
}

void TaFormType::BMIcal()
{
    const BmiResult r = bmiFromTexts(Edit1->text(), Edit2->text());
    setEditText(lbBMI, r.index);
    setEditText(lbRes, r.bmiClass);
    lbBMIChange();
}

void TaFormType::lbBMIChange()
{
    setEditText(lbRes, bmiClass(lbBMI->text(), lbRes->text()));
}

bool TaFormType::Button1Click()
{
    bool sentOk = false;
    guarded(this, [&] {
        VisitEntry e;
        e.hn = m_hn;
        e.doctorName = ComboBox1->currentText();
        e.visitDate = Date1->date();
        e.payerText = ComboBox14->currentText();
        e.measurements = {Edit1->text(), Edit2->text(), Edit3->text(),
                          Edit4->text(), Edit5->text(), Edit6->text()};
        e.symptoms = Memo1->toPlainText();
        SentVisit sent;
        // A refusal is a notice; the dialog stays open with its entries.
        try {
            // The doctors' list is read before the send: in an outage told
            // already the send is still told as not made.
            const db::WriteStep step;
            requireListedDoctor(m_conn, e.doctorName);
        } catch (const VisitInputRefused &refused) {
            // A name no doctor's queue lists would leave the patient unseen.
            showMessage(refused.message(), this);
            if (ComboBox1->isVisible()) {
                ComboBox1->setFocus();
                ComboBox1->lineEdit()->selectAll();
            }
            return;
        }
        try {
            sent = sendToDoctor(m_conn, e, QDateTime::currentDateTime());
        } catch (const AlreadyQueued &refused) {
            showMessage(refused.message(), this);
            return;
        } catch (const VisitInputRefused &refused) {
            showMessage(refused.message(), this);
            return;
        }
        setEditText(Th, QString::number(sent.queueNumber));
        for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
            setEditText(edit, QString());
        setMemoText(Memo1, QString());
        hide();
        sentOk = true;
    });
    return sentOk;
}

void TaFormType::Button2Click()
{
    hide();
}

bool TaFormType::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit83 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            guarded(this, [&] {
                if (!QState->isOpen())
                    return;
                if (key->key() == Qt::Key_Down)
                    QState->next();
                else
                    QState->prior();
            });
            return true;
        }
        if (isEnterKey(key)) {
            guarded(this, [this] { DBGrid41DblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TaFormType *createFormType(QWidget *parent)
{
    aFormType = new TaFormType(db::Connection::main(), parent);
    aFormType->hide();
    return aFormType;
}

bool sendToExamination(db::Connection &conn, QWidget *parentWindow, const QString &hn,
                       const QString &ageText)
{
    bool shown = false;
    guarded(parentWindow, [&] {
        if (hn.trimmed().isEmpty()) {
            showMessage(kNoPatientNumberMessage, parentWindow);
            return;
        }
        const SendPreparation prep = prepareSend(conn, hn);
        if (prep.state != QueueState::Free) {
            showMessage(queueRefusal(prep.state), parentWindow);
            return;
        }
        const LastVisitPrefill &last = prep.last;
        const PatientNames &names = prep.names;
        QWidget *owner = parentWindow ? parentWindow->window() : nullptr;
        if (!aFormType)
            aFormType = new TaFormType(conn, owner);
        TaFormType *form = aFormType;
        // A dialog of the patient window: the window manager keeps it above
        // that window while it is open (one made at start-up has no owner).
        if (owner && form->parentWidget() != owner && !form->isVisible())
            form->setParent(owner, form->windowFlags() | Qt::Dialog);
        setComboIndex(form->ComboBox14, last.payerIndex);
        // Each showing, and another patient, starts with empty measurements
        // and symptoms and no doctor named: what was typed in a dialog closed
        // without sending, or for the patient before (and its index), is not
        // theirs.
        if (!form->isVisible() || form->patient() != hn) {
            for (QLineEdit *edit : {form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit6})
                setEditText(edit, QString());
            setMemoText(form->Memo1, QString());
            setComboText(form->ComboBox1, kNoDoctorName);
        }
        setEditText(form->Edit1, last.height);
        form->setPatient(hn);
        form->show();
        form->raise();
        form->activateWindow();
        form->Label183->setText(visitNameLine(names.namet, names.namef, names.namel, ageText));
        shown = true;
    });
    return shown;
}

bool sendToExamination(QWidget *parentWindow, const QString &hn, const QString &ageText)
{
    return sendToExamination(db::Connection::main(), parentWindow, hn, ageText);
}
