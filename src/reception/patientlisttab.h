#pragma once
#include <QObject>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;
namespace db { class Connection; class PagedModel; class Query; class QueryModel; }
class QIdentityProxyModel;
class AppError;
enum class SearchMode;

// The patient window's list tab "รายชื่อคนไข้": the quick search with its
// search-by drop-down list, the patient count, the search result and the
// patient list, and the tab's command buttons. The window binds the
// commands that act on the opened patient.
class PatientListTab : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `sheet`; `owner` shows the messages.
    PatientListTab(QWidget *sheet, db::Connection &conn, QWidget *owner);

    // Runs a step that may be refused: true when it was (and was told).
    std::function<bool(const std::function<void()> &)> refused;

    db::Query *Query1 = nullptr;        // the patient list (current patient)
    db::Query *ano = nullptr;           // quick-search result
    db::QueryModel *listModel = nullptr;
    // The whole register in number order, read a page at a time; open while
    // the patient list shows it. Query1 then holds the list row's patient alone.
    db::PagedModel *registerRows = nullptr;
    db::QueryModel *searchModel = nullptr;
    QLineEdit *EdFind = nullptr;
    QToolButton *Sp26 = nullptr;        // drops the search-by list down
    QWidget *Pa4 = nullptr;             // the search row
    QWidget *Panel26 = nullptr;         // search-by drop-down list
    QToolButton *Sp261 = nullptr, *Sp263 = nullptr, *Sp264 = nullptr, *Sp265 = nullptr;
    QLabel *LaCountz = nullptr;
    // Shown while the search typed last has not run (the server away): the
    // list below is still the last search's, and it runs once the server
    // answers.
    QLabel *LaSearchNotRun = nullptr;
    QTableView *DBGrid5 = nullptr;      // search result
    QTableView *DBGrid1 = nullptr;      // patient list
    QToolButton *BuMem = nullptr;       // "+": new record
    QPushButton *SpDelete = nullptr;
    QToolButton *SpeedButton187 = nullptr; // "รีเฟรช"
    QToolButton *SpeedButton120 = nullptr; // "บันทึกเป็น Excel"
    QPushButton *SpeedButton32 = nullptr;  // "เพิ่มข้อมูล"
    QToolButton *SpWait = nullptr;      // "ส่งตรวจรักษา"
    QToolButton *SpPrint = nullptr;     // "พิมพ์บัตรคนไข้"
    QToolButton *SpPrintBar = nullptr;  // "พิมพ์บัตรตรวจ"

    // Commands (bound to the controls under the handler guard).
    void EdFindChange();                // search as typed
    void Sp26Click();                   // drop the search-mode list down
    void ListClick(QToolButton *mode);  // choose the search mode
    void SpFirstClick(int which);       // 0 first, 1 prior, 2 next, 3 last
    void SpeedButton187Click();         // refresh the search list
    void SpeedButton120Click();         // export the patients the search finds
    void LaCountClick();                // counts the patients again
    // The count under the list is read when the tab first shows it and by
    // the refresh; in between this desk's own saves and deletes keep it.
    void showCount();                   // counts only when not counted yet
    void patientsAdded(int n);          // this desk stored (n > 0) or deleted (n < 0)
    void countIs(qint64 n);             // a list of the whole register was just read
    void forgetCount();                 // the next showCount() counts
    void refreshSearch();
    SearchMode searchMode() const;

    // Query1 holds `number`'s row alone, with its card; the list stays as it is.
    void loadPatient(const QString &number);
    // The list holds only `number`'s patient (or nobody).
    void listOnlyPatient(const QString &number);
    // The list shows the whole register, counted afresh, standing on
    // `number`; false (the register not listed) when it no longer holds it.
    bool listRegister(const QString &number);
    // The list shows the whole register, counted afresh, standing on
    // `number`'s row, or on no row (Query1 closed) when it holds no such patient.
    void showRegister(const QString &number);
    bool listsRegister() const;
    // Moves the list to the patient; false, staying put, when it is not listed.
    bool moveToPatient(const QString &number);
    // The list's row is a patient the register no longer holds.
    bool rowPatientGone() const;
    void closeList();

signals:
    void searchModeChosen();
    // Enter or a double click on the patient list, or on the search result.
    void listRowChosen();
    void searchRowChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The search of the typed text; a failure to reach the server leaves the
    // list as it was and the search to run again.
    void search();
    void searchNotRun(const AppError &e);
    void searchAgain();

    void openRegister();
    void refreshRegister();   // counts and reads again, staying on the row's patient
    void showQueryRows();
    void moveRegisterTo(int row);
    void followCurrentPatient();
    QString queryNumber() const;   // Query1's patient, empty when none
    QString registerNumber(int row) const;
    int registerRowOf(const QString &number) const;   // -1 when the list does not hold it

    QWidget *m_sheet;
    QWidget *m_owner;
    void showCountText();

    db::Connection &m_conn;
    std::optional<qint64> m_count;
    QIdentityProxyModel *m_shown = nullptr;   // Query1's rows or the register
    std::function<void(int)> m_follow;        // selects a row in the list
    int m_registerRow = -1;
    bool m_loading = false;                   // Query1 is being read for the list's row
    QTimer *m_searchRetry = nullptr;          // while a search has not run
};
