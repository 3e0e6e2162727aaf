#include "income/takingsgrid.h"

#include "common/numbers.h"
#include "common/thaidate.h"
#include "income/takings.h"

TakingsModel::TakingsModel(db::Query *query, const QList<Column> &columns, QObject *parent)
    : db::QueryModel(query, parent), m_columns(columns)
{
    QList<db::QueryModel::Column> plain;
    for (const Column &c : columns)
        plain.append({c.field, c.title});
    setColumns(plain);
}

QString TakingsModel::shownText(const QVariant &value, Kind kind)
{
    if (value.isNull())
        return {};
    const db::Field f(value);
    switch (kind) {
    case Kind::Money: {
        const auto type = static_cast<QMetaType::Type>(value.typeId());
        if (type == QMetaType::Double || type == QMetaType::Float)
            return formatSatang(satangFromDouble(f.asDouble()), AmountFormat::Money);
        if (type == QMetaType::QString || type == QMetaType::QByteArray)
            return formatSatang(satangFromText(f.asString()), AmountFormat::Money);
        return formatSatang(f.asInt64() * 100, AmountFormat::Money);
    }
    case Kind::Whole:
        return QString::number(f.asInt64());
    case Kind::Date: {
        const QDate d = f.asDate();
        return d.isValid() ? formatThaiDate(QStringLiteral("dd/mm/eeee"), d) : f.asString();
    }
    case Kind::Time:
        return f.asString();
    case Kind::Card:
        return takings::shownCardNumber(f.asString());
    case Kind::Text:
        break;
    }
    return f.asString();
}

QVariant TakingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const Kind kind = m_columns[index.column()].kind;
    if (role == Qt::TextAlignmentRole) {
        switch (kind) {
        case Kind::Money:
        case Kind::Whole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        case Kind::Date:
        case Kind::Time:
        case Kind::Card:
            return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignVCenter);
        case Kind::Text:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    db::Query *q = query();
    const int col = q->fieldIndex(m_columns[index.column()].field);
    if (col < 0)
        return {};
    return shownText(q->value(index.row(), col), kind);
}

QVariant TakingsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal)
        return QVariant::fromValue(Qt::AlignCenter);
    return db::QueryModel::headerData(section, o, role);
}
