#pragma once
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db { class Connection; class Query; class QueryModel; }

// The visit-history print chooser: the patient's visits in the scratch table
// temp_treat, each marked to print or not. Every row belongs to the
// workstation that wrote it; a desk sees, marks and clears only its own.
namespace historyprint {

inline const QString kPrint = QStringLiteral("พิมพ์");
inline const QString kNoPrint = QStringLiteral("ไม่พิมพ์");

// A visit's RECEIPTTIME text as a time; throws ConversionError when it is
// none (an empty text included).
QTime visitTime(const QString &text);

// Adds one row per visit of the patient, oldest first, every one marked to
// print; all or nothing (a visit without a time stops it with
// ConversionError and adds no row).
void fillVisits(db::Connection &c, const QString &number, const QString &workstation);
// The desk's rows in the order written.
void openList(db::Query &q, const QString &workstation);
// Turns the mark of row `id` over; a row without a mark stays as it is.
void toggleMark(db::Connection &c, qint64 id, const QString &workstation);
// The order lines of the patient's visits that a marked row stands for
// (same date and time).
void openMarkedLines(db::Query &q, const QString &number, const QString &workstation);
void clear(db::Connection &c, const QString &workstation);

} // namespace historyprint

// The chooser panel (Panel4 of the patient window), shown over the window.
class HistoryPrintPanel : public QWidget
{
    Q_OBJECT
public:
    HistoryPrintPanel(db::Connection &conn, QWidget *parent = nullptr);

    QCheckBox *Ch1 = nullptr;       // "พิมพ์ข้อมูลทั่วไป"
    QCheckBox *Ch2 = nullptr;       // "พิมพ์ข้อมูลการตรวจรักษา"
    QTableView *DBGrid3 = nullptr;
    QLineEdit *DBEdit4 = nullptr;   // PRINT of the current row
    QLineEdit *DBEdit5 = nullptr;   // ID of the current row
    QPushButton *SpeedButton8 = nullptr;   // "พิมพ์"
    QPushButton *SpeedButton9 = nullptr;   // "ยกเลิก"
    db::Query *QueryTmp = nullptr;
    db::Query *ZQuery2 = nullptr;   // the marked visits' lines

    // "พิมพ์บัตร": lists the patient's visits and shows the panel.
    void SpeedButton7Click(const QString &number);
    void DBGrid3DblClick();
    void SpeedButton8Click();
    void SpeedButton9Click();

private:
    db::Connection &m_conn;
    db::QueryModel *m_model = nullptr;
    QString m_number;
};
