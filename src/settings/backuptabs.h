#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
namespace db { class Connection; }

namespace settings {

// What the backup and restore tabs need from the rest of the program.
struct BackupLinks
{
    std::function<db::Connection &()> connection;   // the settings window's connection
    std::function<qint64()> userId;                  // the logged-in user's USRID
    std::function<void()> settingsImported;          // after an import or a restore: read the profile
                                                     // and the users again
};

// The backup tab and the restore tab of the settings window: the instruction
// texts and the outside backup program, the settings file export and import,
// and the database backup and restore into and from a chosen folder.
class BackupTabs : public QObject
{
    Q_OBJECT
public:
    BackupTabs(db::Connection &conn, QWidget *owner, QWidget *backupSheet, QWidget *restoreSheet);

    BackupLinks links;

    // Backup tab.
    QLabel *Image10 = nullptr;
    QPlainTextEdit *Memo40 = nullptr;
    QPushButton *Button3 = nullptr;      // "เปิดโปรแกรมสำรองข้อมูล"
    QGroupBox *exportGroup = nullptr;
    QPushButton *Button29 = nullptr;     // settings export
    QGroupBox *backupGroup = nullptr;
    QLabel *Label202 = nullptr;          // the chosen backup folder
    QPushButton *chooseBackupFolder = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;      // back up
    // Restore tab.
    QLabel *Image11 = nullptr;
    QPlainTextEdit *Memo41 = nullptr;
    QPushButton *Button4 = nullptr;      // "เปิดโปรแกรมกู้คืนข้อมูล"
    QGroupBox *importGroup = nullptr;
    QPushButton *Button30 = nullptr;     // settings import
    QGroupBox *restoreGroup = nullptr;
    QLabel *Label203 = nullptr;          // the chosen restore folder
    QPushButton *chooseRestoreFolder = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QPushButton *Button2 = nullptr;      // restore

    // The file and folder dialogs (caption, start, filter -> chosen path,
    // empty when cancelled); tests stand in for the user.
    std::function<QString(const QString &, const QString &, const QString &)> saveFileDialog;
    std::function<QString(const QString &, const QString &, const QString &)> openFileDialog;
    std::function<QString(const QString &, const QString &)> folderDialog;

    void TabSheet39Show();
    void TabSheet16Show();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button29Click();
    void Button30Click();

    // The separate backup program beside the program's folder.
    static QString backupProgramPath();
    // Backup_Data beside the program.
    static QString defaultFolder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What tells the backup and the restore folder group apart.
    struct FolderGroupNames
    {
        const char *label;     // the folder line
        const char *bar;
        const char *ok;
        QString heading;
        QString okAccessible;
        QString dialogCaption; // of the folder choice
    };
    QGroupBox *folderGroup(const FolderGroupNames &names, QLabel *&folder, QPushButton *&choose,
                           QProgressBar *&bar, QPushButton *&ok);
    void resetFolder(QLabel *folderLine, QProgressBar *bar);
    bool staffRight();
    bool requireStaffRight();
    void applyRights();
    db::Connection &conn();

    QWidget *m_owner;
    QWidget *m_backupSheet;
    QWidget *m_restoreSheet;
    QString m_saveFolder;   // the dialogs keep their folder for the run
    QString m_openFolder;
};

// A folder choice in Thai throughout; empty when cancelled.
QString chooseFolder(QWidget *parent, const QString &caption, const QString &start);

// The instruction texts of the two tabs, line by line.
QString backupInstructions();
QString restoreInstructions();

} // namespace settings
