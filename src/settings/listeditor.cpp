/*
 * Builds the SQL and parameters for the settings window's lists and drives one list's panel
 * through ListEditor. The lists are the laboratory and procedure price lists, plus the phrase
 * lists that share one table and are told apart by STATUS. The free functions take a ListKind and
 * a db::Connection and do every read and write. ListEditor holds the controls, the db::Query
 * behind the grid and a State (Idle, New, Change) that setState mirrors on the buttons and grid. A
 * priced list goes add or edit, then save or cancel, checking takenName before each write; a
 * phrase list saves straight from the name field, and every write is followed by reopening m_list.
 */
#include "settings/listeditor.h"

#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "db/writestep.h"
#include "platform/fields.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace settings {

// Keyed by NAME with no status, priced, with a 200-character name and prices always written with
// two decimals.
ListKind labList()
{
    return ListKind{QStringLiteral("lab"), QStringLiteral("NAME"), QString(), QStringLiteral("ชื่อแล็บ"), 200,
                    true, true};
}

// Keyed by the ID the server gives on insert, priced, with prices written without trailing zeros.
ListKind otherList()
{
    return ListKind{QStringLiteral("other"), QStringLiteral("ID"), QString(), QStringLiteral("ชื่อรายการ"), 100,
                    true, false};
}

ListKind phraseList(const QString &status)
{
    static const QStringList captions{QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"),
                                      QStringLiteral("รักษา"), QStringLiteral("วินิจฉัยโรค")};
    // Status "1" gives index 0; a status outside "1".."4", or one that is not a number (toInt
    // gives 0, so i is -1), takes the generic caption but is still used as the STATUS filter.
    const int i = status.toInt() - 1;
    return ListKind{QStringLiteral("state"), QStringLiteral("NAME"), status,
                    i >= 0 && i < captions.size() ? captions.at(i) : QStringLiteral("ชื่อ"), 120, false, false};
}

namespace {

// Appended after a where clause already in the SQL; only a phrase list, which has a status, gets
// the extra condition.
QString statusCondition(const ListKind &listKind)
{
    return listKind.status.isEmpty() ? QString() : QStringLiteral(" and STATUS = :status");
}

// Binds :status only when statusCondition or listSql put it in the SQL, so the parameters always
// match the placeholders.
db::Params withStatus(const ListKind &listKind, db::Params params)
{
    if (!listKind.status.isEmpty())
        params.append({QStringLiteral(":status"), listKind.status});
    return params;
}

} // namespace

// For phrase list "2", ordered: "select * from state where STATUS = :status order by NAME"; for
// the lab list, unordered: "select * from lab".
QString listSql(const ListKind &listKind, bool ordered)
{
    QString sql = QStringLiteral("select * from %1").arg(listKind.table);
    if (!listKind.status.isEmpty())
        sql += QStringLiteral(" where STATUS = :status");
    if (ordered)
        sql += QStringLiteral(" order by NAME");
    return sql;
}

db::Params listParams(const ListKind &listKind)
{
    return withStatus(listKind, {});
}

std::optional<QString> takenName(db::Connection &c, const ListKind &listKind, const QString &name,
                                 const QVariant &exceptKey)
{
    // Looked for only just before a write: an outage met here ends a write
    // the user asked for, and is told even once the window has told it.
    const db::WriteStep step;
    // The status condition is added before the key exclusion, and withStatus binds :status last,
    // after :n and :key.
    QString sql = QStringLiteral("select NAME from %1 where NAME = :n").arg(listKind.table) + statusCondition(listKind);
    db::Params params{{QStringLiteral(":n"), db::nonNullText(name)}};
    // Without an exceptKey (a new row) any equal name counts; with one, that row is skipped, so
    // renaming "cbc" to "CBC" finds no clash.
    if (exceptKey.isValid()) {
        // The row being renamed may keep its own name (or change its case).
        sql += QStringLiteral(" and not (%1 = :key)").arg(listKind.keyColumn);
        params.append({QStringLiteral(":key"), exceptKey});
    }
    sql += QStringLiteral(" limit 1");
    QSqlQuery q = c.run(sql, withStatus(listKind, params));
    // An empty result means the name is free; otherwise the stored spelling is returned, which
    // saveWord uses to find the row.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

qint64 priceSatang(const QString &typed)
{
    return satangFromText(typed);
}

QString priceText(const ListKind &listKind, qint64 satang)
{
    return formatFloat(listKind.fixedDecimals ? QStringLiteral("######0.#0") : QStringLiteral("######0.##"),
                       bahtFromSatang(satang));
}

// A priced list writes NAME and PRICE (baht from satang); a phrase list writes NAME and its STATUS
// and ignores satang.
QVariant insertListRow(db::Connection &c, const ListKind &listKind, const QString &name, qint64 satang)
{
    if (listKind.priced) {
        const db::ExecResult r =
            c.exec(QStringLiteral("insert into %1 (NAME, PRICE) values (:n, :p)").arg(listKind.table),
                   {{QStringLiteral(":n"), db::nonNullText(name)}, {QStringLiteral(":p"), bahtFromSatang(satang)}});
        // An ID-keyed list needs the server's new id to find the row again; a NAME-keyed list's
        // key is the name itself.
        return listKind.keyColumn == QLatin1String("ID") ? QVariant(r.lastInsertId) : QVariant(name);
    }
    c.exec(QStringLiteral("insert into %1 (NAME, STATUS) values (:n, :status)").arg(listKind.table),
           withStatus(listKind, {{QStringLiteral(":n"), db::nonNullText(name)}}));
    return name;
}

// Renames and reprices one row in a single statement, found by the list's key column; savePrice is
// its only caller here.
void updateListRow(db::Connection &c, const ListKind &listKind, const QVariant &key, const QString &name,
                   qint64 satang)
{
    c.exec(QStringLiteral("update %1 set NAME = :n, PRICE = :p where %2 = :key").arg(listKind.table, listKind.keyColumn),
           {{QStringLiteral(":n"), db::nonNullText(name)},
            {QStringLiteral(":p"), bahtFromSatang(satang)},
            {QStringLiteral(":key"), key}});
}

// For a phrase list the STATUS condition keeps the delete from reaching an equal name in another
// phrase list; the count is 0 when no row matched.
qint64 deleteListRow(db::Connection &c, const ListKind &listKind, const QVariant &key)
{
    return c.exec(QStringLiteral("delete from %1 where %2 = :key").arg(listKind.table, listKind.keyColumn)
                      + statusCondition(listKind),
                  withStatus(listKind, {{QStringLiteral(":key"), key}}))
        .rowsAffected;
}

ListEditor::ListEditor(db::Connection &c, ListKind listKind, db::Query *list, Controls controls, QObject *parent)
    : QObject(parent), m_conn(c), m_kind(std::move(listKind)), m_list(list), m_c(controls)
{
}

// Add, edit and remove work only when Idle; in New the grid is disabled so the current row cannot
// move while a new one is typed.
void ListEditor::setState(State s)
{
    m_state = s;
    const bool idle = s == State::Idle;
    for (QAbstractButton *b : {m_c.add, m_c.edit, m_c.remove})
        if (b)
            b->setEnabled(idle);
    if (m_c.grid)
        m_c.grid->setEnabled(s != State::New);
    // The save or cancel pressed goes grey: the focus goes to the list that
    // shows the row, not on to whatever follows (the tab bar).
    QWidget *focus = QApplication::focusWidget();
    if (idle && m_c.grid && m_c.grid->isVisible() && focus && (focus == m_c.save || focus == m_c.cancel))
        m_c.grid->setFocus(Qt::OtherFocusReason);
    // Only a priced list has save and cancel tied to the state: they are usable exactly while not
    // Idle.
    for (QAbstractButton *b : {m_c.save, m_c.cancel})
        if (b && m_kind.priced)
            b->setEnabled(!idle);
}

void ListEditor::shown()
{
    if (m_kind.priced) {
        m_list->open();   // an open list is not read again
        return;
    }
    m_list->reopen(listSql(m_kind, true), listParams(m_kind));
}

// Clears the fields for a new row and sets the mode label to "1"; savePrice then inserts because
// m_state is New.
void ListEditor::add()
{
    m_c.name->setReadOnly(false);
    m_c.name->clear();
    if (m_c.price)
        m_c.price->clear();
    m_c.name->setFocus();
    if (m_c.mode)
        m_c.mode->setText(QStringLiteral("1"));
    setState(State::New);
}

// Keeps the current row's values in the fields to be changed; savePrice then updates that row
// because m_state is Change.
void ListEditor::edit()
{
    m_c.name->setReadOnly(false);
    m_c.name->setFocus();
    if (m_c.mode)
        m_c.mode->setText(QStringLiteral("0"));
    setState(State::Change);
}

void ListEditor::rowChanged()
{
    // For a priced list with no current row, both fields are emptied; a NULL price shows as empty
    // text rather than 0.
    const bool row = m_list->isOpen() && m_list->recNo() >= 0;
    if (!m_kind.priced)
        return;
    setEditText(m_c.name, row ? m_list->field(QStringLiteral("NAME")).asString() : QString());
    if (m_c.price)
        setEditText(m_c.price,
                    row && !m_list->field(QStringLiteral("PRICE")).isNull()
                        ? generalFloatText(m_list->field(QStringLiteral("PRICE")).asDouble())
                        : QString());
}

void ListEditor::cancel()
{
    // Puts the current row's values back, throwing away whatever was typed.
    rowChanged();
    setState(State::Idle);
}

void ListEditor::priceClicked()
{
    if (!m_c.price)
        return;
    m_c.price->setText(QStringLiteral("0"));
    m_c.price->setFocus();
    m_c.price->selectAll();
}

void ListEditor::reread(bool ordered, const QVariant &key)
{
    // After reopening, an invalid key leaves the position where reopen put it.
    m_list->reopen(listSql(m_kind, ordered), listParams(m_kind));
    if (!key.isValid() || m_list->locate(m_kind.keyColumn, key))
        return;
    // The server may have kept the name in another form (a trailing blank).
    if (key.typeId() == QMetaType::QString)
        m_list->locate(m_kind.keyColumn, key, db::Query::Match::Prefix);
}

void ListEditor::save()
{
    if (m_kind.priced)
        savePrice();
    else
        saveWord();
}

void ListEditor::saveWord()
{
    // A phrase-list save always adds and never leaves Idle; the field is cleared afterwards for
    // the next entry.
    const QString name = m_c.name->text();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("กรุณาใส่ชื่อ"), m_c.owner);
        m_c.name->setFocus();
        return;
    }
    requireStorableField(m_kind.nameCaption, name, m_kind.nameWidth);
    // On a clash the list is reread and moved to the stored spelling, so the user sees the row
    // that already holds the name.
    if (const std::optional<QString> stored = takenName(m_conn, m_kind, name)) {
        m_list->reopen(listSql(m_kind, true), listParams(m_kind));
        m_list->locateExact(QStringLiteral("NAME"), *stored);
        showMessage(QStringLiteral("รายชื่อนี้มีอยู่แล้ว"), m_c.owner);
        m_c.name->setFocus();
        return;
    }
    insertListRow(m_conn, m_kind, name);
    m_list->reopen(listSql(m_kind, true), listParams(m_kind));
    m_c.name->clear();
    m_c.name->setFocus();
}

void ListEditor::savePrice()
{
    const QString name = m_c.name->text();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("กรุณาระบุชื่อ LAB"), m_c.owner);
        m_c.name->setFocus();
        return;
    }
    if (m_c.price->text().isEmpty()) {
        showMessage(QStringLiteral("กรุณาระบุราคา"), m_c.owner);
        m_c.price->setFocus();
        return;
    }
    if (m_c.grid)
        m_c.grid->setEnabled(true);
    requireStorableField(m_kind.nameCaption, name, m_kind.nameWidth);
    // Converted before any query, so a price that is not a number stops the save before the
    // database is touched.
    const qint64 satang = priceSatang(m_c.price->text());

    QVariant key;
    if (m_state == State::Change) {
        // A change with no current row has nothing to update; cancel brings the fields and state
        // back to Idle.
        if (!m_list->isOpen() || m_list->recNo() < 0) {
            cancel();
            return;
        }
        key = m_list->field(m_kind.keyColumn).value();
        if (takenName(m_conn, m_kind, name, key)) {
            showMessage(QStringLiteral("รายชื่อนี้มีอยู่แล้ว"), m_c.owner);
            m_c.name->setFocus();
            return;
        }
        updateListRow(m_conn, m_kind, key, name, satang);
        // On a NAME-keyed list the update has changed the key itself, so the new name is what
        // reread must locate: renaming "CBC" to "CBC2" locates "CBC2".
        if (m_kind.keyColumn == QLatin1String("NAME"))
            key = name;
    } else {
        if (takenName(m_conn, m_kind, name)) {
            showMessage(QStringLiteral("รายชื่อนี้มีอยู่แล้ว"), m_c.owner);
            m_c.name->setFocus();
            return;
        }
        key = insertListRow(m_conn, m_kind, name, satang);
    }
    // Reread ordered by name and moved onto the saved row before the state returns to Idle and the
    // name field goes read-only.
    reread(true, key);
    setState(State::Idle);
    showMessage(QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"), m_c.owner);
    m_c.name->setReadOnly(true);
}

void ListEditor::remove()
{
    if (!m_list->isOpen() || m_list->recNo() < 0)
        return;   // nothing listed: nothing to delete
    // The key is read from the current row, so whatever row the grid is on is deleted, with no
    // question asked here.
    const QVariant key = m_list->field(m_kind.keyColumn).value();
    deleteListRow(m_conn, m_kind, key);
    if (m_kind.priced) {
        // A priced list is reread without order by and without moving to any row.
        reread(false, QVariant());
        showMessage(QStringLiteral("ลบข้อมูลเรียบร้อยแล้ว"), m_c.owner);
    } else {
        m_list->reopen(listSql(m_kind, true), listParams(m_kind));
    }
}

} // namespace settings
