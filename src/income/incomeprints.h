#pragma once
#include "income/takings.h"
#include "report/report.h"
#include "report/rowsource.h"
#include "session/practiceprofile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TaFormLogin;
class TakingsGridLayout;
class SchemeListLayout;
class TaForm311;
class TaForm77;
class TaFormSocsec;
class TaFormHealth;
class TaFormPatientCredit;
class TakingsRows;
namespace report { class PreviewWindow; }

// The printed takings lists of the income window, without the window.
namespace incomeprints {

// The rows of a takings list as the rows of a detail band: the rows the
// list counted, read a page at a time, so a long list prints without being
// held whole. The list is not owned.
class TakingsRowSource : public report::RowSource
{
public:
    explicit TakingsRowSource(const TakingsRows &rows) : m_rows(&rows) {}
    int rowCount() const override;
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    const TakingsRows *m_rows;
};

// The practice's phone line at the head of a list: phone, three blanks,
// "เวลาทำการ " and the hours.
QString phoneAndHours(const session::PracticeProfile &practice);

// The period line of the social-security and 30-baht lists for the period a
// search ran with: "วันที่  09 ธันวาคม 2569", "ระหว่างวันที่  ..        ถึงวันที่  ..",
// "ข้อมูลประจำเดือน   ธันวาคม 2569", or empty for all days.
QString schemePeriodLine(const takings::PeriodChoice &searched);
// The period line of the credit-card list: "วันที่ 9 ธันวาคม 2569",
// "ระหว่างวันที่   ..   ถึงวันที่   ..", "ข้อมูลประจำเดือน  ธันวาคม 2569", or one blank.
QString cardPeriodLine(const takings::PeriodChoice &searched);

// One credit-card line's texts.
QString cardHolderName(const QString &title, const QString &first, const QString &last);   // two blanks
QString cardExpiry(const QString &month, const QString &year);                              // "07 / 2552"
QString cardNet(const QVariant &tt);                                                        // "#,###,##0.#0"

// Filling. A paper option places the page and every element for it; without
// one the layout keeps the page and places it last had.
void fillGridList(TakingsGridLayout &r, std::optional<report::Paper> paper, const QString &practiceName,
                  const QString &periodLine, const QString &total, const report::RowSource *rows);
void fillSchemeList(SchemeListLayout &r, std::optional<report::Paper> paper,
                    const session::PracticeProfile &practice, const QString &periodLine, const QString &total,
                    const report::RowSource *rows);
// The credit-card list takes its lines from `rows` through the need-data
// hook; every run of the layout starts again from the first row.
void fillCardList(TaFormPatientCredit &r, const session::PracticeProfile &practice, const QString &periodLine,
                  const QString &total, const TakingsRows *rows);

} // namespace incomeprints

// What the prints read of other windows; left empty, an empty practice, no
// paper option, and the shared printer-setup dialog.
struct IncomePrintLinks
{
    std::function<session::PracticeProfile()> practice;      // the settings' practice profile
    std::function<std::optional<report::Paper>()> paper;     // settings: RaA4 / RaCon, or neither
    std::function<void(QWidget *)> printerSetup;             // the shell's printer set-up
};

// The five layouts of the income window, made once with the window and kept
// for its life, and the window's print and printer-setup buttons.
class IncomePrints : public QObject
{
    Q_OBJECT
public:
    explicit IncomePrints(TaFormLogin *window);
    ~IncomePrints() override;

    IncomePrintLinks links;

    std::unique_ptr<TaForm311> aForm311;
    std::unique_ptr<TaForm77> aForm77;
    std::unique_ptr<TaFormSocsec> aFormSocsec;
    std::unique_ptr<TaFormHealth> aFormHealth;
    std::unique_ptr<TaFormPatientCredit> aFormPatientCredit;

    // Each fills its layout from the tab as it stands and opens the preview.
    report::PreviewWindow *printSessions();
    report::PreviewWindow *printPaidVisits();
    report::PreviewWindow *printSocialSecurity();
    report::PreviewWindow *printThirtyBaht();
    report::PreviewWindow *printCards();
    void printerSetup();

private:
    session::PracticeProfile practice() const;
    std::optional<report::Paper> paper() const;

    TaFormLogin *m_w;
    incomeprints::TakingsRowSource m_sessions, m_paidVisits, m_socsec, m_health;
};
