#include "settings/listeditor.h"

#include "common/fieldcheck.h"
#include "common/numbers.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/fields.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace settings {

ListSpec labList()
{
    return ListSpec{QStringLiteral("lab"), QStringLiteral("NAME"), QString(), QStringLiteral("ชื่อแล็บ"), 200,
                    true, true};
}

ListSpec otherList()
{
    return ListSpec{QStringLiteral("other"), QStringLiteral("ID"), QString(), QStringLiteral("ชื่อรายการ"), 100,
                    true, false};
}

ListSpec phraseList(const QString &status)
{
    static const QStringList captions{QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"),
                                      QStringLiteral("รักษา"), QStringLiteral("วินิจฉัยโรค")};
    const int i = status.toInt() - 1;
    return ListSpec{QStringLiteral("state"), QStringLiteral("NAME"), status,
                    i >= 0 && i < captions.size() ? captions.at(i) : QStringLiteral("ชื่อ"), 120, false, false};
}

namespace {

QString statusCondition(const ListSpec &spec)
{
    return spec.status.isEmpty() ? QString() : QStringLiteral(" and STATUS = :status");
}

db::Params withStatus(const ListSpec &spec, db::Params params)
{
    if (!spec.status.isEmpty())
        params.append({QStringLiteral(":status"), spec.status});
    return params;
}

} // namespace

QString listSql(const ListSpec &spec, bool ordered)
{
    QString sql = QStringLiteral("select * from %1").arg(spec.table);
    if (!spec.status.isEmpty())
        sql += QStringLiteral(" where STATUS = :status");
    if (ordered)
        sql += QStringLiteral(" order by NAME");
    return sql;
}

db::Params listParams(const ListSpec &spec)
{
    return withStatus(spec, {});
}

std::optional<QString> takenName(db::Connection &c, const ListSpec &spec, const QString &name,
                                 const QVariant &exceptKey)
{
    QString sql = QStringLiteral("select NAME from %1 where NAME = :n").arg(spec.table) + statusCondition(spec);
    db::Params params{{QStringLiteral(":n"), db::nonNullText(name)}};
    if (exceptKey.isValid()) {
        // The row being renamed may keep its own name (or change its case).
        sql += QStringLiteral(" and not (%1 = :key)").arg(spec.keyColumn);
        params.append({QStringLiteral(":key"), exceptKey});
    }
    sql += QStringLiteral(" limit 1");
    QSqlQuery q = c.run(sql, withStatus(spec, params));
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

qint64 priceSatang(const QString &typed)
{
    return satangFromText(typed);
}

QString priceText(const ListSpec &spec, qint64 satang)
{
    return formatFloat(spec.fixedDecimals ? QStringLiteral("######0.#0") : QStringLiteral("######0.##"),
                       bahtFromSatang(satang));
}

QVariant insertListRow(db::Connection &c, const ListSpec &spec, const QString &name, qint64 satang)
{
    if (spec.priced) {
        const db::ExecResult r =
            c.exec(QStringLiteral("insert into %1 (NAME, PRICE) values (:n, :p)").arg(spec.table),
                   {{QStringLiteral(":n"), db::nonNullText(name)}, {QStringLiteral(":p"), bahtFromSatang(satang)}});
        return spec.keyColumn == QLatin1String("ID") ? QVariant(r.lastInsertId) : QVariant(name);
    }
    c.exec(QStringLiteral("insert into %1 (NAME, STATUS) values (:n, :status)").arg(spec.table),
           withStatus(spec, {{QStringLiteral(":n"), db::nonNullText(name)}}));
    return name;
}

void updateListRow(db::Connection &c, const ListSpec &spec, const QVariant &key, const QString &name,
                   qint64 satang)
{
    c.exec(QStringLiteral("update %1 set NAME = :n, PRICE = :p where %2 = :key").arg(spec.table, spec.keyColumn),
           {{QStringLiteral(":n"), db::nonNullText(name)},
            {QStringLiteral(":p"), bahtFromSatang(satang)},
            {QStringLiteral(":key"), key}});
}

qint64 deleteListRow(db::Connection &c, const ListSpec &spec, const QVariant &key)
{
    return c.exec(QStringLiteral("delete from %1 where %2 = :key").arg(spec.table, spec.keyColumn)
                      + statusCondition(spec),
                  withStatus(spec, {{QStringLiteral(":key"), key}}))
        .rowsAffected;
}

ListEditor::ListEditor(db::Connection &c, ListSpec spec, db::Query *list, Controls controls, QObject *parent)
    : QObject(parent), m_conn(c), m_spec(std::move(spec)), m_list(list), m_c(controls)
{
}

void ListEditor::setState(State s)
{
    m_state = s;
    const bool idle = s == State::Idle;
    for (QAbstractButton *b : {m_c.add, m_c.edit, m_c.remove})
        if (b)
            b->setEnabled(idle);
    for (QAbstractButton *b : {m_c.save, m_c.cancel})
        if (b && m_spec.priced)
            b->setEnabled(!idle);
    if (m_c.grid)
        m_c.grid->setEnabled(s != State::New);
}

void ListEditor::shown()
{
    if (m_spec.priced) {
        m_list->open();   // an open list is not read again
        return;
    }
    m_list->reopen(listSql(m_spec, true), listParams(m_spec));
}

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
    const bool row = m_list->isOpen() && m_list->recNo() >= 0;
    if (!m_spec.priced)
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
    m_list->reopen(listSql(m_spec, ordered), listParams(m_spec));
    if (!key.isValid() || m_list->locate(m_spec.keyColumn, key))
        return;
    // The server may have kept the name in another form (a trailing blank).
    if (key.typeId() == QMetaType::QString)
        m_list->locate(m_spec.keyColumn, key, db::Query::Match::Prefix);
}

void ListEditor::save()
{
    if (m_spec.priced)
        savePrice();
    else
        saveWord();
}

void ListEditor::saveWord()
{
    const QString name = m_c.name->text();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("กรุณาใส่ชื่อ"), m_c.owner);
        m_c.name->setFocus();
        return;
    }
    requireStorableField(m_spec.nameCaption, name, m_spec.nameWidth);
    if (const std::optional<QString> stored = takenName(m_conn, m_spec, name)) {
        m_list->reopen(listSql(m_spec, true), listParams(m_spec));
        m_list->locateExact(QStringLiteral("NAME"), *stored);
        showMessage(QStringLiteral("รายชื่อนี้มีอยู่แล้ว"), m_c.owner);
        m_c.name->setFocus();
        return;
    }
    insertListRow(m_conn, m_spec, name);
    m_list->reopen(listSql(m_spec, true), listParams(m_spec));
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
    requireStorableField(m_spec.nameCaption, name, m_spec.nameWidth);
    const qint64 satang = priceSatang(m_c.price->text());

    QVariant key;
    if (m_state == State::Change) {
        if (!m_list->isOpen() || m_list->recNo() < 0) {
            cancel();
            return;
        }
        key = m_list->field(m_spec.keyColumn).value();
        if (takenName(m_conn, m_spec, name, key)) {
            showMessage(QStringLiteral("รายชื่อนี้มีอยู่แล้ว"), m_c.owner);
            m_c.name->setFocus();
            return;
        }
        updateListRow(m_conn, m_spec, key, name, satang);
        if (m_spec.keyColumn == QLatin1String("NAME"))
            key = name;
    } else {
        if (takenName(m_conn, m_spec, name)) {
            showMessage(QStringLiteral("รายชื่อนี้มีอยู่แล้ว"), m_c.owner);
            m_c.name->setFocus();
            return;
        }
        key = insertListRow(m_conn, m_spec, name, satang);
    }
    reread(true, key);
    setState(State::Idle);
    showMessage(QStringLiteral("บันทึกข้อมูลเรียบร้อยแล้ว"), m_c.owner);
    m_c.name->setReadOnly(true);
}

void ListEditor::remove()
{
    if (!m_list->isOpen() || m_list->recNo() < 0)
        return;   // nothing listed: nothing to delete
    const QVariant key = m_list->field(m_spec.keyColumn).value();
    deleteListRow(m_conn, m_spec, key);
    if (m_spec.priced) {
        reread(false, QVariant());
        showMessage(QStringLiteral("ลบข้อมูลเรียบร้อยแล้ว"), m_c.owner);
    } else {
        m_list->reopen(listSql(m_spec, true), listParams(m_spec));
    }
}

} // namespace settings
