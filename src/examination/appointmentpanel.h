#pragma once
#include "examination/appointments.h"
#include "examination/appointmentslip.h"
#include "report/report.h"

#include <QDate>
#include <QFrame>
#include <QLineEdit>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

class FloatingPickList;
class QCalendarWidget;
class QComboBox;
class QItemSelectionModel;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
namespace db { class Connection; class PagedModel; class Query; }
namespace report { class PreviewWindow; }

// A time box that takes a time typed whole, with or without the colon
// ("09:00", "0900"), over the time it shows ("HH:mm"): the text is selected
// when the box is entered. time() is invalid while the text is no time.
class TimeBox : public QLineEdit
{
public:
    explicit TimeBox(QWidget *parent = nullptr);
    QTime time() const;
    void setTime(const QTime &time);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_selectOnRelease = false;
    // The time last set and how it showed: untouched, it is kept whole
    // (a stored 09:00:30 shows as 09:00 and stays 09:00:30).
    QTime m_set;
    QString m_shown;
};

// The patient of the doctor's loaded visit, as the appointment panel takes it.
struct AppointmentPatient
{
    QString number;
    QString title, firstName, lastName;
};

// What the appointment panel reads of the rest of the program.
struct AppointmentPanelLinks
{
    std::function<QString()> fullName;                           // the logged-in user
    std::function<std::optional<AppointmentPatient>()> visitPatient;   // none: no visit loaded
    std::function<session::PracticeProfile()> practice;
    std::function<std::optional<report::Paper>()> paper;
    std::function<QString()> labelPrinter;
};

// Asked before Escape closes an entry the user changed and did not save.
inline const QString kCloseTypedAppointment =
    QStringLiteral("ปิดหน้านัดหมายหรือไม่ นัดหมายที่พิมพ์ไว้จะไม่ถูกบันทึก");

// The doctor's appointment panel (it covers the doctor's work area when
// shown) and the due-appointments tab of the queue side. Both show one list.
class AppointmentPanel : public QFrame
{
    Q_OBJECT
public:
    AppointmentPanel(db::Connection &conn, QWidget *parent);

    AppointmentPanelLinks links;

    // Mode: "0" entering or looking up a day (the day filter runs; Save
    // inserts for the entry's patient), "1" editing (Save updates the
    // appointment captured by "แก้ไข"), "" idle (Save inserts for the visit's
    // patient).
    QLabel *La9 = nullptr;
    QString mode() const;

    QToolButton *SpeedButton107 = nullptr;   // "เพิ่ม"
    QToolButton *SpeedButton95 = nullptr;    // "ค้นหา"
    QToolButton *SpeedButton96 = nullptr;    // "แก้ไข"
    QToolButton *SpeedButton83 = nullptr;    // "บันทึก"
    QToolButton *SpeedButton97 = nullptr;    // "ยกเลิกคิว"
    QToolButton *SpeedButton134 = nullptr;   // "ปิด"
    QToolButton *SpeedButton85 = nullptr;    // "พิมพ์"
    QRadioButton *Ra01 = nullptr;            // label size
    QRadioButton *Ra02 = nullptr;            // full page

    // The entry.
    QFrame *Panel67 = nullptr;
    QComboBox *ComboBox13 = nullptr;         // doctor
    QLineEdit *Edit33 = nullptr;             // the chosen date, "d/m/yyyy" (hidden)
    QLineEdit *Edit32 = nullptr;             // the chosen date as shown
    QCalendarWidget *MonthCalendar1 = nullptr;
    QLabel *MonthCalendar1Title = nullptr;   // month and Buddhist-era year shown
    // "ธันวาคม 2569" for December 2026.
    static QString monthTitle(int year, int month);
    TimeBox *DateTimePicker4 = nullptr, *DateTimePicker5 = nullptr;   // "เวลา", "ถึงเวลา"
    QLineEdit *Edit31 = nullptr;             // patient name
    QPlainTextEdit *Memo25 = nullptr;        // details
    QLineEdit *Edit35 = nullptr;             // the entry's patient number (hidden)
    QLabel *hn = nullptr;                    // the selected row's patient number (hidden)
    db::Query *Query50 = nullptr;            // first-name pick list
    FloatingPickList *Panel70 = nullptr;

    // The list.
    db::PagedModel *QueryAP = nullptr;
    QItemSelectionModel *selection = nullptr;   // shared by both grids
    QTableView *DBGrid33 = nullptr;
    QLineEdit *DBEdit44 = nullptr;           // APPOINTMENTID of the selected row
    QPlainTextEdit *DBMemo5 = nullptr;       // its details
    QLabel *Label166 = nullptr;

    // The due tab.
    QWidget *TabSheet29 = nullptr;
    QTableView *DBGrid32 = nullptr;
    QLineEdit *DBEdit45 = nullptr, *DBEdit46 = nullptr;   // doctor, date
    QLabel *Label169 = nullptr;
    // Puts the due tab on the queue side's pages and shows it there.
    void attachDueTab(QTabWidget *pages);

    QDate chosenDate() const { return m_date; }
    void setChosenDate(const QDate &date);
    // The selected row of the list: -1 when none.
    int currentRow() const;
    QVariant selectedValue(const QString &field) const;
    // Selects the row of an appointment (none: the first row).
    void selectAppointment(qint64 id);

    // Handlers.
    void SpeedButton81Click();   // open for the visit's patient
    void SpeedButton107Click();
    void SpeedButton95Click();
    void SpeedButton96Click();
    void SpeedButton83Click();
    void SpeedButton97Click();
    void SpeedButton134Click();
    report::PreviewWindow *SpeedButton85Click();
    void MonthCalendar1DblClick();
    void Edit33Change();
    void ComboBox13Change();
    void DBEdit44Change();
    void Edit31Change();
    void Edit31Click();
    void pickPatient();          // Enter in the name box, double-click on the pick list
    void TabSheet29Show();

protected:
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildDueTab();
    void fillDoctors();
    void openList(const appointments::ListStatement &s, std::optional<qint64> keep = std::nullopt);
    void sizeColumns();
    void setCount();
    void setMode(const QString &mode);
    void markButton(QToolButton *blue);
    void enableEntry(bool on);
    appointments::Entry entry(const QString &number) const;
    // Whether both time boxes hold a time; the first that does not is told
    // and gets the focus.
    bool timesTyped();
    // A save cut off on its way, once the server told: the list as stored,
    // and the entry let go of when it was stored and is still as it was.
    void saveSettled(bool stored, const QString &cutMode, const QStringList &cutTexts, std::optional<qint64> kept);
    // What the entry holds, to tell whether the user changed it since it
    // was opened or loaded.
    QStringList entryTexts() const;
    void closeByEscape();

    db::Connection &m_conn;
    QDate m_date;
    QStringList m_entryShown;     // entryTexts() as the entry began
    bool m_loading = false;       // "แก้ไข" is filling the entry: no day filter
    bool m_doctorsFilled = false;
    qint64 m_editId = 0;          // the appointment "แก้ไข" captured
    appointments::Entry m_loaded; // and what it held then
};
