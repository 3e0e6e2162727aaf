/*
 * Runs the purchase-order panel, which lies over the work panel. It holds a grid of the order
 * lines (Query28), boxes for the current line, two pick lists of generic and trade names, and
 * buttons to add, edit, delete, save, print and close. SpeedButton82Click builds the order for
 * this workstation and shows the panel. Each save or delete goes through the purchase functions,
 * then openLines reopens the grid and refills the boxes. The hidden La2 carries the mode between
 * presses: "1" adds a line, "0" updates one, and empty saves nothing. Printing fills one TaForm19,
 * made on first use, and previews it.
 */
#include "stock/orderpanel.h"

#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/busycursor.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/workstation.h"
#include "stock/formdrugstore.h"
#include "stock/layouts/taform19.h"
#include "stock/purchaseorder.h"
#include "stock/storewidgets.h"
#include "ui/formbuild.h"
#include "ui/listopen.h"
#include "ui/panelfocus.h"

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
#include <QToolButton>
#include <QVBoxLayout>

using namespace stock;
using drugstore::wideButton;

namespace {

// A pick list: a one-column grid of names without titles, over the panel.
QFrame *pickPanel(QWidget *parent, const char *name, QTableView *&view, const char *gridName,
                  db::QueryModel *model, const QRect &geometry)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::Box);
    // The filled background keeps the order grid underneath from showing through the list.
    p->setAutoFillBackground(true);
    p->setGeometry(geometry);
    auto *lay = new QVBoxLayout(p);
    lay->setContentsMargins(2, 2, 2, 2);
    // view is an out-parameter. The caller's grid member is set here, so connectAll can later hook
    // its double click and install the key filter on it.
    view = drugstore::dataGrid(p, gridName, model);
    view->horizontalHeader()->setVisible(false);
    lay->addWidget(view);
    // The list starts hidden; Button8 and Button9 show it through openPick.
    p->hide();
    return p;
}

db::QueryModel *namesModel(db::Query *q, QObject *parent)
{
    auto *m = new db::QueryModel(q, parent);
    // Only NAME is shown. Other selected columns, such as the trade list's GNAME, can still be
    // read through the query's fields.
    m->setColumns({{QStringLiteral("NAME"), QString()}});
    return m;
}

} // namespace

PurchaseOrderPanel::PurchaseOrderPanel(QWidget *owner, QWidget *workPanel, db::Connection &conn,
                                       const DrugstoreLinks &links)
    : QObject(owner), m_owner(owner), m_conn(conn), m_links(links)
{
    // The panel lies over the whole work panel, as wide as the screen makes
    // it: an editor showing beside it would take keys for a drug not shown.
    Panel14 = makePanel(workPanel, "Panel14", QRect(QPoint(0, 0), workPanel->size()));
    Panel14->setAutoFillBackground(true);
    // The panel stays hidden until SpeedButton82Click has built an order.
    Panel14->hide();
    // build must run before connectAll, because the connections and filters use the widgets and
    // queries that build creates.
    build();
    connectAll();
}

void PurchaseOrderPanel::build()
{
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
    Query29Model = namesModel(Query29, this);
    Query30 = new db::Query(m_conn, this);
    Query30->setObjectName(QStringLiteral("Query30"));
    Query30Model = namesModel(Query30, this);

    auto *lay = new QVBoxLayout(Panel14);
    lay->setContentsMargins(8, 8, 8, 8);
    DBGrid35 = drugstore::addTitledGrid(lay, Panel14, QStringLiteral("ใบสั่งซื้อยา"), "DBGrid35", Query28Model,
                                        {70, 270, 270, 80});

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
    ComboBox24->setEditable(true);
    ComboBox24->addItems(purchase::unitChoices());
    // The combo is editable, so a unit outside the choices can be typed. This text is only the
    // starting value; DBEdit19Change sets it for each line.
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

    Edit47 = new QLineEdit(Panel14);
    Edit47->setObjectName(QStringLiteral("Edit47"));
    // Edit47 is only ever hidden here; its text is passed to purchase::addLine when a new line is
    // saved.
    Edit47->hide();
    La2 = new QLabel(Panel14);
    La2->setObjectName(QStringLiteral("La2"));
    // La2 holds the save mode. SpeedButton31Click sets "1" and SpeedButton116Click sets "0"; a new
    // order or a successful save clears it.
    La2->hide();

    auto *buttons = new QHBoxLayout;
    SpeedButton31 = wideButton(Panel14, "SpeedButton31", QStringLiteral("เพิ่มรายการ"));
    SpeedButton116 = wideButton(Panel14, "SpeedButton116", QStringLiteral("แก้ไข"));
    SpeedButton114 = wideButton(Panel14, "SpeedButton114", QStringLiteral("ลบรายการ"));
    SpeedButton117 = wideButton(Panel14, "SpeedButton117", QStringLiteral("บันทึกรายการ"));
    SpeedButton115 = wideButton(Panel14, "SpeedButton115", QStringLiteral("พิมพ์ใบสั่งซื้อ"));
    SpeedButton118 = wideButton(Panel14, "SpeedButton118", QStringLiteral("ปิด"));
    for (QToolButton *b : {SpeedButton31, SpeedButton116, SpeedButton114, SpeedButton117})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(SpeedButton115);
    buttons->addWidget(SpeedButton118);
    lay->addLayout(buttons);

    // The pick lists open over the grid, under their name boxes.
    Panel24 = pickPanel(Panel14, "Panel24", DBGrid36, "DBGrid36", Query29Model, QRect(110, 230, 340, 260));
    Panel25 = pickPanel(Panel14, "Panel25", DBGrid39, "DBGrid39", Query30Model, QRect(560, 230, 340, 260));
}

void PurchaseOrderPanel::connectAll()
{
    // Connecting with this as the context ties each connection to the panel object's lifetime, and
    // every handler is wrapped by guard with the owner.
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(m_owner, fn)); };
    on(SpeedButton31, &QToolButton::clicked, [this] { SpeedButton31Click(); });
    on(SpeedButton116, &QToolButton::clicked, [this] { SpeedButton116Click(); });
    on(SpeedButton114, &QToolButton::clicked, [this] { SpeedButton114Click(); });
    on(SpeedButton117, &QToolButton::clicked, [this] { SpeedButton117Click(); });
    on(SpeedButton115, &QToolButton::clicked, [this] { SpeedButton115Click(); });
    on(SpeedButton118, &QToolButton::clicked, [this] { SpeedButton118Click(); });
    on(Button8, &QPushButton::clicked, [this] { Button8Click(); });
    on(Button9, &QPushButton::clicked, [this] { Button9Click(); });
    // Typing in a name box moves its list to the first prefix match, but only while that list is
    // shown.
    on(Edit17, &QLineEdit::textChanged, [this] { followName(Panel24, Query29, Edit17); });
    on(Edit46, &QLineEdit::textChanged, [this] { followName(Panel25, Query30, Edit46); });
    on(Edit45, &QLineEdit::textChanged, [this] { Edit45Change(); });
    // Moving in the order grid refills the edit boxes from the new current line.
    on(Query28, &db::Query::currentRowChanged, [this] { DBEdit19Change(); });
    openOnDoubleClickOrEnter(DBGrid36, guard(m_owner, [this] { DBGrid36DblClick(); }));
    openOnDoubleClickOrEnter(DBGrid39, guard(m_owner, [this] { DBGrid39DblClick(); }));
    // eventFilter handles Escape, Up, Down and Enter for both name boxes and both pick grids.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit17, Edit46, DBGrid36, DBGrid39})
        w->installEventFilter(this);
    // A pick list opened takes the keys into the name box that steers it;
    // closed by Escape, the keys go back to the button that opened it.
    PanelFocus::watch(Panel24, Edit17);
    PanelFocus::watch(Panel25, Edit46);
    // The order opened takes the keys into its lines, so a second Space does
    // not press the covered button again and build the order anew. Its pick
    // lists close with it: one left open would come back over the lines the
    // next time, with the keys in it rather than in the lines.
    PanelFocus::watch(Panel14, DBGrid35)->setOnClose([this] {
        Panel24->hide();
        Panel25->hide();
    });
}

void PurchaseOrderPanel::resetForSession()
{
    // The panel was sized to the work panel when it was built, so it is resized here to the work
    // panel's current size.
    Panel14->setGeometry(QRect(QPoint(0, 0), Panel14->parentWidget()->size()));
}

void PurchaseOrderPanel::openLines(qint64 keepId)
{
    // The lines are read for this workstation only.
    Query28->reopen(purchase::linesSql(), {{QStringLiteral(":ws"), workstationId()}});
    // A keepId of zero or less, or an id that is no longer present, falls back to the first line.
    if (keepId <= 0 || !Query28->locateExact(QStringLiteral("I"), keepId))
        Query28->first();
    // Called directly so the boxes match the reopened lines even when no row change is signalled.
    DBEdit19Change();
}

void PurchaseOrderPanel::SpeedButton82Click(DrugSort order)
{
    // Always the drugs to order, in the order the tab lists them.
    try {
        purchase::buildOrder(m_conn, workstationId(), order);
    } catch (const db::DbError &e) {
        // On a failed build the panel is not shown.
        drugstore::showWriteFailure(e, m_owner);
        return;
    }
    // Clearing the mode keeps a half-started add or edit from an earlier order from being saved
    // into this one.
    La2->clear();
    openLines(0);
    Panel14->show();
    Panel14->raise();
}

void PurchaseOrderPanel::DBEdit19Change()
{
    // Without a current line the boxes are blanked and the quantity shows "0".
    const bool line = Query28->isOpen() && Query28->recNo() >= 0;
    setEditText(Edit17, line ? Query28->field(QStringLiteral("NAME")).asString() : QString());
    setEditText(Edit46, line ? Query28->field(QStringLiteral("NAME_")).asString() : QString());
    // The quantity is shown as a whole number through asInt64.
    setEditText(Edit45, line ? QString::number(Query28->field(QStringLiteral("QUANTITY")).asInt64())
                             : QStringLiteral("0"));
    setComboText(ComboBox24, line ? Query28->field(QStringLiteral("UNIT")).asString() : QString());
}

void PurchaseOrderPanel::SpeedButton31Click()
{
    // The unit combo keeps its text, so the last unit carries over to the new line.
    La2->setText(QStringLiteral("1"));
    Edit17->clear();
    Edit46->clear();
    Edit45->clear();
    Edit17->setFocus();
}

void PurchaseOrderPanel::SpeedButton116Click()
{
    // Only the mode changes: the boxes already hold the current line from DBEdit19Change.
    La2->setText(QStringLiteral("0"));
}

void PurchaseOrderPanel::SpeedButton117Click()
{
    const purchase::LineFields f{Edit17->text(), Edit46->text(), Edit45->text(), ComboBox24->currentText()};
    qint64 keep = 0;
    try {
        // addLine returns the new line's id, which openLines then selects.
        if (La2->text() == QLatin1String("1")) {
            keep = purchase::addLine(m_conn, workstationId(), Edit47->text(), f);
        } else if (La2->text() == QLatin1String("0")) {
            // With no current line the id is 0: nothing is updated, and openLines falls back to
            // the first line.
            const qint64 id = Query28->isOpen() && Query28->recNo() >= 0
                                  ? Query28->field(QStringLiteral("I")).asInt64()
                                  : 0;
            if (id > 0)
                purchase::updateLine(m_conn, workstationId(), id, f);
            keep = id;
        } else {
            // With no mode set, a save press does nothing.
            return;
        }
    } catch (const FieldRefused &e) {
        // On every failure the method returns before La2 is cleared, so the mode is kept and a
        // corrected entry can be saved again.
        showMessage(e.message(), m_owner);
        return;
    } catch (const NumberRefused &e) {
        showMessage(e.message(), m_owner);
        // A refused quantity puts the cursor back in the quantity box.
        Edit45->setFocus();
        return;
    } catch (const db::DbError &e) {
        drugstore::showWriteFailure(e, m_owner);
        return;
    }
    La2->clear();
    openLines(keep);
}

void PurchaseOrderPanel::SpeedButton114Click()
{
    if (!Query28->isOpen() || Query28->recNo() < 0)
        return;
    // The position is taken before the lines are reopened, which moves the cursor.
    const int row = Query28->recNo();
    try {
        purchase::deleteLine(m_conn, workstationId(), Query28->field(QStringLiteral("I")).asInt64());
    } catch (const db::DbError &e) {
        drugstore::showWriteFailure(e, m_owner);
        return;
    }
    openLines(0);
    // The cursor stays at the deleted line's position, clamped to the last line. For example,
    // deleting position 4 of five lines leaves four lines, and min(4, 3) puts the cursor on
    // position 3.
    Query28->moveTo(std::min(row, Query28->recordCount() - 1));
}

void PurchaseOrderPanel::SpeedButton115Click()
{
    // The lines printed are read from the database again, not from the grid; with none, no form is
    // made or shown.
    const QVector<purchase::PrintLine> lines = purchase::printLines(m_conn, workstationId());
    if (lines.isEmpty()) {
        showMessage(purchase::kNoLinesMessage, m_owner);
        return;
    }
    // The form is made once and reused; fillPurchaseOrder refills all of its texts and lines
    // before each preview.
    if (!aForm19)
        aForm19 = new TaForm19();
    // Without a practice link the form gets an empty profile. Without a paper link it keeps its
    // current paper, because fillPurchaseOrder sets a paper only when one is given.
    fillPurchaseOrder(*aForm19, lines, m_links.practice ? m_links.practice() : session::PracticeProfile{},
                      m_links.paper ? m_links.paper() : std::nullopt, today());
    aForm19->preview(m_owner);
}

void PurchaseOrderPanel::SpeedButton118Click()
{
    // Closing only hides the panel; the lines stay stored for the workstation.
    Panel14->hide();
}

void PurchaseOrderPanel::openPick(QFrame *panel, QFrame *other, db::Query *list, const QString &sql,
                                  QLineEdit *name)
{
    // A second press of its button closes the list.
    if (panel->isVisible()) {
        panel->hide();
        return;
    }
    // Only one pick list is shown at a time.
    other->hide();
    panel->show();
    panel->raise();
    // Each list query is opened on first use only; later presses reuse the rows already read.
    if (!list->isOpen())
        list->reopen(sql);
    // The list jumps at once to the name already typed in its box.
    followName(panel, list, name);
}

void PurchaseOrderPanel::followName(QFrame *panel, db::Query *list, QLineEdit *name)
{
    // An empty box leaves the list's cursor where it is.
    if (panel->isVisible() && list->isOpen() && !name->text().isEmpty())
        list->locate(QStringLiteral("NAME"), name->text(), db::Query::Match::Prefix);
}

void PurchaseOrderPanel::Button8Click()
{
    openPick(Panel24, Panel25, Query29, QStringLiteral("select CODE, NAME from generic_drug order by I"), Edit17);
}

void PurchaseOrderPanel::Button9Click()
{
    BusyCursor busy;
    // The trade list also reads GNAME, which DBGrid39DblClick uses to find the generic name.
    openPick(Panel25, Panel24, Query30, QStringLiteral("select ID, NAME, GNAME from trade_drug order by ID"),
             Edit46);
}

void PurchaseOrderPanel::Edit45Change()
{
    // A character that is neither a digit nor "." is taken out; one message
    // for the box once typing pauses or the box is left.
    NumberField::of(Edit45)->dropRefusedCharacters();
}

void PurchaseOrderPanel::DBGrid36DblClick()
{
    // Nothing is picked when the list has no current row.
    if (!Query29->isOpen() || Query29->recNo() < 0)
        return;
    Panel24->hide();
    Edit17->setText(Query29->field(QStringLiteral("NAME")).asString());
    // The quantity is preset to 1 and takes the focus, so the next keys type the count.
    Edit45->setText(QStringLiteral("1"));
    Edit45->setFocus();
}

void PurchaseOrderPanel::DBGrid39DblClick()
{
    if (!Query30->isOpen() || Query30->recNo() < 0)
        return;
    Panel25->hide();
    Edit46->setText(Query30->field(QStringLiteral("NAME")).asString());
    const QVariant generic =
        m_conn.scalar(QStringLiteral("select NAME from generic_drug where CODE = :g order by I limit 1"),
                      {{QStringLiteral(":g"), Query30->field(QStringLiteral("GNAME")).asString()}});
    // When no generic matches, the generic box is cleared rather than left showing a name from
    // before.
    Edit17->setText(generic.isNull() ? QString() : generic.toString());
    Edit45->setText(QStringLiteral("1"));
    Edit45->setFocus();
}

bool PurchaseOrderPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in a pick list, or in the name box that steers it, closes it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // The list is chosen by which box or grid received the key.
        QFrame *list = watched == Edit17 || watched == DBGrid36   ? Panel24
                       : watched == Edit46 || watched == DBGrid39 ? Panel25
                                                                  : nullptr;
        // Escape is consumed only when it closes a shown list; otherwise it passes on.
        if (list && list->isVisible()) {
            list->hide();
            return true;
        }
    }
    // The order's name boxes steer their pick list once it has been opened.
    if ((watched == Edit17 || watched == Edit46) && event->type() == QEvent::KeyPress) {
        db::Query *list = watched == Edit17 ? Query29 : Query30;
        auto *key = static_cast<QKeyEvent *>(event);
        // Any other key returns false, so typing reaches the name box.
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down && !isEnterKey(key))
            return false;
        // Up, Down and Enter are swallowed while the list has no current row. Once it has one,
        // they move the list or pick from it, even while the pick list is hidden.
        if (!list->isOpen() || list->recNo() < 0)
            return true;
        if (key->key() == Qt::Key_Up)
            list->prior();
        else if (key->key() == Qt::Key_Down)
            list->next();
        else
            guarded(m_owner, [this, watched] { watched == Edit17 ? DBGrid36DblClick() : DBGrid39DblClick(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}
