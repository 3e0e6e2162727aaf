#include "reception/formpatience.h"

#include "visit/orderlines.h"
#include "ui/formbuild.h"
#include "reception/formtype.h"
#include "reception/patientexport.h"
#include "reception/pastvisits.h"
#include "reception/periodlists.h"
#include "reception/waitingroom.h"

#include "reception/patientformrows.h"
#include "reception/patientlisttab.h"
#include "reception/patientrecordtab.h"

#include "common/thaidate.h"
#include "db/writestep.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "visit/patientfields.h"
#include "reception/patientnumbering.h"
#include "reception/patientstore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TaFormPatience *aFormPatience = nullptr;

namespace {

const QString kNoPatientToEditMessage = QStringLiteral("ไม่มีคนไข้ที่เปิดไว้ให้แก้ไข กรุณาเลือกคนไข้ก่อน");
const QString kNoPatientToDeleteMessage = QStringLiteral("กรุณาเลือกคนไข้ที่จะลบก่อน");

} // namespace

struct TaFormPatience::Private
{
    // What the record fields showed right after the patient was opened: a
    // save writes only what differs from it.
    bool loaded = false;
    PatientRecord loadedRecord;
    CreditCard loadedCard;
    QString proposedNumber;       // the automatic number the new record was given
    QString historyNumber;        // whose visits the history tab lists
};

using patientform::addPage;

TaFormPatience::TaFormPatience(QWidget *parent, db::Connection *connection)
    : ModuleWindow(parent), m_db(connection ? connection : &db::Connection::main()), d(new Private)
{
    setWindowTitle(QStringLiteral("Tolvaro3.0"));
    Panel1 = new QWidget(this);
    setCentralWidget(Panel1);
    auto *split = new QHBoxLayout(Panel1);
    PageControl1 = new QTabWidget(Panel1);
    PageControl13 = new QTabWidget(Panel1);
    split->addWidget(PageControl1, 2);
    split->addWidget(PageControl13, 3);
    TabSheet1 = addPage(PageControl1, QStringLiteral("รายชื่อคนไข้"));
    TabSheet3 = addPage(PageControl1, QStringLiteral("คนไข้รอตรวจ"));
    periodLists = new PeriodListsPage(conn(), this);
    periodLists->moveSheetsTo(PageControl1, 1);
    TabSheet49 = periodLists->TabSheet49;
    TabSheet2 = periodLists->TabSheet2;
    TabSheet56 = periodLists->TabSheet56;
    TabSheet26 = addPage(PageControl13, QStringLiteral("ข้อมูลผู้ป่วย"));
    TabSheet27 = addPage(PageControl13, QStringLiteral("ข้อมูลเก่า"));
    pastVisits = new PastVisitsPage(conn(), TabSheet27);
    (new QVBoxLayout(TabSheet27))->addWidget(pastVisits);
    PageControl20 = pastVisits->PageControl20;
    TabSheet53 = pastVisits->TabSheet53;
    pastVisits->author = [this] {
        return links.author ? links.author() : orders::LineAuthor{};
    };
    waitingRoom = new WaitingRoomPage(conn(), TabSheet3);
    (new QVBoxLayout(TabSheet3))->addWidget(waitingRoom);
    ComboBox27 = periodLists->ComboBox27;
    ComboBox14 = periodLists->ComboBox14;

    listTab = new PatientListTab(TabSheet1, conn(), this);
    listTab->refused = [this](const std::function<void()> &step) { return refused(step); };
    takeListPointers();
    buildPeriodButtons();
    recordTab = new PatientRecordTab(TabSheet26, this);
    takeRecordPointers();
    // Tab leaves a grid for the next control; the arrow keys move in it.
    for (QTableView *grid : findChildren<QTableView *>())
        grid->setTabKeyNavigation(false);
    wire();
    // Reception does not poll. While the server is out of reach it is asked
    // now and then, quietly, whether it answers again: an outage after it
    // came back is another outage, told again.
    auto *backCheck = new QTimer(this);
    backCheck->setInterval(2000);
    connect(backCheck, &QTimer::timeout, this, [this] {
        if (!isVisible() || !conn().isUnreachable())
            return;
        try {
            conn().scalar(QStringLiteral("select 1"));
        } catch (const db::DbError &) {
            // Still away: told already.
        }
    });
    backCheck->start();
}

void TaFormPatience::takeListPointers()
{
    const PatientListTab &l = *listTab;
    Query1 = l.Query1;
    ano = l.ano;
    EdFind = l.EdFind;
    Sp26 = l.Sp26;
    Panel26 = l.Panel26;
    Sp261 = l.Sp261;
    Sp263 = l.Sp263;
    Sp264 = l.Sp264;
    Sp265 = l.Sp265;
    LaCountz = l.LaCountz;
    DBGrid5 = l.DBGrid5;
    DBGrid1 = l.DBGrid1;
    SpWait = l.SpWait;
    SpPrint = l.SpPrint;
    SpPrintBar = l.SpPrintBar;
}

void TaFormPatience::takeRecordPointers()
{
    const PatientRecordTab &t = *recordTab;
    La1 = t.La1;
    EdNum = t.EdNum;
    CbNT = t.CbNT;
    EdNF = t.EdNF;
    EdNL = t.EdNL;
    Edit11 = t.Edit11, Edit18 = t.Edit18, Edit19 = t.Edit19, Edit22 = t.Edit22, Edit23 = t.Edit23;
    EdIden = t.EdIden;
    ComboBox3 = t.ComboBox3, ComboBox4 = t.ComboBox4, ComboBox5 = t.ComboBox5;
    EdBD = t.EdBD;
    EdAge = t.EdAge;
    CbAdd1 = t.CbAdd1, CbAdd2 = t.CbAdd2, CbAdd3 = t.CbAdd3, CbAdd4 = t.CbAdd4, CbAdd5 = t.CbAdd5, CbAdd6 = t.CbAdd6;
    MAddress = t.MAddress;
    cbLocalAddress1 = t.cbLocalAddress1, cbLocalAddress2 = t.cbLocalAddress2;
    pnlAddAumper = t.pnlAddAumper, pnlAddJanghwad = t.pnlAddJanghwad;
    EdPhone = t.EdPhone, EdFax = t.EdFax;
    PageControl19 = t.PageControl19;
    TabSheet43 = t.TabSheet43, TabSheet44 = t.TabSheet44, TabSheet4 = t.TabSheet4;
    Edit20 = t.Edit20, Edit21 = t.Edit21, Edit26 = t.Edit26, Edit27 = t.Edit27, Edit28 = t.Edit28;
    EdNO = t.EdNO;
    ComboBox9 = t.ComboBox9, ComboBox10 = t.ComboBox10, ComboBox11 = t.ComboBox11;
    ComboBox6 = t.ComboBox6, ComboBox7 = t.ComboBox7, ComboBox8 = t.ComboBox8;
    EdMFG = t.EdMFG, EdEXP = t.EdEXP;
    EdComp = t.EdComp, EdHosp = t.EdHosp, EdMoney = t.EdMoney;
    SpeedButton10 = t.SpeedButton10;
    pnlcom = t.pnlcom;
    mmComAdd = t.mmComAdd;
    edtComTel = t.edtComTel;
    EdHNo = t.EdHNo, EdHMFG = t.EdHMFG, EdHHosp = t.EdHHosp, EdHHosp2 = t.EdHHosp2;
    ComboBox15 = t.ComboBox15, ComboBox16 = t.ComboBox16, ComboBox17 = t.ComboBox17;
    Edit1 = t.Edit1;
    Edit2 = t.Edit2;
    CBox1 = t.CBox1, CBox2 = t.CBox2;
    Button18 = t.Button18, Button5 = t.Button5, Button15 = t.Button15, Button17 = t.Button17;
}

void TaFormPatience::buildPeriodButtons()
{
    // The period tabs: their rows move the patient list, their card and send
    // buttons act on the row's patient.
    periodLists->Query1 = Query1;
    periodLists->openPatient = [this] { DBGrid1DblClick(); };
    // Only the day tab takes the edit command away; the patient-list tab
    // gives it back, the month and year tabs leave it as it is.
    periodLists->periodTabShown = [this] {
        if (TabSheet49->isVisible())
            Button18->setEnabled(false);
    };
    for (auto [sheet, card, examCard, add] :
         {std::tuple{TabSheet49, periodLists->SpeedButton12, periodLists->SpeedButton13, &SpeedButton11},
          std::tuple{TabSheet2, periodLists->SpeedButton16, periodLists->SpeedButton17, &SpeedButton15},
          std::tuple{TabSheet56, periodLists->SpeedButton20, periodLists->SpeedButton21, &SpeedButton19}}) {
        *add = new QToolButton;
        (*add)->setText(QStringLiteral("เพิ่มข้อมูล"));
        (*add)->setToolTip(QStringLiteral("เพิ่มข้อมูล"));
        periodLists->buttonRow(sheet)->insertWidget(0, *add);
        connect(*add, &QToolButton::clicked, this, guard(this, [this] { SpeedButton32Click(); }));
        auto *send = new QToolButton;
        send->setText(QStringLiteral("ส่งตรวจรักษา"));
        send->setToolTip(QStringLiteral("ส่งตรวจรักษา"));
        periodLists->buttonRow(sheet)->insertWidget(1, send);   // in the list tab's order
        connect(send, &QToolButton::clicked, this, guard(this, [this] { SpWaitClick(); }));
        connect(card, &QToolButton::clicked, this, guard(this, [this] { SpPrintClick(); }));
        connect(examCard, &QToolButton::clicked, this, guard(this, [this] { SpPrintBarClick(); }));
    }
}

void TaFormPatience::wire()
{
    auto on = [this](auto *sender, auto signal, auto fn) { connect(sender, signal, this, guard(this, fn)); };
    on(PageControl1, &QTabWidget::currentChanged, [this] {
        if (PageControl1->currentWidget() == TabSheet3)
            waitingRoom->refresh();
    });
    // The patient list follows the queue only while the queue is on screen.
    on(waitingRoom, &WaitingRoomPage::currentPatientChanged, [this](const QString &hn) {
        if (PageControl1->currentWidget() == TabSheet3)
            listTab->moveToPatient(hn);
    });
    on(waitingRoom, &WaitingRoomPage::patientOpenRequested, [this](const QString &hn) { openPatient(hn); });
    on(waitingRoom, &WaitingRoomPage::patientTakenOut, [this](const QString &hn) { pastVisits->visitsChanged(hn); });
    on(pastVisits, &PastVisitsPage::printLabSheetRequested, [this](qint64 treatId) { Button4Click(treatId); });

    on(listTab->SpeedButton32, &QPushButton::clicked, [this] { SpeedButton32Click(); });
    on(listTab->BuMem, &QToolButton::clicked, [this] { SpeedButton32Click(); });
    on(SpWait, &QToolButton::clicked, [this] { SpWaitClick(); });
    on(SpPrint, &QToolButton::clicked, [this] { SpPrintClick(); });
    on(SpPrintBar, &QToolButton::clicked, [this] { SpPrintBarClick(); });
    on(listTab->SpDelete, &QPushButton::clicked, [this] { SpDeleteClick(); });
    on(listTab, &PatientListTab::listRowChosen, [this] {
        // A row of the register another desk deleted opens nobody, and says so.
        if (listTab->rowPatientGone())
            showMessage(kPatientGoneMessage, this);
        DBGrid1DblClick();
    });
    on(listTab, &PatientListTab::searchRowChosen, [this] { DBGrid5DblClick(); });
    on(listTab, &PatientListTab::searchModeChosen, [this] { PageControl13->setCurrentWidget(TabSheet26); });
    on(Button18, &QPushButton::clicked, [this] { Button18Click(); });
    on(Button15, &QPushButton::clicked, [this] { Button15Click(); });
    on(Button5, &QPushButton::clicked, [this] { Button5Click(); });
    on(Button17, &QPushButton::clicked, [this] { Button17Click(); });
    on(PageControl1, &QTabWidget::currentChanged, [this](int i) {
        if (PageControl1->widget(i) == TabSheet1)
            TabSheet1Show();
    });
}

void TaFormPatience::arrivedFromDesk()
{
    if (DBGrid1)
        DBGrid1->setFocus();
}

TaFormPatience::~TaFormPatience() { delete d; }

// ---------------------------------------------------------------- field rules

QString TaFormPatience::mode() const { return recordTab->mode(); }

// ------------------------------------------------------------------ commands

QString TaFormPatience::proDir() const
{
    return links.proDir ? links.proDir() : programFolder();
}

bool TaFormPatience::automaticNumbering() const
{
    return links.automaticNumbering ? links.automaticNumbering() : true;
}

void TaFormPatience::FormShow()
{
    // A closed list (never opened, or closed by a delete) shows the whole
    // register under its count, with no patient chosen; an open one is left
    // as it is.
    if (!listTab->listsRegister() && !Query1->isOpen())
        listTab->showRegister(QString());
    DBGrid1DblClick();
    // The list tab counts the patients whenever it comes into view, also when
    // it already was the current tab.
    if (PageControl1->currentWidget() == TabSheet1)
        TabSheet1Show();
    else
        PageControl1->setCurrentWidget(TabSheet1);
    DBGrid1->setFocus();
    ano->close();
    recordTab->loadPickLists();
    pastVisits->setEyeVariant(links.eyeVariant && links.eyeVariant());
    const bool history = links.showHistoryTab ? links.showHistoryTab() : true;
    PageControl13->setTabVisible(PageControl13->indexOf(TabSheet27), history);
}

void TaFormPatience::pnlAddAumperClick() { recordTab->pnlAddAumperClick(); }
void TaFormPatience::pnlAddJanghwadClick() { recordTab->pnlAddJanghwadClick(); }

void TaFormPatience::SpeedButton10Click() { recordTab->SpeedButton10Click(); }

void TaFormPatience::SpeedButton32Click()
{
    PageControl13->setCurrentWidget(TabSheet26);
    const bool typed = links.typedNumbering ? links.typedNumbering() : false;
    d->proposedNumber.clear();
    if (automaticNumbering() && !typed) {
        const QString start = links.startNumber ? links.startNumber() : QString();
        setEditText(EdNum, start);
        setEditText(EdNum, PatientNumbering(proDir()).propose(conn(), start));
        d->proposedNumber = EdNum->text();
        CbNT->setFocus();
    } else if (typed) {
        setEditText(EdNum, QString());
        EdNum->setFocus();
    }
    // The fields no longer show the opened patient: an edit saved from here
    // must not write over it.
    forgetLoaded();
    recordTab->clearForNew();
}

void TaFormPatience::forgetLoaded()
{
    d->loaded = false;
    d->loadedRecord = {};
    d->loadedCard = {};
    m_loadedNumber.clear();
}

void TaFormPatience::Button18Click()
{
    La1->setText(QStringLiteral("0"));
    Button15->setEnabled(true);
    Button17->setEnabled(true);
}

bool TaFormPatience::refused(const std::function<void()> &step)
{
    // A refusal of the step's input is a plain notice; a server failure is
    // told in Thai, the server's own words only as the detail.
    try {
        step();
        return false;
    } catch (const FieldRefused &e) {
        showMessage(e.message(), this);
    } catch (const PatientGone &e) {
        showMessage(e.message(), this);
    } catch (const PatientHasPayments &e) {
        showMessage(e.message(), this);
    } catch (const DuplicatePatientNumber &e) {
        showMessage(e.message(), this);
        EdNum->setFocus();
    } catch (const db::DbError &e) {
        // A write whose end was cut off may have landed: its message says so,
        // and "not done" would be a guess.
        reportError(this, e,
                    e.kind() == db::DbError::Kind::ConnectionLost
                        ? QString()
                        : QStringLiteral("ทำรายการกับฐานข้อมูลไม่สำเร็จ\n\n"));
    }
    return true;
}

void TaFormPatience::Button15Click()
{
    // A refused field takes the focus, so that the keys go on where the fault is.
    auto refuse = [this](const QString &message, QWidget *field) {
        showMessage(message, this);
        field->setFocus();
    };
    if (!ComboBox3->currentText().isEmpty()) {
        // A saved birth month must be one of the twelve month names.
        if (monthFromThaiName(ComboBox4->currentText()) == 0)
            return refuse(QStringLiteral("กรุณาระบุเดือนเกิด"), ComboBox4);
        if (ComboBox5->currentText().isEmpty())
            return refuse(QStringLiteral("กรุณาระบุปีเกิด"), ComboBox5);
        if (!birthDateExists(ComboBox3->currentText(), ComboBox4->currentText(), ComboBox5->currentText()))
            return refuse(kBadBirthDateMessage, ComboBox3);
    }
    PatientStore store(conn());
    QString saved;
    if (mode() == QLatin1String("1")) {
        const PatientRecord rec = recordTab->record();
        if (rec.number.isEmpty()) {
            showMessage(kNumberMissingMessage, this);
            EdNum->setFocus();
            return;
        }
        if (rec.namef.isEmpty())
            return refuse(QStringLiteral("กรุณาใส่ชื่อคนไข้"), EdNF);
        if (refused([&] { requireStorablePatient(rec); requireStorableCard(recordTab->card()); }))
            return;
        // A number proposed by the automatic numbering that another desk took
        // meanwhile is replaced at the insert; a typed one is refused here.
        const bool proposed = !d->proposedNumber.isEmpty() && rec.number == d->proposedNumber;
        std::optional<PatientStore::Clash> clash;
        // A read before the insert: in an outage told already it still
        // tells the save as not made.
        if (refused([&] {
                const db::WriteStep step;
                clash = store.findClash(rec.number, rec.namef, rec.namel, !proposed);
            }))
            return;
        if (clash) {
            if (clash->numberTaken) {
                showMessage(kNumberTakenMessage, this);
                EdNum->setFocus();
            } else {
                showMessage(kNameTakenMessage, this);
                listTab->moveToPatient(clash->number);
            }
            return;
        }
        saved = insertPatient(store, rec, recordTab->card(), kNumberTakenMessage);
        if (saved.isEmpty())
            return;
    } else if (mode() == QLatin1String("0")) {
        setEditText(EdNO, Edit20->text() + Edit21->text() + Edit26->text() + Edit27->text() + Edit28->text());
        if (!d->loaded) {
            // The fields show no stored patient (a new record, a delete came
            // first): there is nobody this edit could rightly write to.
            showMessage(kNoPatientToEditMessage, this);
            return;
        }
        const PatientRecord edited = recordTab->record();
        if (edited.number.isEmpty()) {
            showMessage(kNumberMissingMessage, this);
            EdNum->setFocus();
            return;
        }
        if (refused([&] { store.update(d->loadedRecord, edited, d->loadedCard, recordTab->card()); }))
            return;
        saved = edited.number;
    } else if (d->loaded) {
        // No entry under way: only a changed card of the shown patient.
        if (refused([&] { store.update(d->loadedRecord, d->loadedRecord, d->loadedCard, recordTab->card()); }))
            return;
        saved = d->loadedRecord.number;
    }
    La1->setText(QString());
    if (!saved.isEmpty())
        openSaved(saved);
    Button15->setEnabled(false);
    Button17->setEnabled(false);
}

void TaFormPatience::Button5Click()
{
    PatientStore store(conn());
    const PatientRecord rec = recordTab->record();
    if (rec.number.isEmpty()) {
        showMessage(kNumberMissingMessage, this);
        EdNum->setFocus();
        return;
    }
    bool taken = false;
    if (refused([&] {
            requireStorablePatient(rec);
            const db::WriteStep step;   // a read before the insert, as in the save
            taken = store.numberExists(rec.number);
        }))
        return;
    if (taken) {
        showMessage(kSaveAsNumberTakenMessage, this);
        EdNum->setFocus();
        return;
    }
    d->proposedNumber.clear();   // a number typed or kept: never replaced
    const QString saved = insertPatient(store, rec, std::nullopt, kSaveAsNumberTakenMessage);
    if (saved.isEmpty())
        return;
    openSaved(saved);   // the count under the list includes the new patient
}

void TaFormPatience::Button17Click()
{
    // Every field goes back to the current row, the insurance, employer, age
    // and card fields too: a cancelled new record must not leave its empty
    // fields behind for the next edit to write over the patient.
    loadCurrentRow();
    Button15->setEnabled(false);
    Button17->setEnabled(false);
    Button18->setEnabled(true);
}

void TaFormPatience::SpDeleteClick()
{
    // The patient deleted is the one the record fields show, named in the
    // question; a list row moved to since does not count.
    if (!d->loaded) {
        showMessage(kNoPatientToDeleteMessage, this);
        listTab->refreshSearch();
        return;
    }
    const PatientRecord &p = d->loadedRecord;
    const QString who = QStringLiteral("รหัส %1  %2%3 %4").arg(p.number, p.namet, p.namef, p.namel).trimmed();
    if (confirmRemoval(QStringLiteral("ท่านต้องการลบข้อมูล ใช่หรือไม่?\n") + who, this)) {
        bool gone = false;
        const bool wasRefused = refused([&] {
            try {
                PatientStore(conn()).remove(p.number);
            } catch (const PatientGone &) {
                gone = true;
                throw;
            }
        });
        if (!wasRefused || gone) {
            // The deleted patient must not stay on screen to be edited or sent.
            listTab->closeList();
            DBGrid1DblClick();
            // Another desk's delete: counted afresh.
            if (gone)
                LaCountClick();
            else
                listTab->patientsAdded(-1);
        }
    }
    listTab->refreshSearch();
}

void TaFormPatience::DBGrid1DblClick()
{
    loadCurrentRow();
}

void TaFormPatience::loadCurrentRow()
{
    const PatientRecord r = PatientStore::recordFromQuery(*Query1);
    recordTab->showRecord(r);
    const bool onRow = Query1->isOpen() && Query1->recNo() >= 0;
    // The card shown is always the opened patient's own, or none.
    std::optional<CreditCard> c;
    if (onRow && Query1->hasField(QStringLiteral("CARD_KEY"))) {
        if (!Query1->field(QStringLiteral("CARD_KEY")).isNull())
            c = CreditCard{Query1->field(QStringLiteral("CARD_TYPE")).asString(),
                           maskedCardNumber(Query1->field(QStringLiteral("CARD_NUMBER")).asString()),
                           Query1->field(QStringLiteral("CARD_MONTH")).asString(),
                           Query1->field(QStringLiteral("CARD_YEAR")).asString()};
    } else if (onRow) {
        c = PatientStore(conn()).loadCard(r.number);
    }
    recordTab->showCard(c);
    // What the fields now show is what a later save compares with.
    forgetLoaded();
    if (onRow) {
        d->loaded = true;
        d->loadedRecord = recordTab->record();
        d->loadedCard = recordTab->card();
        m_loadedNumber = r.number;
    }
    d->proposedNumber.clear();
    // The history tab always shows the opened patient's own visits; with no
    // patient before and none now there is nothing to read.
    const QString history = onRow ? r.number : QString();
    if (!history.isEmpty() || !d->historyNumber.isEmpty())
        pastVisits->loadPatient(history, {r.namet, r.namef, r.namel});
    d->historyNumber = history;
}

void TaFormPatience::DBGrid5DblClick()
{
    const QString number = ano->isOpen() && ano->recNo() >= 0 ? ano->field(QStringLiteral("number")).asString()
                                                              : QString();
    listOnlyPatient(number);
    DBGrid1DblClick();
}

void TaFormPatience::listOnlyPatient(const QString &number)
{
    listTab->listOnlyPatient(number);
}

void TaFormPatience::TabSheet1Show()
{
    listTab->showCount();
    Button18->setEnabled(true);
}

void TaFormPatience::LaCountClick() { listTab->LaCountClick(); }

void TaFormPatience::EdFindChange() { listTab->EdFindChange(); }

void TaFormPatience::Sp26Click() { listTab->Sp26Click(); }

void TaFormPatience::ListClick(QToolButton *mode) { listTab->ListClick(mode); }

void TaFormPatience::SpFirstClick(int which) { listTab->SpFirstClick(which); }

void TaFormPatience::SpeedButton120Click() { listTab->SpeedButton120Click(); }

void TaFormPatience::SpeedButton187Click() { listTab->SpeedButton187Click(); }

void TaFormPatience::Button1Click()
{
    pastVisits->Button1Click();
}

void TaFormPatience::openSaved(const QString &number)
{
    // The list shows the whole register, as the count under it says, and
    // stands on the patient just stored, shown as stored (the card masked,
    // another desk's changes to other fields included): an edit that
    // follows compares with that.
    if (!listTab->listRegister(number))
        listOnlyPatient(number);   // gone meanwhile: no other patient takes its place
    loadCurrentRow();
}

QString TaFormPatience::insertPatient(PatientStore &store, PatientRecord rec, const std::optional<CreditCard> &card,
                                      const QString &takenMessage)
{
    // In the automatic mode the shared last number is recorded once the
    // patient is stored, so a refused insert records nothing; not inside the
    // insert's transaction, which waits on nothing outside the database (the
    // practice folder is a share at most desks).
    const bool automatic = automaticNumbering();
    const bool proposed = automatic && !d->proposedNumber.isEmpty() && rec.number == d->proposedNumber;
    const QString dir = proDir();
    const QString asked = rec.number;
    for (int attempt = 0;; ++attempt) {
        bool taken = false;
        const bool failed = refused([&] {
            try {
                store.insert(rec, card);
            } catch (const DuplicatePatientNumber &) {
                taken = true;
            }
        });
        if (failed)
            return {};
        if (!taken)
            break;
        // Another desk saved the proposed number first: the next free one.
        QString next;
        if (proposed && attempt < 20 && refused([&] { next = PatientNumbering(dir).nextFree(conn(), rec.number); }))
            return {};
        if (next.isEmpty()) {
            showMessage(takenMessage, this);
            EdNum->setFocus();
            return {};
        }
        rec.number = next;
        setEditText(EdNum, next);
    }
    // A number not recorded is told; the patient is stored all the same,
    // and a later proposal that finds it taken moves on to the next free one.
    if (automatic)
        refused([&] { PatientNumbering(dir).record(rec.number); });
    if (rec.number != asked)
        showMessage(QStringLiteral("รหัสคนไข้ %1 ถูกใช้ไปแล้ว คนไข้รายนี้ได้รับรหัสคนไข้ %2").arg(asked, rec.number),
                    this);
    return rec.number;
}

void TaFormPatience::SpWaitClick()
{
    // The patient sent is the one this tab's card buttons act on, named with
    // that patient's own age: on a period tab the row's patient, on the list
    // tab the one opened in the record fields (a list row only selected is
    // not opened). A patient without a number is refused by the send itself.
    QWidget *tab = PageControl1->currentWidget();
    const PrintedPatient p = tab == TabSheet49 || tab == TabSheet2 || tab == TabSheet56
                                 ? printedPatient()
                                 : PrintedPatient{d->loadedRecord.number, {}, {}, {}, d->loadedRecord.age};
    sendToExamination(conn(), this, p.number, p.age);
}

PrintedPatient TaFormPatience::printedPatient() const
{
    // On a period tab the printout is for the row's patient; on the list tab
    // for the patient opened in the record fields. Number, name and age
    // always come from that one patient.
    QWidget *tab = PageControl1->currentWidget();
    if (tab == TabSheet49 || tab == TabSheet2 || tab == TabSheet56) {
        const QString number = periodLists->currentNumber();
        if (number.isEmpty() || !selectPatientExactly(*Query1, number))
            return {};
        return printedPatientFrom(*Query1);
    }
    return {EdNum->text(), CbNT->currentText(), EdNF->text(), EdNL->text(), EdAge->text()};
}

session::PracticeProfile TaFormPatience::practiceHeader() const
{
    return links.practiceHeader ? links.practiceHeader() : session::PracticeProfile{};
}

std::optional<report::Paper> TaFormPatience::paper() const
{
    return links.paper ? links.paper() : std::optional<report::Paper>(report::Paper::A4);
}

void TaFormPatience::SpPrintClick()
{
    printPatientCard(practiceHeader(), printedPatient(), links.labelPrinter ? links.labelPrinter() : QString(),
                     this);
}

void TaFormPatience::SpPrintBarClick()
{
    printExamCard(conn(), practiceHeader(), printedPatient(), paper(), this);
}

void TaFormPatience::Button4Click(qint64 treatId)
{
    const QDate date = conn()
                           .scalar(QStringLiteral("select TREATDATE from treat where TREATID = :t"),
                                   {{QStringLiteral(":t"), treatId}})
                           .toDate();
    const PrintedPatient patient{m_loadedNumber, CbNT->currentText(), EdNF->text(), EdNL->text(), EdAge->text()};
    printLabSheet(conn(), practiceHeader(), patient, treatId, date, paper(), this);
}

void TaFormPatience::openPatient(const QString &number)
{
    if (!listTab->moveToPatient(number))
        listOnlyPatient(number);
    DBGrid1DblClick();
}

void TaFormPatience::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    recordTab->fitAddressHeight();
    guarded(this, [this] { FormShow(); });
}

TaFormPatience *createFormPatience()
{
    aFormPatience = new TaFormPatience;
    aFormPatience->hide();
    return aFormPatience;
}

void TaFormPatience::resetForSession()
{
    if (Panel1)
        Panel1->setGeometry(workPanelRect());
    if (Panel26)
        Panel26->setGeometry(105, 399, 228, 66);
    // A new session counts the register afresh at its first showing.
    if (listTab)
        listTab->forgetCount();
    selectSheet(PageControl1, TabSheet1);
    selectSheet(PageControl13, TabSheet26);
    selectSheet(PageControl19, TabSheet43);
    selectSheet(PageControl20, TabSheet53);
}

void TaFormPatience::openSessionDatasets()
{
    // The current-patient dataset gets its statement when the window is first
    // shown; until then there is nothing to open.
    if (Query1 && !Query1->sqlText().isEmpty())
        Query1->open();
}

bool TaFormPatience::saveBeforeSessionEnd()
{
    return guarded(this, [this] { Button1Click(); });
}
