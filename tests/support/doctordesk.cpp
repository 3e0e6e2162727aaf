/*
 * Builds and tears down the examination tests' setup. The constructor points the program's main
 * connection at a fresh test database and keeps a second connection to it for the other desk; the
 * destructor undoes this in reverse, closing windows before any connection goes. Windows get stub
 * links and have their table models checked by the model tester, and free helpers build visit
 * entries, read a treat row and type text one character at a time.
 */
#include "doctordesk.h"
#include "modeltester.h"

#include "db/query.h"
#include "examination/drugpage.h"
#include "visit/drugpicker.h"
#include "platform/paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QtTest>

// m_other is made from m_db in the initializer list, which works because m_db is declared before
// it.
DoctorDesk::DoctorDesk(Folder folder)
    : m_db(std::make_unique<TestDatabase>()), m_other(m_db->newConnection())
{
    db::Connection::main().setTarget(m_db->target());
    db::Connection::main().connect();
    if (folder == WithProgramFolder)
        useProgramFolder();
    m_messages = std::make_unique<MessageSpy>();
}

DoctorDesk::~DoctorDesk()
{
    // Windows and the spy go first, then the main connection, the second connection and the
    // database, so nothing uses a connection after it is gone.
    m_second.reset();
    m_window.reset();
    m_messages.reset();
    db::Connection::main().disconnect();
    m_other.reset();
    m_db.reset();
    // Only a folder this desk set up is cleared and deleted.
    if (m_programFolder) {
        setProgramFolder(QString());
        QDir(m_dir.path()).removeRecursively();
    }
}

void DoctorDesk::useProgramFolder()
{
    // On failure QFAIL returns from this function only, and the program folder is left unset.
    if (!QDir(m_dir.path()).mkpath("Tolvaro/Items"))
        QFAIL("no program folder");
    setProgramFolder(m_dir.path() + "/Tolvaro/");
    m_programFolder = true;
}

TaFormDoctor &DoctorDesk::openWindow(const QString &doctor)
{
    m_window = std::make_unique<TaFormDoctor>();
    // The doctor's name is captured by value, so the link outlives the caller's string.
    m_window->links.fullName = [doctor] { return doctor; };
    m_window->links.eyeVariant = [] { return false; };
    m_window->links.reloadCashierQueue = [] {};
    testTableModels(m_window.get());
    return *m_window;
}

TaFormDoctor &DoctorDesk::openSecondWindow(const QString &doctor)
{
    // No parent, and the second connection instead of the main one.
    m_second = std::make_unique<TaFormDoctor>(nullptr, m_other.get());
    m_second->links.fullName = [doctor] { return doctor; };
    m_second->links.eyeVariant = [] { return false; };
    m_second->links.reloadCashierQueue = [] {};
    testTableModels(m_second.get());
    return *m_second;
}

qint64 DoctorDesk::send(const VisitEntry &entry, const QDateTime &at)
{
    // Reception's send goes through the second connection, as another desk's would.
    return sendToDoctor(*m_other, entry, at).treatId;
}

QStringList DoctorDesk::queued() const
{
    QStringList r;
    // Reads the first window's queue, so openWindow must have been called.
    for (int i = 0; i < m_window->Query2->recordCount(); ++i)
        r << m_window->Query2->fieldAt(i, "NUMBER").asString();
    return r;
}

void DoctorDesk::pickDrug(const QString &trade, const QString &quantity)
{
    DrugPicker *picker = m_window->drugs->picker;
    picker->name->clear();
    picker->name->setFocus();
    // The FocusIn event is sent directly so the field's focus handling runs even when setFocus
    // delivers none, e.g. while the window is not active.
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(picker->name, &focusIn);
    // One insert per character makes each step a separate edit as typing would; Return then takes
    // the pick before the quantity is set.
    for (const QChar ch : trade)
        picker->name->insert(QString(ch));
    QTest::keyClick(picker->name, Qt::Key_Return);
    picker->quantity->setEditText(quantity);
}

VisitEntry visitEntry(const QString &hn, const QString &doctor, const QDate &day, const QString &payer,
                      const QStringList &measurements, const QString &symptoms)
{
    VisitEntry e;
    e.hn = hn;
    e.doctorName = doctor;
    e.visitDate = day;
    e.payerText = payer;
    e.measurements = measurements;
    e.symptoms = symptoms;
    return e;
}

QVariantList treatRow(db::Connection &c, qint64 treatId)
{
    db::Query q(c);
    q.reopen("select * from treat where TREATID = :t", {{":t", treatId}});
    QVariantList r;
    for (int i = 0; i < q.fieldNames().size(); ++i)
        r << q.value(0, i);
    return r;
}

void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    // A widget that is neither a QLineEdit nor a QPlainTextEdit gets focus but no text.
    for (const QChar ch : text) {
        if (auto *e = qobject_cast<QLineEdit *>(field))
            e->insert(QString(ch));
        else if (auto *m = qobject_cast<QPlainTextEdit *>(field))
            m->insertPlainText(QString(ch));
    }
}
