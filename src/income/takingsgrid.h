#pragma once
#include "db/querymodel.h"

// A takings list as the income window's grids show it: money with two
// decimals and thousands separators, right-aligned; dates with the
// Buddhist-era year; card numbers masked.
class TakingsModel : public db::QueryModel
{
    Q_OBJECT
public:
    enum class Kind { Text, Money, Whole, Date, Time, Card };
    struct Column
    {
        QString field;
        QString title;
        Kind kind = Kind::Text;
        int width = 0;   // pixels; 0 leaves the grid's own width
    };

    TakingsModel(db::Query *query, const QList<Column> &columns, QObject *parent = nullptr);
    const QList<Column> &takingsColumns() const { return m_columns; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // One cell's text as shown.
    static QString shownText(const QVariant &value, Kind kind);

private:
    QList<Column> m_columns;
};
