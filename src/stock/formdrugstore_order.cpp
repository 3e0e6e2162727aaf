// The drug-stock window's purchase-order panel and its register tab.
#include "stock/formdrugstore.h"

#include "ui/formbuild.h"
#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "platform/workstation.h"
#include "platform/desktop.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "stock/bj8register.h"
#include "stock/layouts/taform19.h"
#include "stock/layouts/taform68qr.h"
#include "stock/purchaseorder.h"
#include "stock/taform60.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace stock;

namespace {

// Every button in the order and register rows is at least 90 pixels wide, with its object name set
// from `name`.
QToolButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setMinimumWidth(90);
    return b;
}

// Shows the query's rows through `db::linkView`. There are no row numbers. Each row is the font
// height plus 8 pixels tall, and the last column stretches to the grid's right edge.
QTableView *grid(QWidget *parent, const char *name, db::QueryModel *model)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    db::linkView(g, model);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// A pick list: a one-column grid of names without titles, over the panel.
QFrame *pickPanel(QWidget *parent, const char *name, QTableView *&view, const char *gridName,
                  db::QueryModel *model, const QRect &geometry)
{
    // The frame fills its own background, so the order grid under it does not show through while
    // it is open. It sits at a fixed geometry outside any layout and starts hidden.
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->setGeometry(geometry);
    auto *lay = new QVBoxLayout(p);
    lay->setContentsMargins(2, 2, 2, 2);
    // `view` is an out parameter: the caller's grid member (`DBGrid36` or `DBGrid39`) is set here.
    // `connectOrderAndRegister` reads those pointers, so it needs this to have run first.
    view = grid(p, gridName, model);
    view->horizontalHeader()->setVisible(false);
    lay->addWidget(view);
    p->hide();
    return p;
}

// The hourglass while a step runs.
struct BusyCursor
{
    // The cursor is set on construction and restored on destruction, so it comes back on return
    // and on an exception alike. Qt stacks override cursors, so nested uses pair up.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString TaFormDrugstore::workstation() const
{
    // Order lines are stored per workstation: `openLines`, `buildOrder`, `addLine`, `updateLine`,
    // `deleteLine` and `printLines` all pass this id, so each workstation works on its own order.
    return workstationId();
}

void TaFormDrugstore::buildOrderPanel()
{
    // `Query28` holds the order lines shown in `DBGrid35`. `Query29` and `Query30` feed the
    // generic and trade-name pick lists. `NAME_` is the trade name beside the generic `NAME`.
    Query28 = new db::Query(m_conn, this);
    Query28->setObjectName(QStringLiteral("Query28"));
    Query28Model = new db::QueryModel(Query28, this);
    Query28Model->setColumns({{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                              {QStringLiteral("NAME"), QStringLiteral("ชื่อสามัญทางยา")},
                              {QStringLiteral("NAME_"), QStringLiteral("ชื่อทางการค้า")},
                              {QStringLiteral("QUANTITY"), QStringLiteral("จำนวน")},
                              {QStringLiteral("UNIT"), QStringLiteral("หน่วย")}});
    Query29 = new db::Query(m_conn, this);
    Query29->setObjectName(QStringLiteral("Query29"));
    Query29Model = new db::QueryModel(Query29, this);
    // The title is empty because `pickPanel` hides the pick grids' header.
    Query29Model->setColumns({{QStringLiteral("NAME"), QString()}});
    Query30 = new db::Query(m_conn, this);
    Query30->setObjectName(QStringLiteral("Query30"));
    Query30Model = new db::QueryModel(Query30, this);
    Query30Model->setColumns({{QStringLiteral("NAME"), QString()}});

    auto *lay = new QVBoxLayout(Panel14);
    lay->setContentsMargins(8, 8, 8, 8);
    auto *title = new QLabel(QStringLiteral("ใบสั่งซื้อยา"), Panel14);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    lay->addWidget(title);
    DBGrid35 = grid(Panel14, "DBGrid35", Query28Model);
    // Only the first four columns get widths; `UNIT`, the last, stretches to fill the rest.
    DBGrid35->setColumnWidth(0, 70);
    DBGrid35->setColumnWidth(1, 270);
    DBGrid35->setColumnWidth(2, 270);
    DBGrid35->setColumnWidth(3, 80);
    lay->addWidget(DBGrid35, 1);

    auto *fields = new QGridLayout;
    Edit17 = new QLineEdit(Panel14);
    Edit17->setObjectName(QStringLiteral("Edit17"));
    Edit46 = new QLineEdit(Panel14);
    Edit46->setObjectName(QStringLiteral("Edit46"));
    Edit45 = new QLineEdit(Panel14);
    Edit45->setObjectName(QStringLiteral("Edit45"));
    Edit45->setMaximumWidth(100);
    ComboBox24 = new QComboBox(Panel14);
    ComboBox24->setObjectName(QStringLiteral("ComboBox24"));
    // The unit box takes any typed text as well as the choices from `purchase::unitChoices`. It
    // starts on "เม็ด", and `DBEdit19Change` sets it from each line.
    ComboBox24->setEditable(true);
    ComboBox24->addItems(purchase::unitChoices());
    ComboBox24->setCurrentText(QStringLiteral("เม็ด"));
    ComboBox24->setMinimumWidth(110);
    Button8 = new QPushButton(QStringLiteral("..."), Panel14);
    Button8->setObjectName(QStringLiteral("Button8"));
    Button8->setToolTip(QStringLiteral("รายชื่อสามัญทางยา"));
    Button8->setMaximumWidth(36);
    Button9 = new QPushButton(QStringLiteral("..."), Panel14);
    Button9->setObjectName(QStringLiteral("Button9"));
    Button9->setToolTip(QStringLiteral("รายชื่อทางการค้า"));
    Button9->setMaximumWidth(36);
    // Each label's buddy is its field, so the label's shortcut moves focus to that field.
    auto label = [&](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, Panel14);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(QStringLiteral("ชื่อสามัญทางยา"), Edit17), 0, 0);
    fields->addWidget(Edit17, 0, 1);
    fields->addWidget(Button8, 0, 2);
    fields->addWidget(label(QStringLiteral("ชื่อทางการค้า"), Edit46), 0, 3);
    fields->addWidget(Edit46, 0, 4);
    fields->addWidget(Button9, 0, 5);
    fields->addWidget(label(QStringLiteral("จำนวน"), Edit45), 1, 0);
    auto *qtyRow = new QHBoxLayout;
    qtyRow->addWidget(Edit45);
    qtyRow->addWidget(label(QStringLiteral("หน่วย"), ComboBox24));
    qtyRow->addWidget(ComboBox24);
    qtyRow->addStretch();
    fields->addLayout(qtyRow, 1, 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);
    lay->addLayout(fields);

    // These two hidden widgets hold state. `La2` is the save mode: "1" adds a line, "0" edits the
    // current line, and any other text makes Save do nothing. `Edit47`'s text goes to `addLine`
    // with each new line.
    Edit47 = new QLineEdit(Panel14);
    Edit47->setObjectName(QStringLiteral("Edit47"));
    Edit47->hide();
    La2 = new QLabel(Panel14);
    La2->setObjectName(QStringLiteral("La2"));
    La2->hide();

    auto *buttons = new QHBoxLayout;
    SpeedButton31 = button(Panel14, "SpeedButton31", QStringLiteral("เพิ่มรายการ"));
    SpeedButton116 = button(Panel14, "SpeedButton116", QStringLiteral("แก้ไข"));
    SpeedButton114 = button(Panel14, "SpeedButton114", QStringLiteral("ลบรายการ"));
    SpeedButton117 = button(Panel14, "SpeedButton117", QStringLiteral("บันทึกรายการ"));
    SpeedButton115 = button(Panel14, "SpeedButton115", QStringLiteral("พิมพ์ใบสั่งซื้อ"));
    SpeedButton118 = button(Panel14, "SpeedButton118", QStringLiteral("ปิด"));
    for (QToolButton *b : {SpeedButton31, SpeedButton116, SpeedButton114, SpeedButton117})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(SpeedButton115);
    buttons->addWidget(SpeedButton118);
    lay->addLayout(buttons);

    // The pick lists open over the grid, under their name boxes.
    Panel24 = pickPanel(Panel14, "Panel24", DBGrid36, "DBGrid36", Query29Model, QRect(110, 230, 340, 260));
    // The two pick lists float over the grid at fixed spots. The generic one is at x 110, under
    // its name box, and the trade one is at x 560, under the trade-name box.
    Panel25 = pickPanel(Panel14, "Panel25", DBGrid39, "DBGrid39", Query30Model, QRect(560, 230, 340, 260));
}

void TaFormDrugstore::buildRegisterTab()
{
    // `Query8b` lists the register's substances, with the code centred as text. `Query7` holds one
    // substance's register rows for a period when printing.
    Query8b = new db::Query(m_conn, this);
    Query8b->setObjectName(QStringLiteral("Query8b"));
    Query8bModel = new db::QueryModel(Query8b, this);
    Query8bModel->setColumns({{QStringLiteral("code"), QStringLiteral("รหัส"), db::QueryModel::Format::Text, {},
                               Qt::AlignCenter},
                              {QStringLiteral("bj8drug"), QStringLiteral("ชื่อยา")}});
    Query7 = new db::Query(m_conn, this);
    Query7->setObjectName(QStringLiteral("Query7"));
    // The header dialog gets the date once, when the tab is built.
    Form60 = new TaForm60(today(), this);
    // The dialog runner is a replaceable member. By default it shows `Form60` modally and reports
    // true only when it is accepted.
    runHeaderDialog = [](TaForm60 &d) { return d.exec() == QDialog::Accepted; };

    auto *lay = new QVBoxLayout(TabSheet20);
    lay->setContentsMargins(6, 6, 6, 6);
    auto *caption = new QLabel(QStringLiteral("บัญชีรับ - จ่ายวัตถุออกฤทธิ์ (บ.จ.8)"), TabSheet20);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    lay->addWidget(caption);
    DBGrid12 = grid(TabSheet20, "DBGrid12", Query8bModel);
    DBGrid12->setColumnWidth(0, 80);
    DBGrid12->setColumnWidth(1, 310);
    lay->addWidget(DBGrid12, 1);
    auto *nav = new QHBoxLayout;
    const char *names[] = {"SpFirst8", "SpPrior8", "SpNext8", "SpLast8"};
    const QString texts[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString hints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                             QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
    // These are pointers to the members, so the loop fills `SpFirst8` to `SpLast8`. The index `i`
    // also stays the navigation step (0 first, 1 prior, 2 next, 3 last) that
    // `connectOrderAndRegister` passes to `Query8b->navigate`.
    QToolButton **navButtons[] = {&SpFirst8, &SpPrior8, &SpNext8, &SpLast8};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(TabSheet20);
        b->setObjectName(QLatin1String(names[i]));
        b->setText(texts[i]);
        b->setToolTip(hints[i]);
        b->setAccessibleName(hints[i]);
        b->setMinimumWidth(34);
        nav->addWidget(b);
        *navButtons[i] = b;
    }
    nav->addStretch();
    SpPrint8 = button(TabSheet20, "SpPrint8", QStringLiteral("พิมพ์"));
    nav->addWidget(SpPrint8);
    // `SpSetPrint8` was made in `build()`. Here it joins the print row, with its height kept no
    // taller than `SpPrint8`'s.
    SpSetPrint8->setMinimumWidth(130);
    SpSetPrint8->setMaximumHeight(SpPrint8->sizeHint().height());
    nav->addWidget(SpSetPrint8);
    lay->addLayout(nav);
    SpeedButton3 = button(TabSheet20, "SpeedButton3", QStringLiteral("ตัวอย่าง บจ.8"));
    auto *sample = new QHBoxLayout;
    sample->addWidget(SpeedButton3);
    sample->addStretch();
    lay->addLayout(sample);

    // Each tuple gives a sheet, the address of its button member, that button's object name and
    // its caption. So `SpeedButton4` and `SpeedButton5` are set through `b`.
    for (auto [sheet, b, name, text] :
         {std::tuple{TabSheet21, &SpeedButton4, "SpeedButton4", QStringLiteral("ตัวอย่าง บจ.9")},
          std::tuple{TabSheet22, &SpeedButton5, "SpeedButton5", QStringLiteral("ตัวอย่าง บจ.10")}}) {
        auto *l = new QVBoxLayout(sheet);
        *b = button(sheet, name, text);
        l->addWidget(*b, 0, Qt::AlignLeft);
        l->addStretch();
    }
}

void TaFormDrugstore::connectOrderAndRegister()
{
    // Each handler is wrapped by `guard(this, fn)` in the same way as in `connectAll`.
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(this, fn)); };
    on(SpeedButton31, &QToolButton::clicked, [this] { SpeedButton31Click(); });
    on(SpeedButton116, &QToolButton::clicked, [this] { SpeedButton116Click(); });
    on(SpeedButton114, &QToolButton::clicked, [this] { SpeedButton114Click(); });
    on(SpeedButton117, &QToolButton::clicked, [this] { SpeedButton117Click(); });
    on(SpeedButton115, &QToolButton::clicked, [this] { SpeedButton115Click(); });
    on(SpeedButton118, &QToolButton::clicked, [this] { SpeedButton118Click(); });
    on(Button8, &QPushButton::clicked, [this] { Button8Click(); });
    on(Button9, &QPushButton::clicked, [this] { Button9Click(); });
    // `textChanged` also fires when code sets the text, so filling the boxes from a line or from a
    // pick list runs these handlers too.
    on(Edit17, &QLineEdit::textChanged, [this] { Edit17Change(); });
    on(Edit46, &QLineEdit::textChanged, [this] { Edit46Change(); });
    on(Edit45, &QLineEdit::textChanged, [this] { Edit45Change(); });
    // Moving to another order line refills the name, quantity and unit boxes from it.
    on(Query28, &db::Query::currentRowChanged, [this] { DBEdit19Change(); });
    on(DBGrid36, &QTableView::doubleClicked, [this] { DBGrid36DblClick(); });
    on(DBGrid39, &QTableView::doubleClicked, [this] { DBGrid39DblClick(); });
    // Events for the two name boxes reach this window's `eventFilter` before the boxes themselves.
    Edit17->installEventFilter(this);
    Edit46->installEventFilter(this);

    // The substance list is read again each time the register tab becomes the current page.
    on(PageControl10, &QTabWidget::currentChanged, [this] {
        if (PageControl10->currentWidget() == TabSheet19)
            TabSheet19Show();
    });
    QToolButton *nav[] = {SpFirst8, SpPrior8, SpNext8, SpLast8};
    for (int i = 0; i < 4; ++i)
        on(nav[i], &QToolButton::clicked, [this, i] { Query8b->navigate(i); });
    on(SpPrint8, &QToolButton::clicked, [this] { SpPrint8Click(); });
    // Each sample button opens its own HTML form through `sampleFormClick`.
    on(SpeedButton3, &QToolButton::clicked, [this] { sampleFormClick(QStringLiteral("bj8.htm")); });
    on(SpeedButton4, &QToolButton::clicked, [this] { sampleFormClick(QStringLiteral("bj9.htm")); });
    on(SpeedButton5, &QToolButton::clicked, [this] { sampleFormClick(QStringLiteral("bj10.htm")); });
}

// ---- Purchase order ----------------------------------------------------------

void TaFormDrugstore::openLines(qint64 keepId)
{
    // After the reopen, the grid returns to line `keepId` by its `I` key, or to the first line
    // when `keepId` is 0 or no longer found. The boxes are then filled from whichever line is
    // current.
    Query28->reopen(purchase::linesSql(), {{QStringLiteral(":ws"), workstation()}});
    if (keepId <= 0 || !Query28->locateExact(QStringLiteral("I"), keepId))
        Query28->first();
    DBEdit19Change();
}

void TaFormDrugstore::SpeedButton82Click()
{
    // Always the drugs to order, in the order the tab lists them.
    try {
        // The order is rebuilt from the to-order tab's rows in that tab's order. On a database
        // error the message is shown and the panel is left as it was.
        purchase::buildOrder(m_conn, workstation(), tabs[ToOrderTab].order);
    } catch (const db::DbError &e) {
        showWriteFailure(e);
        return;
    }
    // No add or edit is pending, so Save does nothing until Add or Edit is pressed.
    La2->clear();
    openLines(0);
    Panel14->show();
    Panel14->raise();
}

void TaFormDrugstore::DBEdit19Change()
{
    // With no open query or no current row (`recNo` below 0), the boxes are emptied and the
    // quantity shows "0".
    const bool line = Query28->isOpen() && Query28->recNo() >= 0;
    setEditText(Edit17, line ? Query28->field(QStringLiteral("NAME")).asString() : QString());
    setEditText(Edit46, line ? Query28->field(QStringLiteral("NAME_")).asString() : QString());
    setEditText(Edit45, line ? QString::number(Query28->field(QStringLiteral("QUANTITY")).asInt64())
                             : QStringLiteral("0"));
    setComboText(ComboBox24, line ? Query28->field(QStringLiteral("UNIT")).asString() : QString());
}

void TaFormDrugstore::SpeedButton31Click()
{
    // Add mode: the name and quantity boxes are cleared, the unit box keeps its text, and focus
    // goes to the generic name.
    La2->setText(QStringLiteral("1"));
    Edit17->clear();
    Edit46->clear();
    Edit45->clear();
    Edit17->setFocus();
}

void TaFormDrugstore::SpeedButton116Click()
{
    // Edit mode: the boxes already hold the current line, so only the mode changes.
    La2->setText(QStringLiteral("0"));
}

void TaFormDrugstore::SpeedButton117Click()
{
    // The boxes are taken as typed. `addLine` and `updateLine` check them and refuse by throwing.
    const purchase::LineFields f{Edit17->text(), Edit46->text(), Edit45->text(), ComboBox24->currentText()};
    qint64 keep = 0;
    try {
        if (La2->text() == QLatin1String("1")) {
            // `addLine` returns the new line's id, so the grid lands on the line just added.
            keep = purchase::addLine(m_conn, workstation(), Edit47->text(), f);
        } else if (La2->text() == QLatin1String("0")) {
            // With no current line the id is 0. Nothing is written, and the grid goes back to its
            // first line.
            const qint64 id = Query28->isOpen() && Query28->recNo() >= 0
                                  ? Query28->field(QStringLiteral("I")).asInt64()
                                  : 0;
            if (id > 0)
                purchase::updateLine(m_conn, workstation(), id, f);
            keep = id;
        } else {
            // With no mode set, Save returns without writing or reopening.
            return;
        }
    } catch (const FieldRefused &e) {
        // After a refusal `La2` keeps its mode, so the user can correct the box and save again. A
        // refused number also puts the focus on the quantity.
        showMessage(e.message(), this);
        return;
    } catch (const NumberRefused &e) {
        showMessage(e.message(), this);
        Edit45->setFocus();
        return;
    } catch (const db::DbError &e) {
        showWriteFailure(e);
        return;
    }
    // The mode is cleared only after a successful write.
    La2->clear();
    openLines(keep);
}

void TaFormDrugstore::SpeedButton114Click()
{
    if (!Query28->isOpen() || Query28->recNo() < 0)
        return;
    // After the delete, the grid keeps the same row position, capped at the last row. For example,
    // deleting row index 4 of 5 leaves 4 rows and moves to index 3.
    const int row = Query28->recNo();
    try {
        purchase::deleteLine(m_conn, workstation(), Query28->field(QStringLiteral("I")).asInt64());
    } catch (const db::DbError &e) {
        showWriteFailure(e);
        return;
    }
    openLines(0);
    Query28->moveTo(std::min(row, Query28->recordCount() - 1));
}

void TaFormDrugstore::SpeedButton115Click()
{
    // The printed lines are read from the database for this workstation, so text typed but not
    // saved in the boxes is not printed.
    const QVector<purchase::PrintLine> lines = purchase::printLines(m_conn, workstation());
    if (lines.isEmpty()) {
        showMessage(purchase::kNoLinesMessage, this);
        return;
    }
    // The order form is made on first print and kept in `aForm19` for later prints.
    if (!aForm19)
        aForm19 = new TaForm19();
    // If a link is unset, the print uses a default practice profile and no paper choice.
    fillPurchaseOrder(*aForm19, lines, links.practice ? links.practice() : session::PracticeProfile{},
                      links.paper ? links.paper() : std::nullopt, today());
    aForm19->preview(this);
}

void TaFormDrugstore::SpeedButton118Click()
{
    Panel14->hide();
}

void TaFormDrugstore::Button8Click()
{
    // Only one pick list is open at a time: opening the generic list closes the trade one.
    Panel25->hide();
    Panel24->show();
    Panel24->raise();
    // The list is read on first open only. Later opens keep its rows and position, then jump to
    // the typed name.
    if (!Query29->isOpen())
        Query29->reopen(QStringLiteral("select CODE, NAME from generic_drug order by I"));
    Edit17Change();
}

void TaFormDrugstore::Button9Click()
{
    // The busy cursor covers reading the trade list and is restored on return or on an exception.
    BusyCursor busy;
    Panel24->hide();
    Panel25->show();
    Panel25->raise();
    if (!Query30->isOpen())
        Query30->reopen(QStringLiteral("select ID, NAME, GNAME from trade_drug order by ID"));
    Edit46Change();
}

void TaFormDrugstore::Edit17Change()
{
    // The highlight moves to the first generic whose `NAME` starts with the typed text. Empty
    // text, or a closed panel, leaves it where it is.
    if (Panel24->isVisible() && Query29->isOpen() && !Edit17->text().isEmpty())
        Query29->locate(QStringLiteral("NAME"), Edit17->text(), db::Query::Match::Prefix);
}

void TaFormDrugstore::Edit46Change()
{
    if (Panel25->isVisible() && Query30->isOpen() && !Edit46->text().isEmpty())
        Query30->locate(QStringLiteral("NAME"), Edit46->text(), db::Query::Match::Prefix);
}

void TaFormDrugstore::Edit45Change()
{
    // Each character that is neither a digit nor "." is taken out with its
    // own message; the change this makes checks the rest.
    const AmountFieldCheck check = checkAmountField(Edit45->text());
    if (!check.refused)
        return;
    showMessage(kNotANumberMessage, this);
    // Setting the cleaned text fires `textChanged` again, which runs this check on the rest. The
    // cursor then goes to the end of the text.
    Edit45->setText(check.text);
    Edit45->setCursorPosition(int(check.text.size()));
}

void TaFormDrugstore::DBGrid36DblClick()
{
    if (!Query29->isOpen() || Query29->recNo() < 0)
        return;
    // The panel is hidden before setting the name, so the `Edit17Change` this fires does not
    // search the list again. The quantity starts at 1 with the focus on it.
    Panel24->hide();
    Edit17->setText(Query29->field(QStringLiteral("NAME")).asString());
    Edit45->setText(QStringLiteral("1"));
    Edit45->setFocus();
}

void TaFormDrugstore::DBGrid39DblClick()
{
    if (!Query30->isOpen() || Query30->recNo() < 0)
        return;
    Panel25->hide();
    Edit46->setText(Query30->field(QStringLiteral("NAME")).asString());
    // The trade name's `GNAME` is looked up as a generic `CODE`, taking the first by `I`. With no
    // match the generic box is emptied.
    const QVariant generic =
        m_conn.scalar(QStringLiteral("select NAME from generic_drug where CODE = :g order by I limit 1"),
                      {{QStringLiteral(":g"), Query30->field(QStringLiteral("GNAME")).asString()}});
    Edit17->setText(generic.isNull() ? QString() : generic.toString());
    Edit45->setText(QStringLiteral("1"));
    Edit45->setFocus();
}

// ---- Register -------------------------------------------------------------------

void TaFormDrugstore::TabSheet19Show()
{
    // The list is read again from the database each time the tab shows, so new substances appear.
    Query8b->reopen(bj8::substancesSql());
}

void TaFormDrugstore::SpPrint8Click()
{
    Form60->setWindowTitle(QStringLiteral("พิมพ์ ") + QStringLiteral(" บ.จ.8"));
    // A cancelled header dialog, or an unset runner, prints nothing.
    if (!runHeaderDialog || !runHeaderDialog(*Form60))
        return;
    bj8::Period p;
    try {
        // The period comes from the month index and the year text. A refused period shows its
        // message and stops the print.
        p = bj8::period(Form60->CoMonth->currentIndex(), Form60->CoYear->currentText());
    } catch (const AppError &e) {
        showMessage(e.message(), this);
        return;
    }
    // If the tab was never shown, the substance list is opened here. With no current substance,
    // null code and name values go to `registerParams`.
    if (!Query8b->isOpen())
        Query8b->reopen(bj8::substancesSql());
    const bool row = Query8b->recNo() >= 0;
    const QVariant code = row ? Query8b->field(QStringLiteral("code")).value() : QVariant();
    const QVariant drug = row ? Query8b->field(QStringLiteral("bj8drug")).value() : QVariant();
    Query7->reopen(bj8::registerSql(), bj8::registerParams(code, drug, p));
    if (!aForm68QR)
        aForm68QR = new TaForm68QR();
    aForm68QR->LaLicensee->setText(Form60->Ed01->text());
    aForm68QR->LaPremises->setText(Form60->Ed02->text());
    // The unit is taken from the first register row; with no rows the label reads "()".
    const QString unit = Query7->isEmpty() ? QString() : Query7->fieldAt(0, QStringLiteral("UNIT")).asString();
    aForm68QR->LaUnit->setText(QStringLiteral("(") + unit + QStringLiteral(")"));
    aForm68QR->setRowsFrom(*Query7);
    aForm68QR->setPrinterName(QString());   // the application's printer
    aForm68QR->setTitle(QStringLiteral(" บ.จ.8"));
    aForm68QR->preview(this);
}

// The path is the program folder, then the sample folder, then `file`, converted by `localPath` as
// `itemsFolder` does.
void TaFormDrugstore::sampleFormClick(const QString &file)
{
    // A missing sample gives no message.
    openDocument(localPath(programFolder() + QStringLiteral("Tolvaro Information System (TIS)\\") + file));
}
