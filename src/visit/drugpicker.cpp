/*
 * A drug-entry row: a search-mode combo, a name edit, a quantity combo and a unit label, with two
 * floating pick lists fed by trade-name and generic-name queries. Typing in the name filters the
 * open list. In generic mode, the highlighted generic row refills the trade list beside it through
 * followGeneric. A pick, by Enter in the name or a list's picked signal, fills the hidden code and
 * generic edits, the name, the unit and a quantity of 1, then moves the focus to the quantity,
 * where Enter emits addRequested. The caller then uses takeEntry, followed by refuseStock or
 * entryAdded. m_filling silences nameChanged while code writes the name, and m_justPicked keeps
 * lists shut until the name edit is focused or clicked again.
 */
#include "visit/drugpicker.h"

#include "common/numbers.h"
#include "db/connection.h"
#include "db/query.h"
#include "visit/orderlines.h"
#include "visit/picklist.h"
#include "ui/gridfit.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/pastvisitstore.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString currentText(const db::Query *q, const char *field)
{
    // A closed query or one with no current row gives an empty text, never a stale field.
    if (!q->isOpen() || q->recNo() < 0)
        return QString();
    return q->field(QLatin1String(field)).asString();
}

// Which list a pick takes its row from.
bool hasRow(const db::Query *q)
{
    return q->isOpen() && q->recNo() >= 0;
}

} // namespace

// The lists float on m_host, the page unless options give another; m_scope, when set, wraps every
// guarded handler.
DrugPicker::DrugPicker(QWidget *page, const DrugPickerNames &n, const DrugPickerOptions &options)
    : QObject(page), m_page(page), m_host(options.listHost ? options.listHost : page), m_scope(options.handlerScope)
{
    mode = new QComboBox(page);
    mode->setObjectName(QLatin1String(n.mode));
    mode->addItems({kTradeMode, kGenericMode});
    mode->setAccessibleName(QStringLiteral("ค้นหายาจาก"));

    caption = new QLabel(QStringLiteral("ชื่อยา"), page);
    caption->setObjectName(QLatin1String(n.caption));
    caption->installEventFilter(this);

    name = new QLineEdit(page);
    name->setObjectName(QLatin1String(n.name));
    name->setAccessibleName(QStringLiteral("ชื่อยา"));
    name->installEventFilter(this);

    quantity = new QComboBox(page);
    quantity->setObjectName(QLatin1String(n.quantity));
    quantity->setEditable(true);
    quantity->setInsertPolicy(QComboBox::NoInsert);
    quantity->setAccessibleName(QStringLiteral("จำนวน"));
    // The choices 1 to 20 only with the option; index -1 leaves the box blank either way.
    if (options.quantityChoices)
        for (int i = 1; i <= 20; ++i)
            quantity->addItem(QString::number(i));
    quantity->setCurrentIndex(-1);
    // A key typed by the user reaches the box, which hands it on to its line
    // edit without passing that one's filters: watch both.
    quantity->installEventFilter(this);
    quantity->lineEdit()->installEventFilter(this);

    unit = new QLabel(QStringLiteral("หน่วย"), page);
    unit->setObjectName(QLatin1String(n.unit));

    code = new QLineEdit(page);
    code->setObjectName(QLatin1String(n.code));
    // Hidden edits holding the picked row's code and generic name, written only by pick().
    code->hide();
    generic = new QLineEdit(page);
    generic->setObjectName(QLatin1String(n.generic));
    generic->hide();

    // The main connection unless options name one.
    db::Connection &conn = options.conn ? *options.conn : db::Connection::main();
    tradeQuery = new db::Query(conn, this);
    tradeQuery->setObjectName(QLatin1String(n.tradeQuery));
    genericQuery = new db::Query(conn, this);
    genericQuery->setObjectName(QLatin1String(n.genericQuery));
    QList<db::QueryModel::Column> tradeColumns = {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                                  {QStringLiteral("NAMECHEM"), QStringLiteral("ชื่อทางการค้า")}};
    if (options.stockColumn)
        tradeColumns.append({QStringLiteral("NUM"), QStringLiteral("คงเหลือ"), db::QueryModel::Format::Number});
    tradePanel = new FloatingPickList(m_host, nullptr, tradeQuery, tradeColumns, n.tradePanel);
    tradePanel->grid()->setObjectName(QLatin1String(n.tradeGrid));
    genericPanel = new FloatingPickList(m_host, nullptr, genericQuery,
                                        {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                         {QStringLiteral("NAMETRADE"), QStringLiteral("ชื่อสามัญทางยา")}},
                                        n.genericPanel);
    genericPanel->grid()->setObjectName(QLatin1String(n.genericGrid));
    // Wide enough for a drug's name as long as names usually are: a name cut
    // short cannot be told from its neighbours.
    const QString code = QStringLiteral("PARA-0500"), drugName = QStringLiteral("Dextromethorphan HBr syrup 15mg 60 ml");
    const QStringList tradeSamples = options.stockColumn ? QStringList{code, drugName, QStringLiteral("1,234,567")}
                                                         : QStringList{code, drugName};
    // One sample row per panel, in the order of panels[]; the trade one also has the stock column
    // when shown.
    const QStringList samples[] = {tradeSamples, {code, drugName}};
    FloatingPickList *panels[] = {tradePanel, genericPanel};
    for (int i = 0; i < 2; ++i) {
        FloatingPickList *p = panels[i];
        fitColumns(p->grid(), samples[i]);
        const QMargins m = p->body()->contentsMargins();
        // Width is the sampled columns plus the body margins and the frame on both sides; height
        // is fixed at 260.
        p->resize(widthForColumns(p->grid(), samples[i]) + m.left() + m.right() + 2 * p->frameWidth(), 260);
        connect(p, &FloatingPickList::picked, this, handler([this] { pick(); }));
    }
    connect(genericQuery, &db::Query::currentRowChanged, this, handler([this] { followGeneric(); }));
    connect(name, &QLineEdit::textChanged, this, handler([this] { nameChanged(); }));
    connect(quantity, &QComboBox::editTextChanged, this, handler([this] { quantityChanged(); }));
    connect(mode, &QComboBox::currentIndexChanged, this, [this] { hideLists(); });
}

bool DrugPicker::runHandler(const std::function<void()> &fn)
{
    // The wrapped call goes through m_scope when one was given, all inside guarded on the page.
    return guarded(m_page, [this, &fn] {
        if (m_scope)
            m_scope(fn);
        else
            fn();
    });
}

void DrugPicker::layoutAt(int x, int y, int width)
{
    mode->setGeometry(x, y, 160, 26);
    const int row = y + 30;
    caption->setGeometry(x, row, 44, 26);
    const int unitWidth = 70, quantityWidth = 64, labelWidth = 44;
    // With width 500: 500-44-4-44-64-70-12 = 262, the name at x+48, its label at x+314, the
    // quantity at x+362, the unit at x+430.
    const int nameWidth = width - 44 - 4 - labelWidth - quantityWidth - unitWidth - 12;
    name->setGeometry(x + 48, row, nameWidth, 26);
    auto *qLabel = new QLabel(QStringLiteral("จำนวน"), m_page);
    qLabel->setGeometry(x + 48 + nameWidth + 4, row, labelWidth, 26);
    quantity->setGeometry(x + 48 + nameWidth + 8 + labelWidth, row, quantityWidth, 26);
    unit->setGeometry(x + width - unitWidth, row, unitWidth, 26);
}

bool DrugPicker::genericMode() const
{
    return mode->currentText() == kGenericMode;
}

bool DrugPicker::tradeMode() const
{
    return mode->currentText() == kTradeMode;
}

void DrugPicker::showPanels()
{
    // In generic mode the trade list goes right of the generic list if it fits in the host, else
    // to its left, clamped at 0: a generic list at x 100 and width 300 puts a 350-wide trade list
    // at 402 in an 800-wide host.
    if (genericMode()) {
        genericPanel->popUp(name);
        // The trade names of the highlighted generic name beside it.
        const QPoint at = genericPanel->pos();
        const int right = at.x() + genericPanel->width() + 2;
        const int x = right + tradePanel->width() <= m_host->width() ? right
                                                                      : qMax(0, at.x() - tradePanel->width() - 2);
        tradePanel->move(x, at.y());
        tradePanel->show();
        tradePanel->raise();
    } else if (tradeMode()) {
        genericPanel->hide();
        tradePanel->popUp(name);
    }
}

void DrugPicker::openLists()
{
    if (genericMode()) {
        showPanels();
        // An empty filter lists every name.
        pastvisits::openGenericNameList(*genericQuery, QString());
        followGeneric();
    } else if (tradeMode()) {
        showPanels();
        pastvisits::openTradeNameList(*tradeQuery, QString());
    }
}

void DrugPicker::nameChanged()
{
    if (m_filling)
        return;
    const QString text = name->text();
    // Typing reopens the lists unless the text is just what a pick wrote; in generic mode both
    // lists must be up.
    if (!text.isEmpty() && !m_justPicked && (tradePanel->isHidden() || (genericMode() && genericPanel->isHidden())))
        showPanels();
    // Both lists shown means generic mode: filter generic names, then refresh the trade names of
    // the highlighted one.
    if (!genericPanel->isHidden() && !tradePanel->isHidden()) {
        pastvisits::openGenericNameList(*genericQuery, text);
        followGeneric();
    } else if (!tradePanel->isHidden()) {
        pastvisits::openTradeNameList(*tradeQuery, text);
    }
}

void DrugPicker::followGeneric()
{
    if (!genericMode() || genericPanel->isHidden())
        return;
    // With no generic row the trade list is closed, so pick() and drugKey() find no stale trade
    // row.
    if (!hasRow(genericQuery)) {
        tradeQuery->close();
        return;
    }
    pastvisits::openTradeNamesOfGeneric(*tradeQuery, currentText(genericQuery, "NAMETRADE"));
}

void DrugPicker::pick()
{
    // In both modes the drug is the highlighted trade-name row; a generic
    // row without one (no trade names listed) is itself the drug.
    const db::Query *row = hasRow(tradeQuery) && !tradePanel->isHidden() ? tradeQuery
        : (!genericPanel->isHidden() && hasRow(genericQuery)) ? genericQuery
        : nullptr;
    if (!row)
        return;
    // Set before the name is written, so the written text does not reopen the lists.
    m_justPicked = true;
    hideLists();
    m_pickedKey = row->field(QStringLiteral("I")).asInt64();
    m_pickedName = currentText(row, "NAMECHEM");
    {
        // The old value is restored rather than cleared, in case the flag was already set.
        const bool old = m_filling;
        m_filling = true;
        setEditText(code, currentText(row, "CODE"));
        setEditText(generic, currentText(row, "NAMETRADE"));
        setEditText(name, m_pickedName);
        m_filling = old;
    }
    name->setCursorPosition(0);
    unit->setText(currentText(row, "UNIT"));
    // Quantity 1 selected with focus, so typing replaces it and Enter adds at once.
    setComboText(quantity, QStringLiteral("1"));
    quantity->setFocus();
    quantity->lineEdit()->selectAll();
    emit picked();
}

qint64 DrugPicker::drugKey() const
{
    // The picked key holds only while the name still reads as picked; an edited name falls back to
    // the open trade list's row, else 0.
    if (m_pickedKey > 0 && name->text() == m_pickedName)
        return m_pickedKey;
    if (!tradePanel->isHidden() && hasRow(tradeQuery))
        return tradeQuery->field(QStringLiteral("I")).asInt64();
    return 0;
}

qint64 DrugPicker::wholeQuantity() const
{
    return orders::wholeQuantity(quantity->currentText());
}

std::optional<DrugPicker::Entry> DrugPicker::takeEntry(QWidget *owner, const std::function<void()> &closeLists)
{
    // Taken before the lists close: the row an open list stands on counts.
    const qint64 drug = drugKey();
    closeLists();
    // An empty name or no drug key refuses the entry with a message.
    if (name->text().isEmpty() || drug == 0) {
        showMessage(kNoNameMessage, owner);
        return std::nullopt;
    }
    // Stock is counted in whole units: a quantity is a whole number above 0.
    const qint64 units = orders::wholeUnits(quantity->currentText());
    // Zero or less from orders::wholeUnits is refused with the reason for the typed text, and the
    // focus returns to the quantity.
    if (units <= 0) {
        showMessage(orders::quantityRefusal(quantity->currentText()), owner);
        quantity->setFocus();
        return std::nullopt;
    }
    return Entry{drug, units};
}

void DrugPicker::refuseStock(const orders::StockShort &refusal, QWidget *owner)
{
    showMessage(refusal.message(), owner);
    // When the drug is gone the whole entry is cleared; a short stock leaves it for the quantity
    // to be changed.
    if (dynamic_cast<const orders::DrugGone *>(&refusal))
        entryAdded();
    else
        quantity->setFocus();
}

void DrugPicker::entryAdded()
{
    clearEntry();
    // Closing the trade query leaves drugKey no row to fall back on.
    tradeQuery->close();
}

void DrugPicker::quantityChanged()
{
    // Told once typing pauses or the box is left; keys typed meanwhile stay.
    NumberField::of(quantity)->dropRefusedCharacters();
}

void DrugPicker::hideLists()
{
    tradePanel->hide();
    genericPanel->hide();
}

void DrugPicker::clearEntry()
{
    // Clears everything, then puts the focus back on the name for the next drug.
    reset();
    name->setFocus();
}

void DrugPicker::reset()
{
    hideLists();
    {
        const bool old = m_filling;
        m_filling = true;
        // Under m_filling, so clearing the name does not reopen the lists.
        setEditText(name, QString());
        m_filling = old;
    }
    quantity->setEditText(QString());
    quantity->setCurrentIndex(-1);
    unit->clear();
    // Clearing the picked key and name makes drugKey rely on the lists again.
    m_pickedKey = 0;
    m_pickedName.clear();
    m_justPicked = false;
}

bool DrugPicker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A click on the caption opens the lists and is consumed.
    if (watched == caption && type == QEvent::MouseButtonPress) {
        runHandler([this] { openLists(); });
        return true;
    }
    if (watched == name) {
        if (type == QEvent::FocusIn) {
            // A return to the name edit ends the pick's hold, so typing reopens the lists.
            m_justPicked = false;
        } else if (type == QEvent::MouseButtonPress) {
            m_justPicked = false;
            runHandler([this] { openLists(); });
        } else if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Up and Down move the active list's row while focus stays in the name, and are
            // consumed even when the list is closed. In generic mode the move emits
            // currentRowChanged, which refreshes the trade names.
            db::Query *q = genericMode() ? genericQuery : tradeMode() ? tradeQuery : nullptr;
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && q) {
                if (q->isOpen())
                    key == Qt::Key_Down ? q->next() : q->prior();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter in the name picks the highlighted row instead of reaching the form.
                runHandler([this] { pick(); });
                return true;
            }
        }
    }
    if ((watched == quantity || watched == quantity->lineEdit()) && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Both the box and its line edit are watched, so Enter asks once to add the entry.
            emit addRequested();
            return true;
        }
    }
    // Every other event goes on unchanged.
    return QObject::eventFilter(watched, event);
}
