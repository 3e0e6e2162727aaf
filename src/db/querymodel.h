#pragma once
#include "db/query.h"

#include <QAbstractTableModel>
#include <QPointer>

class QAbstractItemView;
class QLineEdit;
class QPlainTextEdit;

namespace db {

// A read-only grid over a Query: the columns to show with their titles, or all
// columns when none are given. It follows the query's open and close.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // How a column shows its values.
    enum class Format {
        Text,       // as Field::asString()
        Money,      // "#,##0.00" (or `picture`), right-aligned
        Number,     // the number as it stands (or `picture`), right-aligned
        Date,       // Buddhist-era "dd/mm/eeee" (or `picture`, see formatThaiDate)
    };

    struct Column
    {
        Column() = default;
        Column(QString field, QString title, Format format = Format::Text, QString picture = {},
               Qt::Alignment alignment = {})
            : field(std::move(field)), title(std::move(title)), format(format),
              picture(std::move(picture)), alignment(alignment) {}

        QString field;
        QString title;
        Format format = Format::Text;
        QString picture;              // overrides the format's default pattern
        Qt::Alignment alignment = {}; // default: numbers right, others left
    };

    explicit QueryModel(Query *query, QObject *parent = nullptr);
    void setColumns(const QList<Column> &columns);

    Query *query() const { return m_query; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // A value as `column` shows it.
    static QString displayText(const Column &column, const QVariant &value);
    // The alignment `column` asks for (numbers right by default); an invalid
    // QVariant leaves the view's own.
    static QVariant alignment(const Column &column);
    // A cell's text: formatted by `column` when there is one, else as stored;
    // a value the format cannot read is shown as it stands.
    static QString cellText(const Column *column, const QVariant &value);
    // A header title: the columns' titles when given, else the field names.
    static QVariant headerTitle(const QList<Column> &columns, const QStringList &names, int section);

private:
    int sourceColumn(int column) const;
    void mapColumns();

    Query *m_query;
    QList<Column> m_columns;
    QVector<int> m_map;   // column -> query column, rebuilt on open
};

// Keeps a view's selected row and the query's current row in step, both ways.
void linkView(QAbstractItemView *view, QueryModel *model);

// A single-field view bound to a query column: shows the current row's value
// and sets it only when the text really changes, so the widget's own change
// signal fires exactly when its text changes.
void bindField(QLineEdit *edit, Query *query, const QString &field);
void bindField(QPlainTextEdit *memo, Query *query, const QString &field);

} // namespace db
