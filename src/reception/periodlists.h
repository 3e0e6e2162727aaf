#pragma once
#include <QWidget>

#include <functional>

class QComboBox;
class QItemSelectionModel;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;

namespace db { class Connection; class Query; }
namespace periodlists { class PeriodRows; struct Period; }

// The day, month and year tabs of the patient window: the visits of one
// period over one shared list of rows (read page by page as the grids show
// them) and one shared selection, so the three grids always show the same
// rows and the same current row. The sheets start in the page's own page
// control; the patient window moves them into its list side.
class PeriodListsPage : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodListsPage(db::Connection &conn, QWidget *parent = nullptr);
    ~PeriodListsPage() override;

    // Set by the patient window.
    db::Query *Query1 = nullptr;             // the register's current patient
    std::function<void()> openPatient;       // opens Query1's current row in the record tab
    std::function<void()> periodTabShown;    // disables the edit button, hides the pick lists

    periodlists::PeriodRows *QPdate = nullptr;   // the visits listed
    QItemSelectionModel *DataSource6 = nullptr;  // the current row, shared by the grids
    QTabWidget *PageControl1 = nullptr;      // where the sheets are

    QWidget *TabSheet49 = nullptr;           // "ประจำวัน"
    QDateEdit *Date1 = nullptr;
    QTableView *DBGrid48 = nullptr;
    QLineEdit *DBEdit52 = nullptr;
    QLabel *Label241 = nullptr;

    QWidget *TabSheet2 = nullptr;            // "ประจำเดือน"
    QComboBox *ComboBox28 = nullptr;         // month
    QComboBox *ComboBox27 = nullptr;         // Buddhist-era year
    QTableView *DBGrid60 = nullptr;
    QLineEdit *DBEdit64 = nullptr;
    QLabel *Label3 = nullptr;

    QWidget *TabSheet56 = nullptr;           // "ประจำปี"
    QComboBox *ComboBox14 = nullptr;         // Buddhist-era year
    QTableView *DBGrid61 = nullptr;
    QLineEdit *DBEdit67 = nullptr;
    QLabel *Label16 = nullptr;

    // Buttons under the lists. The card buttons are the patient window's
    // to wire; each tab's button row takes its other buttons (add, send).
    QToolButton *SpeedButton12 = nullptr, *SpeedButton13 = nullptr;   // day: card, examination card
    QToolButton *SpeedButton16 = nullptr, *SpeedButton17 = nullptr;   // month
    QToolButton *SpeedButton20 = nullptr, *SpeedButton21 = nullptr;   // year
    QToolButton *SpeedButton155 = nullptr, *SpeedButton169 = nullptr, *SpeedButton178 = nullptr; // "บันทึกเป็น Excel"
    QToolButton *SpFirst3 = nullptr, *SpPrior3 = nullptr, *SpNext3 = nullptr, *SpLast3 = nullptr;
    QToolButton *SpFirst31 = nullptr, *SpPrior31 = nullptr, *SpNext31 = nullptr, *SpLast31 = nullptr;
    QToolButton *SpFirst32 = nullptr, *SpPrior32 = nullptr, *SpNext32 = nullptr, *SpLast32 = nullptr;
    QHBoxLayout *buttonRow(QWidget *sheet) const;

    // Moves the three sheets into the window's page control from `index` on.
    void moveSheetsTo(QTabWidget *pageControl, int index);

    // The patient number of the current row; empty when none.
    QString currentNumber() const;
    // The current row (-1 when none), and moving it as a click in a grid does.
    int currentRow() const;
    void setCurrentRow(int row);

    // Handlers (run under the handler guard when bound to a control).
    void TabSheet49Show();
    void Date1Change();
    void TabSheet2Show();
    void ComboBox28Change();
    void TabSheet56Show();
    void ComboBox14Change();
    void followRow(QWidget *sheet, const QString &number);   // DBEdit52/64/67Change
    void gridDblClick(QWidget *sheet);                       // DBGrid48/60/61DblClick
    void navigate(int which);                                // 0 first, 1 prior, 2 next, 3 last
    void SpeedButton155Click();
    void SpeedButton169Click();
    void SpeedButton178Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isActiveSheet(QWidget *sheet) const;
    void runList(const periodlists::Period &period);
    void currentRowChanged();
    void exportList(const QString &proposedName);
    struct Private;
    Private *d;
};

// Makes `query1` stand on the patient with exactly this number: found in its
// rows, or else reloaded with that one patient. False when there is none.
bool selectPatientExactly(db::Query &query1, const QString &number);
