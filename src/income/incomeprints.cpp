/*
 * Fills the report layouts of the income window's printable lists and opens each one in a preview.
 * A button click reaches a `TaFormLogin` handler, which calls an `IncomePrints` print method. That
 * method waits for the window's query to finish counting, then hands the window's period and total
 * texts to a `fill…List` function. The fill function sets the labels, attaches the rows, formats
 * money and sizes each box to its widest text. The grid and scheme lists read rows through
 * `TakingsRowSource`. The card list is filled row by row through `needData`, using a counter that
 * `beforePrint` resets.
 */
#include "income/incomeprints.h"

#include "common/numbers.h"
#include "common/thaidate.h"
#include "income/formlogin.h"
#include "income/layouts/schemelayouts.h"
#include "income/layouts/takingslayouts.h"
#include "income/layouts/taformpatientcredit.h"
#include "income/takingsgrid.h"
#include "platform/handler.h"
#include "report/expressionparser.h"
#include "report/layoutcontext.h"
#include "report/output.h"
#include "report/preview.h"

#include <QLabel>
#include <QToolButton>

namespace incomeprints {

using takings::Option;
using report::DbText;
using report::Expression;
using report::Label;
using report::TextElement;

// A closed query counts as no rows, so fitting and printing see an empty list instead of reading
// it.
int TakingsRowSource::rowCount() const
{
    return m_rows->isOpen() ? m_rows->recordCount() : 0;
}

bool TakingsRowSource::hasField(const QString &field) const
{
    return m_rows->hasField(field);
}

// A field the rows lack gives a null value rather than a lookup on a missing column.
QVariant TakingsRowSource::value(int row, const QString &field) const
{
    return m_rows->hasField(field) ? m_rows->fieldAt(row, field).value() : QVariant();
}

QString phoneAndHours(const session::PracticeProfile &practice)
{
    return practice.phone + QStringLiteral("   ") + QStringLiteral("เวลาทำการ ") + practice.hours;
}

namespace {
// Day and Thai month from `formatThaiDate`, then a blank and the year as `buddhistYear` gives it.
QString dayAndYear(const QDate &d)
{
    return formatThaiDate(QStringLiteral("dd mmmm"), d) + QLatin1Char(' ') + QString::number(buddhistYear(d.year()));
}
QString monthAndYear(const QDate &d)
{
    return thaiMonthName(d.month()) + QLatin1Char(' ') + QString::number(buddhistYear(d.year()));
}
} // namespace

// Empty when the period is "all" or either end is missing. Today uses only the low end, Range uses
// both ends, and the two month options print only the month of the low end.
QString schemePeriodLine(const takings::PeriodChoice &searched)
{
    const takings::Period &p = searched.period;
    if (p.isAll() || !p.low || !p.high)
        return {};
    switch (searched.option) {
    case Option::Today:
        return QStringLiteral("วันที่  ") + dayAndYear(*p.low);
    case Option::Range:
        return QStringLiteral("ระหว่างวันที่  ") + dayAndYear(*p.low) + QStringLiteral("        ถึงวันที่  ")
            + dayAndYear(*p.high);
    case Option::ThisMonth:
    case Option::PickedMonth:
        return QStringLiteral("ข้อมูลประจำเดือน   ") + monthAndYear(*p.low);
    case Option::All:
        break;
    }
    return {};
}

// Makes the same choices as `schemePeriodLine`, with other date formats. Where that one returns
// empty, this one returns a single blank.
QString cardPeriodLine(const takings::PeriodChoice &searched)
{
    const takings::Period &p = searched.period;
    if (p.isAll() || !p.low || !p.high)
        return QStringLiteral(" ");
    const QString day = QStringLiteral("d mmmm eeee");
    switch (searched.option) {
    case Option::Today:
        return QStringLiteral("วันที่ ") + formatThaiDate(day, *p.low);
    case Option::Range:
        return QStringLiteral("ระหว่างวันที่   ") + formatThaiDate(day, *p.low) + QStringLiteral("   ถึงวันที่   ")
            + formatThaiDate(day, *p.high);
    case Option::ThisMonth:
    case Option::PickedMonth:
        return QStringLiteral("ข้อมูลประจำเดือน  ") + formatThaiDate(QStringLiteral("mmmm eeee"), *p.low);
    case Option::All:
        break;
    }
    return QStringLiteral(" ");
}

// Title and first name run together with no space, and two blanks come before the last name.
QString cardHolderName(const QString &title, const QString &first, const QString &last)
{
    return title + first + QStringLiteral("  ") + last;
}

QString cardExpiry(const QString &month, const QString &year)
{
    return month + QStringLiteral(" / ") + year;
}

// A null value shows as the total of 0. Floating values and text go through their own satang
// conversions. Any other type is read as a whole number and multiplied by 100, so 12 reaches
// `totalText` as 1200.
QString cardNet(const QVariant &tt)
{
    const db::Field f(tt);
    if (f.isNull())
        return takings::totalText(0);
    const auto type = static_cast<QMetaType::Type>(tt.typeId());
    if (type == QMetaType::Double || type == QMetaType::Float)
        return takings::totalText(satangFromDouble(f.asDouble()));
    if (type == QMetaType::QString || type == QMetaType::QByteArray)
        return takings::totalText(satangFromText(f.asString()));
    return takings::totalText(f.asInt64() * 100);
}

namespace {

// The text of a data element on one row, as it prints.
QString cellText(TextElement *e, const report::RowSource *rows, int row)
{
    // A format set by `moneyCells` takes precedence over plain text.
    if (auto *d = dynamic_cast<DbText *>(e)) {
        const QVariant v = rows->value(row, d->field());
        return d->format ? d->format(v) : report::plainText(v);
    }
    if (auto *x = dynamic_cast<Expression *>(e)) {
        // `detailCount` is row + 1, so an expression that counts sees the rows up to this one: row
        // 0 counts 1, row 4 counts 5.
        report::LayoutContext ctx;
        ctx.source = rows;
        ctx.row = row;
        ctx.detailCount = row + 1;
        return report::plainText(x->evaluate(ctx));
    }
    return {};
}

// Every heading and data column sized so that its widest text stays in
// its box.
template <typename Layout> void fitColumns(Layout &r, const report::RowSource *rows)
{
    // Headings fit their own text. Each cell fits the texts of every row, and with no row source
    // that list is empty.
    for (Label *h : r.headings)
        r.sizes.fit(*h, {h->text()});
    for (TextElement *cell : r.cells) {
        QStringList texts;
        for (int row = 0; rows && row < rows->rowCount(); ++row)
            texts << cellText(cell, rows, row);
        r.sizes.fit(*cell, texts);
    }
}

// Amounts print as the tabs and the total show them ("1,118.50", "0.00").
template <typename Layout> void moneyCells(Layout &r)
{
    // Field names match in any case. Only data cells get the format, and it replaces any format
    // they had.
    static const QStringList money = {QStringLiteral("COSTDRUG"), QStringLiteral("COSTLAB"),
                                      QStringLiteral("COSTOTHER"), QStringLiteral("COSTDF"),
                                      QStringLiteral("DISCOUNT"), QStringLiteral("NET"),
                                      QStringLiteral("SOCSECMONEY")};
    for (TextElement *cell : r.cells)
        if (auto *d = dynamic_cast<DbText *>(cell); d && money.contains(d->field(), Qt::CaseInsensitive))
            d->format = [](const QVariant &v) { return TakingsModel::shownText(v, TakingsModel::Kind::Money); };
}

void fitLabels(const DesignSizes &sizes, std::initializer_list<Label *> labels)
{
    for (Label *l : labels)
        sizes.fit(*l, {l->text()});
}

} // namespace

// The layout keeps its own paper unless one is given. `moneyCells` must run before `fitColumns`,
// or widths would be measured on unformatted amounts.
void fillGridList(TakingsGridLayout &r, std::optional<report::Paper> paper, const QString &practiceName,
                  const QString &periodLine, const QString &total, const report::RowSource *rows)
{
    if (paper)
        r.setPaper(*paper);
    r.ShopName->setText(practiceName);
    r.Pr01->setText(periodLine);
    r.LaSumNet->setText(total);
    r.setDataSource(rows);
    moneyCells(r);
    fitLabels(r.sizes, {r.ShopName, r.Pr01, r.LaSumNet});
    fitColumns(r, rows);
}

void fillSchemeList(SchemeListLayout &r, std::optional<report::Paper> paper,
                    const session::PracticeProfile &practice, const QString &periodLine, const QString &total,
                    const report::RowSource *rows)
{
    if (paper)
        r.setPaper(*paper);
    r.La4->setText(periodLine);
    r.LaSumNet->setText(total);
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.address);
    r.La3->setText(phoneAndHours(practice));
    r.setDataSource(rows);
    moneyCells(r);
    // `QRLabel1` is fitted to the text it already holds, since nothing here sets it.
    fitLabels(r.sizes, {r.QRLabel1, r.La1, r.La2, r.La3, r.La4, r.LaSumNet});
    fitColumns(r, rows);
}

// The card layout has no data source. Its row labels are rewritten by `needData` once per row.
void fillCardList(TaFormPatientCredit &r, const session::PracticeProfile &practice, const QString &periodLine,
                  const QString &total, const TakingsRows *rows)
{
    r.La1->setText(practice.thaiName);
    r.La2->setText(practice.address);
    r.La3->setText(phoneAndHours(practice));
    r.La4->setText(periodLine);
    r.SumNet->setText(total);
    fitLabels(r.sizes, {r.La1, r.La2, r.La3, r.La4, r.SumNet});
    for (Label *h : r.headings)
        r.sizes.fit(*h, {h->text()});
    // Each run (preview, print, PDF) walks the same rows from the first.
    auto next = std::make_shared<int>(0);
    // The counter is shared by both callbacks and outlives this call. Resetting it here lets a
    // second preview or print start again from row 0.
    r.beforePrint = [next] { *next = 0; };
    // `needData` returns false once the rows run out or are absent. Otherwise it fills one row and
    // advances: with three records it answers true three times, then false. A missing field gives
    // empty text.
    r.needData = [&r, rows, next]() -> bool {
        if (!rows || *next >= rows->recordCount())
            return false;
        const int row = (*next)++;
        auto text = [&](const char *field) {
            return rows->hasField(QLatin1String(field)) ? rows->fieldAt(row, QLatin1String(field)).asString()
                                                        : QString();
        };
        r.ID->setText(text("NUMBER"));
        r.Name->setText(cardHolderName(text("NAMET"), text("NAMEF"), text("NAMEL")));
        r.CT->setText(text("CardType"));
        r.CN->setText(takings::shownCardNumber(text("CardNumber")));
        const QString month = text("expMount"), year = text("expYear");
        // The expiry stays blank only when both parts are empty. A month alone still prints as
        // "month / ".
        r.EXPD->setText(month.isEmpty() && year.isEmpty() ? QString() : cardExpiry(month, year));
        r.Net->setText(cardNet(rows->hasField(QStringLiteral("TT")) ? rows->fieldAt(row, QStringLiteral("TT")).value()
                                                                     : QVariant()));
        fitLabels(r.sizes, {r.ID, r.Name, r.CT, r.CN, r.EXPD, r.Net});
        return true;
    };
}

} // namespace incomeprints

using namespace incomeprints;

// Creates the five layouts and keeps the window's queries as row sources. It then routes ten
// buttons to the window's handlers, which call back into this object.
IncomePrints::IncomePrints(TaFormLogin *window)
    : QObject(window), m_w(window), m_sessions(*window->Query7d), m_paidVisits(*window->Qsell_person2),
      m_socsec(*window->Query40), m_health(*window->Query41)
{
    aForm311 = std::make_unique<TaForm311>();
    aForm77 = std::make_unique<TaForm77>();
    aFormSocsec = std::make_unique<TaFormSocsec>();
    aFormHealth = std::make_unique<TaFormHealth>();
    aFormPatientCredit = std::make_unique<TaFormPatientCredit>();

    TaFormLogin *w = window;
    connect(w->SpeedButton41, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton41Click(); }));
    connect(w->SpeedButton205, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton205Click(); }));
    connect(w->SpeedButton137, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton137Click(); }));
    connect(w->SpeedButton140, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton140Click(); }));
    connect(w->SpeedButton2, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton2Click(); }));
    connect(w->SpSetPrint, &QToolButton::clicked, this, guard(w, [w] { w->SpSetPrintClick(); }));
    connect(w->SpeedButton206, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton206Click(); }));
    connect(w->SpeedButton138, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton138Click(); }));
    connect(w->SpeedButton141, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton141Click(); }));
    connect(w->SpeedButton3, &QToolButton::clicked, this, guard(w, [w] { w->SpeedButton3Click(); }));
}

IncomePrints::~IncomePrints() = default;

session::PracticeProfile IncomePrints::practice() const
{
    // Without a linked profile provider, labels get the fields of a default-constructed profile.
    return links.practice ? links.practice() : session::PracticeProfile{};
}

std::optional<report::Paper> IncomePrints::paper() const
{
    // No linked provider means no paper, so each layout keeps its own.
    return links.paper ? links.paper() : std::nullopt;
}

report::PreviewWindow *IncomePrints::printSessions()
{
    m_w->Query7d->waitForCount();   // the total line needs the whole list
    // The condition and total texts are taken from the window's labels as they stand when
    // printing.
    fillGridList(*aForm311, paper(), practice().thaiName, m_w->Spcondition->text(), m_w->LaSumNet1->text(),
                 &m_sessions);
    return aForm311->preview(m_w);
}

report::PreviewWindow *IncomePrints::printPaidVisits()
{
    m_w->Qsell_person2->waitForCount();   // the total line needs the whole list
    // Uses the same steps as `printSessions`, with the paid-visit query, condition and total.
    fillGridList(*aForm77, paper(), practice().thaiName, m_w->Spcondition1->text(), m_w->LaSumNet4->text(),
                 &m_paidVisits);
    return aForm77->preview(m_w);
}

report::PreviewWindow *IncomePrints::printSocialSecurity()
{
    m_w->Query40->waitForCount();   // the total line needs the whole list
    // Here the period line is built from the period the query was searched with, not from a label.
    fillSchemeList(*aFormSocsec, paper(), practice(), schemePeriodLine(m_w->Query40Period), m_w->LaSumNet2->text(),
                   &m_socsec);
    return aFormSocsec->preview(m_w);
}

report::PreviewWindow *IncomePrints::printThirtyBaht()
{
    m_w->Query41->waitForCount();   // the total line needs the whole list
    fillSchemeList(*aFormHealth, paper(), practice(), schemePeriodLine(m_w->Query41Period), m_w->LaSumNet3->text(),
                   &m_health);
    return aFormHealth->preview(m_w);
}

report::PreviewWindow *IncomePrints::printCards()
{
    // The list of the option ticked now, then exactly those rows and total.
    m_w->SpeedButton1Click();
    m_w->qry->waitForCount();
    // `fillCardList` reads the query directly rather than through a row source.
    fillCardList(*aFormPatientCredit, practice(), cardPeriodLine(m_w->qryPeriod), m_w->LaSumNet5->text(), m_w->qry);
    return aFormPatientCredit->preview(m_w);
}

// A linked printer-setup routine replaces the library's default dialog.
void IncomePrints::printerSetup()
{
    if (links.printerSetup)
        links.printerSetup(m_w);
    else
        report::runPrinterSetup(m_w);
}

// The window's print and printer-setup buttons.
void TaFormLogin::SpeedButton41Click() { prints->printSessions(); }
// Each print handler ignores the preview window it gets back.
void TaFormLogin::SpeedButton205Click() { prints->printPaidVisits(); }
void TaFormLogin::SpeedButton137Click() { prints->printSocialSecurity(); }
void TaFormLogin::SpeedButton140Click() { prints->printThirtyBaht(); }
void TaFormLogin::SpeedButton2Click() { prints->printCards(); }
void TaFormLogin::SpSetPrintClick() { prints->printerSetup(); }
// All five printer-setup buttons open the same setup.
void TaFormLogin::SpeedButton206Click() { prints->printerSetup(); }
void TaFormLogin::SpeedButton138Click() { prints->printerSetup(); }
void TaFormLogin::SpeedButton141Click() { prints->printerSetup(); }
void TaFormLogin::SpeedButton3Click() { prints->printerSetup(); }
