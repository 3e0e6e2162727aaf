#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QTableView;

namespace db { class Connection; class Query; class QueryModel; }

// The flat statement of a patient's visits in the scratch table temp_ts:
// per visit one row per order-line position, its drug, lab and other line
// side by side, with the visit's notes and vital signs. Rows are kept apart
// by workstation.
namespace visitsummary {

// "ส่วนสูง 170, น้ำหนัก 60, ..." from DAY1..DAY6; an empty value leaves its
// part empty but keeps the separators.
QString vitalSignsText(const QStringList &day1to6);
// A drug line's four usage lines joined by ", " (empty ones keep theirs).
QString drugUseText(const QStringList &use1to4);

// Writes the rows of every visit of the patient, oldest first, each visit
// with its own lines; all or nothing (a visit without a time stops it with
// ConversionError). Returns the rows written.
int writeSummary(db::Connection &c, const QString &number, const QString &workstation);

void openSummary(db::Query &q, const QString &workstation);

} // namespace visitsummary

// The summary's button and hidden grid on the past-visits tab.
class VisitSummaryTable : public QWidget
{
    Q_OBJECT
public:
    VisitSummaryTable(db::Connection &conn, QWidget *parent = nullptr);

    QPushButton *Button6 = nullptr;
    QTableView *DBGrid4 = nullptr;
    db::Query *ZQuery2 = nullptr;   // this desk's temp_ts rows

    // Writes the summary of the open patient and shows this desk's rows.
    void Button6Click(const QString &number);

private:
    db::Connection &m_conn;
    db::QueryModel *m_model = nullptr;
};
