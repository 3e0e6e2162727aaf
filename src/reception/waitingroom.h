#pragma once
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace db { class Connection; class Query; class QueryModel; }

// The examination queue of one doctor as reception reads it (patience1 rows
// stored with exactly that doctor name, by TH), staying on the patient the
// list was on when that patient still waits.
void openDoctorQueue(db::Query &q, const QString &doctorName);
// The count line of the waiting list.
QString waitingCountText(int count);

// The patient window's tab "คนไข้รอตรวจ": who waits in one doctor's queue,
// with navigation and taking a patient out of the examination room.
class WaitingRoomPage : public QWidget
{
    Q_OBJECT
public:
    explicit WaitingRoomPage(db::Connection &conn, QWidget *parent = nullptr);
    explicit WaitingRoomPage(QWidget *parent = nullptr);   // the program's connection

    QWidget *Panel3 = nullptr;
    QLabel *Label8 = nullptr;           // "ห้องแพทย์"
    QComboBox *ComboBox1 = nullptr;     // the doctor whose queue is shown
    QLabel *Label2 = nullptr;           // count line
    QTableView *DBGrid2 = nullptr;      // the queue
    QLineEdit *DBEdit2 = nullptr;       // hidden: NUMBER of the current queue row
    QToolButton *SpeedButton5 = nullptr, *SpeedButton1 = nullptr,
                *SpeedButton2 = nullptr, *SpeedButton6 = nullptr;   // first, prior, next, last
    QPushButton *SpeedButton121 = nullptr; // "นำคนไข้ออกจากห้องตรวจรักษา"
    db::Query *Query2 = nullptr;        // patience1 rows of the chosen doctor

    // What the tab does when it is shown: fills the doctor box with every
    // user's full name and "ไม่ระบุชื่อแพทย์" (keeping the box's text) and
    // reads that doctor's queue.
    void refresh();
    // Reads the queue of the doctor in the box and sets the count line.
    void ComboBox1Change();
    // Moves the queue: 0 first, 1 prior, 2 next, 3 last.
    void navigate(int which);
    // Takes the selected patient out of the examination room, then reads the
    // list again.
    void SpeedButton121Click();

    // The number of the current queue row, empty when there is none.
    QString currentNumber() const;

signals:
    // The queue's current row changed: the patient list may follow it
    // (an exact match on the number).
    void currentPatientChanged(const QString &hn);
    // Double-click on the queue: open that patient's record.
    void patientOpenRequested(const QString &hn);
    // The patient was taken out of the examination room: the newest visit
    // may be gone, so what shows the patient's visits reads them again.
    void patientTakenOut(const QString &hn);

private:
    void build();

    db::Connection &m_conn;
    db::QueryModel *m_model = nullptr;
};
