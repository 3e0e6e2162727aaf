/*
 * Builds the drug editor's widgets on a sheet and drives a DrugEditor from them. The button slots
 * move the editor between showing, new and edit; showForm and formFromBoxes copy its form into and
 * out of the boxes. The window's callbacks listDrugId, written and followList tie it to the drug
 * list. Writes go through tryWrite, which turns refusals and database errors into messages.
 * Receiving stock goes only into the drug highlighted in the list. When an error leaves a commit
 * unsettled, the page waits for the server's outcome before clearing the amount.
 */
#include "stock/drugeditorpage.h"
#include "ui/memoedit.h"
#include "common/thaidateedit.h"

#include "common/fieldcheck.h"
#include "db/connection.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "stock/storewidgets.h"
#include "visit/orderlines.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace stock;
using drugstore::toolButton;

namespace {

const QString kNoDrugToReceive = QStringLiteral("ยังไม่ได้เลือกรายการยาที่จะรับยาเข้า");
const QString kNotTheHighlightedDrug = QStringLiteral(
    "ยาที่แสดงอยู่ไม่ใช่ยาที่เลือกในรายการ กรุณาบันทึกหรือยกเลิกการแก้ไขก่อนรับยาเข้า");

// Each value is printed by QString::number, so 0.5 gives "0.5" and 1 gives "1", not "1.0".
QStringList numbers(std::initializer_list<double> values)
{
    QStringList out;
    for (double v : values)
        out << QString::number(v);
    return out;
}

// Inclusive at both ends: steps(1000, 10000, 1000) gives ten items, "1000" up to "10000".
QStringList steps(int from, int to, int step)
{
    QStringList out;
    for (int v = from; v <= to; v += step)
        out << QString::number(v);
    return out;
}

// The suppliers offered for the maker and the supplier boxes.
QStringList supplierNames()
{
    return {"Amber Pharma", "Anchor Medical Supply", "Arun Drug", "Baan Suk Pharmacy Supply", "Banyan Health",
            "Chao Phraya Drug", "Coral Pharm", "Delta Medica", "Emerald Drug", "Garuda Health Supply",
            "Golden Lotus Pharma", "Harbor Medical", "Indigo Pharm", "Jasmine Drug", "Kinnaree Medical",
            "Lotus Valley Pharma", "Maple Health", "Mekong Medical Supply", "Nakhon Drug", "Orchid Pharma",
            "Pagoda Health", "Ping River Pharm", "Rattana Medical", "Sapphire Drug", "Silk Road Pharma",
            "Teak Medical", "Tamarind Health", "Unicorn Drug", "Vanda Pharm", "Willow Medical", "Zenith Pharma",
            QStringLiteral("บริษัทกรุงไทยเภสัช"), QStringLiteral("บี.เค. ฟาร์มา"), QStringLiteral("ชลบุรีเวชภัณฑ์"),
            QStringLiteral("ดอกบัวการแพทย์"), QStringLiteral("ทองคำเภสัช"), QStringLiteral("นครเวชภัณฑ์"),
            QStringLiteral("ประภาเภสัช"), QStringLiteral("พรเภสัชกรรม"), QStringLiteral("มณีการแพทย์"),
            QStringLiteral("รุ่งเรืองเภสัช"), QStringLiteral("ศรีสยามเวชภัณฑ์"), QStringLiteral("สุขใจเภสัช"),
            QStringLiteral("อรุณการแพทย์"), QStringLiteral("แสงทองเภสัช")};
}

// A required caption is rich text with a red star. Its own text is HTML-escaped so a "<" or "&" in
// it prints as itself; an optional caption stays plain text.
QLabel *caption(const QString &text, bool required)
{
    auto *l = new QLabel;
    l->setTextFormat(required ? Qt::RichText : Qt::PlainText);
    if (required)
        l->setText(QStringLiteral("<span style=\"color:red\">*</span>") + text.toHtmlEscaped());
    else
        l->setText(text);
    return l;
}

QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

// Editable with NoInsert: typed text stays as edit text but is never added to the items. Index -1
// and an empty edit text leave the box blank rather than on its first item.
QComboBox *combo(const char *name, const QStringList &items)
{
    auto *c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    return c;
}

// The date of a picker into its holder and the picker; none empties both.
void showDate(QLineEdit *holder, ThaiDateEdit *picker, const std::optional<QDate> &d)
{
    {
        // Signals blocked while the picker is set, so D01Change or D02Change does not run; the
        // holder is set directly from the same date below.
        const QSignalBlocker block(picker);
        picker->setOptionalDate(d);
    }
    holder->setText(d ? displayDate(*d) : QString());
}

} // namespace

DrugEditorPage::DrugEditorPage(QWidget *owner, QWidget *sheet, DrugEditor &editor)
    : QObject(owner), m_owner(owner), m_sheet(sheet), m_editor(editor)
{
    // build must come first: connectAll wires widgets that build creates.
    build();
    connectAll();
}

void DrugEditorPage::build()
{
    auto *lay = new QVBoxLayout(m_sheet);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setSpacing(3);
    makeBoxes();
    layOutForm(lay);
    addButtons(lay);

    // Nothing is being edited yet: save and cancel start disabled, and so does the stock box.
    setSaving(false);
    CB09->setEnabled(false);

    // Enter moves on through the editor's boxes.
    EnterMovesFocus::install({Ed01, Ed02, Ed03, CB01, CB06, CB07, CB08, CB09, CB10, CB13, D01, D02, CB11, CB12,
                              Ed04, Ed05, Ed06, CB02, CB04, CB03, CB05, In1a, Edit2},
                             m_owner);

    // Tab goes through the editor as it reads, row by row, the psychotropic
    // tick and the buttons under the form included.
    const QList<QWidget *> reading = {Ed01, Ed02, Ed03, CB01, CB06, CB07, CB08, CB09, CB10, CB13, D01, D02,
                                      CB11, CB12, M01, Ed04, Ed05, Ed06, CB02, CB04, CB03, CB05, Panel2,
                                      Button4, SpPosta, SpeedButton2, SpCancela, In1a, Edit2, SpeedButton1};
    // Starting at 1 pairs each widget with the one before it, chaining the whole list into one Tab
    // order.
    for (qsizetype i = 1; i < reading.size(); ++i)
        QWidget::setTabOrder(reading[i - 1], reading[i]);
}

void DrugEditorPage::makeBoxes()
{
    // No box cuts what is typed or pasted: a text too long for its column
    // is refused by the save with the shared width message.
    Ed01 = lineEdit("Ed01");
    Ed02 = lineEdit("Ed02");
    Ed03 = lineEdit("Ed03");
    Ed04 = lineEdit("Ed04");
    Ed05 = lineEdit("Ed05");
    Ed06 = lineEdit("Ed06");
    CB01 = combo("CB01", {});
    CB02 = combo("CB02", {});
    CB03 = combo("CB03", {});
    CB04 = combo("CB04", {});
    CB05 = combo("CB05", {});
    CB06 = combo("CB06", numbers({0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 20, 30, 40, 50, 70, 100, 200, 300, 400, 500}));
    CB07 = combo("CB07", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 150,
                                  200, 250, 300, 350, 400, 450, 500, 550, 600, 700, 800, 900, 1000}));
    CB08 = combo("CB08",
                 {QStringLiteral("เม็ด"), QStringLiteral("ขวด"), QStringLiteral("ตลับ"), QStringLiteral("หลอด"),
                  QStringLiteral("ชิ้น"), QStringLiteral("แผง"), QStringLiteral("ใบ"), QStringLiteral("เข็ม"),
                  QStringLiteral("ชุด"), QStringLiteral("แท่ง"), QStringLiteral("กระป๋อง")});
    // Stock figures offered from 1000 to 10000 in steps of 1000.
    CB09 = combo("CB09", steps(1000, 10000, 1000));
    CB10 = combo("CB10", numbers({50, 100, 200, 300, 400, 500, 1000, 2000}));
    CB13 = combo("CB13", numbers({100, 200, 300, 500, 1000, 2000, 5000}));
    // The maker and the supplier boxes offer the same names.
    CB11 = combo("CB11", supplierNames());
    CB12 = combo("CB12", supplierNames());
    // A typed figure stays as typed: completing "500" to "5000" from the
    // list would store a figure nobody typed.
    for (QComboBox *c : {CB06, CB07, CB09, CB10, CB13})
        c->setCompleter(nullptr);
    M01 = new MemoEdit;
    M01->setObjectName(QStringLiteral("M01"));
    // Tab leaves the address box instead of typing a tab, keeping the Tab chain set in build.
    M01->setTabChangesFocus(true);
    // Two text lines high plus 14 pixels for frame and margins.
    M01->setFixedHeight(M01->fontMetrics().lineSpacing() * 2 + 14);
    LaCode = new QLabel;
    LaCode->setObjectName(QStringLiteral("LaCode"));
    D01 = new ThaiDateEdit;
    D01->setObjectName(QStringLiteral("D01"));
    D01->setAccessibleName(QStringLiteral("วันที่ผลิต"));
    D02 = new ThaiDateEdit;
    D02->setObjectName(QStringLiteral("D02"));
    D02->setAccessibleName(QStringLiteral("วันหมดอายุ"));
    for (ThaiDateEdit *d : {D01, D02}) {
        // Empty is allowed and is the start, so a drug without dates keeps none.
        d->setEmptyAllowed(true);
        d->setOptionalDate(std::nullopt);
        d->setToolTip(QStringLiteral("พิมพ์วันที่ เช่น 15/01/2569 หรือเลือกจากปฏิทิน "
                                     "(Page Up/Page Down เลื่อนเดือน, Ctrl+Page Up/Page Down เลื่อนปี) "
                                     "ลบข้อความออกทั้งหมดเมื่อไม่มีวันที่"));
    }
    // The dates as the save reads them ("d mmmm eeee"); empty: no date.
    Edit1 = lineEdit("Edit1");
    Edit3 = lineEdit("Edit3");
    // Parented to the sheet but never laid out: they are hidden holders read only by
    // formFromBoxes.
    for (QLineEdit *e : {Edit1, Edit3}) {
        e->setParent(m_sheet);
        e->hide();
    }
    auto unitLabel = [](const char *n) {
        auto *l = new QLabel(QStringLiteral("เม็ด"));
        l->setObjectName(QLatin1String(n));
        l->setMinimumWidth(40);
        return l;
    };
    La01 = unitLabel("La01");
    La02 = unitLabel("La02");
    La03 = unitLabel("La03");
    La04 = unitLabel("La04");
    // Set to "1" only by SpeedButton34Click; the saves, edit, cancel and letGo put it back to "0".
    Dtest = new QLabel(QStringLiteral("0"), m_sheet);
    Dtest->setObjectName(QStringLiteral("Dtest"));
    Dtest->hide();
}

void DrugEditorPage::layOutForm(QVBoxLayout *lay)
{
    // On a small screen the boxes scroll, each row at its full height; the
    // tick and the buttons under them stay in view.
    auto *host = new QWidget;
    auto *hostLay = new QVBoxLayout(host);
    hostLay->setContentsMargins(0, 0, 0, 0);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    hostLay->addLayout(form);
    hostLay->addStretch();
    auto *scroll = new QScrollArea(m_sheet);
    // The host takes the viewport's width, so only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);
    // The page shows through, as under the buttons.
    scroll->viewport()->setAutoFillBackground(false);
    host->setAutoFillBackground(false);
    lay->addWidget(scroll, 1);
    // A box reached by Tab or Enter scrolls into view.
    connect(qApp, &QApplication::focusChanged, scroll, [scroll, host](QWidget *, QWidget *now) {
        if (now && host->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });

    // The field takes the stretch; the unit label keeps its own width beside it.
    auto withUnit = [](QWidget *field, QLabel *unit) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        h->addWidget(field, 1);
        h->addWidget(unit);
        return w;
    };
    auto baht = [&](QComboBox *c) { return withUnit(c, new QLabel(QStringLiteral("บาท"))); };

    int r = 0;
    // Places a caption in column col and its field in col + 1 across span columns, with the
    // caption's buddy set to the field. r is captured by reference, so each ++r moves the pairs
    // after it down a row.
    auto pair = [&](int col, const QString &text, QWidget *field, bool required = false, int span = 1) {
        QLabel *l = caption(text, required);
        l->setBuddy(field);
        form->addWidget(l, r, col);
        form->addWidget(field, r, col + 1, 1, span);
    };
    pair(0, QStringLiteral("รหัสยา"), Ed01, true);
    pair(2, QStringLiteral("รหัสบาร์โค้ด"), LaCode);
    ++r;
    pair(0, QStringLiteral("ชื่อสามัญทางยา"), Ed02, true, 3);
    ++r;
    pair(0, QStringLiteral("ชื่อทางการค้า"), Ed03, true, 3);
    ++r;
    pair(0, QStringLiteral("ประเภทของยา"), CB01, false, 3);
    ++r;
    pair(0, QStringLiteral("ราคาซื้อต่อหน่วย"), baht(CB06), true);
    pair(2, QStringLiteral("ราคาขายต่อหน่วย"), baht(CB07), true);
    ++r;
    pair(0, QStringLiteral("หน่วยของยา"), CB08, true);
    pair(2, QStringLiteral("จำนวนที่มีอยู่"), withUnit(CB09, La01), true);
    ++r;
    pair(0, QStringLiteral("จะสั่งซื้อเมื่อเหลือ"), withUnit(CB10, La02));
    pair(2, QStringLiteral("มีได้ไม่เกิน"), withUnit(CB13, La04));
    ++r;
    pair(0, QStringLiteral("วันที่ผลิต"), D01);
    pair(2, QStringLiteral("วันหมดอายุ"), D02);
    ++r;
    pair(0, QStringLiteral("ผู้ผลิต แหล่งผลิต"), CB11, false, 3);
    ++r;
    pair(0, QStringLiteral("ผู้จัดจำหน่าย"), CB12, false, 3);
    ++r;
    pair(0, QStringLiteral("ที่อยู่"), M01, false, 3);
    ++r;
    pair(0, QStringLiteral("โทรศัพท์"), Ed04);
    pair(2, QStringLiteral("โทรสาร"), Ed05);
    ++r;
    pair(0, QStringLiteral("ผู้ติดต่อ"), Ed06, false, 3);
    ++r;
    pair(0, QStringLiteral("การใช้ยา"), CB02);
    // CB04 shares the row of CB02 without a caption, and CB05 that of CB03. The four usage lines
    // then read CB02, CB04 on one row and CB03, CB05 on the next.
    form->addWidget(CB04, r, 2, 1, 2);
    ++r;
    pair(0, QStringLiteral("การใช้ยา"), CB03);
    form->addWidget(CB05, r, 2, 1, 2);
    ++r;
    // Four boxes under one caption: each is told by what its line says.
    QComboBox *const uses[] = {CB02, CB04, CB03, CB05};
    for (int i = 0; i < 4; ++i)
        uses[i]->setAccessibleName(QStringLiteral("การใช้ยา ") + orders::usageLineMeaning(i));
    // The first column holds the usage lines, the longest texts of a row.
    form->setColumnStretch(1, 3);
    form->setColumnStretch(3, 2);
}

void DrugEditorPage::addButtons(QVBoxLayout *lay)
{
    // The psychotropic tick: a check box, set and cleared by a click on it or
    // its caption, or by Space.
    auto *flagRow = new QHBoxLayout;
    Panel2 = new QCheckBox(QStringLiteral("เป็นวัตถุออกฤทธิ์"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    flagRow->addWidget(Panel2);
    flagRow->addStretch();

    Button4 = new QPushButton(QStringLiteral("แก้ไข"));
    Button4->setObjectName(QStringLiteral("Button4"));
    SpPosta = toolButton(nullptr, "SpPosta", QStringLiteral("บันทึก"));
    SpeedButton2 = toolButton(nullptr, "SpeedButton2", QStringLiteral("บันทึกเป็น"));
    SpCancela = toolButton(nullptr, "SpCancela", QStringLiteral("ยกเลิก"));
    for (QWidget *b : {static_cast<QWidget *>(SpPosta), static_cast<QWidget *>(SpeedButton2),
                       static_cast<QWidget *>(SpCancela)})
        b->setMinimumWidth(80);
    flagRow->addWidget(Button4);
    flagRow->addWidget(SpPosta);
    flagRow->addWidget(SpeedButton2);
    flagRow->addWidget(SpCancela);
    lay->addLayout(flagRow);

    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *recv = new QHBoxLayout(Panel3);
    recv->setContentsMargins(6, 3, 6, 3);
    In1a = lineEdit("In1a");
    In1a->setMaximumWidth(80);
    Edit2 = lineEdit("Edit2");
    // The receiving button is parented to the panel at creation; the other receiving widgets get
    // their parent when the layout takes them.
    SpeedButton1 = toolButton(Panel3, "SpeedButton1", QStringLiteral("เพิ่มยา"));
    auto *inCaption = new QLabel(QStringLiteral("จำนวนยาที่เพิ่ม"));
    inCaption->setBuddy(In1a);
    auto *fromCaption = new QLabel(QStringLiteral("โดยรับยาจาก"));
    fromCaption->setBuddy(Edit2);
    recv->addWidget(inCaption);
    recv->addWidget(In1a);
    recv->addWidget(La03);
    recv->addWidget(fromCaption);
    recv->addWidget(Edit2, 1);
    recv->addWidget(SpeedButton1);
    lay->addWidget(Panel3);
}

void DrugEditorPage::connectAll()
{
    // Every slot is connected with this page as context and wrapped by guard with m_owner.
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(m_owner, fn)); };
    on(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    on(SpPosta, &QToolButton::clicked, [this] { SpPostaClick(); });
    on(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    on(SpCancela, &QToolButton::clicked, [this] { SpCancelaClick(); });
    on(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    // dateChanged covers typing and stepping. D01Change rebuilds the hidden holder from the
    // picker.
    on(D01, &QDateEdit::dateChanged, [this] { D01Change(); });
    on(D02, &QDateEdit::dateChanged, [this] { D02Change(); });
    // Picking the date the picker already holds sets the date too.
    on(D01->calendarWidget(), &QCalendarWidget::clicked, [this] { D01Change(); });
    on(D02->calendarWidget(), &QCalendarWidget::clicked, [this] { D02Change(); });
}

QStringList DrugEditorPage::loadPickLists(const QString &itemsFolder)
{
    const PickLists lists = readPickLists(itemsFolder);
    QComboBox *boxes[] = {CB01, CB02, CB03, CB04, CB05};
    for (int i = 0; i < 5; ++i) {
        // A list that could not be read leaves its box's items as they were.
        if (!lists.lists[i])
            continue;
        // What is typed is kept across the clear and refill. The index goes back to -1 so no list
        // item is taken as chosen.
        const QString typed = boxes[i]->currentText();
        boxes[i]->clear();
        boxes[i]->addItems(*lists.lists[i]);
        boxes[i]->setCurrentIndex(-1);
        boxes[i]->setEditText(typed);
    }
    return lists.errors;
}

void DrugEditorPage::rereadStock()
{
    // A drug with no I, or a new drug not yet saved, has no stored stock to read.
    if (m_editor.id() <= 0 || m_editor.mode() == DrugEditor::Mode::New)
        return;
    const QString typed = CB09->currentText();
    m_editor.rereadStock();
    // The box is set only when the stored figure differs from what it shows.
    if (m_editor.form().num != typed)
        CB09->setEditText(m_editor.form().num);
}

void DrugEditorPage::showStoredStock()
{
    // The box is disabled and the list's row shown first; the stock is then read again so the box
    // shows the stored figure, not the one loaded.
    CB09->setEnabled(false);
    DBEdit17Change();
    // The stock as stored this moment.
    m_editor.rereadStock();
    CB09->setEditText(m_editor.form().num);
}

void DrugEditorPage::letGo()
{
    // show(0) empties the editor. DBEdit17Change then takes the list's current row, which may be
    // another drug.
    m_editor.show(0);
    DBEdit17Change();
    Dtest->setText(QStringLiteral("0"));
    setSaving(false);
}

void DrugEditorPage::showForm()
{
    const DrugForm &f = m_editor.form();
    setEditText(Ed01, f.code);
    // The code appears twice: in its editable box and in the read-only barcode label.
    LaCode->setText(f.code);
    setEditText(Ed02, f.nameTrade);
    setEditText(Ed03, f.nameChem);
    setComboText(CB01, f.type);
    setComboText(CB02, f.use1);
    setComboText(CB03, f.use3);
    setComboText(CB04, f.use2);
    setComboText(CB05, f.use4);
    setComboText(CB06, f.priceBuy);
    setComboText(CB07, f.price);
    setComboText(CB08, f.unit);
    setComboText(CB09, f.num);
    setComboText(CB10, f.numMin);
    setComboText(CB11, f.maker);
    setComboText(CB12, f.dealer);
    setComboText(CB13, f.numMax);
    setMemoText(M01, f.dealerAddr);
    setEditText(Ed04, f.dealerTel);
    setEditText(Ed05, f.dealerFax);
    setEditText(Ed06, f.dealerConn);
    // Dates go through showDate, so setting the pickers does not fire their change slots.
    showDate(Edit1, D01, f.made);
    showDate(Edit3, D02, f.exp);
    Panel2->setChecked(f.psychotropic);
    // Every unit label follows the drug's unit text.
    for (QLabel *l : {La01, La02, La03, La04})
        l->setText(f.unit);
}

DrugForm DrugEditorPage::formFromBoxes() const
{
    DrugForm f;
    f.code = Ed01->text();
    f.nameTrade = Ed02->text();
    f.nameChem = Ed03->text();
    f.type = CB01->currentText();
    f.use1 = CB02->currentText();
    f.use3 = CB03->currentText();
    f.use2 = CB04->currentText();
    f.use4 = CB05->currentText();
    f.priceBuy = CB06->currentText();
    f.price = CB07->currentText();
    f.unit = CB08->currentText();
    f.num = CB09->currentText();
    f.numMin = CB10->currentText();
    f.maker = CB11->currentText();
    f.dealer = CB12->currentText();
    f.numMax = CB13->currentText();
    f.dealerAddr = M01->toPlainText();
    f.dealerTel = Ed04->text();
    f.dealerFax = Ed05->text();
    f.dealerConn = Ed06->text();
    f.psychotropic = Panel2->isChecked();
    // The stored flag has no box, so it is carried over from the loaded copy.
    f.storedFlag = m_editor.loaded().storedFlag;
    // The picker always holds some date, so the hidden holder decides. A cleared picker leaves
    // Edit1 empty, and made stays unset.
    if (!Edit1->text().isEmpty())
        f.made = D01->date();
    if (!Edit3->text().isEmpty())
        f.exp = D02->date();
    return f;
}

void DrugEditorPage::setSaving(bool on)
{
    SpPosta->setEnabled(on);
    SpCancela->setEnabled(on);
}

template <typename F>
bool DrugEditorPage::tryWrite(F &&write)
{
    // Only NumberRefused, FieldRefused and db::DbError are caught and shown; any other exception
    // leaves tryWrite as it came.
    try {
        write();
        return true;
    } catch (const NumberRefused &e) {
        showMessage(e.message(), m_owner);
    } catch (const FieldRefused &e) {
        showMessage(e.message(), m_owner);
    } catch (const db::DbError &e) {
        drugstore::showWriteFailure(e, m_owner);
    }
    return false;
}

void DrugEditorPage::DBEdit17Change()
{
    // follow keeps New or Edit when the row has a drug; with no row, show(0) goes back to Showing.
    // The save buttons are turned off only in Showing, so an edit in progress keeps them while the
    // list moves.
    const qint64 id = listDrugId();
    if (id > 0)
        m_editor.follow(id);
    else
        m_editor.show(0);
    if (m_editor.mode() == DrugEditor::Mode::Showing)
        setSaving(false);
    showForm();
}

void DrugEditorPage::SpeedButton34Click()
{
    m_editor.startNew();
    Dtest->setText(QStringLiteral("1"));
    // Only a new drug takes its starting stock typed into the box.
    CB09->setEnabled(true);
    setSaving(true);
    showForm();
    // No dates yet: typing, stepping or the calendar gives one.
    showDate(Edit1, D01, std::nullopt);
    showDate(Edit3, D02, std::nullopt);
    for (QLabel *l : {La01, La02, La03, La04})
        l->clear();
    Ed01->setFocus();
}

void DrugEditorPage::Button4Click()
{
    // With no drug shown, edit does nothing and the buttons stay as they are.
    if (!m_editor.startEdit())
        return;
    Dtest->setText(QStringLiteral("0"));
    // Stock moves only by receiving and dispensing: the box is not written.
    CB09->setEnabled(false);
    setSaving(true);
}

void DrugEditorPage::SpPostaClick()
{
    // The boxes are read into the form before any check. In Showing no message is given: save then
    // writes nothing, and the buttons are turned off below.
    m_editor.form() = formFromBoxes();
    if (m_editor.mode() != DrugEditor::Mode::Showing && !requiredFilled(m_editor.form())) {
        showMessage(kRequiredMessage, m_owner);
        return;
    }
    DrugEditor::SaveResult result;
    // result is read only when tryWrite returned true, which is only after save has set it.
    if (!tryWrite([&] { result = m_editor.save(); }))
        return;
    // Once save has run without a throw, the buttons go off even when nothing was written.
    setSaving(false);
    CB09->setEnabled(false);
    if (result != DrugEditor::SaveResult::Saved)
        return;
    Dtest->setText(QStringLiteral("0"));
    showForm();
    written(m_editor.id());
}

void DrugEditorPage::SpeedButton2Click()
{
    if (!confirmOkCancel(kSaveAsNewQuestion, m_owner))
        return;
    m_editor.form() = formFromBoxes();
    // saveAsNew keeps the mode, so the save and cancel buttons stay as they were.
    if (!tryWrite([&] { m_editor.saveAsNew(); }))
        return;
    showForm();
    written(m_editor.id());
}

void DrugEditorPage::SpCancelaClick()
{
    // cancel reloads the stored drug. With no I, for example after cancelling a new drug, the
    // list's row is taken instead.
    m_editor.cancel();
    Dtest->setText(QStringLiteral("0"));
    CB09->setEnabled(false);
    if (m_editor.id() <= 0)
        DBEdit17Change();
    else
        showForm();
    setSaving(false);
    // The list may have moved while the editor held its drug.
    followList();
}

void DrugEditorPage::D01Change()
{
    const std::optional<QDate> d = D01->optionalDate();
    // An emptied picker gives an empty holder, which formFromBoxes reads as no date.
    Edit1->setText(d ? displayDate(*d) : QString());
}

void DrugEditorPage::D02Change()
{
    const std::optional<QDate> d = D02->optionalDate();
    Edit3->setText(d ? displayDate(*d) : QString());
}

void DrugEditorPage::SpeedButton1Click()
{
    // There is nothing to receive into: no drug is shown, or it is new and unsaved. A message
    // comes only when an amount was typed, so a click with the box empty stays silent.
    if (m_editor.id() <= 0 || m_editor.mode() == DrugEditor::Mode::New) {
        if (!In1a->text().trimmed().isEmpty())
            showMessage(kNoDrugToReceive, m_owner);
        return;
    }
    // The units go to the drug the user sees highlighted, or nowhere.
    if (m_editor.id() != listDrugId()) {
        if (!In1a->text().trimmed().isEmpty())
            showMessage(kNotTheHighlightedDrug, m_owner);
        return;
    }
    bool changed = false;
    db::Connection &conn = m_editor.connection();
    // Whether a commit was already pending before this receipt, so only an outcome this receipt
    // left pending is awaited.
    const bool unsettledBefore = conn.commitUnsettled();
    try {
        changed = m_editor.receive(In1a->text());
    } catch (const NumberRefused &e) {
        showMessage(e.message(), m_owner);
        In1a->setFocus();
        return;
    } catch (const db::DbError &e) {
        // Cut off on its way, the receipt may have landed: once the server
        // has told, the page shows the stock stored and lets go of the
        // amount when it is in, so it is not received twice.
        if (!unsettledBefore && conn.commitUnsettled()) {
            const qint64 id = m_editor.id();
            const QString amount = In1a->text();
            conn.whenCommitSettled(this, [this, id, amount](db::Connection::Settled how) {
                guarded(m_owner, [&] { receiptSettled(id, amount, how == db::Connection::Settled::Stored); });
            });
        }
        drugstore::showWriteFailure(e, m_owner);
        return;
    } catch (const AppError &e) {
        // Only the not-enough-stock refusal is shown here; any other AppError goes on to the
        // caller.
        if (e.message() != kNotEnoughStockMessage)
            throw;
        showMessage(e.message(), m_owner);
        return;
    }
    // The amount is cleared only after a receipt that returned. The box then takes the figure
    // receive reread.
    In1a->clear();
    CB09->setEditText(m_editor.form().num);
    if (changed)
        written(m_editor.id());
}

void DrugEditorPage::receiptSettled(qint64 id, const QString &amount, bool stored)
{
    // Another drug shown meanwhile read its own stock when it came.
    if (m_editor.id() != id || m_editor.mode() == DrugEditor::Mode::New)
        return;
    // Another amount typed since is the user's to receive or not.
    if (stored && In1a->text() == amount)
        In1a->clear();
    // The stored figure is shown whether or not the receipt landed, so the box matches the server.
    rereadStock();
    if (stored)
        written(id);
}
