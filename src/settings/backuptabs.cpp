/*
 * Builds the backup and restore sheets of the settings window and runs what their buttons start.
 * Each sheet holds a fixed instruction text, a button that launches an outside backup program, a
 * group that exports or imports the clinic settings file, and a folder group with a progress bar
 * for a whole-database backup or restore. BackupTabs reaches the database only through
 * links.connection, and its file and folder dialogs through members the constructor sets to
 * lambdas. Showing a sheet resets its folder line and re-applies the staff right to the groups,
 * and every action checks that right again before it does anything. Backup and restore run through
 * ui::Meanwhile on the work's own connection, which writes an atomic percent that a callback on
 * the window side copies into the bar.
 */
#include "settings/backuptabs.h"
#include "ui/memoedit.h"

#include "common/thaidate.h"
#include "db/connection.h"
#include "platform/desktop.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/backuprestore.h"
#include "settings/settingsexport.h"
#include "ui/meanwhile.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <atomic>
#include <optional>

namespace settings {
namespace {

// Joins the lines with newlines after a blank line, the heading indented two, and a blank line, so
// {true,"1. a"},{false,"b"} under heading H gives "\n  H\n\n    1. a\n        b".
QString steps(const QString &heading, const QList<QPair<bool, QString>> &lines)
{
    // A numbered step stands four blanks in, its continuation eight.
    QStringList out{QString(), QStringLiteral("  ") + heading, QString()};
    for (const auto &[step, text] : lines)
        out << (step ? QStringLiteral("    ") : QStringLiteral("        ")) + text;
    return out.join(QLatin1Char('\n'));
}

// The button has no parent here; it gets one when a layout places it. An empty `name` gives an
// empty object name, as the folder groups' choice buttons have.
QPushButton *push(const char *name, const QString &caption, const QString &accessible = {})
{
    auto *b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    if (!accessible.isEmpty())
        b->setAccessibleName(accessible);
    return b;
}

// No wrapping, so a long Thai step scrolls sideways instead of breaking into lines that lose the
// step indentation; the size is set in pixels, not points.
QPlainTextEdit *memo(const char *name, const QString &text)
{
    auto *m = new MemoEdit(text);
    m->setObjectName(QLatin1String(name));
    m->setFrameShape(QFrame::NoFrame);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont f = m->font();
    f.setPixelSize(13);
    m->setFont(f);
    return m;
}

// The note takes the stretch (factor 1) and wraps, while the button keeps its natural width at the
// right.
QGroupBox *fileGroup(const QString &heading, const QString &note, QPushButton *ok)
{
    auto *g = new QGroupBox(heading);
    auto *row = new QHBoxLayout(g);
    auto *text = new QLabel(note);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addWidget(ok);
    return g;
}

} // namespace

// Returns an empty string when the dialog is cancelled or nothing is selected, which callers take
// as no change.
QString chooseFolder(QWidget *parent, const QString &caption, const QString &start)
{
    QFileDialog d(parent, caption, start);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    // The dialog's own kind line reads "Directories", untranslated.
    d.setNameFilter(QStringLiteral("โฟลเดอร์ (*)"));
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles().value(0);
}

// Each pair is one display line for steps(): true starts a numbered step, false continues the one
// above.
QString backupInstructions()
{
    return steps(QStringLiteral("ขั้นตอนการสำรองข้อมูล"), {
        {true, QStringLiteral("1. กดปุ่ม \"เปิดโปรแกรมสำรองข้อมูล\" จากนั้นโปรแกรมสำรองฐานข้อมูลจะแสดงขึ้นมา")},
        {false, QStringLiteral("โปรแกรมสำรองฐานข้อมูลจะประกอบไปด้วย 3 หน้าจอหลัก คือ \"Backup database\"")},
        {false, QStringLiteral(", \"Restore database\" และ \"Delete backup file\"")},
        {true, QStringLiteral("2. การสำรองข้อมูลของซอฟท์แวร์ Tolvaro 3.0 ให้เลือกที่หน้าจอ \"Backup database\"")},
        {false, QStringLiteral("จากนั้นเลือก Path เป็น C:\\mysql\\data จากนั้นแฟ้มข้อมูลที่อยู่ใน Path C:\\mysql\\data")},
        {false, QStringLiteral("จะแสดงออกมา")},
        {true, QStringLiteral("3. ให้เลือกโฟล์เดอร์ที่ชื่อ \"Kavrin4\" จากนั้นให้กดปุ่ม \"Backup database\"")},
        {true, QStringLiteral("4. เมื่อกดปุ่ม \"Backup database\" แล้วโปรแกรมจะทำการสำรองฐานข้อมูลและหากมีหน้าจอ")},
        {false, QStringLiteral("สีดำขึ้นมา กรุณาอย่าปิดหน้าจอนั้นเนื่องจากหน้าจอนั้นเป็นส่วนหนึ่งของกระบวนการการ")},
        {false, QStringLiteral("สำรองข้อมูล")},
        {true, QStringLiteral("5. เมื่อโปรแกรมสำรองฐานข้อมูลทำงานเสร็จสิ้นจะแจ้งเตือนให้ทราบเองว่าทำการสำรอง")},
        {false, QStringLiteral("ฐานข้อมูลเสร็จแล้ว")},
        {true, QStringLiteral("6. เมื่อกระบวนการเสร็จสิ้นให้ปิดโปรแกรมสำรองข้อมูล ถือเป็นการเสร็จสิ้นการสำรองฐานข้อมูล")},
    });
}

QString restoreInstructions()
{
    return steps(QStringLiteral("ขั้นตอนการกู้คืนข้อมูล"), {
        {true, QStringLiteral("1. กดปุ่ม \"เปิดโปรแกรมกู้คืนข้อมูล\" จากนั้นโปรแกรมกู้คืนข้อมูลจะแสดงขึ้นมา")},
        {false, QStringLiteral("โปรแกรมกู้คืนข้อมูลจะประกอบไปด้วย 3 หน้าจอหลัก คือ \"Backup database\"")},
        {false, QStringLiteral(", \"Restore database\" และ \"Delete backup file\"")},
        {true, QStringLiteral("2. การกู้คืนข้อมูลของซอฟท์แวร์ Tolvaro 3.0 ให้เลือกที่หน้าจอ \"Restore database\"")},
        {true, QStringLiteral("3. ให้เลือกแฟ้มข้อมูลที่ชื่อ \"Kavrin4_yyyy-mm-dd(hh-nn-ss)\" จากนั้นให้กดปุ่ม \"Restore database\"")},
        {false, QStringLiteral("หมายเหตุ : yyyy-mm-dd(hh-nn-ss) คือ ปี-เดือน-วัน(ชั่วโมงที่-นาทีที่-วินาทีที่) ทำการสำรองฐานข้อมูลไว้")},
        {false, QStringLiteral("ซึ่งให้ผู้ใช้เลือกว่าต้องการย้อนกลับไปใช้ฐานข้อมูล ณ เวลาใด")},
        {true, QStringLiteral("4. เมื่อกดปุ่ม \"Restore database\" แล้วโปรแกรมจะทำการกู้คืนข้อมูลและหากมีหน้าจอ")},
        {false, QStringLiteral("สีดำขึ้นมา กรุณาอย่าปิดหน้าจอนั้นเนื่องจากหน้าจอนั้นเป็นส่วนหนึ่งของกระบวนการการ")},
        {false, QStringLiteral("กู้คืนข้อมูล")},
        {true, QStringLiteral("5. เมื่อโปรแกรมกู้คืนข้อมูลทำงานเสร็จสิ้นจะแจ้งเตือนให้ทราบเองว่าทำการกู้คืนข้อมูลเสร็จแล้ว")},
        {true, QStringLiteral("6. เมื่อกระบวนการเสร็จสิ้นให้ปิดโปรแกรมสำรองข้อมูล ถือเป็นการเสร็จสิ้นการกู้คืนข้อมูล")},
    });
}

// `conn` is captured by reference, so the connection must outlive this object; the object is a
// child of `owner` and goes with it.
BackupTabs::BackupTabs(db::Connection &conn, QWidget *owner, QWidget *backupSheet, QWidget *restoreSheet)
    : QObject(owner), m_owner(owner), m_backupSheet(backupSheet), m_restoreSheet(restoreSheet)
{
    links.connection = [&conn]() -> db::Connection & { return conn; };
    saveFileDialog = [owner](const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, start, filter);
    };
    openFileDialog = [owner](const QString &caption, const QString &start, const QString &filter) {
        return QFileDialog::getOpenFileName(owner, caption, start, filter);
    };
    folderDialog = [owner](const QString &caption, const QString &start) {
        return chooseFolder(owner, caption, start);
    };

    // Lays out one sheet: an icon on the left and a column with the text (stretching) over the
    // program button. It returns the column so the caller can append its groups below, and sets
    // the image member through the reference.
    const auto sheet = [owner](QWidget *page, const char *imageName, QLabel *&image,
                               QPlainTextEdit *text, QPushButton *program) {
        auto *row = new QHBoxLayout(page);
        image = new QLabel(page);
        image->setObjectName(QLatin1String(imageName));
        image->setPixmap(owner->style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(96, 96));
        image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        row->addWidget(image);
        auto *col = new QVBoxLayout;
        row->addLayout(col, 1);
        col->addWidget(text, 1);
        col->addWidget(program, 0, Qt::AlignLeft);
        return col;
    };

    // Built before sheet() is called, since sheet() places these widgets.
    Memo40 = memo("Memo40", backupInstructions());
    Memo40->setAccessibleName(QStringLiteral("วิธีสำรองข้อมูล"));
    Button3 = push("Button3", QStringLiteral("เปิดโปรแกรมสำรองข้อมูล"));
    QVBoxLayout *backupCol = sheet(backupSheet, "Image10", Image10, Memo40, Button3);
    Button29 = push("Button29", QStringLiteral("ตกลง"), QStringLiteral("ส่งออกไฟล์ข้อมูลคลินิก นัดหมาย และผู้ใช้"));
    exportGroup = fileGroup(QStringLiteral("ส่งออกข้อมูลคลินิก นัดหมาย และผู้ใช้ เป็นไฟล์ (.Hwq)"),
                            QStringLiteral("บันทึกข้อมูลคลินิก การนัดหมายทั้งหมด และผู้ใช้พร้อมสิทธิ์ "
                                           "ลงในไฟล์เดียว เพื่อนำไปใช้กับฐานข้อมูลอื่น"),
                            Button29);
    backupCol->addWidget(exportGroup);
    // folderGroup fills Label202, chooseBackupFolder, ProgressBar1 and Button1 through its
    // reference parameters; they are null until this returns, and the Button1 connection below
    // relies on them.
    backupGroup = folderGroup({"Label202", "ProgressBar1", "Button1",
                               QStringLiteral("สำรองฐานข้อมูลทั้งหมดลงโฟลเดอร์ (ทำที่เครื่อง Server)"),
                               QStringLiteral("สำรองฐานข้อมูล"),
                               QStringLiteral("เลือกโฟลเดอร์สำหรับสำรองข้อมูล")},
                              Label202, chooseBackupFolder, ProgressBar1, Button1);
    backupCol->addWidget(backupGroup);

    Memo41 = memo("Memo41", restoreInstructions());
    Memo41->setAccessibleName(QStringLiteral("วิธีกู้คืนข้อมูล"));
    Button4 = push("Button4", QStringLiteral("เปิดโปรแกรมกู้คืนข้อมูล"));
    QVBoxLayout *restoreCol = sheet(restoreSheet, "Image11", Image11, Memo41, Button4);
    Button30 = push("Button30", QStringLiteral("ตกลง"), QStringLiteral("นำเข้าไฟล์ข้อมูลคลินิก นัดหมาย และผู้ใช้"));
    importGroup = fileGroup(QStringLiteral("นำเข้าข้อมูลคลินิก นัดหมาย และผู้ใช้ จากไฟล์ (.Hwq)"),
                            QStringLiteral("แทนที่ข้อมูลคลินิก การนัดหมายทั้งหมด และผู้ใช้ทั้งหมด "
                                           "ด้วยข้อมูลในไฟล์"),
                            Button30);
    restoreCol->addWidget(importGroup);
    restoreGroup = folderGroup({"Label203", "ProgressBar2", "Button2",
                                QStringLiteral("กู้คืนฐานข้อมูลจากไฟล์สำรองในโฟลเดอร์ (ทำที่เครื่อง Server)"),
                                QStringLiteral("กู้คืนฐานข้อมูล"),
                                QStringLiteral("เลือกโฟลเดอร์ที่เก็บไฟล์สำรองข้อมูล")},
                               Label203, chooseRestoreFolder, ProgressBar2, Button2);
    restoreCol->addWidget(restoreGroup);

    // Show events on either page reach eventFilter, which resets that page's folder line and bar
    // each time the tab is opened.
    backupSheet->installEventFilter(this);
    restoreSheet->installEventFilter(this);
    // Connected last, because Button1 and Button2 exist only once folderGroup has run.
    connect(Button1, &QPushButton::clicked, this, guard(owner, [this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guard(owner, [this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guard(owner, [this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, guard(owner, [this] { Button4Click(); }));
    connect(Button29, &QPushButton::clicked, this, guard(owner, [this] { Button29Click(); }));
    connect(Button30, &QPushButton::clicked, this, guard(owner, [this] { Button30Click(); }));
}

// A folder line with its choice button and progress bar, in a group; the
// backup and the restore group differ only in their names.
QGroupBox *BackupTabs::folderGroup(const FolderGroupNames &n, QLabel *&folder, QPushButton *&choose,
                                   QProgressBar *&bar, QPushButton *&ok)
{
    // The label is selectable but not editable, so its text changes only through the choice dialog
    // or resetFolder.
    auto *group = new QGroupBox(n.heading);
    auto *col = new QVBoxLayout(group);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("โฟลเดอร์:")));
    folder = new QLabel;
    folder->setObjectName(QLatin1String(n.label));
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(folder, 1);
    choose = push("", QStringLiteral("เลือกโฟลเดอร์..."), n.heading + QStringLiteral(" เลือกโฟลเดอร์"));
    row->addWidget(choose);
    col->addLayout(row);
    auto *row2 = new QHBoxLayout;
    bar = new QProgressBar;
    bar->setObjectName(QLatin1String(n.bar));
    bar->setRange(0, 100);
    bar->setValue(0);
    row2->addWidget(bar, 1);
    ok = push(n.ok, QStringLiteral("ตกลง"), n.okAccessible);
    row2->addWidget(ok);
    col->addLayout(row2);

    QLabel *line = folder;
    // The pointer is copied into the lambda because the reference parameter does not outlive this
    // call. The dialog starts at the line's current text, and a cancel leaves the line unchanged.
    connect(choose, &QPushButton::clicked, this, guard(m_owner, [this, line, caption = n.dialogCaption] {
        const QString f = folderDialog(caption, line->text());
        if (!f.isEmpty())
            line->setText(QDir::toNativeSeparators(f));
    }));
    return group;
}

// Passes every event on to the base filter, so the pages still handle their own Show events.
bool BackupTabs::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (watched == m_backupSheet)
            guarded(m_owner, [this] { TabSheet39Show(); });
        else if (watched == m_restoreSheet)
            guarded(m_owner, [this] { TabSheet16Show(); });
    }
    return QObject::eventFilter(watched, event);
}

db::Connection &BackupTabs::conn()
{
    return links.connection();
}

QString BackupTabs::backupProgramPath()
{
    return besideProgramFolder(programFolder(), programFileName(QStringLiteral("Ostrevin/Backup_Restore")));
}

QString BackupTabs::defaultFolder()
{
    return QDir(localPath(programFolder())).filePath(QStringLiteral("Backup_Data"));
}

// False when no user function is linked, or when the rights cannot be read.
bool BackupTabs::staffRight()
{
    try {
        return links.userId && settingsfile::userHasStaffRight(conn(), links.userId());
    } catch (const AppError &) {
        return false;   // unreadable rights grant nothing
    }
}

// Re-applies the rights before the message, so groups enabled earlier go grey when the right has
// been lost since the sheet was shown.
bool BackupTabs::requireStaffRight()
{
    if (staffRight())
        return true;
    applyRights();
    showMessage(QStringLiteral("ต้องมีสิทธิ์ \"บุคลากร\" จึงจะสำรองหรือกู้คืนข้อมูลได้"), m_owner);
    return false;
}

// All four groups share one state; there is no separate right for backup and restore.
void BackupTabs::applyRights()
{
    const bool allowed = staffRight();
    for (QGroupBox *g : {exportGroup, backupGroup, importGroup, restoreGroup})
        g->setEnabled(allowed);
}

// The folder line back to Backup_Data beside the program (made when
// missing), the bar empty, the groups by the user's right.
void BackupTabs::resetFolder(QLabel *folderLine, QProgressBar *bar)
{
    // mkpath's failure is not checked: a folder that still does not exist is refused later by
    // backupPlaceRefusal or restorePlaceRefusal.
    const QString folder = defaultFolder();
    QDir().mkpath(folder);
    folderLine->setText(QDir::toNativeSeparators(folder));
    bar->setValue(0);
    applyRights();
}

void BackupTabs::TabSheet39Show()
{
    resetFolder(Label202, ProgressBar1);
}

void BackupTabs::TabSheet16Show()
{
    resetFolder(Label203, ProgressBar2);
}

void BackupTabs::Button3Click()
{
    // A missing program is passed over without a word.
    startProgram(backupProgramPath());
}

// Both sheets launch the same outside program.
void BackupTabs::Button4Click()
{
    Button3Click();
}

// Remembers the folder of the last save for as long as this object lives; the first time, it
// proposes a folder beside the program and creates it.
void BackupTabs::Button29Click()
{
    if (!requireStaffRight())
        return;
    if (m_saveFolder.isEmpty()) {
        m_saveFolder = QDir(localPath(programFolder())).filePath(QStringLiteral("Hwq"));
        QDir().mkpath(m_saveFolder);
    }
    QString path = saveFileDialog(QStringLiteral("สำรองข้อมูล"),
                                  QDir(m_saveFolder).filePath(settingsfile::proposedFileName(QDate::currentDate())),
                                  QStringLiteral("HWQ File  (*.hwq)"));
    if (path.isEmpty())
        return;
    // A suffix is added only when there is none: "clinic" becomes "clinic.hwq", and "clinic.bak"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".hwq");
    m_saveFolder = QFileInfo(path).absolutePath();
    settingsfile::exportToFile(conn(), path);
}

// Unlike the export, the proposed folder is not created here. Only FileRefused is shown as a
// message; any other error from readFile leaves this method.
void BackupTabs::Button30Click()
{
    if (!requireStaffRight())
        return;
    if (m_openFolder.isEmpty())
        m_openFolder = QDir(localPath(programFolder())).filePath(QStringLiteral("Hwq"));
    const QString path = openFileDialog(QStringLiteral("กู้คืนข้อมูล Tolvaro"), m_openFolder,
                                        QStringLiteral("HWQ File(*.hwq)"));
    if (path.isEmpty())
        return;
    m_openFolder = QFileInfo(path).absolutePath();
    settingsfile::Contents contents;
    try {
        contents = settingsfile::readFile(path);
    } catch (const settingsfile::FileRefused &e) {
        showMessage(e.message(), m_owner);
        return;
    }
    // The counts are the file's, not the ones about to go.
    const QString question = QStringLiteral(
        "ข้อมูลคลินิก การนัดหมายทั้งหมด และผู้ใช้ทั้งหมด จะถูกแทนที่ด้วยข้อมูลจากไฟล์ %3\n"
        "(ในไฟล์มีการนัดหมาย %1 รายการ และผู้ใช้ %2 คน)\nต้องการนำเข้าข้อมูลหรือไม่")
        .arg(contents.appointments.size()).arg(contents.users.size()).arg(QFileInfo(path).fileName());
    // A declined question imports nothing; the remembered folder has already moved to the chosen
    // file's folder.
    if (!confirmRemoval(question, m_owner))
        return;
    settingsfile::importContents(conn(), contents);
    // Optional hook so the window can reload what the import replaced.
    if (links.settingsImported)
        links.settingsImported();
    // Nothing else on screen changes: without a word the user cannot tell it worked.
    showMessage(QStringLiteral("นำเข้าข้อมูลเรียบร้อยแล้ว"), m_owner);
}

void BackupTabs::Button1Click()
{
    // One at a time: a click that reaches the window meanwhile starts nothing.
    if (ui::Meanwhile::underWay())
        return;
    if (!requireStaffRight())
        return;
    // The label shows native separators, so its text goes through localPath before any check.
    const QString folder = localPath(Label202->text());
    // The place is checked on the window's own connection, before any work starts.
    const QString refusal = backup::backupPlaceRefusal(conn(), folder);
    if (!refusal.isEmpty()) {
        showMessage(refusal, m_owner);
        return;
    }
    try {
        // The dump runs on the work's thread; the bar follows it from here.
        std::atomic<int> percent{0};
        // Declared inside the try, so on a BackupFailed the work is destroyed during unwinding,
        // before the error box appears.
        ui::Meanwhile work(m_owner, conn());
        work.run(QStringLiteral("กำลังสำรองข้อมูล กรุณารอสักครู่..."), [&](db::Connection &c) {
            // The file is named after the moment the work's step begins, not the moment of the
            // click.
            backup::backupDatabase(c, folder, QDateTime::currentDateTime(), [&](int p) { percent = p; });
        }, [&] { ProgressBar1->setValue(qBound(0, percent.load(), 100)); });
    } catch (const backup::BackupFailed &e) {
        // Only BackupFailed is caught here; any other error leaves the bar wherever it stopped.
        ProgressBar1->setValue(0);
        showErrorBox(e.message(), m_owner);
        return;
    }
    // Shows the bar full while the message stands, then empties it for the next backup.
    ProgressBar1->setValue(100);
    showMessage(QStringLiteral("สำรองข้อมูลเรียบร้อยแล้ว"), m_owner);
    ProgressBar1->setValue(0);
}

void BackupTabs::Button2Click()
{
    // One at a time: a click that reaches the window meanwhile starts nothing.
    if (ui::Meanwhile::underWay())
        return;
    if (!requireStaffRight())
        return;
    const QString folder = localPath(Label203->text());
    const QString refusal = backup::restorePlaceRefusal(conn(), folder);
    if (!refusal.isEmpty()) {
        showMessage(refusal, m_owner);
        return;
    }
    // Other desks must leave first; said before the user picks a file. The
    // connection long work keeps open since an earlier work is this desk's
    // own: closed first, so that it is not taken for another desk's.
    ui::Meanwhile::closeConnection();
    if (const QString busy = backup::otherDesksRefusal(conn()); !busy.isEmpty()) {
        showMessage(busy, m_owner);
        return;
    }
    const QString path = openFileDialog(QStringLiteral("เลือกไฟล์สำรองข้อมูล"), folder,
                                        QStringLiteral("ไฟล์สำรองข้อมูล (Kavrin4_*.sql)"));
    if (path.isEmpty())
        return;
    QDateTime when;
    // Takes the moment from a name like backupFileName gives; for a renamed file, the question
    // falls back to the file's modification time.
    if (const auto at = backup::backupFileMoment(path))
        when = *at;
    else
        when = QFileInfo(path).lastModified();
    // This desk's own connection is no other desk: the work runs on one of
    // its own.
    const qint64 ours = conn().scalar(QStringLiteral("select connection_id()")).toLongLong();
    {
        // The lock belongs to the work's connection: taken and let go there,
        // by the work's last step, so it is declared before the work.
        std::optional<backup::RestoreLock> lock;
        // Destroyed before `lock`, so any release done by the work's last step happens while the
        // connection still exists.
        ui::Meanwhile work(m_owner, conn());
        // Resetting an empty optional does nothing, so this final step is harmless once refused()
        // or the restore step has already let the lock go.
        work.atEnd([&](db::Connection &) { lock.reset(); });
        // `error` picks an error box for a failed restore; a refused check or other desks still
        // present get a plain message.
        const auto refused = [&](const QString &text, bool error) {
            // The lock goes before the box, so that the other desks may log in.
            work.run(QString(), [&](db::Connection &) { lock.reset(); });
            work.pause();
            ProgressBar2->setValue(0);
            if (error)
                showErrorBox(text, m_owner);
            else
                showMessage(text, m_owner);
        };
        QString busy;
        try {
            // The whole file is read: seconds for a large practice.
            work.run(QStringLiteral("กำลังตรวจสอบไฟล์สำรองข้อมูล กรุณารอสักครู่..."),
                     [&](db::Connection &c) { backup::checkBackupFile(c, path); });
            // From the question to the end no desk logs in; one that came
            // meanwhile has to leave again.
            work.run(QStringLiteral("กำลังตรวจสอบเครื่องที่เชื่อมต่อฐานข้อมูล กรุณารอสักครู่..."),
                     [&](db::Connection &c) {
                         // Throws BackupFailed when another connection already holds the lock; the
                         // catch below then reports it as a refusal.
                         lock.emplace(c);
                         // Counted after the lock is taken, so no desk can log in between the
                         // count and the question.
                         busy = backup::otherDesksRefusal(c, ours);
                     });
        } catch (const backup::BackupFailed &e) {
            refused(e.message(), false);
            return;
        }
        // Other desks are present: the lock is let go and the user is told to wait.
        if (!busy.isEmpty()) {
            refused(busy, false);
            return;
        }
        // Paused before the question box, while the lock stays held on the work's connection.
        work.pause();
        // The time is shown as 24-hour "HH:mm:ss", for example "14:05:03".
        const QString question = QStringLiteral(
            "กู้คืนข้อมูลจากไฟล์สำรองเมื่อวันที่ %1 เวลา %2 น.\n"
            "ข้อมูลปัจจุบันทั้งหมดจะถูกแทนที่ด้วยข้อมูลในไฟล์นี้ ต้องการกู้คืนข้อมูลหรือไม่")
            .arg(formatThaiDate(QStringLiteral("d mmmm eeee"), when.date()),
                 when.time().toString(QStringLiteral("HH:mm:ss")));
        // On a No, the lock is still held; it is let go by the atEnd step registered above when
        // the work ends.
        if (!confirmRemoval(question, m_owner))
            return;
        try {
            std::atomic<int> percent{0};
            work.run(QStringLiteral("กำลังกู้คืนข้อมูล กรุณารอสักครู่..."), [&](db::Connection &c) {
                // restoreDatabase takes its own RestoreLock on the same connection; holds on one
                // connection nest, so it does not refuse this one.
                backup::restoreDatabase(c, path, [&](int p) { percent = p; }, ours);
                // Released inside the step, on the work's connection, before the window shows
                // anything.
                lock.reset();
            }, [&] { ProgressBar2->setValue(qBound(0, percent.load(), 100)); });
        } catch (const backup::BackupFailed &e) {
            // Per backuprestore.h, a failed restore leaves the live tables as they were; the lock
            // is let go before the box appears.
            refused(e.message(), true);
            return;
        }
    }
    // The other desks may log in while the message stands.
    ProgressBar2->setValue(100);
    // Every table was swapped: what the window shows of the profile and the
    // users is from before.
    if (links.settingsImported)
        links.settingsImported();
    // The bar is emptied only after the user closes the message.
    showMessage(QStringLiteral("กู้คืนข้อมูลเรียบร้อยแล้ว"), m_owner);
    ProgressBar2->setValue(0);
}

} // namespace settings
