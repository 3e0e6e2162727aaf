#include "stock/formdrugstore.h"

#include "db/connection.h"
#include "db/query.h"
#include "platform/handler.h"
#include "platform/inputgate.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "stock/storewidgets.h"
#include "ui/formbuild.h"

#include <QEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

#include <exception>

using namespace stock;

TaFormDrugstore *aFormDrugstore = nullptr;

TaFormDrugstore::TaFormDrugstore(QWidget *parent) : TaFormDrugstore(db::Connection::main(), parent) {}

TaFormDrugstore::TaFormDrugstore(db::Connection &conn, QWidget *parent)
    : ModuleWindow(parent), m_conn(conn), m_editor(std::make_unique<DrugEditor>(conn))
{
    setObjectName(QStringLiteral("aFormDrugstore"));
    build();
    connectAll();
    m_building = false;
}

TaFormDrugstore::~TaFormDrugstore() = default;

void TaFormDrugstore::build()
{
    // The list and the record take the width the fixed panel leaves empty at
    // 1366 pixels: a drug's name and its usage lines show whole.
    Panel8 = makeWorkPanel("Panel8");
    Panel8->setGeometry(wideWorkPanelRect());

    QTabWidget *PageControl9 = makePages(Panel8, "PageControl9", QRect(0, 0, 462 + drugstore::kListExtra, 595));
    // Five long captions share the width: narrow tabs, none hidden.
    PageControl9->setUsesScrollButtons(false);
    PageControl9->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    addSheet(PageControl9, "TabSheet14", QStringLiteral("รายชื่อยา"));
    addSheet(PageControl9, "TabSheet17", QStringLiteral("ยาที่ต้องสั่ง"));
    addSheet(PageControl9, "TabSheet23", QStringLiteral("ยาใกล้หมดอายุ"));
    addSheet(PageControl9, "TabSheet24", QStringLiteral("ยาหมดอายุ"));
    addSheet(PageControl9, "TabSheet25", QStringLiteral("ยาที่เป็นวัตถุออกฤทธิ์"));

    PageControl10 = makePages(Panel8, "PageControl10",
                              QRect(466 + drugstore::kListExtra, 0, 516 + drugstore::kRecordExtra, 595));
    TabSheet15 = addSheet(PageControl10, "TabSheet15", QStringLiteral("ข้อมูลยา"));
    TabSheet19 = addSheet(PageControl10, "TabSheet19", QStringLiteral("ยาออกฤทธิ์"));
    QTabWidget *PageControl14 = makePages(TabSheet19, "PageControl14", QRect(4, 4, 510, 550));
    QWidget *TabSheet20 = addSheet(PageControl14, "TabSheet20", QStringLiteral("บ.จ.8"));
    addSheet(PageControl14, "TabSheet21", QStringLiteral("บ.จ.9"));
    addSheet(PageControl14, "TabSheet22", QStringLiteral("บ.จ.10"));
    SpSetPrint8 = makePrinterSetupButton(TabSheet20, "SpSetPrint8");
    SpSetPrint8->setText(QStringLiteral("ปรับตั้งเครื่องพิมพ์"));

    // The pages in the order their controls take the focus.
    lists = new DrugListsPage(this, m_conn, PageControl9);
    editor = new DrugEditorPage(this, TabSheet15, *m_editor);
    order = new PurchaseOrderPanel(this, Panel8, m_conn, links);
    drugRegister = new RegisterPage(this, m_conn, PageControl14, SpSetPrint8, today());

    lists->today = [this] { return today(); };
    editor->today = [this] { return today(); };
    order->today = [this] { return today(); };
}

void TaFormDrugstore::connectAll()
{
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(this, fn)); };

    on(SpSetPrint8, &QToolButton::clicked, [this] {
        if (links.printerSetup)
            links.printerSetup(this);
    });
    on(lists->PageControl9, &QTabWidget::currentChanged, [this](int index) {
        if (!m_building && isVisible())
            showTab(index);
    });
    on(PageControl10, &QTabWidget::currentChanged, [this] {
        if (PageControl10->currentWidget() == TabSheet19)
            drugRegister->TabSheet19Show();
    });
    on(lists->SpeedButton34, &QToolButton::clicked, [this] { editor->SpeedButton34Click(); });
    on(lists->SpeedButton38, &QToolButton::clicked, [this] { editor->SpeedButton34Click(); });
    on(lists->SpeedButton82, &QToolButton::clicked,
       [this] { order->SpeedButton82Click(lists->tabs[DrugListsPage::ToOrderTab].order); });

    lists->rowChanged = [this] { followList(); };
    lists->searchFound = [this] {
        if (lists->currentDrugId() != m_editor->id())
            editor->DBEdit17Change();
    };
    lists->doubleClicked = [this] {
        if (lists->currentDrugId() > 0)
            editor->showStoredStock();
    };
    lists->deleted = [this](qint64 id) {
        if (m_editor->id() == id)
            editor->letGo();
    };
    editor->listDrugId = [this] { return lists->currentDrugId(); };
    editor->written = [this](qint64 id) { lists->reopenAfterWrite(id); };
    editor->followList = [this] { followList(); };
}

QString TaFormDrugstore::itemsFolder() const
{
    const QString base = links.proDir ? links.proDir() : programFolder();
    return localPath(base + QStringLiteral("\\Items"));
}

void TaFormDrugstore::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TaFormDrugstore::changeEvent(QEvent *event)
{
    ModuleWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The user did not ask for this read: what they click and type in
        // the window while it waits stays theirs, and a failure is told
        // after it, not to a box that would take the keys.
        std::exception_ptr failed;
        {
            const platform::InputKept kept;
            try {
                FormActivate();
            } catch (...) {
                failed = std::current_exception();
            }
        }
        if (failed)
            platform::afterQueuedInput(this, [this, failed] { guarded(this, [&] { std::rethrow_exception(failed); }); });
    }
}

void TaFormDrugstore::FormShow()
{
    const QStringList errors = editor->loadPickLists(itemsFolder());
    // The tab showing reads its list again, staying on its drug.
    showTab(lists->currentTab());
    // A drug being typed in stays as typed.
    if (m_editor->mode() == DrugEditor::Mode::Showing)
        editor->DBEdit17Change();
    if (!errors.isEmpty())
        showErrorBox(errors.join(QLatin1Char('\n')), this);
}

void TaFormDrugstore::FormActivate()
{
    editor->rereadStock();
}

void TaFormDrugstore::showTab(int tab)
{
    lists->showTab(tab);
    if (tab == DrugListsPage::AllTab)
        editor->Button4->setEnabled(true);
}

void TaFormDrugstore::followList()
{
    // A drug being typed in or edited stays in the editor, and the list on
    // the drug the editor holds.
    if (m_building)
        return;
    if (m_editor->mode() != DrugEditor::Mode::Showing) {
        if (m_editor->id() > 0 && lists->currentDrugId() != m_editor->id())
            lists->highlightQuietly(m_editor->id());
        return;
    }
    if (lists->currentDrugId() == m_editor->id())
        return;
    try {
        editor->DBEdit17Change();
    } catch (...) {
        // The drug could not be read: what the list highlights stays what
        // the editor shows.
        lists->highlightQuietly(m_editor->id());
        throw;
    }
}

void TaFormDrugstore::resetForSession()
{
    Panel8->setGeometry(wideWorkPanelRect());
    order->resetForSession();
    selectSheet(PageControl10, TabSheet15);
    lists->resetForSession();
    drugRegister->resetForSession();
}
