/*
 * Builds the patient record tab and moves a patient between its widgets and PatientRecord and
 * CreditCard values. The constructor lays out the person fields, three card pages and the command
 * buttons, then wireFieldRules connects the change rules. Most stored values live in hidden holder
 * edits: five digit boxes are joined into EdIden or EdNO, and day, month and year combos are
 * composed into EdBD, EdMFG, EdEXP or EdHMFG. record() reads those holders, showRecord() writes
 * them and splits them back into the boxes, and the hidden label La1 carries the mode that decides
 * whether those rules run. The event filter handles Enter at the end of each section and in the
 * address.
 */
#include "reception/patientrecordtab.h"
#include "ui/memoedit.h"

#include "common/itemsfile.h"
#include "common/numbers.h"
#include "common/thaidate.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "reception/patientformrows.h"
#include "reception/patientstore.h"
#include "visit/patientfields.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace patientform;

namespace {

// Each box of a number split in five is told by the number, its place and
// how many digits it takes, as a listener cannot see the boxes' widths.
void nameDigitParts(const QString &number, std::initializer_list<std::pair<QLineEdit *, int>> parts)
{
    // Counts the boxes so each one's accessible name carries its place, e.g. the third identity
    // box reads as part 3 of 5 with 5 digits.
    int n = 0;
    for (const auto &[box, digits] : parts)
        box->setAccessibleName(QStringLiteral("%1 ชุดที่ %2 จาก %3 (%4 หลัก)")
                                   .arg(number)
                                   .arg(++n)
                                   .arg(parts.size())
                                   .arg(digits));
}

} // namespace

// Five boxes of a thirteen-digit number, the hidden edit holding it whole
// and the field after the last box.
struct PatientRecordTab::DigitGroup
{
    // Left to right; a box that fills hands the focus to the next one, and the last hands it to
    // `after`.
    QLineEdit *parts[5];
    // Hidden edit that record() reads, so the joined text is what gets saved, not the boxes
    // themselves.
    QLineEdit *holder;
    // For the identity number this is the birth-day combo, for the social security number the
    // issue-day combo (set in wireFieldRules).
    QWidget *after;
};

// The two digit groups are allocated empty here, filled in wireFieldRules once their edits exist,
// and deleted in the destructor, as they are plain structs that no QObject owns.
PatientRecordTab::PatientRecordTab(QWidget *sheet, QWidget *owner)
    : QObject(owner), m_sheet(sheet), m_owner(owner), m_iden(new DigitGroup{}), m_socsec(new DigitGroup{})
{
    // On a small screen the fields scroll; the command buttons stay in view.
    auto *formHost = new QWidget;
    // The fields go on formHost inside the scroll area; recordLay on the sheet holds the scroll
    // area with stretch 1 and then the button row, which is outside the scroll.
    auto *form = new QGridLayout(formHost);
    auto *formScroll = new QScrollArea(sheet);
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    auto *recordLay = new QVBoxLayout(sheet);
    recordLay->setContentsMargins(0, 0, 0, 0);
    recordLay->addWidget(formScroll, 1);
    // Hidden label whose text is the mode that mode() returns: "1" after clearForNew, empty after
    // showRecord.
    La1 = new QLabel(sheet);
    La1->hide();
    // Grid row index that buildPersonFields advances; the card pages are placed on the row after
    // its last field.
    int r = 0;
    buildPersonFields(form, r);

    // Spans both grid columns. The page order (social security 0, health 1, credit card 2) is what
    // eventFilter's turnTo relies on to pick each page's first field.
    PageControl19 = new QTabWidget;
    form->addWidget(PageControl19, r++, 0, 1, 2);
    TabSheet43 = addPage(PageControl19, QStringLiteral("ประกันสังคม"));
    TabSheet44 = addPage(PageControl19, QStringLiteral("ประกันสุขภาพ"));
    TabSheet4 = addPage(PageControl19, QStringLiteral("บัตรเครดิต"));
    // The page builders lay out on TabSheet43, TabSheet44 and TabSheet4, so they must run after
    // addPage has created those pages.
    buildSocialSecurityPage();
    buildHealthPage();
    buildCardPage();

    Button18 = new QPushButton(QStringLiteral("แก้ไข"));
    Button5 = new QPushButton(QStringLiteral("บันทึกเป็น"));
    Button5->setToolTip(QStringLiteral("บันทึก"));
    Button15 = new QPushButton(QStringLiteral("บันทึก"));
    Button17 = new QPushButton(QStringLiteral("ยกเลิก"));
    // Save and Cancel start disabled; clearForNew enables both.
    Button15->setEnabled(false);
    Button17->setEnabled(false);
    recordLay->addWidget(row(sheet, {Button18, Button5, Button15, Button17}));
    // The stretch on the row after the last one keeps the fields packed at the top when the sheet
    // is taller than the form.
    form->setRowStretch(r, 1);
    formScroll->setWidget(formHost);
    // A field that takes the focus from code (new record, Enter) scrolls into
    // view; the scroll area only follows the Tab key by itself.
    connect(qApp, &QApplication::focusChanged, formScroll, [formScroll, formHost](QWidget *, QWidget *now) {
        // Only widgets inside the form scroll it; focus moving to the buttons or to another window
        // leaves the scroll position alone.
        if (now && formHost->isAncestorOf(now))
            formScroll->ensureWidgetVisible(now);
    });

    // No box limits its length: a paste longer than its column stays whole
    // for reception to shorten, and the save refuses it naming the field.
    wireFieldRules();
}

PatientRecordTab::~PatientRecordTab()
{
    delete m_iden;
    delete m_socsec;
}

void PatientRecordTab::buildPersonFields(QGridLayout *form, int &r)
{
    QWidget *sheet = m_sheet;
    // Current Buddhist-era year; the birth-year list is built from it down to 2440.
    const int Y = currentBuddhistYear();
    EdNum = new QLineEdit;
    // Titles; a change of title may set the sex box (see the CbNT rule in wireFieldRules).
    CbNT = editableCombo(nullptr, {"คุณ", "ด.ญ.", "ด.ช.", "นาย", "นาง", "นางสาว", "ดร.", "ทญ.", "ทพ.", "นพ.",
                                   "ผศ.", "พญ.", "ภช.", "ภญ.", "ม.จ.", "ม.จ.หญิง", "ม.ร.ว.", "ม.ล.", "ร.ศ.",
                                   "ศ.", "พระ", "Mr.", "Miss", "Mrs."}, 100);
    EdNF = new QLineEdit;
    EdNL = new QLineEdit;
    form->addWidget(label(QStringLiteral("รหัสคนไข้")), r, 0);
    form->addWidget(row(sheet, {EdNum}), r++, 1);
    CbNT->setAccessibleName(QStringLiteral("คำนำหน้าชื่อ"));
    form->addWidget(label(QStringLiteral("ชื่อ")), r, 0);
    form->addWidget(row(sheet, {CbNT, EdNF, label(QStringLiteral("นามสกุล")), EdNL}), r++, 1);

    // Box sizes 1 + 4 + 5 + 2 + 1 make the thirteen digits, matching the digit counts given to
    // nameDigitParts.
    Edit11 = digitEdit(1, nullptr); Edit18 = digitEdit(4, nullptr); Edit19 = digitEdit(5, nullptr);
    Edit22 = digitEdit(2, nullptr); Edit23 = digitEdit(1, nullptr);
    // Parented to the sheet but hidden and kept out of any layout; it only holds the joined
    // number.
    EdIden = new QLineEdit(sheet); EdIden->hide();
    nameDigitParts(QStringLiteral("เลขบัตรประชาชน"), {{Edit11, 1}, {Edit18, 4}, {Edit19, 5}, {Edit22, 2}, {Edit23, 1}});
    form->addWidget(label(QStringLiteral("เลขบัตรประชาชน")), r, 0);
    form->addWidget(row(sheet, {Edit11, Edit18, Edit19, Edit22, Edit23}), r++, 1);

    ComboBox3 = editableCombo(nullptr, dayItems(), 60);
    ComboBox4 = editableCombo(nullptr, thaiMonthNames(), 120);
    ComboBox5 = editableCombo(nullptr, buddhistYearsDown(Y, 2440), 80);
    // Hidden holder of the birth date: composeBirthDate writes it from the three combos, and its
    // own change splits it back into them.
    EdBD = new QLineEdit(sheet); EdBD->hide();
    ComboBox3->setAccessibleName(QStringLiteral("วันเกิด"));
    ComboBox4->setAccessibleName(QStringLiteral("เดือนเกิด"));
    ComboBox5->setAccessibleName(QStringLiteral("ปีเกิด"));
    EdAge = new QLineEdit; EdAge->setFixedWidth(50);
    form->addWidget(label(QStringLiteral("วัน/เดือน/ปี เกิด")), r, 0);
    form->addWidget(row(sheet, {ComboBox3, ComboBox4, ComboBox5, label(QStringLiteral("อายุ")), EdAge,
                                label(QStringLiteral("ปี"))}), r++, 1);

    CbAdd1 = editableCombo(nullptr, {"หญิง", "ชาย"}, 80);
    CbAdd2 = editableCombo(nullptr, {"โสด", "สมรส"}, 90);
    // The start text is not one of the box's items; clearForNew puts the same text back.
    CbAdd2->setEditText(QStringLiteral("ไม่ระบุ"));
    CbAdd3 = editableCombo(nullptr, {}, 80);
    CbAdd3->setEditText(QStringLiteral("ไม่ระบุ"));
    CbAdd4 = editableCombo(nullptr, {}, 160);
    form->addWidget(label(QStringLiteral("เพศ")), r, 0);
    form->addWidget(row(sheet, {CbAdd1, label(QStringLiteral("สถานภาพ")), CbAdd2,
                                label(QStringLiteral("หมู่เลือด")), CbAdd3, label(QStringLiteral("อาชีพ")), CbAdd4}),
                    r++, 1);

    MAddress = new MemoEdit;
    // Sized once here, from the font the memo has at this point.
    fitAddressHeight();
    form->addWidget(label(QStringLiteral("ที่อยู่")), r, 0);
    form->addWidget(MAddress, r++, 1);
    cbLocalAddress1 = editableCombo(nullptr, {}, 150);
    cbLocalAddress2 = editableCombo(nullptr, {}, 150);
    pnlAddAumper = new QPushButton(QStringLiteral("+")); pnlAddAumper->setFixedWidth(26);
    pnlAddJanghwad = new QPushButton(QStringLiteral("+")); pnlAddJanghwad->setFixedWidth(26);
    form->addWidget(label(QStringLiteral("อ.")), r, 0);
    form->addWidget(row(sheet, {cbLocalAddress1, pnlAddAumper, label(QStringLiteral("จ.")), cbLocalAddress2,
                                pnlAddJanghwad}), r++, 1);
    // Each "+" says what it adds, not the caption of the box beside it.
    pnlAddAumper->setToolTip(QStringLiteral("เพิ่มอำเภอ"));
    pnlAddJanghwad->setToolTip(QStringLiteral("เพิ่มจังหวัด"));
    EdPhone = new QLineEdit;
    EdFax = new QLineEdit;
    form->addWidget(label(QStringLiteral("โทรศัพท์")), r, 0);
    form->addWidget(row(sheet, {EdPhone, label(QStringLiteral("แฟกซ์")), EdFax}), r++, 1);
    // These two boxes take the full width of their grid rows.
    CbAdd6 = editableCombo(nullptr, {}, 0);
    CbAdd5 = editableCombo(nullptr, {}, 0);
    form->addWidget(label(QStringLiteral("โรคประจำตัว")), r, 0);
    form->addWidget(CbAdd6, r++, 1);
    form->addWidget(label(QStringLiteral("แพ้ยา")), r, 0);
    form->addWidget(CbAdd5, r++, 1);
}

// The social security page: the card number in five digit boxes, issue and expiry dates, and the
// employer with an extra panel for its address and phone.
void PatientRecordTab::buildSocialSecurityPage()
{
    const int Y = currentBuddhistYear();
    auto *ss = new QGridLayout(TabSheet43);
    Edit20 = digitEdit(1, nullptr); Edit21 = digitEdit(4, nullptr); Edit26 = digitEdit(5, nullptr);
    Edit27 = digitEdit(2, nullptr); Edit28 = digitEdit(1, nullptr);
    EdNO = new QLineEdit(TabSheet43); EdNO->hide();
    nameDigitParts(QStringLiteral("เลขบัตรประกันสังคม"), {{Edit20, 1}, {Edit21, 4}, {Edit26, 5}, {Edit27, 2}, {Edit28, 1}});
    ss->addWidget(label(QStringLiteral("เลขบัตรประกันสังคม")), 0, 0);
    ss->addWidget(row(TabSheet43, {Edit20, Edit21, Edit26, Edit27, Edit28}), 0, 1);
    ComboBox9 = editableCombo(nullptr, dayItems(), 60);
    ComboBox10 = editableCombo(nullptr, thaiMonthNames(), 120);
    // The issue year offers last year and this year; the expiry year below offers this year and
    // next.
    ComboBox11 = editableCombo(nullptr, {QString::number(Y - 1), QString::number(Y)}, 80);
    ComboBox6 = editableCombo(nullptr, dayItems(), 60);
    ComboBox7 = editableCombo(nullptr, thaiMonthNames(), 120);
    ComboBox8 = editableCombo(nullptr, {QString::number(Y), QString::number(Y + 1)}, 80);
    // Hidden holders of the issue and expiry dates, composed by the cardDate rule in
    // wireFieldRules.
    EdMFG = new QLineEdit(TabSheet43); EdMFG->hide();
    EdEXP = new QLineEdit(TabSheet43); EdEXP->hide();
    ss->addWidget(label(QStringLiteral("วันออกบัตร")), 1, 0);
    ss->addWidget(row(TabSheet43, {ComboBox9, ComboBox10, ComboBox11}), 1, 1);
    ss->addWidget(label(QStringLiteral("วันหมดอายุ")), 2, 0);
    ss->addWidget(row(TabSheet43, {ComboBox6, ComboBox7, ComboBox8}), 2, 1);
    EdComp = new QLineEdit;
    SpeedButton10 = new QPushButton(QStringLiteral("เพิ่มเติม"));
    ss->addWidget(label(QStringLiteral("บริษัท")), 3, 0);
    ss->addWidget(row(TabSheet43, {EdComp, SpeedButton10}), 3, 1);
    // Employer address and phone panel, hidden until SpeedButton10 shows it; clearForNew hides it
    // again.
    pnlcom = new QFrame;
    static_cast<QFrame *>(pnlcom)->setFrameShape(QFrame::StyledPanel);
    auto *com = new QGridLayout(pnlcom);
    mmComAdd = new MemoEdit;
    mmComAdd->setFixedHeight(44);
    edtComTel = new QLineEdit;
    com->addWidget(label(QStringLiteral("ที่อยู่บริษัท")), 0, 0);
    com->addWidget(mmComAdd, 0, 1);
    com->addWidget(label(QStringLiteral("โทร")), 1, 0);
    com->addWidget(edtComTel, 1, 1);
    pnlcom->hide();
    ss->addWidget(pnlcom, 4, 0, 1, 2);
    EdHosp = new QLineEdit;
    // Starts at "0.00"; clearForNew empties it.
    EdMoney = new QLineEdit(QStringLiteral("0.00"));
    ss->addWidget(label(QStringLiteral("โรงพยาบาล")), 5, 0);
    ss->addWidget(row(TabSheet43, {EdHosp, label(QStringLiteral("วงเงิน")), EdMoney}), 5, 1);
}

// The health insurance page: the card number, its issue date composed into the hidden EdHMFG, and
// two care places.
void PatientRecordTab::buildHealthPage()
{
    const int Y = currentBuddhistYear();
    auto *hi = new QGridLayout(TabSheet44);
    EdHNo = new QLineEdit;
    EdHMFG = new QLineEdit(TabSheet44); EdHMFG->hide();
    ComboBox15 = editableCombo(nullptr, dayItems(), 60);
    ComboBox16 = editableCombo(nullptr, thaiMonthNames(), 120);
    // Issue years run from this year down to 2540.
    ComboBox17 = editableCombo(nullptr, buddhistYearsDown(Y, 2540), 80);
    EdHHosp = new QLineEdit;
    EdHHosp2 = new QLineEdit;
    hi->addWidget(label(QStringLiteral("เลขที่บัตร")), 0, 0);
    hi->addWidget(EdHNo, 0, 1);
    hi->addWidget(label(QStringLiteral("วันออกบัตร")), 1, 0);
    hi->addWidget(row(TabSheet44, {ComboBox15, ComboBox16, ComboBox17}), 1, 1);
    hi->addWidget(label(QStringLiteral("สถานพยาบาล 1")), 2, 0);
    hi->addWidget(EdHHosp, 2, 1);
    hi->addWidget(label(QStringLiteral("สถานพยาบาล 2")), 3, 0);
    hi->addWidget(EdHHosp2, 3, 1);
    hi->setRowStretch(4, 1);
}

void PatientRecordTab::buildCardPage()
{
    const int Y = currentBuddhistYear();
    // Credit card: the digits of the signature strip are never asked for.
    auto *cc = new QGridLayout(TabSheet4);
    // An editable combo of card types, even though it is named like a line edit.
    Edit1 = editableCombo(nullptr, {"VISA", "MasterCard", "JCB", "American Express"}, 200);
    Edit2 = new QLineEdit;
    // Qt's mask letter 'n' takes a letter or digit without requiring one: four groups of four,
    // shown with dashes.
    Edit2->setInputMask(QStringLiteral("nnnn-nnnn-nnnn-nnnn"));
    Edit2->setFixedWidth(190);
    QStringList months;
    // Two-digit months, e.g. 3 becomes "03".
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    CBox1 = editableCombo(nullptr, months, 60);
    // The expiry-year list is built with ten years ahead and last year as its bounds.
    CBox2 = editableCombo(nullptr, buddhistYearsDown(Y + 10, Y - 1), 80);
    cc->addWidget(label(QStringLiteral("ประเภทบัตร")), 0, 0);
    cc->addWidget(row(TabSheet4, {Edit1}), 0, 1);
    cc->addWidget(label(QStringLiteral("เลขที่บัตร")), 1, 0);
    cc->addWidget(row(TabSheet4, {Edit2}), 1, 1);
    cc->addWidget(label(QStringLiteral("วันหมดอายุ")), 2, 0);
    cc->addWidget(row(TabSheet4, {CBox1, label(QStringLiteral("/")), CBox2}), 2, 1);
    CBox1->setAccessibleName(QStringLiteral("วันหมดอายุบัตรเครดิต เดือน"));
    CBox2->setAccessibleName(QStringLiteral("วันหมดอายุบัตรเครดิต ปี"));
    cc->setRowStretch(3, 1);
}

void PatientRecordTab::wireFieldRules()
{
    QWidget *owner = m_owner;
    // Connects a signal with this tab as context, so each connection ends with the tab, and runs
    // the slot through guard with the window as owner.
    auto on = [this, owner](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(owner, fn)); };
    on(SpeedButton10, &QPushButton::clicked, [this] { SpeedButton10Click(); });
    on(pnlAddAumper, &QPushButton::clicked, [this] { pnlAddAumperClick(); });
    on(pnlAddJanghwad, &QPushButton::clicked, [this] { pnlAddJanghwadClick(); });
    on(CbNT, &QComboBox::currentTextChanged, [this](const QString &t) {
        // An empty result leaves the sex as it is, so a title such as a doctor's does not change
        // it.
        const QString sex = sexForTitle(t);
        if (!sex.isEmpty())
            setComboText(CbAdd1, sex);
    });

    *m_iden = {{Edit11, Edit18, Edit19, Edit22, Edit23}, EdIden, ComboBox3};
    *m_socsec = {{Edit20, Edit21, Edit26, Edit27, Edit28}, EdNO, ComboBox9};
    // Ten connections, one for each box of the two groups; the lambdas keep the group pointer,
    // which stays valid until the destructor.
    for (DigitGroup *g : {m_iden, m_socsec})
        for (int k = 0; k < 5; ++k)
            on(g->parts[k], &QLineEdit::textChanged, [this, g, k] { digitPartChanged(g, k); });

    on(ComboBox3, &QComboBox::editTextChanged, [this] {
        // When refused characters were dropped, the edit that dropped them fires again and that
        // change is the one checked.
        if (!checkedBox(ComboBox3))
            return;
        // An out-of-range day shows the message and leaves EdBD as it was.
        if (birthDayOutOfRange(ComboBox3->currentText())) {
            showMessage(kBadDayMessage, m_owner);
            return;
        }
        composeBirthDate();
    });
    // The month has no character check; a new month rebuilds the date at once.
    on(ComboBox4, &QComboBox::editTextChanged, [this] { composeBirthDate(); });
    // A year change first writes the age worked out from the year, then rebuilds the birth date.
    on(ComboBox5, &QComboBox::editTextChanged, [this] {
        if (!checkedBox(ComboBox5))
            return;
        setEditText(EdAge, ageFromBirthYearText(ComboBox5->currentText(), currentBuddhistYear()));
        composeBirthDate();
    });
    // splitBirthDate does nothing in mode "1", so in a new record the date typed into the combos
    // is not rewritten from EdBD.
    on(EdBD, &QLineEdit::textChanged, [this] { splitBirthDate(); });
    // Each card date rebuilds its holder on any change of its day, month or year; only the day and
    // the year go through the character check.
    auto cardDate = [this, on](QComboBox *day, QComboBox *month, QComboBox *year, QLineEdit *holder) {
        auto compose = [=] { setEditText(holder, cardDateText(day->currentText(), month->currentText(), year->currentText())); };
        on(day, &QComboBox::editTextChanged, [this, day, compose] { if (checkedBox(day)) compose(); });
        on(year, &QComboBox::editTextChanged, [this, year, compose] { if (checkedBox(year)) compose(); });
        on(month, &QComboBox::editTextChanged, compose);
    };
    cardDate(ComboBox9, ComboBox10, ComboBox11, EdMFG);
    cardDate(ComboBox6, ComboBox7, ComboBox8, EdEXP);
    // The health card's date has no change rule of its own; the holder keeps
    // what was loaded until a box changes.
    auto healthDate = [this] {
        setEditText(EdHMFG, cardDateText(ComboBox15->currentText(), ComboBox16->currentText(), ComboBox17->currentText()));
    };
    for (QComboBox *c : {ComboBox15, ComboBox16, ComboBox17})
        on(c, &QComboBox::editTextChanged, healthDate);

    // Enter moves on through the record's fields; the last field of each card
    // page turns to the next page.
    EnterMovesFocus::install({EdNL, EdNF, CbNT, EdNum, Edit11, Edit18, Edit19, Edit22, Edit23, EdAge, CbAdd2, CbAdd3,
                              EdPhone, EdFax, CbAdd1, ComboBox3, ComboBox4, ComboBox5, CbAdd6, CbAdd4,
                              cbLocalAddress1, cbLocalAddress2, Edit28, Edit27, Edit26, Edit21, Edit20, EdHosp,
                              EdComp, ComboBox9, ComboBox8, ComboBox7, ComboBox6, ComboBox11, ComboBox10, EdHHosp,
                              EdHNo, ComboBox15, ComboBox16, ComboBox17, Edit2, CBox1, Edit1},
                             m_owner);
    // These widgets end a section; eventFilter turns to a card page or handles Enter in the
    // address for them.
    for (QObject *o : {static_cast<QObject *>(EdMoney), static_cast<QObject *>(EdHHosp2),
                       static_cast<QObject *>(MAddress), static_cast<QObject *>(CBox2), static_cast<QObject *>(CbAdd5)})
        o->installEventFilter(this);
    // An editable combo's key presses reach its line edit, so the filter is set there as well, and
    // eventFilter checks both widgets.
    for (QComboBox *c : {CBox2, CbAdd5})
        if (c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    // The buttons beside the district, the province and the employer are
    // Tab stops; Enter walks on past them from the field they go with.
    for (QWidget *f : {static_cast<QWidget *>(cbLocalAddress1), static_cast<QWidget *>(cbLocalAddress2),
                       static_cast<QWidget *>(EdComp)}) {
        // eventFilter matches such a line edit through watched->parent(), so one entry in its
        // table covers the combo and its edit.
        f->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(f); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }

    // Tab order of the top rows: code, title, first name, last name, then the first identity box.
    QWidget::setTabOrder(EdNum, CbNT);
    QWidget::setTabOrder(CbNT, EdNF);
    QWidget::setTabOrder(EdNF, EdNL);
    QWidget::setTabOrder(EdNL, Edit11);
}

// ---------------------------------------------------------------- field rules

bool PatientRecordTab::checkedBox(QComboBox *box)
{
    // One message for the box once typing pauses or it is left; the text
    // without the refused characters is checked again as a fresh change.
    return !NumberField::of(box)->dropRefusedCharacters();
}

// Drops refused characters and, only in mode "1" or "0", moves the focus on when a box is full and
// rewrites the holder from all five boxes.
void PatientRecordTab::digitPartChanged(DigitGroup *g, int k)
{
    QLineEdit *part = g->parts[k];
    if (NumberField::of(part)->dropRefusedCharacters())
        return;   // checked again as a fresh change
    // In any other mode, boxes filled from code neither move the focus nor rewrite the holder, so
    // it keeps the text it was given.
    if (mode() != QLatin1String("1") && mode() != QLatin1String("0"))
        return;
    // Only a box whose length is exactly its limit moves on; the fifth box hands the focus to the
    // group's `after` field.
    if (part->text().size() == kSplitPartMaxLength[k])
        (k < 4 ? static_cast<QWidget *>(g->parts[k + 1]) : g->after)->setFocus();
    // e.g. "1", "2345", "67890", "12", "3" join to "1234567890123"; empty boxes simply add
    // nothing.
    QString joined;
    for (QLineEdit *p : g->parts)
        joined += p->text();
    setEditText(g->holder, joined);
}

void PatientRecordTab::composeBirthDate()
{
    setEditText(EdBD, composePatientDate({ComboBox3->currentText(), ComboBox4->currentText(), ComboBox5->currentText()}));
}

void PatientRecordTab::splitBirthDate()
{
    // In mode "1" (a new record) the combos are left as typed.
    if (mode() == QLatin1String("1"))
        return;
    const PatientDateParts p = splitPatientDate(EdBD->text());
    setComboText(ComboBox3, p.day);
    setComboText(ComboBox4, p.month);
    setComboText(ComboBox5, p.year);
}

QString PatientRecordTab::mode() const { return La1->text(); }

// parts.value(k) gives an empty text past the list's end, so an empty list clears all five boxes.
void PatientRecordTab::setParts(const QStringList &parts, bool socialSecurity)
{
    DigitGroup &g = socialSecurity ? *m_socsec : *m_iden;
    for (int k = 0; k < 5; ++k)
        setEditText(g.parts[k], parts.value(k));
}

// ------------------------------------------------------------ record fields

PatientRecord PatientRecordTab::record() const
{
    // Reads the hidden holders for the identity, birth, social security and health dates, not the
    // split boxes.
    const auto comboText = [](const QComboBox *c) { return c->currentText(); };
    PatientRecord r;
    r.number = EdNum->text(); r.namet = comboText(CbNT); r.namef = EdNF->text(); r.namel = EdNL->text();
    r.idencardno = EdIden->text(); r.birthday = EdBD->text();
    r.add1 = comboText(CbAdd1); r.add2 = comboText(CbAdd2); r.add3 = comboText(CbAdd3);
    r.add4 = comboText(CbAdd4); r.add5 = comboText(CbAdd5); r.add6 = comboText(CbAdd6);
    r.address = MAddress->toPlainText(); r.aumper = comboText(cbLocalAddress1); r.janghwad = comboText(cbLocalAddress2);
    r.tel = EdPhone->text(); r.fax = EdFax->text(); r.age = EdAge->text();
    r.socsecno = EdNO->text(); r.socsecmfg = EdMFG->text(); r.socsecexp = EdEXP->text();
    r.socseccomp = EdComp->text(); r.socsechosp = EdHosp->text(); r.socsecmoney = EdMoney->text();
    const QString com = mmComAdd->toPlainText();
    // The company address is passed through splitLines and linesText; an empty memo stays an empty
    // text.
    r.socseccompadd = com.isEmpty() ? QString() : linesText(splitLines(com));
    r.socseccompcon = edtComTel->text();
    r.healthno = EdHNo->text(); r.healthmfg = EdHMFG->text(); r.healthhosp = EdHHosp->text();
    r.healthhosp2 = EdHHosp2->text();
    return r;
}

CreditCard PatientRecordTab::card() const
{
    // Fields in the order type, number, expiry month, expiry year.
    return {Edit1->currentText(), Edit2->text(), CBox1->currentText(), CBox2->currentText()};
}

// The order matters: La1 is emptied before splitBirthDate so the birth combos follow the stored
// date, and the age is written last because setting the year combo rewrites it from the year
// alone.
void PatientRecordTab::showRecord(const PatientRecord &r)
{
    // The card dates show in their boxes however the patient was opened: a box
    // left empty over a stored date would, once touched in an edit, rebuild
    // the date without the parts still empty on screen.
    auto split = [](const QString &text, QComboBox *dd, QComboBox *mm, QComboBox *yy) {
        // An empty stored date gives empty parts, which clears the three boxes.
        const PatientDateParts p = text.isEmpty() ? PatientDateParts{} : splitCardDate(text);
        setComboText(dd, p.day);
        setComboText(mm, p.month);
        setComboText(yy, p.year);
    };
    split(r.socsecmfg, ComboBox9, ComboBox10, ComboBox11);
    split(r.socsecexp, ComboBox6, ComboBox7, ComboBox8);
    split(r.healthmfg, ComboBox15, ComboBox16, ComboBox17);
    setEditText(EdAge, QString());
    setEditText(EdNum, r.number);
    setComboText(CbNT, r.namet);
    setEditText(EdNF, r.namef);
    setEditText(EdNL, r.namel);
    setEditText(EdIden, r.idencardno);
    setParts(splitThirteenDigits(r.idencardno), false);
    setEditText(EdBD, r.birthday);
    setEditText(EdAge, r.age);
    La1->setText(QString());
    splitBirthDate();
    setEditText(EdAge, shownPatientAge(r.birthday, r.age, currentBuddhistYear()));
    for (auto [box, v] : {std::pair{CbAdd1, r.add1}, {CbAdd2, r.add2}, {CbAdd3, r.add3}, {CbAdd4, r.add4},
                          {CbAdd5, r.add5}, {CbAdd6, r.add6}, {cbLocalAddress1, r.aumper}, {cbLocalAddress2, r.janghwad}})
        setComboText(box, v);
    setMemoText(MAddress, r.address);
    setEditText(EdPhone, r.tel);
    setEditText(EdFax, r.fax);
    setEditText(EdNO, r.socsecno);
    // The social security boxes are cleared first and filled only when a number is stored, so an
    // empty number leaves all five empty.
    setParts({}, true);
    if (!r.socsecno.isEmpty())
        setParts(splitThirteenDigits(r.socsecno), true);
    setEditText(EdMFG, r.socsecmfg);
    setEditText(EdEXP, r.socsecexp);
    setEditText(EdComp, r.socseccomp);
    setEditText(EdHosp, r.socsechosp);
    setEditText(EdMoney, r.socsecmoney);
    setEditText(EdHNo, r.healthno);
    setEditText(EdHMFG, r.healthmfg);
    setEditText(EdHHosp, r.healthhosp);
    setEditText(EdHHosp2, r.healthhosp2);
    setMemoText(mmComAdd, r.socseccompadd);
    setEditText(edtComTel, r.socseccompcon);
}

// No card clears all four fields.
void PatientRecordTab::showCard(const std::optional<CreditCard> &c)
{
    setComboText(Edit1, c ? c->cardType : QString());
    setEditText(Edit2, c ? c->cardNumber : QString());
    setComboText(CBox1, c ? c->expMonth : QString());
    setComboText(CBox2, c ? c->expYear : QString());
}

// Empties the form for a new patient, sets the defaults, then sets mode "1" and enables Save and
// Cancel; mode "1" is set last, after the digit boxes were cleared.
void PatientRecordTab::clearForNew()
{
    setComboText(CbNT, QString());
    setParts({}, false);
    setParts({}, true);
    for (QLineEdit *e : {EdNF, EdNL, EdBD, EdIden, EdAge, EdPhone, EdFax, EdNO, EdComp, EdHosp, EdHNo,
                         EdHHosp, EdHHosp2, EdMoney, Edit2, edtComTel})
        setEditText(e, QString());
    // The card-date boxes keep the dates last shown; what they show is what
    // the new patient is saved with.
    auto heldDate = [](QComboBox *dd, QComboBox *mm, QComboBox *yy) {
        // All three boxes empty gives an empty holder; any part shown gives a date composed from
        // what is there.
        const bool any = !dd->currentText().isEmpty() || !mm->currentText().isEmpty() || !yy->currentText().isEmpty();
        return any ? cardDateText(dd->currentText(), mm->currentText(), yy->currentText()) : QString();
    };
    setEditText(EdMFG, heldDate(ComboBox9, ComboBox10, ComboBox11));
    setEditText(EdEXP, heldDate(ComboBox6, ComboBox7, ComboBox8));
    setEditText(EdHMFG, heldDate(ComboBox15, ComboBox16, ComboBox17));
    // The defaults a new patient starts with for sex, status, blood group, allergies and
    // illnesses.
    setComboText(CbAdd1, QStringLiteral("หญิง"));
    setComboText(CbAdd2, QStringLiteral("ไม่ระบุ"));
    setComboText(CbAdd3, QStringLiteral("ไม่ระบุ"));
    setComboText(CbAdd4, QString());
    setComboText(CbAdd5, QStringLiteral("ไม่มี"));
    setComboText(CbAdd6, QStringLiteral("ไม่มี"));
    for (QComboBox *c : {Edit1, CBox1, CBox2, cbLocalAddress1, cbLocalAddress2})
        setComboText(c, QString());
    setMemoText(MAddress, QString());
    setMemoText(mmComAdd, QString());
    pnlcom->hide();
    SpeedButton10->setText(QStringLiteral("เพิ่มเติม"));
    La1->setText(QStringLiteral("1"));
    Button15->setEnabled(true);
    Button17->setEnabled(true);
}

// --------------------------------------------------------- address and keys

void PatientRecordTab::loadPickLists()
{
    loadPickList(QStringLiteral("AumperFile.txt"), m_mmA, cbLocalAddress1);
    loadPickList(QStringLiteral("JanghwadFile.txt"), m_mmJ, cbLocalAddress2);
}

// An existing file replaces the list and fills the box; a missing one is created from what `memo`
// holds at that moment.
void PatientRecordTab::loadPickList(const QString &name, QStringList &memo, QComboBox *box)
{
    const QString path = itemsFile(programFolder(), name);
    if (QFile::exists(path)) {
        memo = splitLines(readItemsFile(path));
        setPickItems(box, memo);
    } else {
        writeItemsFile(path, linesText(memo));
    }
}

void PatientRecordTab::setPickItems(QComboBox *box, QStringList items)
{
    // The typed text is kept across clear() and put back afterwards.
    const QString text = box->currentText();
    // Sorted the Thai way, as reception reads them: a leading vowel does not
    // send "เชียงใหม่" to the end of the list.
    QCollator thai{QLocale(QLocale::Thai, QLocale::Thailand)};
    std::sort(items.begin(), items.end(), thai);
    // Blocks the box's signals so clearing and refilling it runs none of its change rules.
    const QSignalBlocker b(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

void PatientRecordTab::addPickItem(const QString &name, QStringList &memo, QComboBox *box)
{
    // The shown text is appended as it is, the list sorted into the box, and the whole file
    // written again from the list.
    memo << box->currentText();
    setPickItems(box, memo);
    writeItemsFile(itemsFile(programFolder(), name), linesText(memo));
}

void PatientRecordTab::pnlAddAumperClick() { addPickItem(QStringLiteral("AumperFile.txt"), m_mmA, cbLocalAddress1); }
void PatientRecordTab::pnlAddJanghwadClick() { addPickItem(QStringLiteral("JanghwadFile.txt"), m_mmJ, cbLocalAddress2); }

void PatientRecordTab::SpeedButton10Click()
{
    // The panel's own state, not whether its page happens to be on screen.
    pnlcom->setHidden(!pnlcom->isHidden());
    // The caption follows the new state: "เพิ่มเติม" while hidden, "ตกลง" while shown.
    SpeedButton10->setText(pnlcom->isHidden() ? QStringLiteral("เพิ่มเติม") : QStringLiteral("ตกลง"));
}

void PatientRecordTab::fitAddressHeight()
{
    // Three address lines show whole, with the Thai marks above and below, in
    // the font the box has once shown (the skin and the application font may
    // change it after the window was built).
    // A Thai line measured as laid out: its font may come from a fallback
    // taller than the box's own.
    QTextLayout sample(QStringLiteral("ที่อยู่ ญูปู้ Ag"), MAddress->document()->defaultFont());
    sample.beginLayout();
    const QTextLine line = sample.createLine();
    sample.endLayout();
    // The taller of the laid-out sample line (rounded up) and the font's line spacing, so a
    // fallback font with taller marks still fits.
    const int lineHeight = std::max<int>(std::ceil(line.height()), MAddress->fontMetrics().lineSpacing());
    const int lines = lineHeight * 3;
    // Three lines plus both frames, both document margins and 6 pixels; e.g. a 20-pixel line, a
    // 1-pixel frame and a 4-pixel margin give 60 + 2 + 8 + 6 = 76.
    MAddress->setFixedHeight(lines + 2 * MAddress->frameWidth() + int(2 * MAddress->document()->documentMargin()) + 6);
}

bool PatientRecordTab::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = isEnterKey(key);
    // Shows the page and gives the focus to its first field; it returns true so the Enter is
    // consumed.
    auto turnTo = [this](int page) {
        PageControl19->setCurrentIndex(page);
        // On to the page's first field, not the field last used there.
        QWidget *first[] = {Edit20, EdHNo, Edit1};
        first[page]->setFocus();
        return true;
    };
    if (enter) {
        const std::pair<QWidget *, QPushButton *> besides[] = {
            {cbLocalAddress1, pnlAddAumper}, {cbLocalAddress2, pnlAddJanghwad}, {EdComp, SpeedButton10}};
        for (const auto &[field, button] : besides) {
            // The combo itself or its line edit; focusNextField starts from the button, so the
            // focus goes on past it.
            if (watched == field || watched->parent() == field) {
                focusNextField(button);
                return true;
            }
        }
    }
    // Shift+Enter goes through to the memo and always starts a new line.
    if (enter && watched == MAddress && !(key->modifiers() & Qt::ShiftModifier))
        return addressEnter();
    if (enter && watched == EdMoney)
        return turnTo(1);
    if (enter && watched == EdHHosp2)
        return turnTo(2);
    // The last field of the credit card page wraps round to the social security page.
    if (enter && (watched == CBox2 || watched == CBox2->lineEdit()))
        return turnTo(0);
    // From the allergies, the last field above the cards, on into the card
    // shown; the tab row between them takes no typing.
    if (enter && (watched == CbAdd5 || watched == CbAdd5->lineEdit()))
        return turnTo(PageControl19->currentIndex());
    return QObject::eventFilter(watched, event);
}

bool PatientRecordTab::addressEnter()
{
    // Enter after a line of address starts the next line; Enter on an empty
    // line ends the address and moves on, so walking the form with Enter
    // leaves no blank lines behind. Shift+Enter always starts a line.
    QTextCursor c = MAddress->textCursor();
    // A line with text: false lets the memo take the Enter and start a new line.
    if (!c.block().text().trimmed().isEmpty())
        return false;
    if (c.block().text().isEmpty() && c.block().blockNumber() > 0 && !c.block().next().isValid()) {
        c.deletePreviousChar();
        MAddress->setTextCursor(c);
    }
    // A blank line ends the address; the focus moves to the field after the memo.
    focusNextField(MAddress);
    return true;
}
