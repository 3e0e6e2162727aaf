/*
 * Builds the psychotropic register page on the three sheets of the given tab widget and answers
 * its buttons. The constructor makes the substances query with its grid model, the query for the
 * month's rows, and the header dialog. Then build() lays out the controls and connectAll() wires
 * them, so every button exists before it is connected. Printing runs the header dialog, turns its
 * month and year into a period, reads the current substance's rows for that period and fills the
 * printout form. The sample buttons open the .htm sample forms kept under the program folder.
 */
#include "stock/registerpage.h"

#include "common/error.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "platform/desktop.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "stock/bj8register.h"
#include "stock/layouts/taform68qr.h"
#include "stock/storewidgets.h"
#include "stock/taform60.h"
#include "ui/formbuild.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using drugstore::wideButton;

RegisterPage::RegisterPage(QWidget *owner, db::Connection &conn, QTabWidget *pages, QToolButton *printerSetup,
                           const QDate &today)
    : QObject(owner), PageControl14(pages), m_owner(owner), m_conn(conn)
{
    Query8b = new db::Query(m_conn, this);
    Query8b->setObjectName(QStringLiteral("Query8b"));
    Query8bModel = new db::QueryModel(Query8b, this);
    Query8bModel->setColumns({{QStringLiteral("code"), QStringLiteral("รหัส"), db::QueryModel::Format::Text, {},
                               Qt::AlignCenter},
                              {QStringLiteral("bj8drug"), QStringLiteral("ชื่อยา")}});
    Query7 = new db::Query(m_conn, this);
    Query7->setObjectName(QStringLiteral("Query7"));
    Form60 = new TaForm60(today, owner);
    // Its title from the start, so it is told by it whenever it is reached.
    Form60->setWindowTitle(QStringLiteral("พิมพ์ ") + QStringLiteral(" บ.จ.8"));
    // By default this is the dialog's own modal run; SpPrint8Click stops at once when this is
    // unset or answers false.
    runHeaderDialog = [](TaForm60 &d) { return d.exec() == QDialog::Accepted; };
    build(printerSetup);
    connectAll();
}

void RegisterPage::build(QToolButton *printerSetup)
{
    // Sheet 0 holds the register list and its buttons; sheets 1 and 2 get only their sample
    // buttons, in the loop below.
    QWidget *bj8 = PageControl14->widget(0);
    auto *lay = new QVBoxLayout(bj8);
    lay->setContentsMargins(6, 6, 6, 6);
    DBGrid12 = drugstore::addTitledGrid(lay, bj8, QStringLiteral("บัญชีรับ - จ่ายวัตถุออกฤทธิ์ (บ.จ.8)"), "DBGrid12",
                                        Query8bModel, {80, 310});
    auto *nav = new QHBoxLayout;
    const auto navButtons = drugstore::addNavButtons(bj8, nav);
    // The names follow the order addNavButtons returns: first, prior, next, last.
    const char *names[] = {"SpFirst8", "SpPrior8", "SpNext8", "SpLast8"};
    for (int i = 0; i < 4; ++i)
        navButtons[i]->setObjectName(QLatin1String(names[i]));
    SpFirst8 = navButtons[0];
    SpPrior8 = navButtons[1];
    SpNext8 = navButtons[2];
    SpLast8 = navButtons[3];
    nav->addStretch();
    SpPrint8 = wideButton(bj8, "SpPrint8", QStringLiteral("พิมพ์"));
    nav->addWidget(SpPrint8);
    printerSetup->setMinimumWidth(130);
    // Capped at the print button's height so both sit level in the same row.
    printerSetup->setMaximumHeight(SpPrint8->sizeHint().height());
    nav->addWidget(printerSetup);
    lay->addLayout(nav);
    SpeedButton3 = wideButton(bj8, "SpeedButton3", QStringLiteral("ตัวอย่าง บจ.8"));
    auto *sample = new QHBoxLayout;
    sample->addWidget(SpeedButton3);
    sample->addStretch();
    lay->addLayout(sample);

    // `b` points at the page's own member, so the assignment through it fills SpeedButton4 and
    // SpeedButton5.
    for (auto [sheet, b, name, text] :
         {std::tuple{PageControl14->widget(1), &SpeedButton4, "SpeedButton4", QStringLiteral("ตัวอย่าง บจ.9")},
          std::tuple{PageControl14->widget(2), &SpeedButton5, "SpeedButton5", QStringLiteral("ตัวอย่าง บจ.10")}}) {
        auto *l = new QVBoxLayout(sheet);
        *b = wideButton(sheet, name, text);
        l->addWidget(*b, 0, Qt::AlignLeft);
        l->addStretch();
    }
}

void RegisterPage::connectAll()
{
    // Every slot goes through guard with the owner widget, and each is connected with this page as
    // its context object.
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(m_owner, fn)); };
    QToolButton *nav[] = {SpFirst8, SpPrior8, SpNext8, SpLast8};
    for (int i = 0; i < 4; ++i)
        on(nav[i], &QToolButton::clicked, [this, i] { Query8b->navigate(i); });
    on(SpPrint8, &QToolButton::clicked, [this] { SpPrint8Click(); });
    on(SpeedButton3, &QToolButton::clicked, [this] { sampleFormClick(QStringLiteral("bj8.htm")); });
    on(SpeedButton4, &QToolButton::clicked, [this] { sampleFormClick(QStringLiteral("bj9.htm")); });
    on(SpeedButton5, &QToolButton::clicked, [this] { sampleFormClick(QStringLiteral("bj10.htm")); });
}

void RegisterPage::resetForSession()
{
    // selectSheet does nothing when the tab widget or its first sheet is missing.
    selectSheet(PageControl14, PageControl14->widget(0));
}

void RegisterPage::TabSheet19Show()
{
    // Read again on each show, so the list follows what was saved since.
    Query8b->reopen(bj8::substancesSql());
}

void RegisterPage::SpPrint8Click()
{
    // The period is worked out again here because a replaced runHeaderDialog need not pass through
    // PrintClick. A month or year it refuses shows its message, and nothing is printed.
    if (!runHeaderDialog || !runHeaderDialog(*Form60))
        return;
    bj8::Period p;
    try {
        p = bj8::period(Form60->CoMonth->currentIndex(), Form60->CoYear->currentText());
    } catch (const AppError &e) {
        showMessage(e.message(), m_owner);
        return;
    }
    // The query is still closed when this sheet was never shown; it is opened so the current row
    // can be read.
    if (!Query8b->isOpen())
        Query8b->reopen(bj8::substancesSql());
    // With no current row, code and drug go to registerParams as null variants.
    const bool row = Query8b->recNo() >= 0;
    const QVariant code = row ? Query8b->field(QStringLiteral("code")).value() : QVariant();
    const QVariant drug = row ? Query8b->field(QStringLiteral("bj8drug")).value() : QVariant();
    Query7->reopen(bj8::registerSql(), bj8::registerParams(code, drug, p));
    // Made on the first print and reused after that.
    if (!aForm68QR)
        aForm68QR = new TaForm68QR();
    aForm68QR->LaLicensee->setText(Form60->Ed01->text());
    aForm68QR->LaPremises->setText(Form60->Ed02->text());
    // The unit comes from the first row; with no rows the label reads "()".
    const QString unit = Query7->isEmpty() ? QString() : Query7->fieldAt(0, QStringLiteral("UNIT")).asString();
    aForm68QR->LaUnit->setText(QStringLiteral("(") + unit + QStringLiteral(")"));
    aForm68QR->setRowsFrom(*Query7);
    aForm68QR->setPrinterName(QString());   // the application's printer
    aForm68QR->setTitle(QStringLiteral(" บ.จ.8"));
    aForm68QR->preview(m_owner);
}

void RegisterPage::sampleFormClick(const QString &file)
{
    // A missing sample gives no message.
    openDocument(localPath(programFolder() + QStringLiteral("Tolvaro Information System (TIS)\\") + file));
}
