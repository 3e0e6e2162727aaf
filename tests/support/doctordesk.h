#pragma once
#include "examination/formdoctor.h"
#include "platform/messages.h"
#include "visit/examqueue.h"
#include "support/testdb.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QWidget;

// The doctor's desk of the examination tests: a fresh database with this
// desk on the program's connection and a second desk (reception, the
// cashier, the drug store) on another, the message spy, on request a program
// folder, and the doctor's window with the links app/ gives it.
class DoctorDesk
{
public:
    enum Folder { NoProgramFolder, WithProgramFolder };

    explicit DoctorDesk(Folder folder = NoProgramFolder);
    ~DoctorDesk();
    DoctorDesk(const DoctorDesk &) = delete;
    DoctorDesk &operator=(const DoctorDesk &) = delete;

    TestDatabase &database() { return *m_db; }
    db::Connection &conn() { return m_db->conn(); }   // this desk: the program's connection
    db::Connection &other() { return *m_other; }       // the second desk
    MessageSpy &messages() { return *m_messages; }

    // A program folder with its Items folder in a temporary folder; the
    // folder that holds it (the program folder is dir()/Tolvaro/).
    void useProgramFolder();
    QString dir() const { return m_dir.path(); }

    // The doctor's window for `doctor`: no eye variant and nothing to do for
    // the cashier's queue; its grids and pick lists under the model tester.
    // Order lines have no author unless the test links one.
    TaFormDoctor &openWindow(const QString &doctor);
    TaFormDoctor *window() { return m_window.get(); }
    void closeWindow() { m_window.reset(); }
    // A second doctor's desk: the window for `doctor` on the second
    // connection, linked as openWindow links its own.
    TaFormDoctor &openSecondWindow(const QString &doctor);

    // Reception sends a patient from the second desk; the visit's key.
    qint64 send(const VisitEntry &entry, const QDateTime &at = QDateTime::currentDateTime());
    // The numbers the window's queue lists, in its order.
    QStringList queued() const;
    // Picks a drug on the window's drug page by trade name as the user types
    // it and sets the quantity; the add is the test's.
    void pickDrug(const QString &trade, const QString &quantity);

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_other;
    std::unique_ptr<MessageSpy> m_messages;
    QTemporaryDir m_dir;
    bool m_programFolder = false;
    std::unique_ptr<TaFormDoctor> m_window;
    std::unique_ptr<TaFormDoctor> m_second;
};

// A patient's measurements and the cash payer as reception enters them.
inline const QStringList kVitalSigns{"170", "65", "80", "20", "37", "120/80"};
inline const QString kPaysCash = QStringLiteral("คนไข้ชำระเงินสด");

// A visit as reception enters it.
VisitEntry visitEntry(const QString &hn, const QString &doctor, const QDate &day, const QString &payer = kPaysCash,
                      const QStringList &measurements = {}, const QString &symptoms = {});

// Every column of a visit's treat row, to show that a step wrote nothing.
QVariantList treatRow(db::Connection &c, qint64 treatId);

// Puts `text` into a line or text box one character at a time as the
// user's edits (QTest's key clicks take Latin-1 only).
void typeInto(QWidget *field, const QString &text);
