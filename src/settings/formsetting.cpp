/*
 * Builds the settings window and keeps the session's shared practice profile and workstation
 * options in step with its controls. The constructor builds the tabs, creates the queries, and
 * wires each control to a handler. Most handlers write a small text file in the program folder:
 * paper.txt, refresh.txt, printerlabel.txt, PatientConfig.txt or the skin file. After every
 * relevant change, publishProfile and publishOptions read the controls back and push them into the
 * session objects. At log-in, applyLoginSettings copies stored values into the controls, and each
 * show rebuilds the skin list from the Skins folder.
 */
#include "settings/formsetting.h"

#include "ui/formbuild.h"
#include "session/current.h"
#include "session/session.h"
#include "common/fieldcheck.h"
#include "common/itemsfile.h"
#include "db/connection.h"
#include "db/query.h"
#include "session/practiceprofile.h"
#include "session/workstationoptions.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/skins.h"
#include "platform/timer.h"
#include "settings/backuptabs.h"
#include "settings/settingsrules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TaFormSetting *aFormSetting = nullptr;

namespace {

// Creates a line edit parented to `parent`, with an object name so it can be found by name; adding
// it to a layout later reparents it.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

// The skin file is skin.txt in the program folder.
QString skinFilePath()
{
    return itemsFile(programFolder(), QStringLiteral("skin.txt"));
}

// An unreadable or missing file gives nullopt, while an empty file gives an empty name, so callers
// can tell "no file" from "no skin".
std::optional<QString> readSkinFile()
{
    try {
        // One line naming the skin; its line break is no part of the name.
        return lineAt(readItemsFile(skinFilePath()), 0);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// Delegates to the main constructor with the program's main connection.
TaFormSetting::TaFormSetting(QWidget *parent) : TaFormSetting(db::Connection::main(), parent) {}

// Order matters: Query1 must exist before buildListTabs and the import hook use it, and the edits
// connected in the loops below must already be built.
TaFormSetting::TaFormSetting(db::Connection &conn, QWidget *parent) : ModuleWindow(parent), m_conn(conn)
{
    setObjectName(QStringLiteral("aFormSetting"));
    moduleToolbar()->Image1->setObjectName(QStringLiteral("Image17"));

    Panel73 = makeWorkPanel("Panel73");
    PageControl17 = makePages(Panel73, "PageControl17", QRect(0, 0, 982, 595));
    TabSheet31 = addSheet(PageControl17, "TabSheet31", QStringLiteral("ข้อมูลทั่วไป"));
    TabSheet1 = addSheet(PageControl17, "TabSheet1", QStringLiteral("ข้อมูลคลินิก"));
    TabSheet32 = addSheet(PageControl17, "TabSheet32", QStringLiteral("ข้อมูลแล็บ"));
    TabSheet33 = addSheet(PageControl17, "TabSheet33", QStringLiteral("ข้อมูลตรวจรักษา"));
    TabSheet59 = addSheet(PageControl17, "TabSheet59", QStringLiteral("หัตถการและอื่นๆ"));
    TabSheet34 = addSheet(PageControl17, "TabSheet34", QStringLiteral("บุคลากร"));
    TabSheet35 = addSheet(PageControl17, "TabSheet35", QStringLiteral("เว็บไซต์"));
    TabSheet39 = addSheet(PageControl17, "TabSheet39", QStringLiteral("สำรองข้อมูล"));
    TabSheet16 = addSheet(PageControl17, "TabSheet16", QStringLiteral("กู้คืนข้อมูล"));
    TabSheet57 = addSheet(PageControl17, "TabSheet57", QStringLiteral("ระบบเครือข่าย"));
    QWidget *network = TabSheet57;
    // The polling interval changes only through its file: its tab is never shown.
    PageControl17->setTabVisible(PageControl17->indexOf(network), false);
    // The examination tab holds its own pages, one per kind of stock phrase.
    PageControl12 = makePages(TabSheet33, "PageControl12", QRect(4, 4, 970, 550));
    TabSheet45 = addSheet(PageControl12, "TabSheet45", QStringLiteral("อาการ"));
    TabSheet46 = addSheet(PageControl12, "TabSheet46", QStringLiteral("ตรวจร่างกาย"));
    TabSheet47 = addSheet(PageControl12, "TabSheet47", QStringLiteral("รักษา"));
    TabSheet48 = addSheet(PageControl12, "TabSheet48", QStringLiteral("วินิจฉัยโรค"));

    buildPracticeTab();

    // The general options, each group under its heading.
    // Five groups share the fixed work panel: tight margins keep every control
    // at its full height, so the stacked Thai marks are not cut off.
    auto *general = new QVBoxLayout(TabSheet31);
    general->setContentsMargins(8, 4, 8, 4);
    general->setSpacing(2);
    // Adds a headed group box to the general tab and returns its inner layout, so callers add rows
    // and widgets straight into the group.
    auto group = [this, general](const char *name, const QString &heading) {
        auto *g = new QGroupBox(heading, TabSheet31);
        g->setObjectName(QLatin1String(name));
        general->addWidget(g);
        auto *in = new QVBoxLayout(g);
        in->setContentsMargins(9, 2, 9, 4);
        in->setSpacing(2);
        return in;
    };
    // Appends a horizontal row to a group's inner layout, which then owns it.
    auto row = [](QVBoxLayout *in) {
        auto *r = new QHBoxLayout;
        in->addLayout(r);
        return r;
    };

    QVBoxLayout *numbering = group("Label306", QStringLiteral("ตั้งค่ารหัสคนไข้"));
    RaIdAuto = new QRadioButton(QStringLiteral("รหัสคนไข้ เพิ่มขึ้นอัตโนมัติ"));
    RaIdAuto->setObjectName(QStringLiteral("RaIdAuto"));
    RaIdCustom = new QRadioButton(QStringLiteral("รหัสคนไข้ กำหนดเอง"));
    RaIdCustom->setObjectName(QStringLiteral("RaIdCustom"));
    auto *numberModes = new QButtonGroup(this);
    numberModes->addButton(RaIdAuto);
    numberModes->addButton(RaIdCustom);
    // Ticked before the toggled handlers are connected, so RaIdAutoClick does not run during
    // construction; the button group keeps the two radios exclusive.
    RaIdAuto->setChecked(true);
    numbering->addWidget(RaIdAuto);
    QHBoxLayout *startRow = row(numbering);
    Edit63 = edit(TabSheet31, "Edit63");
    Button56 = new QPushButton(QStringLiteral("บันทึก"));
    Button56->setObjectName(QStringLiteral("Button56"));
    startRow->addWidget(new QLabel(QStringLiteral("เริ่มต้นที่ค่า")));
    startRow->addWidget(Edit63);
    startRow->addWidget(Button56);
    startRow->addStretch();
    numbering->addWidget(RaIdCustom);

    // Neither paper radio starts ticked, so publishOptions reports no paper until the log-in or
    // the user picks one.
    QHBoxLayout *paper = row(group("Label307", QStringLiteral("ตั้งค่ากระดาษ")));
    RaA4 = new QRadioButton(QStringLiteral("A4"));
    RaA4->setObjectName(QStringLiteral("RaA4"));
    RaCon = new QRadioButton(QStringLiteral("กระดาษต่อเนื่อง"));
    RaCon->setObjectName(QStringLiteral("RaCon"));
    auto *papers = new QButtonGroup(this);
    papers->addButton(RaA4);
    papers->addButton(RaCon);
    paper->addWidget(RaA4);
    paper->addWidget(RaCon);
    paper->addStretch();

    QVBoxLayout *printer = group("Label310", QStringLiteral("ตั้งค่า Printer"));
    printer->addWidget(new QLabel(QStringLiteral("พิมพ์ฉลากยา,พิมพ์บัตรคนไข้,พิมพ์ใบนัด")));
    QHBoxLayout *printerRow = row(printer);
    Edit111 = edit(TabSheet31, "Edit111");
    // Read-only: the label printer changes only by picking from ComboBox1.
    Edit111->setReadOnly(true);
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Hidden until Button69 swaps it in place of Edit111; picking an entry swaps them back.
    ComboBox1->hide();
    Button69 = new QPushButton(QStringLiteral("เปลี่ยน"));
    Button69->setObjectName(QStringLiteral("Button69"));
    printerRow->addWidget(Edit111, 1);
    printerRow->addWidget(ComboBox1, 1);
    printerRow->addWidget(Button69);

    QVBoxLayout *skin = group("Label2", QStringLiteral("ปรับเปลี่ยนหน้ากาก"));
    ComboBox2 = new QComboBox;
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Editable so that a stored skin name missing from the Skins folder can still be shown as
    // text.
    ComboBox2->setEditable(true);
    skin->addWidget(ComboBox2);

    QVBoxLayout *patientScreen = group("Label4", QStringLiteral("ปรับแต่งการแสดงข้อมูลหน้าจอคนไข้"));
    cbHisPatient1 = new QCheckBox(QStringLiteral("แสดงแถบข้อมูลเก่าที่หน้าห้องคนไข้"));
    cbHisPatient1->setObjectName(QStringLiteral("cbHisPatient1"));
    // Checked by default; FormCreate then replaces this with the value from PatientConfig.txt.
    cbHisPatient1->setChecked(true);
    patientScreen->addWidget(cbHisPatient1);
    auto *note = new QLabel(QStringLiteral("***หมายเหตุ การตั้งค่านี้เป็นแบบเครื่องต่อเครื่อง***"));
    note->setObjectName(QStringLiteral("Label5"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    patientScreen->addWidget(note);
    general->addStretch();

    // The polling row sits on the hidden network tab.
    auto *pollingRow = new QHBoxLayout(network);
    Rf = edit(network, "Rf");
    Button6 = new QPushButton(QStringLiteral("บันทึก"));
    Button6->setObjectName(QStringLiteral("Button6"));
    pollingRow->addWidget(new QLabel(QStringLiteral("รีเฟรชข้อมูลทุกๆ")));
    pollingRow->addWidget(Rf);
    pollingRow->addWidget(new QLabel(QStringLiteral("วินาที")));
    pollingRow->addWidget(Button6);
    pollingRow->addStretch();

    // Query1 (table my) drives the profile edits through DBEdit18Change.
    Query1 = makeQuery(this, m_conn, "Query1", QStringLiteral("select * from my"));
    Query2 = makeQuery(this, m_conn, "Query2", QStringLiteral("select * from lab"));
    QOther = makeQuery(this, m_conn, "QOther", QStringLiteral("select * from other"));
    QState = makeQuery(this, m_conn, "QState", QStringLiteral("select * from state"));
    QIcd9cm = makeQuery(this, m_conn, "QIcd9cm", QStringLiteral("select * from icd9"));
    buildListTabs();
    buildWebTab();
    buildStaffTab();
    // The backup helper builds both the backup tab and the restore tab.
    backupTabs = new settings::BackupTabs(m_conn, this, TabSheet39, TabSheet16);
    // An imported settings file replaces the profile and the users: both are read again.
    backupTabs->links.settingsImported = [this] {
        if (Query1->isOpen())
            Query1->close();
        Query1->open();
        // Query45 may be null; unlike Query1, it is reopened only if it was already open.
        if (Query45 && Query45->isOpen()) {
            Query45->close();
            Query45->open();
        }
    };

    connect(Button6, &QPushButton::clicked, this, guard(this, [this] { Button6Click(); }));
    connect(Button56, &QPushButton::clicked, this, guard(this, [this] { Button56Click(); }));
    connect(Button69, &QPushButton::clicked, this, guard(this, [this] { Button69Click(); }));
    connect(ComboBox1, &QComboBox::activated, this, guard(this, [this] { ComboBox1Change(); }));
    // The editable box also reports its text when its edit loses the focus, as
    // it does when the list opens: switching the skin there would pull the
    // style from under the opening list, so the choice is handled afterwards
    // and only when it differs from the skin in use.
    connect(ComboBox2, &QComboBox::activated, this, [this] {
        QTimer::singleShot(0, this, guard(this, [this] {
            // For example, an empty skin file makes currentSkinChoice return kNoSkin, so choosing
            // kNoSkin again does nothing, while choosing another name calls ComboBox2Change.
            if (ComboBox2->currentText() != currentSkinChoice())
                ComboBox2Change();
        }));
    });
    connect(cbHisPatient1, &QCheckBox::clicked, this, guard(this, [this] { cbHisPatient1Change(); }));
    // A numbering radio's handler runs whenever it becomes ticked, by the
    // user or by the log-in.
    connect(RaIdAuto, &QRadioButton::toggled, this, guard(this, [this](bool on) {
        if (on)
            RaIdAutoClick();
    }));
    connect(RaIdCustom, &QRadioButton::toggled, this, guard(this, [this](bool on) {
        if (on)
            RaIdCustomClick();
    }));
    // The strings "A4" and "CUSTOM" are the values applyLoginSettings matches when it reads the
    // paper setting back.
    connect(RaA4, &QRadioButton::toggled, this, guard(this, [this](bool on) {
        if (on)
            writeItemsFile(itemsFile(programFolder(), QStringLiteral("paper.txt")), QStringLiteral("A4"));
    }));
    connect(RaCon, &QRadioButton::toggled, this, guard(this, [this](bool on) {
        if (on)
            writeItemsFile(itemsFile(programFolder(), QStringLiteral("paper.txt")), QStringLiteral("CUSTOM"));
    }));
    // The profile edits follow the row of my.
    connect(Query1, &db::Query::currentRowChanged, this, guard(this, [this] { DBEdit18Change(); }));

    // Every edit change republishes the profile, so one row change in DBEdit18Change can publish
    // several times.
    for (QLineEdit *e : {Edit44, Edit43, Edit42, Edit41, Edit40, Edit39})
        connect(e, &QLineEdit::textChanged, this, [this] { publishProfile(); });
    // These run after the handlers connected above for the same signal. A switch can call
    // publishOptions more than once, and each call reads every control, so the last call reflects
    // the final state.
    for (QRadioButton *b : {RaIdAuto, RaIdCustom, RaA4, RaCon})
        connect(b, &QRadioButton::toggled, this, [this] { publishOptions(); });
    connect(Edit63, &QLineEdit::textChanged, this, [this] { publishOptions(); });
    connect(cbHisPatient1, &QCheckBox::toggled, this, [this] { publishOptions(); });

    // FormCreate runs before the first publish, so the published options already carry the
    // history-tab value from the file.
    guarded(this, [this] { FormCreate(); });
    publishProfile();
    publishOptions();
}

settings::Profile TaFormSetting::shownProfile() const
{
    // The field order matches the one DBEdit18Change fills: NAME, NAME_ENG, ADDRESS, PHONE, TIME_,
    // then the contents of num.txt.
    return {Edit44->text(), Edit43->text(), Edit42->text(), Edit41->text(), Edit40->text(), Edit39->text()};
}

void TaFormSetting::publishProfile()
{
    // When Image5 has been cleared its pixmap is null, so a null image is passed along with the
    // fields.
    session::practiceProfile().setProfile(settings::toPracticeProfile(shownProfile(), Image5->pixmap().toImage()));
}

void TaFormSetting::publishOptions()
{
    // Paper is derived from the two radios; with neither ticked it is reported as unset.
    session::WorkstationOptions &o = session::workstationOptions();
    if (RaA4->isChecked())
        o.setPaper(report::Paper::A4);
    else if (RaCon->isChecked())
        o.setPaper(report::Paper::Continuous);
    else
        o.setPaper(std::nullopt);
    o.setLabelPrinter(m_labelPrinter);
    o.setNumbering(RaIdAuto->isChecked(), RaIdCustom->isChecked());
    o.setStartNumber(Edit63->text());
    o.setShowHistoryTab(cbHisPatient1->isChecked());
}

void TaFormSetting::FormCreate()
{
    // A first line of "1" ticks the box and any other value unticks it. When the file is missing,
    // the box is ticked and the file is created with "1\r\n", but only if its folder exists.
    // setChecked does not emit clicked, so cbHisPatient1Change does not rewrite the file here.
    const QString path = itemsFile(programFolder(), QStringLiteral("PatientConfig.txt"));
    if (QFileInfo::exists(path)) {
        cbHisPatient1->setChecked(lineAt(readItemsFile(path), 0) == QLatin1String("1"));
    } else {
        cbHisPatient1->setChecked(true);
        if (QDir(QFileInfo(path).absolutePath()).exists())
            writeItemsFile(path, QStringLiteral("1\r\n"));
    }
}

// FormShow runs on every show, not just the first.
void TaFormSetting::showEvent(QShowEvent *event)
{
    ModuleWindow::showEvent(event);
    guarded(this, [this] { FormShow(); });
}

void TaFormSetting::FormShow()
{
    Query1->open();   // no-op when open
    // The list is rebuilt on each show: kNoSkin first, then the files in the current program
    // folder's Skins directory, sorted by name.
    ComboBox2->clear();
    ComboBox2->addItem(kNoSkin);
    const QDir skins(localPath(currentProDir() + QStringLiteral("\\Skins")));
    ComboBox2->addItems(skins.entryList(QDir::Files, QDir::Name));
    const QString choice = readSkinFile().value_or(kNoSkin);
    // The list opens on the skin in use; a name not in the list stays as text.
    setComboIndex(ComboBox2, ComboBox2->findText(choice, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setComboText(ComboBox2, choice);
    // The image-capture right can be given only where that program is
    // installed; showing the box grants nothing.
    if (QFileInfo::exists(session::imageProgramPath(programFolder())))
        Ch8->setVisible(true);
    // The receipt-logo preview is refreshed only when ComLogo.jpeg exists.
    const QString receiptLogo = itemsFile(programFolder(), QStringLiteral("ComLogo.jpeg"));
    if (QFileInfo::exists(receiptLogo))
        previewReceiptLogo(QImage(receiptLogo));
}

void TaFormSetting::DBEdit18Change()
{
    // A current row needs an open query and a record number of 0 or more; without one, every field
    // edit is cleared except Edit39, which keeps its text.
    const bool row = Query1->isOpen() && Query1->recNo() >= 0;
    auto value = [&](const char *column) {
        return row ? Query1->field(QLatin1String(column)).asString() : QString();
    };
    setEditText(DBEdit18, value("NAME"));
    setEditText(Edit44, value("NAME"));
    setEditText(Edit43, value("NAME_ENG"));
    setEditText(Edit42, value("ADDRESS"));
    setEditText(Edit41, value("PHONE"));
    setEditText(Edit40, value("TIME_"));
    if (row)
        setEditText(Edit39, readItemsFile(itemsFile(currentProDir(), QStringLiteral("num.txt"))));
}

void TaFormSetting::Button6Click()
{
    // Only the converted interval reaches the session options; the raw text is written to
    // refresh.txt. applyLoginSettings also calls this, so each log-in rewrites the file.
    session::workstationOptions().setPollingMs(session::pollingIntervalMs(Rf->text()));
    writeItemsFile(itemsFile(programFolder(), QStringLiteral("refresh.txt")), Rf->text());
}

void TaFormSetting::Button56Click()
{
    // The start value is stored only under automatic numbering.
    if (!RaIdAuto->isChecked())
        return;
    try {
        settings::saveStartValue(currentProDir(), Edit63->text());
    } catch (const FieldRefused &e) {
        // A refused value is reported and the focus goes back to the edit, so it can be corrected
        // at once.
        showMessage(e.message(), this);
        Edit63->setFocus();
    }
}

void TaFormSetting::RaIdAutoClick()
{
    // The edit is enabled and focused first, so after a refusal the user lands on the value to
    // correct.
    Edit63->setEnabled(true);
    Edit63->setFocus();
    if (!settings::chooseAutomaticNumbering(currentProDir(), Edit63->text()))
        showMessage(settings::startValueRefusal(Edit63->text()), this);
}

void TaFormSetting::RaIdCustomClick()
{
    // Typed numbering has no start value, so its edit is disabled.
    Edit63->setEnabled(false);
    settings::chooseTypedNumbering(currentProDir());
}

void TaFormSetting::Button69Click()
{
    Edit111->hide();
    ComboBox1->show();
    fillPrinterList();
}

void TaFormSetting::fillPrinterList()
{
    ComboBox1->clear();
    // With no installedPrinters set, the list stays empty and the index is -1.
    ComboBox1->addItems(installedPrinters ? installedPrinters() : QStringList());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void TaFormSetting::ComboBox1Change()
{
    Edit111->show();
    ComboBox1->hide();
    // An index of -1 gives an empty name, which is stored and also written to printerlabel.txt.
    const int i = ComboBox1->currentIndex();
    const QString name = i >= 0 ? ComboBox1->itemText(i) : QString();
    m_labelPrinter = name;
    publishOptions();
    Edit111->setText(name);
    writeItemsFile(itemsFile(programFolder(), QStringLiteral("printerlabel.txt")), name);
}

void TaFormSetting::ComboBox2Change()
{
    const QString choice = ComboBox2->currentText();
    const QString path = skinFilePath();
    // The current skin is cleared first, so switching from one skin to another never stacks them.
    clearSkin();
    if (choice == kNoSkin) {
        // kNoSkin is stored as an empty file, which currentSkinChoice maps back to kNoSkin.
        writeItemsFile(path, QString());
    } else {
        applySkin(choice);
        // The name alone: the file holds no line break.
        writeItemsFile(path, choice);
    }
}

QString TaFormSetting::currentSkinChoice() const
{
    const std::optional<QString> name = readSkinFile();
    if (!name)
        return QString();   // no file yet: any choice is a change
    // For example, a missing file gives "", an empty file gives kNoSkin, and a file holding "Blue"
    // gives "Blue".
    return name->isEmpty() ? kNoSkin : *name;
}

void TaFormSetting::cbHisPatient1Change()
{
    // Writes the same "1"/"0" lines that FormCreate compares against.
    writeItemsFile(itemsFile(programFolder(), QStringLiteral("PatientConfig.txt")),
                   cbHisPatient1->isChecked() ? QStringLiteral("1\r\n") : QStringLiteral("0\r\n"));
}

void TaFormSetting::applyLoginSettings(const session::LoginSettings &s)
{
    // Label printer: the stored name is shown; the label reports get it only
    // when it is installed here.
    setEditText(Edit111, s.printerLabel);
    // For example, if the stored name is not in the installed list, Edit111 still shows it while
    // m_labelPrinter stays empty. The options are published only after this is decided.
    m_labelPrinter.clear();
    if (!s.printerLabel.isEmpty()) {
        fillPrinterList();
        if (ComboBox1->findText(Edit111->text(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            m_labelPrinter = Edit111->text();
    }
    publishOptions();
    setEditText(Edit63, s.autoNumber);
    setEditText(Rf, s.refresh);
    Button6Click();
    // setChecked emits toggled only on a change, so the numbering handler runs here only when the
    // mode actually switches; any value other than "1" or "0" leaves both radios as they are.
    if (s.numberMode == QLatin1String("1"))
        RaIdAuto->setChecked(true);
    else if (s.numberMode == QLatin1String("0"))
        RaIdCustom->setChecked(true);
    if (s.paper == QLatin1String("A4"))
        RaA4->setChecked(true);
    else if (s.paper == QLatin1String("CUSTOM"))
        RaCon->setChecked(true);
    // A null logo clears Image5, and publishProfile then passes a null image.
    if (s.logo.isNull())
        Image5->clear();
    else
        Image5->setPixmap(QPixmap::fromImage(s.logo));
    publishProfile();
}

void TaFormSetting::resetForSession()
{
    // The work panel is refitted and both page controls return to their first sheets.
    Panel73->setGeometry(workPanelRect());
    selectSheet(PageControl12, TabSheet45);
    selectSheet(PageControl17, TabSheet31);
}

void TaFormSetting::applySessionRights(const session::Rights &rights, bool)
{
    // Only hides the staff tab when the right is missing; the second parameter is not used.
    if (!rights.staff) {
        const int i = PageControl17->indexOf(TabSheet34);
        if (i >= 0)
            PageControl17->setTabVisible(i, false);
    }
}

void TaFormSetting::openSessionDatasets()
{
    // Opens four of the five queries; QIcd9cm is not opened here.
    Query1->open();
    Query2->open();
    QOther->open();
    QState->open();
}

void TaFormSetting::showSkinChoice(const QString &choice)
{
    // Only sets the shown text; it neither applies a skin nor writes the skin file.
    setComboText(ComboBox2, choice);
}
