// The cashier window's printouts: receipt options, drug labels,
// prescription, certificate, appointment card and OPD card.
#include "cashier/formcashier.h"

#include "ui/formbuild.h"
#include "cashier/cashierprints.h"
#include "cashier/cashierstore.h"
#include "cashier/layouts/cashierlayouts.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/workstation.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "ui/panelfocus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace cashier;

namespace {

// Builds the logo path from the program folder through itemsFile. Both the A4 and the A5 receipt
// fills are given this path.
QString comLogoPath()
{
    return itemsFile(programFolder(), QStringLiteral("ComLogo.jpeg"));
}

// Sets the object name, geometry and starting check state in one call. A box starts unchecked
// unless on is passed.
QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &caption, const QRect &r, bool on = false)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(r);
    c->setChecked(on);
    return c;
}

QRadioButton *makeRadio(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    return b;
}

// Line edits have no caption of their own, so the accessible name carries the field's label text.
QLineEdit *makeEdit(QWidget *parent, const char *name, const QString &accessible, const QRect &r)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    e->setGeometry(r);
    return e;
}

} // namespace

// Builds two hidden panels over Panel5, the receipt options and the drug-label editor, and then
// wires the print buttons to their handlers. SpeedButton208 must already exist, because
// SpeedButton5 copies its geometry.
void TaFormCashier::buildPrintPanels()
{
    // Sits on TabSheet2 exactly where SpeedButton208 is, stays hidden, and runs the same
    // certificate handler when clicked.
    SpeedButton5 = makeToolButton(TabSheet2, "SpeedButton5", QStringLiteral("พิมพ์ใบรับรองแพทย์"),
                                  SpeedButton208->geometry());
    SpeedButton5->hide();

    // Receipt options.
    Panel89 = makePanel(Panel5, "Panel89", QRect(560, 120, 400, 380));
    Panel89->setAutoFillBackground(true);
    // The raised two-pixel frame sets the floating panel apart from the form it covers.
    static_cast<QFrame *>(Panel89)->setFrameShape(QFrame::Panel);
    static_cast<QFrame *>(Panel89)->setFrameShadow(QFrame::Raised);
    static_cast<QFrame *>(Panel89)->setLineWidth(2);
    rbA4 = makeRadio(Panel89, "rbA4", QStringLiteral("พิมพ์ใบเสร็จขนาด A4"), QRect(12, 8, 370, 26));
    // Panel89 is the parent of all five paper radios, so they are mutually exclusive, and A4 is
    // the starting choice.
    rbA4->setChecked(true);
    Panel3 = makePanel(Panel89, "Panel3", QRect(28, 36, 360, 150));
    Label299 = new QLabel(QStringLiteral("ตั้งค่าการพิมพ์ใบเสร็จรับเงินแบบ A4"), Panel3);
    Label299->setObjectName(QStringLiteral("Label299"));
    Label299->setGeometry(8, 4, 340, 26);
    ChReceipt1 = makeCheck(Panel3, "ChReceipt1", QStringLiteral("แสดงรายชื่อยา"), QRect(12, 32, 330, 26));
    ChReceipt2 = makeCheck(Panel3, "ChReceipt2", QStringLiteral("แสดงรายการแล็บ"), QRect(12, 60, 330, 26));
    ChReceipt3 = makeCheck(Panel3, "ChReceipt3", QStringLiteral("แสดงรายการหัตถการและอื่นๆ"), QRect(12, 88, 330, 26));
    // Only the logo box starts on. The three item-list boxes start off, so an A4 receipt lists no
    // items unless they are ticked.
    cbShowLogo = makeCheck(Panel3, "cbShowLogo", QStringLiteral("แสดงสัญลักษณ์ทางขวาของใบเสร็จ"),
                           QRect(12, 116, 330, 26), true);
    rbA5 = makeRadio(Panel89, "rbA5", QStringLiteral("พิมพ์ใบเสร็จขนาด A5 แนวตั้ง"), QRect(12, 194, 370, 26));
    rbA5_3 = makeRadio(Panel89, "rbA5_3", QStringLiteral("พิมพ์ใบเสร็จขนาด A5 แนวนอน"), QRect(12, 222, 370, 26));
    rbA5_2 = makeRadio(Panel89, "rbA5_2", QStringLiteral("พิมพ์รายละเอียดค่ารักษาขนาด A5 แนวตั้ง"), QRect(12, 250, 370, 26));
    rbA5_4 = makeRadio(Panel89, "rbA5_4", QStringLiteral("พิมพ์รายละเอียดค่ารักษาขนาด A5 แนวนอน"), QRect(12, 278, 370, 26));
    Button62 = new QPushButton(QStringLiteral("พิมพ์"), Panel89);
    Button62->setObjectName(QStringLiteral("Button62"));
    Button62->setGeometry(80, 320, 110, 40);
    Button63 = new QPushButton(QStringLiteral("ยกเลิก"), Panel89);
    Button63->setObjectName(QStringLiteral("Button63"));
    Button63->setGeometry(210, 320, 110, 40);
    // Stays hidden until SpeedButton23Click shows it.
    Panel89->hide();
    // Opened, the keys go to the paper chosen, not on to the covered button
    // that opened the panel; closed, back to that button.
    PanelFocus::watch(Panel89)->setFirst([this]() -> QWidget * {
        // Each time the panel opens, focus goes to whichever paper is checked. rbA4 is the
        // fallback when none is.
        for (QRadioButton *paper : {rbA4, rbA5, rbA5_3, rbA5_2, rbA5_4})
            if (paper->isChecked())
                return paper;
        return rbA4;
    });

    // Drug labels.
    Panel38 = makePanel(Panel5, "Panel38", QRect(150, 60, 700, 470));
    Panel38->setAutoFillBackground(true);
    static_cast<QFrame *>(Panel38)->setFrameShape(QFrame::Panel);
    static_cast<QFrame *>(Panel38)->setFrameShadow(QFrame::Raised);
    static_cast<QFrame *>(Panel38)->setLineWidth(2);
    QLabelList = new db::Query(m_conn, this);
    QLabelList->setObjectName(QStringLiteral("QLabel"));
    QLabelModel = new db::QueryModel(QLabelList, this);
    // The grid shows only the print mark and the drug name. The four use lines appear in the edits
    // beside it.
    QLabelModel->setColumns({{QStringLiteral("PRINT"), QStringLiteral("พิมพ์")},
                             {QStringLiteral("GNAME"), QStringLiteral("ชื่อยา")}});
    DBGridLabel = new QTableView(Panel38);
    DBGridLabel->setObjectName(QStringLiteral("DBGridLabel"));
    DBGridLabel->setAccessibleName(QStringLiteral("ฉลากยาที่จะพิมพ์"));
    DBGridLabel->setGeometry(8, 8, 340, 400);
    db::linkView(DBGridLabel, QLabelModel);
    DBGridLabel->verticalHeader()->hide();
    // The grid is read-only. The mark is toggled by double-click, and text is changed through the
    // edits and SpeedButton179.
    DBGridLabel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridLabel->setColumnWidth(0, 70);
    DBGridLabel->setColumnWidth(1, 250);
    DBGridLabel->installEventFilter(this);

    // Left edge of the column beside the grid. The grid ends at 8 + 340 = 348, which leaves a
    // 12-pixel gap.
    const int ex = 360;
    auto caption = [this](const QString &text, const QRect &r) {
        auto *l = new QLabel(text, Panel38);
        l->setGeometry(r);
        return l;
    };
    caption(QStringLiteral("ชื่อยา"), QRect(ex, 8, 60, 28));
    La08 = makeEdit(Panel38, "La08", QStringLiteral("ชื่อยา"), QRect(ex + 64, 8, 260, 28));
    caption(QStringLiteral("วิธีใช้"), QRect(ex, 42, 60, 28));
    // Pointers to the members let one loop place the four use edits 32 pixels apart: La04 at y 42,
    // La05 at 74, La06 at 106 and La07 at 138. The save button then sits at 174.
    QLineEdit **uses[] = {&La04, &La05, &La06, &La07};
    const char *useNames[] = {"La04", "La05", "La06", "La07"};
    for (int i = 0; i < 4; ++i)
        *uses[i] = makeEdit(Panel38, useNames[i], QStringLiteral("วิธีใช้ %1").arg(i + 1),
                            QRect(ex + 64, 42 + 32 * i, 260, 28));
    SpeedButton179 = makeToolButton(Panel38, "SpeedButton179", QStringLiteral("บันทึก"), QRect(ex + 64, 174, 120, 32));

    auto *heading = new QLabel(QStringLiteral("ตั้งค่าการพิมพ์ฉลากยา"), Panel38);
    heading->setGeometry(ex, 214, 320, 26);
    // RDIndex reads the checked font-size radio in this group as 0, 1 or 2, and that index goes to
    // setLabelRows.
    RD = new QGroupBox(QStringLiteral("ขนาดตัวอักษร"), Panel38);
    RD->setObjectName(QStringLiteral("RD"));
    RD->setGeometry(ex, 240, 150, 118);
    RD0 = makeRadio(RD, "RD0", QStringLiteral("ค่ามาตรฐาน"), QRect(8, 24, 130, 26));
    RD1 = makeRadio(RD, "RD1", QStringLiteral("13"), QRect(8, 54, 130, 26));
    RD2 = makeRadio(RD, "RD2", QStringLiteral("14"), QRect(8, 84, 130, 26));
    RD0->setChecked(true);
    auto *style = new QGroupBox(QStringLiteral("รูปแบบการพิมพ์ฉลากยา"), Panel38);
    style->setGeometry(ex + 156, 240, 174, 118);
    // Both style boxes start on. cb1MouseUp stores the two states together as the sticker options.
    cb1 = makeCheck(style, "cb1", QStringLiteral("พิมพ์ชื่อคลินิก"), QRect(8, 30, 160, 26), true);
    cb2 = makeCheck(style, "cb2", QStringLiteral("พิมพ์ชื่อยา"), QRect(8, 62, 160, 26), true);
    cb1->installEventFilter(this);
    cb2->installEventFilter(this);

    SpeedButton170 = makeToolButton(Panel38, "SpeedButton170", QStringLiteral("พิมพ์กระดาษต่อเนื่อง"),
                                    QRect(ex, 420, 180, 36));
    SpeedButton171 = makeToolButton(Panel38, "SpeedButton171", QStringLiteral("ยกเลิก"), QRect(ex + 190, 420, 120, 36));
    Panel38->hide();
    // While the label panel is open, the grid is its first focus target.
    PanelFocus::watch(Panel38, DBGridLabel);

    connect(SpeedButton3, &QToolButton::clicked, this, guard(this, [this] {
                // A refused amount still waiting to be told gives way first.
                NumberField::of(EdDiscount)->tellNow();
                SpeedButton23Click();
            }));
    connect(SpeedButton23, &QToolButton::clicked, this, guard(this, [this] { SpeedButton23Click(); }));
    connect(Button62, &QPushButton::clicked, this, guard(this, [this] { Button62Click(); }));
    connect(Button63, &QPushButton::clicked, this, guard(this, [this] { Button63Click(); }));
    connect(SpeedButton22, &QToolButton::clicked, this, guard(this, [this] { SpeedButton22Click(); }));
    // A closed query also refreshes the edits: DBEdit65Change finds it not open, blanks all five
    // and drops the shown row.
    connect(QLabelList, &db::Query::currentRowChanged, this, guard(this, [this] { DBEdit65Change(); }));
    connect(QLabelList, &db::Query::closed, this, guard(this, [this] { DBEdit65Change(); }));
    connect(DBGridLabel, &QTableView::doubleClicked, this, guard(this, [this] { DBGridLabelDblClick(); }));
    connect(SpeedButton179, &QToolButton::clicked, this, guard(this, [this] { SpeedButton179Click(); }));
    connect(SpeedButton170, &QToolButton::clicked, this, guard(this, [this] { SpeedButton170Click(); }));
    connect(SpeedButton171, &QToolButton::clicked, this, guard(this, [this] { SpeedButton171Click(); }));
    connect(SpeedButton71, &QToolButton::clicked, this, guard(this, [this] { SpeedButton71Click(); }));
    connect(SpeedButton208, &QToolButton::clicked, this, guard(this, [this] { SpeedButton208Click(); }));
    // The hidden SpeedButton5 and SpeedButton208 both open the certificate.
    connect(SpeedButton5, &QToolButton::clicked, this, guard(this, [this] { SpeedButton208Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(this, [this] { SpeedButton2Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(this, [this] { SpeedButton4Click(); }));
}

session::PracticeProfile TaFormCashier::practice() const
{
    // With no practice link, the prints use a default-constructed profile.
    return links.practice ? links.practice() : session::PracticeProfile{};
}

// A5 layouts take their item texts from the panels (Panel90, Panel87, Panel88). A4 takes them from
// the memos.
BillTexts TaFormCashier::billTexts(bool a5) const
{
    BillTexts t;
    t.drugs = a5 ? Panel90->text() : Memo52->text();
    t.lab = a5 ? Panel87->text() : Memo53->text();
    t.other = a5 ? Panel88->text() : Memo54->text();
    // While the fee is being typed its panel is blank; the edit holds it.
    t.fee = a5 && !Panel54->text().isEmpty() ? Panel54->text() : EdTotal2->text();
    // Total, discount and net as the payment books them, whatever unit the
    // discount was typed in.
    const PrintedTotals totals = printedTotals(m_sums, m_fee, m_net ? std::optional(m_net->net) : std::nullopt);
    t.total = totals.total;
    t.discount = totals.discount;
    t.net = totals.net;
    t.typedDiscount = EdDiscount->text();
    t.cash = LaCash->text();
    t.change = LaChange->text();
    return t;
}

int TaFormCashier::RDIndex() const
{
    // RD2 is tested before RD1. With neither checked the result is 0, which matches RD0 being the
    // default.
    return RD2->isChecked() ? 2 : RD1->isChecked() ? 1 : 0;
}

// ---- Receipts

void TaFormCashier::SpeedButton23Click()
{
    if (!havePatientToPrint())
        return;
    Panel89->show();
    Panel89->raise();
}

void TaFormCashier::Button63Click()
{
    Panel89->hide();
}

void TaFormCashier::Button62Click()
{
    // With no patient the panel closes. A bill that does not stand leaves it open.
    if (!havePatientToPrint()) {
        Panel89->hide();
        return;
    }
    if (!billStands())
        return;   // the options stay open for the next print
    // One date is taken so the layout gets the same day for the whole fill.
    const QDate today = QDate::currentDate();
    report::Report *r = nullptr;
    if (rbA4->isChecked()) {
        ReceiptA4Options o;
        o.drugs = ChReceipt1->isChecked();
        o.lab = ChReceipt2->isChecked();
        o.other = ChReceipt3->isChecked();
        o.showLogo = cbShowLogo->isChecked();
        fillReceiptA4(m_layouts->aForm312, m_conn, practice(), links.paper ? links.paper() : std::nullopt,
                      m_billPatient, m_treatId, billTexts(false), o, comLogoPath(), today);
        r = &m_layouts->aForm312;
    } else {
        // Each A5 radio maps to the layout with the same suffix, not to its place on screen:
        // rbA5_3 (landscape receipt) picks BillA5Form_3 and rbA5_2 (portrait details) picks
        // BillA5Form_2. The casts give every branch of the conditional the common BillA5Layout
        // type.
        BillA5Layout *a5 = rbA5->isChecked()     ? static_cast<BillA5Layout *>(&m_layouts->BillA5Form)
                           : rbA5_2->isChecked() ? static_cast<BillA5Layout *>(&m_layouts->BillA5Form_2)
                           : rbA5_3->isChecked() ? static_cast<BillA5Layout *>(&m_layouts->BillA5Form_3)
                           : rbA5_4->isChecked() ? static_cast<BillA5Layout *>(&m_layouts->BillA5Form_4)
                                                 : nullptr;
        // Null only when no radio is checked. The handler then returns with the panel still open.
        if (!a5)
            return;
        fillBillA5(*a5, m_conn, practice(), m_treatId, billTexts(true), comLogoPath(), today);
        r = a5;
    }
    r->preview(this);
    // The panel is hidden only after preview returns.
    Panel89->hide();
}

// ---- Drug labels

void TaFormCashier::reopenLabels(std::optional<qint64> keepId)
{
    // The workstation parameter limits the list to this desk's rows in the shared table.
    QLabelList->reopen(labels::kListSql, {{QStringLiteral(":ws"), workstationId()}});
    // Falls back to the first row when no id is given or that id is no longer listed. The edits
    // are then reloaded from whatever row is current.
    if (!keepId || !QLabelList->locateExact(QStringLiteral("ID"), *keepId))
        QLabelList->first();
    DBEdit65Change();
}

void TaFormCashier::SpeedButton22Click()
{
    if (!havePatientToPrint() || !billStands())
        return;
    if (!openLabels())
        showMessage(kNoDrugsMessage, this);
}

// Makes this desk's label list afresh from the visit's drug lines and shows
// it; false, the panel closed, when the visit has none.
bool TaFormCashier::openLabels()
{
    // Clears this desk's old label rows and closes the query and panel first, so a visit with no
    // drugs leaves the panel closed and empty.
    SpeedButton171Click();
    // No treatment id counts as zero drug lines.
    const int n = m_treatId ? labels::fill(m_conn, *m_treatId) : 0;
    if (n == 0)
        return false;
    reopenLabels(std::nullopt);
    Panel38->show();
    Panel38->raise();
    // The label header is filled once, when the list opens, with the patient and today's date.
    fillLabelHeader(m_layouts->aForm322, practice(), m_billPatient, QDate::currentDate());
    return true;
}

void TaFormCashier::DBEdit65Change()
{
    // The shown row is dropped first, so a closed or empty list leaves nothing stale for
    // double-click or save to act on.
    m_shownLabel.reset();
    QLineEdit *edits[] = {La08, La04, La05, La06, La07};
    if (!QLabelList->isOpen() || QLabelList->recNo() < 0) {
        for (QLineEdit *e : edits)
            setEditText(e, QString());
        return;
    }
    // The row is kept as loaded so save can compare the edits against it and write only the
    // columns that changed.
    labels::LabelRow row;
    row.id = QLabelList->field(QStringLiteral("ID")).asInt64();
    row.name = QLabelList->field(QStringLiteral("GNAME")).asString();
    for (int i = 0; i < 4; ++i)
        row.uses[i] = QLabelList->field(QStringLiteral("USE%1").arg(i + 1)).asString();
    row.mark = QLabelList->field(QStringLiteral("PRINT")).asString();
    m_shownLabel = row;
    setEditText(La08, row.name);
    for (int i = 0; i < 4; ++i)
        setEditText(edits[i + 1], row.uses[i]);
}

void TaFormCashier::DBGridLabelDblClick()
{
    if (!m_shownLabel)
        return;
    // The id is copied before toggling, because reopenLabels calls DBEdit65Change, which resets
    // m_shownLabel.
    const qint64 id = m_shownLabel->id;
    labels::toggle(m_conn, id);
    reopenLabels(id);
}

void TaFormCashier::SpeedButton179Click()
{
    if (!m_shownLabel)
        return;
    // The row is copied for the same reason: reopenLabels resets m_shownLabel before the id is
    // needed to reposition.
    const labels::LabelRow loaded = *m_shownLabel;
    labels::save(m_conn, loaded, La08->text(), {La04->text(), La05->text(), La06->text(), La07->text()});
    reopenLabels(loaded.id);
}

void TaFormCashier::SpeedButton170Click()
{
    if (!billStands()) {
        // The list was made from the lines as they were: made again from the
        // lines as they are now, for the next print.
        openLabels();
        return;
    }
    Panel38->hide();
    TaForm322 &r = m_layouts->aForm322;
    // Prints only the rows marked in the table, so edit text that was never saved with
    // SpeedButton179 does not appear.
    setLabelRows(r, labels::marked(m_conn), RDIndex(), {cb1->isChecked(), cb2->isChecked()});
    // Without a label-printer link, an empty printer name is set.
    r.setPrinterName(links.labelPrinter ? links.labelPrinter() : QString());
    r.preview(this);
}

void TaFormCashier::SpeedButton171Click()
{
    // This desk's rows are deleted before the query is closed, so the next open starts from a
    // fresh fill.
    labels::cancel(m_conn);
    QLabelList->close();
    Panel38->hide();
}

void TaFormCashier::cb1MouseUp()
{
    // Both style options are written together, whichever box was clicked.
    writeStickerOptions(stickerOptionsPath(), {cb1->isChecked(), cb2->isChecked()});
}

// ---- Prescription, certificate, OPD card

void TaFormCashier::SpeedButton71Click()
{
    if (!havePatientToPrint() || !billStands())
        return;
    TaForm313 &r = m_layouts->aForm313;
    // fillPrescription returns the number of drug lines. That count, or no treatment at all,
    // giving zero, triggers the no-drugs message instead of a preview.
    const int n = m_treatId ? fillPrescription(r, m_conn, practice(), links.paper ? links.paper() : std::nullopt,
                                               *m_treatId, QDate::currentDate())
                            : 0;
    if (n == 0) {
        showMessage(kNoDrugsMessage, this);
        return;
    }
    r.preview(this);
}

void TaFormCashier::SpeedButton208Click()
{
    if (links.openCertificate)
        links.openCertificate();
}

void TaFormCashier::SpeedButton2Click()
{
    // An appointment card needs only a patient number, not a standing bill.
    if (m_billPatient.number.isEmpty())
        return;
    const std::optional<AppointmentCard> card = appointmentCard(m_conn, m_billPatient);
    if (!card || !links.printAppointmentCard)
        return;   // no coming appointment: the panel already says so
    // rb1's state goes to the printer link as its flag.
    links.printAppointmentCard(*card, rb1->isChecked());
}

void TaFormCashier::SpeedButton4Click()
{
    if (!havePatientToPrint() || !billStands())
        return;
    TaOPDCardForm &r = m_layouts->aOPDCardForm;
    // Previews only when fillOpdCard reports success.
    if (fillOpdCard(r, m_conn, *m_treatId))
        r.preview(this);
}
