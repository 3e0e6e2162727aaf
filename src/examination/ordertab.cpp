/*
 * Builds and runs one price-list order tab. Typing in the name box filters a floating pick list of
 * the price list, and a click opens the whole list. A pick, or Enter in the box, puts the list's
 * current name into the box and adds it to the visit. Adds and removals go through the order-line
 * service under `guard`, then call `changed` so the window re-reads the lines dataset that the
 * grid shows. On laboratory tabs a memo follows that dataset's current row. m_quiet tells
 * searchChanged that the tab itself wrote the box, so the list is refiltered without popping up.
 */
#include "examination/ordertab.h"
#include "ui/memoedit.h"

#include "db/query.h"
#include "db/querymodel.h"
#include "examination/doctorqueue.h"
#include "visit/picklist.h"
#include "examination/widgets.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/pastvisitstore.h"
#include "visit/patientprints.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace doctorwindow;

PriceListOrderTab::PriceListOrderTab(QWidget *page, db::Connection &conn, orders::LineType type,
                                     db::Query *linesQuery, const OrderTabNames &names,
                                     const QString &searchCaption)
    : QObject(page), m_page(page), m_conn(conn), m_type(type)
{
    // The dataset belongs to the window, which re-reads it after `changed`; the tab only reads its
    // current row and moves it in add.
    lines = linesQuery;
    caption = new QLabel(searchCaption, page);
    caption->setGeometry(8, 8, 80, 26);
    search = new QLineEdit(page);
    search->setObjectName(QLatin1String(names.search));
    search->setAccessibleName(searchCaption);
    search->setGeometry(90, 8, 300, 26);
    removeButton = new QPushButton(QStringLiteral("-"), page);
    removeButton->setObjectName(QLatin1String(names.remove));
    removeButton->setToolTip(QStringLiteral("ลบข้อมูล"));
    removeButton->setAccessibleName(QStringLiteral("ลบข้อมูล"));
    removeButton->setGeometry(396, 8, 34, 26);
    addButton = new QPushButton(QStringLiteral("ตกลง"), page);
    addButton->setObjectName(QLatin1String(names.add));
    addButton->hide();

    // The pick query is parented to the tab; its rows feed the floating list tied to the search
    // box.
    pickQuery = new db::Query(conn, this);
    pickQuery->setObjectName(QLatin1String(names.pickQuery));
    panel = new FloatingPickList(page, search, pickQuery,
                                 {{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                                  {QStringLiteral("PRICE"), QStringLiteral("ราคา"),
                                   db::QueryModel::Format::Money}},
                                 names.panel);
    panel->grid()->setObjectName(QLatin1String(names.pickGrid));
    panel->grid()->setColumnWidth(0, 280);
    panel->resize(420, 240);

    linesModel = new db::QueryModel(lines, this);
    linesModel->setColumns({{QStringLiteral("NAME"), QStringLiteral("รายการ")},
                            {QStringLiteral("PRICE"), QStringLiteral("ราคา"), db::QueryModel::Format::Money}});
    linesGrid = new QTableView(page);
    linesGrid->setObjectName(QLatin1String(names.lines));
    // The lines ordered, not the search box's caption beside them.
    linesGrid->setAccessibleName(type == orders::LineType::Lab ? QStringLiteral("รายการแล็บที่สั่ง")
                                                               : QStringLiteral("รายการหัตถการและอื่นๆ ที่สั่ง"));
    linesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    linesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    linesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    linesGrid->verticalHeader()->hide();
    linesGrid->horizontalHeader()->setStretchLastSection(true);
    linesGrid->setModel(linesModel);
    db::linkView(linesGrid, linesModel);

    // Result controls exist only when the names give a result memo; otherwise `result` stays null
    // and showResult, saveResult and the result half of setLinesArea do nothing.
    if (names.result) {
        auto *label = new QLabel(QStringLiteral("ผลแล็บ"), page);
        label->setObjectName(QStringLiteral("resultCaption"));
        result = new MemoEdit(page);
        result->setObjectName(QLatin1String(names.result));
        result->setAccessibleName(QStringLiteral("ผลแล็บ"));
        saveResultButton = new QPushButton(QStringLiteral("+"), page);
        saveResultButton->setObjectName(QLatin1String(names.saveResult));
        saveResultButton->setToolTip(QStringLiteral("บันทึก"));
        saveResultButton->setAccessibleName(QStringLiteral("บันทึกผลแล็บ"));
        connect(saveResultButton, &QPushButton::clicked, this, handler(page, [this] { saveResult(); }));
        // The memo is refilled whenever the lines dataset moves to another row, so it always shows
        // the selected line's result.
        connect(lines, &db::Query::currentRowChanged, this, handler(page, [this] { showResult(); }));
    }
    // Before layout the page may have no width yet; 640 is then used as the area width, otherwise
    // the page width less an 8-pixel margin on each side.
    setLinesArea(QRect(8, 40, page->width() > 0 ? page->width() - 16 : 640, 440));

    connect(search, &QLineEdit::textChanged, this, handler(page, [this] { searchChanged(); }));
    connect(panel, &FloatingPickList::picked, this, handler(page, [this] { pick(); }));
    connect(addButton, &QPushButton::clicked, this, handler(page, [this] { add(); }));
    connect(removeButton, &QPushButton::clicked, this, handler(page, [this] { removeLine(); }));
    search->installEventFilter(this);
}

// Without a memo the grid fills the area, and the name column leaves 140 pixels for the price.
void PriceListOrderTab::setLinesArea(const QRect &area)
{
    if (!result) {
        linesGrid->setGeometry(area);
        linesGrid->setColumnWidth(0, area.width() - 140);
        return;
    }
    // With a memo the grid takes three fifths of the width. Example: area x 8, width 640 gives a
    // grid 384 wide with a 264-wide name column; the memo side starts at 400 and is 248 wide, with
    // its save button at 608. The memo is at most 200 high.
    const int gridWidth = area.width() * 3 / 5;
    linesGrid->setGeometry(area.x(), area.y(), gridWidth, area.height());
    linesGrid->setColumnWidth(0, gridWidth - 120);
    const int x = area.x() + gridWidth + 8, w = area.width() - gridWidth - 8;
    // Found by the object name given in the constructor; that label is created together with
    // `result`, so it exists whenever this line runs.
    m_page->findChild<QLabel *>(QStringLiteral("resultCaption"))->setGeometry(x, area.y(), w - 44, 26);
    saveResultButton->setGeometry(x + w - 40, area.y(), 40, 26);
    result->setGeometry(x, area.y() + 30, w, qMin(area.height() - 30, 200));
}

bool PriceListOrderTab::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse press is not consumed, so the box still takes focus and places its cursor after the
    // full list opens.
    if (watched == search && event->type() == QEvent::MouseButtonPress) {
        runHandler(m_page, [this] { searchClicked(); });
    } else if (watched == search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter picks what the list stands on, open or not.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runHandler(m_page, [this] { pick(); });
            // Consuming Enter keeps the key from reaching the line edit after pick has already
            // added the line.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PriceListOrderTab::setSearchQuietly(const QString &text)
{
    // The previous flag is restored rather than cleared, so a call made while already quiet stays
    // quiet.
    const bool old = m_quiet;
    m_quiet = true;
    setEditText(search, text);
    m_quiet = old;
}

qint64 PriceListOrderTab::currentSellId() const
{
    // 0 stands for no selection: the dataset is closed or has no current row.
    if (!lines->isOpen() || lines->recNo() < 0)
        return 0;
    return lines->field(QStringLiteral("SELLID")).asInt64();
}

void PriceListOrderTab::searchChanged()
{
    const QString text = search->text();
    // Filled by a pick or emptied after an add, the list follows the box
    // without opening.
    if (!m_quiet && !text.isEmpty())
        panel->popUp();
    // The filter is applied on every change, including an empty box, so the list is ready when it
    // next opens.
    pastvisits::openPriceList(*pickQuery, m_type, text);
}

void PriceListOrderTab::searchClicked()
{
    pastvisits::openPriceList(*pickQuery, m_type, QString());
    panel->popUp();
}

void PriceListOrderTab::pick()
{
    panel->hide();
    // With no open list or no current row the name is empty, and add then returns without writing.
    const QString name = pickQuery->isOpen() && pickQuery->recNo() >= 0
        ? pickQuery->field(QStringLiteral("NAME")).asString()
        : QString();
    setSearchQuietly(name);
    add();
}

void PriceListOrderTab::add()
{
    const QString name = search->text();
    // With no treatId callback the tab behaves as if no visit were loaded.
    const qint64 t = treatId ? treatId() : 0;
    panel->hide();
    if (name.isEmpty())
        return;   // nothing picked
    if (t <= 0) {
        // The name stays in the box for a visit to take it.
        if (!noVisitMessage.isEmpty())
            showMessage(noVisitMessage, m_page);
        return;
    }
    qint64 sellId = 0;
    try {
        // A false result from the guard ends the add with no message here.
        if (!guard.run(m_conn, [&] {
                sellId = orders::addPriceListLine(m_conn, t, m_type, name, author ? author() : orders::LineAuthor{});
            }))
            return;
    } catch (const orders::AlreadyListed &e) {
        // On a duplicate the box is emptied before the message, so the refused name is not offered
        // again.
        setSearchQuietly(QString());
        showMessage(e.message(), m_page);
        return;
    }
    if (sellId == 0) {
        // Another desk removed the visit meanwhile.
        showMessage(kNoTreatmentMessage, m_page);
        return;
    }
    // `changed` runs first so the window has re-read its lines before the new row is located in
    // them.
    if (changed)
        changed(sellId);
    // The new line is the selected one, so a result typed next is its own.
    lines->locateExact(QStringLiteral("SELLID"), sellId);
    setSearchQuietly(QString());
    panel->hide();
    // Laboratory tabs move to an empty memo for the new line's result; other tabs return to the
    // box for the next name.
    if (result) {
        setMemoText(result, QString());
        result->setFocus();
    } else {
        search->setFocus();
    }
}

void PriceListOrderTab::clear()
{
    panel->hide();
    setSearchQuietly(QString());
    // Closing the pick query leaves no row of the previous visit's list to pick.
    pickQuery->close();
}

void PriceListOrderTab::removeLine()
{
    const qint64 s = currentSellId();
    if (s == 0)
        return;
    // Deletes with no confirmation; `changed` gets 0 because no line is left to select.
    if (!guard.run(m_conn, [&] { orders::removeLine(m_conn, s); }))
        return;
    if (changed)
        changed(0);
}

void PriceListOrderTab::showResult()
{
    if (!result)
        return;
    // The text is shown only when a line is selected and the dataset has a LABDETAIL column;
    // otherwise the memo is emptied.
    setMemoText(result, currentSellId() != 0 && lines->hasField(QStringLiteral("LABDETAIL"))
                            ? lines->field(QStringLiteral("LABDETAIL")).asString()
                            : QString());
}

void PriceListOrderTab::saveResult()
{
    const qint64 s = currentSellId();
    if (!result || s == 0)
        return;
    // The name is read before the write, while the dataset still stands on that line.
    const QString name = lines->field(QStringLiteral("NAME")).asString();
    if (!guard.run(m_conn, [&] { pastvisits::saveLabResult(m_conn, s, name, memoText(result)); }))
        return;
    // Re-reads the lines keyed on SELLID so the saved text shows in the dataset.
    lines->refresh(QStringLiteral("SELLID"));
}
