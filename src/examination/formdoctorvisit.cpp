// The doctor's window: the visit page (vital signs, notes, fee, payer,
// warnings and eye values of the loaded visit) and its loading.
#include "examination/formdoctor.h"
#include "examination/drugpage.h"
#include "examination/formdoctorfill.h"
#include "examination/ordertab.h"
#include "examination/quantitydialog.h"

#include "ui/formbuild.h"
#include "ui/gridfit.h"
#include "common/numbers.h"
#include "db/query.h"
#include "examination/widgets.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/amounts.h"
#include "visit/bmi.h"
#include "visit/examqueue.h"
#include "visit/patientprints.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

using namespace doctorwindow;

void TaFormDoctor::buildVisitPage()
{
    QWidget *p = TabSheet6;
    Panel6 = makePanel(p, "Panel6", QRect(4, 4, 650, 26));
    LaCredit = makeLabel(Panel6, "LaCredit", QString(), QRect(0, 0, 540, 26));
    QFont bold = LaCredit->font();
    bold.setBold(true);
    LaCredit->setFont(bold);
    SpeedButton104 = makeToolButton(Panel6, "SpeedButton104", QStringLiteral("สิทธิการรักษา"), QRect(545, 0, 105, 26));
    connect(SpeedButton104, &QToolButton::clicked, this, handler(this, [this] { SpeedButton104Click(); }));

    Panel1 = makePanel(p, "Panel1", QRect(4, 4, 650, 26));
    ComboBox14 = new QComboBox(Panel1);
    ComboBox14->setObjectName(QStringLiteral("ComboBox14"));
    ComboBox14->setGeometry(0, 0, 300, 26);
    ComboBox14->addItems(payerTexts());
    ComboBox14->setAccessibleName(QStringLiteral("สิทธิการรักษา"));
    // Only the user's own choice saves; a load sets the box silently.
    connect(ComboBox14, &QComboBox::activated, this, handler(this, [this] { ComboBox14Change(); }));
    Button2 = makeButton(Panel1, "Button2", QStringLiteral("ยกเลิก"), QRect(305, 0, 80, 26));
    connect(Button2, &QPushButton::clicked, this, handler(this, [this] { Button2Click(); }));
    Panel1->hide();

    pnlTimeIn = makeLabel(p, "pnlTimeIn", QString(), QRect(4, 32, 330, 22));
    btnDunvelt = makeButton(p, "btnDunvelt", QStringLiteral("ลงประวัติขณะตั้งครรภ์"), QRect(450, 32, 204, 24));
    btnDunvelt->hide();
    connect(btnDunvelt, &QPushButton::clicked, this, handler(this, [this] { btnDunveltClick(); }));

    QLineEdit **days[] = {&day1, &day2, &day3, &day4, &day5, &day6};
    const char *dayNames[] = {"day1", "day2", "day3", "day4", "day5", "day6"};
    const char *unitNames[] = {"Label81", "Label89", "Label186", "Label188", "Label190", "Label225"};
    for (int i = 0; i < 6; ++i) {
        const int x = 4 + (i % 3) * 205, y = 60 + (i / 3) * 28;
        dayCaption[i] = makeLabel(p, "", kVitalCaptions[i], QRect(x, y, 62, 24));
        *days[i] = makeEdit(p, dayNames[i], QRect(x + 64, y, 64, 24), kVitalCaptions[i]);
        dayUnit[i] = makeLabel(p, unitNames[i], kVitalUnits[i], QRect(x + 132, y, 70, 24));
        const QString column = visitpage::kDayColumns[i];
        connect(*days[i], &QLineEdit::textChanged, this, handler(this, [this, column] { Memo12Change(column); }));
    }
    lbOD = makeLabel(p, "lbOD", QStringLiteral("OD (ตาขวา)"), QRect(620, 60, 40, 24));
    lbOS = makeLabel(p, "lbOS", QStringLiteral("OS (ตาซ้าย)"), QRect(620, 88, 40, 24));
    lbOD->hide();
    lbOS->hide();

    Panel5 = makePanel(p, "Panel5", QRect(4, 116, 650, 24));
    makeLabel(Panel5, "Label17", QStringLiteral("ดัชนีมวลกาย (BMI)"), QRect(0, 0, 130, 24));
    lbBMI = makeLabel(Panel5, "lbBMI", QString(), QRect(132, 0, 100, 24));
    lbRes = makeLabel(Panel5, "lbRes", QString(), QRect(236, 0, 200, 24));

    makeLabel(p, "Label5", QStringLiteral("แพ้ยา"), QRect(4, 146, 70, 24));
    add5 = makeEdit(p, "add5", QRect(76, 146, 470, 24), QStringLiteral("แพ้ยา"));
    SpeedButton12 = makeToolButton(p, "SpeedButton12", QStringLiteral("บันทึก"), QRect(550, 146, 104, 24));
    SpeedButton12->setAccessibleName(QStringLiteral("บันทึกแพ้ยา"));
    connect(SpeedButton12, &QToolButton::clicked, this, handler(this, [this] { SpeedButton12Click(); }));
    makeLabel(p, "Label6", QStringLiteral("โรคประจำตัว"), QRect(4, 174, 70, 24));
    add6 = makeEdit(p, "add6", QRect(76, 174, 470, 24), QStringLiteral("โรคประจำตัว"));
    SpeedButton11 = makeToolButton(p, "SpeedButton11", QStringLiteral("บันทึก"), QRect(550, 174, 104, 24));
    SpeedButton11->setAccessibleName(QStringLiteral("บันทึกโรคประจำตัว"));
    connect(SpeedButton11, &QToolButton::clicked, this, handler(this, [this] { SpeedButton11Click(); }));

    Button34 = makeButton(p, "Button34", QStringLiteral("อาการ"), QRect(4, 204, 110, 24));
    Memo12 = makeMemo(p, "Memo12", QRect(4, 230, 322, 100), QStringLiteral("อาการ"));
    Button35 = makeButton(p, "Button35", QStringLiteral("ตรวจร่างกาย"), QRect(334, 204, 110, 24));
    Memo16 = makeMemo(p, "Memo16", QRect(334, 230, 322, 100), QStringLiteral("ตรวจร่างกาย"));
    Button36 = makeButton(p, "Button36", QStringLiteral("วินิจฉัยโรค"), QRect(4, 334, 110, 24));
    Button46 = makeButton(p, "Button46", QStringLiteral("ICD10"), QRect(118, 334, 70, 24));
    Memo17 = makeMemo(p, "Memo17", QRect(4, 360, 322, 100), QStringLiteral("วินิจฉัยโรค"));
    Button37 = makeButton(p, "Button37", QStringLiteral("รักษา"), QRect(334, 334, 110, 24));
    Button54 = makeButton(p, "Button54", QStringLiteral("ICD9"), QRect(448, 334, 70, 24));
    Memo18 = makeMemo(p, "Memo18", QRect(334, 360, 322, 100), QStringLiteral("รักษา"));
    // Each caption button opens the list of ready phrases for the note under it.
    for (QPushButton *b : {Button34, Button35, Button36, Button37})
        b->setAccessibleName(QStringLiteral("ข้อความสำเร็จรูป") + b->text());
    QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
    for (int i = 0; i < 4; ++i) {
        const QString column = visitpage::kNoteColumns[i];
        connect(memos[i], &QPlainTextEdit::textChanged, this, handler(this, [this, column] { Memo12Change(column); }));
        // Where the last edit began: a refused paste puts the cursor back there.
        connect(memos[i]->document(), &QTextDocument::contentsChange, this,
                [this, i](int position, int, int) { m_noteEditAt[i] = position; });
    }
    QPushButton *lists[] = {Button34, Button35, Button37, Button36};
    for (int i = 0; i < 4; ++i)
        connect(lists[i], &QPushButton::clicked, this, handler(this, [this, i] { openPhraseList(i + 1); }));
    connect(Button54, &QPushButton::clicked, this, handler(this, [this] { Button54Click(); }));
    connect(Button46, &QPushButton::clicked, this, handler(this, [this] { Button46Click(); }));

    LaPD1 = makeLabel(p, "LaPD1", visitpage::drugLabel(0), QRect(4, 464, 200, 22));
    LaPL1 = makeLabel(p, "LaPL1", visitpage::labLabel(0), QRect(208, 464, 200, 22));
    LaPO1 = makeLabel(p, "LaPO1", visitpage::otherLabel(0), QRect(412, 464, 244, 22));
    makeLabel(p, "Label54", QStringLiteral("ค่าแพทย์"), QRect(4, 488, 56, 26));
    Panel54 = makeButton(p, "Panel54", QStringLiteral("ใส่ค่าแพทย์"), QRect(62, 488, 100, 26));
    connect(Panel54, &QPushButton::clicked, this, handler(this, [this] { Panel54Click(); }));
    EdTotal2 = makeEdit(p, "EdTotal2", QRect(62, 488, 100, 26), QStringLiteral("ค่าแพทย์"));
    EdTotal2->hide();
    connect(EdTotal2, &QLineEdit::textChanged, this, handler(this, [this] { EdTotal2Change(); }));
    makeLabel(p, "Label55", QStringLiteral("ส่วนลด"), QRect(170, 488, 50, 26));
    EdDiscount = makeEdit(p, "EdDiscount", QRect(222, 488, 100, 26), QStringLiteral("ส่วนลด"));
    connect(EdDiscount, &QLineEdit::textChanged, this, handler(this, [this] { EdDiscountChange(); }));
    // Once the amount is taken (Enter, or the box left) the box shows what
    // was stored: a fee of 120.50 is kept as 121.
    for (QLineEdit *box : {EdTotal2, EdDiscount})
        NumberField::of(box)->taken = [this, box] { runHandler(this, [this, box] { showStoredAmount(box); }); };
    LaTotal1 = makeLabel(p, "LaTotal1", visitpage::totalLabel(0), QRect(334, 488, 322, 26));
    LaTotal1->setFont(bold);

    // The order lines of the visit, kept open for the order pages.
    Query21 = makeQuery(this, m_conn, "Query21", QString());
    Query16 = makeQuery(this, m_conn, "Query16", QString());
    Query53 = makeQuery(this, m_conn, "Query53", QString());
}

void TaFormDoctor::buildEyePage()
{
    QWidget *p = TabSheetEye;
    makeLabel(p, "LabelPD", QStringLiteral("PD"), QRect(8, 8, 60, 24));
    edtPD = makeEdit(p, "edtPD", QRect(70, 8, 70, 24), QStringLiteral("PD"));
    const QStringList heads = {QStringLiteral("Sph"), QStringLiteral("Cyl"), QStringLiteral("Axis"),
                               QStringLiteral("Prism"), QStringLiteral("Base"), QStringLiteral("Add")};
    const char *od[] = {"edtOD_Sph", "edtOD_Cyl", "edtOD_Ang", "edtOD_Pri", "edtOD_Bas", "edtOD_Add"};
    const char *os[] = {"edtOS_Sph", "edtOS_Cyl", "edtOS_Ang", "edtOS_Pri", "edtOS_Bas", "edtOS_Add"};
    makeLabel(p, "LabelOD", QStringLiteral("OD"), QRect(8, 68, 60, 24));
    makeLabel(p, "LabelOS", QStringLiteral("OS"), QRect(8, 96, 60, 24));
    for (int i = 0; i < 6; ++i) {
        makeLabel(p, "", heads[i], QRect(70 + i * 76, 40, 70, 24));
        edtOD[i] = makeEdit(p, od[i], QRect(70 + i * 76, 68, 70, 24), QStringLiteral("OD ") + heads[i]);
        edtOS[i] = makeEdit(p, os[i], QRect(70 + i * 76, 96, 70, 24), QStringLiteral("OS ") + heads[i]);
    }
    for (int i = 0; i < visitpage::kEyeColumns.size(); ++i) {
        QLineEdit *e = eyeEdit(i);
        const QString column = visitpage::kEyeColumns[i];
        connect(e, &QLineEdit::textChanged, this, handler(this, [this, column] { EditEyeValuesChange(column); }));
    }
}

// ---------------------------------------------------------------- loading the visit

void TaFormDoctor::clearVisitPage()
{
    FillScope filling(m_filling);
    for (QLineEdit *d : {day1, day2, day3, day4, day5, day6, add5, add6, EdTotal2, EdDiscount})
        setEditText(d, QString());
    for (QPlainTextEdit *m : {Memo12, Memo16, Memo17, Memo18})
        setMemoText(m, QString());
    for (int i = 0; i < visitpage::kEyeColumns.size(); ++i)
        setEditText(eyeEdit(i), QString());
    // Its hint and what it tells assistive technology empty with it.
    setFittedText(LaCredit, QString());
    showFeeCaption();
    setComboIndex(ComboBox14, 0);
    LaPD1->setText(visitpage::drugLabel(0));
    LaPL1->setText(visitpage::labLabel(0));
    LaPO1->setText(visitpage::otherLabel(0));
    LaTotal1->setText(visitpage::totalLabel(0));
    pnlTimeIn->clear();
    lbBMI->clear();
    lbRes->clear();
    for (db::Query *q : {Query21, Query16, Query53})
        q->close();
}

void TaFormDoctor::clearOrderEntries()
{
    if (drugs)
        drugs->clear();
    for (PriceListOrderTab *tab : {labTab, otherTab})
        if (tab)
            tab->clear();
}

void TaFormDoctor::DBEdit13Change()
{
    loadVisitOf(currentQueueNumber());
}

void TaFormDoctor::loadVisitOf(const QString &hn)
{
    // What the boxes show of the visit on the page is stored before the
    // page shows another, or the same one read again.
    if (!m_held.isEmpty()) {
        const visitpage::HeldWrites::Result r = m_held.retry(visitpage::HeldWrites::Outage::Quiet);
        if (r == visitpage::HeldWrites::Result::Held) {
            // The page keeps its patient, and so do the queue's highlight
            // and the image program's hand-over.
            if (m_visit && currentQueueNumber() != m_visit->hn)
                Query2->locateExact(QStringLiteral("NUMBER"), m_visit->hn);
            throw AppError(visitpage::kHeldWritesMessage);
        }
        if (r == visitpage::HeldWrites::Result::VisitLeft)
            return;   // the page has loaded what follows a closed visit
    }
    m_changedTexts.clear();
    m_changedEye.clear();
    const qint64 before = m_visit ? m_visit->treatId : 0;
    // What was typed on the order pages for one visit never goes to another;
    // typed with none loaded, it waits for the visit that loads.
    const std::optional<QString> shownHn = m_visit ? std::optional(m_visit->hn) : std::nullopt;
    if (hn.isEmpty()) {
        m_visit.reset();
        if (drugs && drugs->dialog)
            drugs->dialog->dismiss();
        if (shownHn)
            clearOrderEntries();
        clearVisitPage();
        return;
    }
    const visitpage::LoadedVisit v = visitpage::loadCurrentVisit(m_conn, hn);
    m_visit = v;
    // An open quantity dialog belongs to the visit it was opened on; the
    // guard only knows the loaded one.
    if (v.treatId != before && drugs && drugs->dialog)
        drugs->dialog->dismiss();
    if (shownHn && (v.treatId != before || v.hn != *shownHn))
        clearOrderEntries();

    FillScope filling(m_filling);
    QLineEdit *days[] = {day1, day2, day3, day4, day5, day6};
    for (int i = 0; i < 6; ++i)
        setEditText(days[i], v.days.value(i));
    setEditText(add5, v.allergy);
    setEditText(add6, v.chronic);
    setEditText(EdTotal2, visitpage::shownFee(v));
    setEditText(EdDiscount, visitpage::shownDiscount(v));
    showFeeCaption();
    QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
    for (int i = 0; i < 4; ++i)
        setMemoText(memos[i], v.notes.value(i));
    if (eyeMode())
        for (int i = 0; i < visitpage::kEyeColumns.size(); ++i)
            setEditText(eyeEdit(i), v.eye.value(i));
    const auto [name, rest] = visitpage::payerLineParts(v.namet, v.namef, v.namel, v.ageText, v.credit);
    setFittedText(LaCredit, name, rest);
    setComboIndex(ComboBox14, visitpage::payerIndex(v.credit));
    LaPD1->setText(visitpage::drugLabel(v.drugSatang));
    LaPL1->setText(visitpage::labLabel(v.labSatang));
    LaPO1->setText(visitpage::otherLabel(v.otherSatang));
    showTotal();
    pnlTimeIn->setText(QStringLiteral("ส่งตัวพบแพทย์ ณ เวลา ") + v.timeIn);
    const BmiResult bmi = bmiFromTexts(day1->text(), day2->text());
    lbBMI->setText(bmi.index);
    lbRes->setText(bmi.bmiClass);

    // The visit's order lines, for the order pages.
    const struct { db::Query *q; int type; } lines[] = {{Query21, 1}, {Query16, 0}, {Query53, 2}};
    for (const auto &l : lines) {
        l.q->reopen(QStringLiteral("select * from sell where TYPE = :type and TREATID = :t order by SELLID"),
                    {{QStringLiteral(":type"), l.type}, {QStringLiteral(":t"), v.treatId}});
        l.q->last();
    }
}

bool TaFormDoctor::storeHeldWrites()
{
    if (m_held.isEmpty())
        return true;
    // Still out of reach: the question that follows says so. A visit that
    // refuses them has told its reason, and nothing is left to write.
    bool stored = false;
    guarded(this, [this, &stored] {
        stored = m_held.retry(visitpage::HeldWrites::Outage::Quiet) != visitpage::HeldWrites::Result::Held;
    });
    return stored;
}

void TaFormDoctor::showTotal()
{
    if (!m_visit)
        return;
    LaTotal1->setText(visitpage::totalLabel(
        visitpage::totalSatang(m_visit->orderSatang(), m_visit->feeBaht, m_visit->discountBaht)));
}

// ---------------------------------------------------------------- notes and vital signs

void TaFormDoctor::Memo12Change(const QString &column)
{
    if (m_filling)
        return;
    if (m_visit && m_visit->hasVisit()) {
        QString value;
        const int note = visitpage::kNoteColumns.indexOf(column);
        const int day = visitpage::kDayColumns.indexOf(column);
        QPlainTextEdit *memos[] = {Memo12, Memo16, Memo17, Memo18};
        QLineEdit *days[] = {day1, day2, day3, day4, day5, day6};
        if (note >= 0) {
            value = memoText(memos[note]);
        } else if (day >= 0) {
            value = days[day]->text();
        }
        try {
            visitpage::checkColumnText(column, value);
        } catch (const AppError &e) {
            // The edit is undone: the field keeps the text it held before it
            // (the last accepted change) and a note its cursor.
            QString back;
            if (note >= 0)
                back = m_visit->notes.value(note);
            else if (day >= 0)
                back = m_visit->days.value(day);
            {
                FillScope filling(m_filling);
                if (note >= 0) {
                    const int at = m_noteEditAt[note];
                    setMemoText(memos[note], back);
                    QTextCursor cursor = memos[note]->textCursor();
                    cursor.setPosition(qBound(0, at, memos[note]->document()->characterCount() - 1));
                    memos[note]->setTextCursor(cursor);
                } else if (day >= 0) {
                    setEditText(days[day], back);
                }
            }
            showMessage(e.message(), this);
            return;
        }
        // What the field shows is the visit's from now: the finish writes
        // it, and so does a write held by an outage when it is made again.
        m_changedTexts.change(column);
        if (note >= 0)
            m_visit->notes[note] = value;
        else if (day >= 0)
            m_visit->days[day] = value;
    }
    const BmiResult bmi = bmiFromTexts(day1->text(), day2->text());
    lbBMI->setText(bmi.index);
    lbRes->setText(bmiClass(bmi.index, lbRes->text()));
    if (!m_visit || !m_visit->hasVisit())
        return;
    const visitpage::ChangedColumns::Pending sent = m_changedTexts.pending();
    QStringList values;
    for (const QString &c : sent.columns) {
        const int n = visitpage::kNoteColumns.indexOf(c);
        values << (n >= 0 ? m_visit->notes.value(n) : m_visit->days.value(visitpage::kDayColumns.indexOf(c)));
    }
    const qint64 treatId = m_visit->treatId;
    m_held.put(QStringLiteral("texts"),
               heldWrite([this, treatId, columns = sent.columns,
                          values] { visitpage::saveVisitTexts(m_conn, treatId, columns, values); },
                         [this, sent] { m_changedTexts.written(sent); }));
}

visitpage::HeldWrites::Write TaFormDoctor::heldWrite(std::function<void()> write, std::function<void()> stored)
{
    // Whether an outage came between the typing and the write. A write typed
    // while others are held, or taking the place of one, counts as they do.
    if (m_held.isEmpty())
        m_heldBase = {m_conn.isUnreachable(), m_conn.outageCount()};
    return [this, write = std::move(write), stored = std::move(stored), base = m_heldBase] {
        // A write that an outage held and that the visit's stamp refuses is
        // told as dropped: the visit was finished elsewhere meanwhile.
        const QScopedValueRollback held(m_writingHeld, base.inOutage || m_conn.outageCount() != base.outages);
        if (!m_guard.run(m_conn, write))
            return false;
        if (stored)
            stored();
        return true;
    };
}

// ---------------------------------------------------------------- fee, discount, payer

void TaFormDoctor::Panel54Click()
{
    EdTotal2->setGeometry(Panel54->geometry());
    EdTotal2->show();
    EdTotal2->raise();
    EdTotal2->setFocus();
    EdTotal2->selectAll();
}

void TaFormDoctor::saveAmount(QLineEdit *box, bool fee)
{
    if (m_filling)
        return;
    // Refusals are told once, when typing pauses or the box is left; the
    // keys typed meanwhile go on into the box.
    NumberField *rules = NumberField::of(box);
    if (rules->dropRefusedCharacters())
        return;   // the change runs again on what is left
    const visitpage::AmountEntry e = visitpage::amountEntry(box->text());
    if (e.tooLarge) {
        // Digits alone, but more than an amount has: told as too large, and
        // the box gets the stored value back.
        rules->refuseLater(typedamounts::kAmountTooLargeMessage, [this, box] { showStoredAmount(box); });
        return;
    }
    if (!e.baht) {
        // Only digits and points, but no number ("1.2."): nothing is stored,
        // and the box gets the stored value back when this is told.
        rules->refuseLater(kNotANumberMessage, [this, box] { showStoredAmount(box); });
        return;
    }
    if (!m_visit || !m_visit->hasVisit()) {
        // No visit to take the amount, as an order add tells; the entry
        // stays in the box.
        if (!box->text().isEmpty())
            rules->refuseLater(kNoTreatmentMessage);
        else
            rules->withdrawRefusal();
        return;
    }
    rules->withdrawRefusal();
    const qint64 treatId = m_visit->treatId, baht = *e.baht;
    (fee ? m_visit->feeBaht : m_visit->discountBaht) = baht;
    showTotal();
    m_held.put(fee ? QStringLiteral("fee") : QStringLiteral("discount"), heldWrite([this, treatId, baht, fee] {
        if (fee)
            visitpage::saveFee(m_conn, treatId, baht);
        else
            visitpage::saveDiscount(m_conn, treatId, baht);
    }));
}

void TaFormDoctor::showStoredAmount(QLineEdit *box)
{
    if (!m_visit || !m_visit->hasVisit())
        return;
    {
        FillScope filling(m_filling);
        setEditText(box, box == EdTotal2 ? visitpage::shownFee(*m_visit) : visitpage::shownDiscount(*m_visit));
    }
    showFeeCaption();
}

void TaFormDoctor::EdTotal2Change()
{
    saveAmount(EdTotal2, true);
    showFeeCaption();
}

void TaFormDoctor::showFeeCaption()
{
    // The closed fee box still shows the fee, written as every amount is.
    const QString typed = EdTotal2->text();
    QString shown = QStringLiteral("ใส่ค่าแพทย์");
    if (!typed.isEmpty()) {
        try {
            shown = MoneyText(NumberFromText(typed));
        } catch (const ConversionError &) {
            shown = typed;
        }
    }
    Panel54->setText(shown);
}

void TaFormDoctor::EdDiscountChange()
{
    saveAmount(EdDiscount, false);
}

void TaFormDoctor::SpeedButton104Click()
{
    Panel1->show();
    Panel6->hide();
}

void TaFormDoctor::Button2Click()
{
    Panel6->show();
    Panel1->hide();
}

void TaFormDoctor::ComboBox14Change()
{
    if (Panel1->isHidden() || !m_visit || !m_visit->hasVisit())
        return;
    const int code = payerCode(ComboBox14->currentText());
    db::Connection &conn = m_conn;
    const qint64 treatId = m_visit->treatId;
    if (!m_guard.run(conn, [&] { visitpage::saveCredit(conn, treatId, code); }))
        return;
    m_visit->credit = code;
    Panel6->show();
    Panel1->hide();
    const auto [name, rest] =
        visitpage::payerLineParts(m_visit->namet, m_visit->namef, m_visit->namel, m_visit->ageText, code);
    setFittedText(LaCredit, name, rest);
}

// ---------------------------------------------------------------- warnings and eye values

void TaFormDoctor::saveWarning(QLineEdit *box, visitpage::Warning which)
{
    if (!m_visit)
        return;
    db::Connection &conn = m_conn;
    const QString hn = m_visit->hn, text = box->text();
    if (!m_guard.run(conn, [&] { visitpage::saveWarning(conn, hn, which, text); }))
        return;
    (which == visitpage::Warning::Allergy ? m_visit->allergy : m_visit->chronic) = text;
}

void TaFormDoctor::SpeedButton12Click()
{
    saveWarning(add5, visitpage::Warning::Allergy);
}

void TaFormDoctor::SpeedButton11Click()
{
    saveWarning(add6, visitpage::Warning::Chronic);
}

void TaFormDoctor::EditEyeValuesChange(const QString &column)
{
    if (m_filling || !m_visit || !m_visit->hasVisit())
        return;
    const int index = visitpage::kEyeColumns.indexOf(column);
    QLineEdit *edit = eyeEdit(index);
    try {
        visitpage::checkColumnText(column, edit->text());
    } catch (const AppError &e) {
        {
            FillScope filling(m_filling);
            setEditText(edit, m_visit->eye.value(index));
        }
        showMessage(e.message(), this);
        return;
    }
    m_changedEye.change(column);
    m_visit->eye[index] = edit->text();
    const visitpage::ChangedColumns::Pending sent = m_changedEye.pending();
    QStringList values;
    for (const QString &c : sent.columns)
        values << m_visit->eye.value(visitpage::kEyeColumns.indexOf(c));
    const qint64 treatId = m_visit->treatId;
    const QString hn = m_visit->hn;
    m_held.put(QStringLiteral("eye"),
               heldWrite([this, treatId, hn, columns = sent.columns,
                          values] { visitpage::saveEyeValues(m_conn, treatId, hn, columns, values); },
                         [this, sent] { m_changedEye.written(sent); }));
}
