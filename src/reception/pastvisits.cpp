/*
 * Shows a patient's past visits and lets staff correct the visit shown. Query37 holds the visit
 * list; moving its row changes the hidden DBEdit41, and that edit's change handler loads the visit
 * into the notes, the vital-sign edits and three line queries (Query49 drugs, Query38 laboratory,
 * Query54 other charges). m_shownTreatId and m_shown record which visit is on screen and how it
 * read, stamp included. Every write goes through writeShownVisit, which checks that stamp. After a
 * write, the affected line query is read again and, for additions, the new line is made current.
 * The floating pick lists and the Up, Down and Enter keys in the two name edits are handled here
 * as well.
 */
#include "reception/pastvisits.h"

#include "common/numbers.h"
#include "db/connection.h"
#include "db/querymodel.h"
#include "platform/enternext.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "visit/drugpicker.h"
#include "visit/pastvisitstore.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

namespace {

// Callers treat 0 as "no row". Any query that is closed, empty or without a current row gives 0,
// so no command acts on key 0.
qint64 currentKey(const db::Query *q, const char *field)
{
    if (!q->isOpen() || q->isEmpty() || q->recNo() < 0)
        return 0;
    return q->field(QLatin1String(field)).asInt64();
}

} // namespace

PastVisitsPage::PastVisitsPage(db::Connection &conn, QWidget *parent)
    : QWidget(parent), m_conn(conn)
{
    Query37 = new db::Query(conn, this);
    Query49 = new db::Query(conn, this);
    Query38 = new db::Query(conn, this);
    Query54 = new db::Query(conn, this);
    Query1a = new db::Query(conn, this);
    QOther = new db::Query(conn, this);
    buildUi();
}

PastVisitsPage::~PastVisitsPage() = default;

orders::LineAuthor PastVisitsPage::currentAuthor() const
{
    // The author callback may be unset; new lines then carry an empty LineAuthor.
    return author ? author() : orders::LineAuthor{};
}

qint64 PastVisitsPage::currentTreatId() const
{
    return currentKey(Query37, "TREATID");
}

void PastVisitsPage::setEyeVariant(bool on)
{
    m_eyeVariant = on;
    // Adds the tab only when it is absent and removes it only when it is present, so repeated
    // calls do not duplicate it. The values themselves are filled only when DBEdit41Change runs
    // next.
    const int at = PageControl20->indexOf(TabSheetEye);
    if (on && at < 0)
        PageControl20->addTab(TabSheetEye, QStringLiteral("ค่าสายตาเพิ่มเติม"));
    else if (!on && at >= 0)
        PageControl20->removeTab(at);
}

void PastVisitsPage::loadPatient(const QString &hn)
{
    loadPatient(hn, {});
}

void PastVisitsPage::loadPatient(const QString &hn, const QStringList &names)
{
    m_hn = hn;
    // The names are kept only for this one call and cleared after it, so later calls to
    // DBEdit36Change read the names from the server. An empty number discards them.
    m_knownNames = hn.isEmpty() ? QStringList() : names;
    DBEdit36Change();
    m_knownNames.clear();
}

void PastVisitsPage::refresh()
{
    // Example: visit 57 is shown and 60 is the newest. The list ends on 60, and locateExact moves
    // it back to 57. If 57 is gone, the list stays on 60.
    const qint64 shown = currentTreatId();
    showVisitList(m_hn, VisitListRow::Newest);
    // Back on the visit that was shown (its edit follows the row and loads it).
    if (shown != 0 && currentTreatId() != shown && Query37->isOpen())
        Query37->locateExact(QStringLiteral("TREATID"), shown);
}

void PastVisitsPage::visitsChanged(const QString &hn)
{
    // An empty m_hn never matches, so with no patient open nothing is read.
    if (!m_hn.isEmpty() && hn == m_hn)
        refresh();
}

bool PastVisitsPage::writeShownVisit(const std::function<void()> &write)
{
    try {
        // The store is given the visit id and the stamp as read, and returns a new stamp. That
        // stamp is kept in m_shown so the next write on the same visit is checked against it.
        m_shown.stamp = pastvisits::writeVisitAsRead(m_conn, m_shownTreatId, m_shown.stamp, write);
        return true;
    } catch (const pastvisits::VisitRefused &e) {
        showMessage(e.message(), this);
        // The list is read again so the page shows the stored state. Returning false tells the
        // caller to skip reloading its lines.
        refresh();
        return false;
    }
}

void PastVisitsPage::DBEdit36Change()
{
    db::Query p(m_conn);
    // No patient, or one whose names the caller knows: nothing to ask the server.
    const bool known = m_knownNames.size() == 3;
    if (!m_hn.isEmpty() && !known)
        p.reopen(QStringLiteral("select NUMBER, NAMET, NAMEF, NAMEL from patience where NUMBER = :n"),
                 {{QStringLiteral(":n"), m_hn}});
    const auto text = [&p](const char *f) { return p.isEmpty() ? QString() : p.field(QLatin1String(f)).asString(); };
    setEditText(DBEdit37, known ? m_hn : text("NUMBER"));
    setComboText(DBComboBox4, known ? m_knownNames.at(0) : text("NAMET"));
    setEditText(DBEdit38, known ? m_knownNames.at(1) : text("NAMEF"));
    setEditText(DBEdit39, known ? m_knownNames.at(2) : text("NAMEL"));

    showVisitList(m_hn, VisitListRow::Newest);
}

void PastVisitsPage::showVisitList(const QString &hn, VisitListRow row)
{
    // Taken before the list moves, so the visit id can be compared after the row has settled.
    const qint64 before = m_shownTreatId;
    {
        // Reading the list again passes through no row, the first and then
        // the newest: the visit is read once, for the row it ends on.
        const QSignalBlocker quiet(DBEdit41);
        // With no patient the list is closed, currentTreatId becomes 0, and DBEdit41Change clears
        // the page without asking the server.
        if (hn.isEmpty())
            Query37->close();
        else
            pastvisits::openVisitList(*Query37, hn);
        if (row == VisitListRow::Newest && Query37->isOpen())
            Query37->last();
    }
    // Another visit loads as a row change does, its failure shown here; the
    // visit already shown loads directly, its failure left to the caller.
    // The list was read just now: its row is the visit as stored.
    m_listJustRead = true;
    // While DBEdit41's signals were blocked, no change handler ran. One load is therefore always
    // done here, whichever visit the list ends on.
    if (currentTreatId() == before)
        DBEdit41Change();
    else
        guarded(this, [this] { DBEdit41Change(); });
    m_listJustRead = false;
}

void PastVisitsPage::DBEdit41Change()
{
    const qint64 t = currentTreatId();
    // Set before loading, so a write started afterwards always targets the visit whose texts are
    // on screen.
    m_shownTreatId = t;
    // No visit shown: its notes and lines are empty without asking.
    const pastvisits::VisitNotes v = t == 0 ? pastvisits::VisitNotes{}
                                     : m_listJustRead ? pastvisits::visitNotesOf(*Query37)
                                                      : pastvisits::loadVisit(m_conn, t);
    // m_shown is the baseline for hasVisitCorrections and carries the stamp that writeShownVisit
    // checks.
    m_shown = v;
    LaDoc->setText(v.doctorName);
    QLineEdit *days[] = {day13, day23, day33, day43, day53, day63};
    // value(i) gives an empty text for a missing entry, so a visit with fewer than six vital signs
    // leaves the later edits empty.
    for (int i = 0; i < 6; ++i)
        setEditText(days[i], v.vitals.value(i));
    setMemoText(Memo44, v.symptoms);
    setMemoText(Memo45, v.examination);
    setMemoText(Memo46, v.diagnosis);
    setMemoText(Memo47, v.treatment);
    // With no visit, the three line queries are closed and their grids show nothing.
    if (t != 0) {
        pastvisits::openVisitLines(m_conn, t, *Query38, *Query49, *Query54);
    } else {
        Query38->close();
        Query49->close();
        Query54->close();
    }
    // The two memos read the current rows of Query38 and Query49, so they are filled only after
    // those queries are opened again.
    fillResultMemo();
    fillUsageMemo();
    if (m_eyeVariant) {
        for (int i = 0; i < eyeEdits.size(); ++i)
            setEditText(eyeEdits[i], v.eyeValues.value(i));
    }
}

void PastVisitsPage::Button1Click()
{
    const qint64 t = currentTreatId();
    // The save runs only when the list's current row is still the visit that was loaded. With no
    // visit, or a row that has moved, nothing is saved, but the list is still read again.
    if (t != 0 && t == m_shownTreatId) {
        // The stamp is left unset in n: hasVisitCorrections and saveVisitCorrections get the read
        // copy m_shown alongside it.
        pastvisits::VisitNotes n;
        n.vitals = QStringList{day13->text(), day23->text(), day33->text(),
                               day43->text(), day53->text(), day63->text()};
        n.symptoms = Memo44->toPlainText();
        n.examination = Memo45->toPlainText();
        n.diagnosis = Memo46->toPlainText();
        n.treatment = Memo47->toPlainText();
        // Only what was corrected here, and only to the visit as the tab
        // read it: the session end saves too, and must not put back texts
        // the doctor has changed since. Nothing corrected writes nothing.
        if (pastvisits::hasVisitCorrections(m_shown, n)
            && !writeShownVisit([&] { pastvisits::saveVisitCorrections(m_conn, t, m_shown, n); }))
            return;
    }
    // The list is read again and stands on its first visit.
    if (DBEdit37->text().isEmpty())
        return;
    showVisitList(DBEdit37->text(), VisitListRow::First);
}

void PastVisitsPage::fillUsageMemo()
{
    QStringList use;
    if (Query49->isOpen() && !Query49->isEmpty() && Query49->recNo() >= 0) {
        // USE1 to USE4 of the current drug line. With no current line the list stays empty and the
        // memo is cleared rather than formatted.
        for (int i = 1; i <= 4; ++i)
            use << Query49->field(QStringLiteral("USE%1").arg(i)).asString();
    }
    Memo22->setPlainText(use.isEmpty() ? QString() : pastvisits::usageMemoText(use));
}

void PastVisitsPage::fillResultMemo()
{
    // Cleared first, so a closed, empty or rowless laboratory query leaves the result box empty.
    Memo24->clear();
    if (Query38->isOpen() && !Query38->isEmpty() && Query38->recNo() >= 0)
        Memo24->setPlainText(Query38->field(QStringLiteral("LABDETAIL")).asString());
}

void PastVisitsPage::Button2Click()
{
    // The key is read from the current drug line; with none, nothing is written.
    const qint64 s = currentKey(Query49, "SELLID");
    if (s == 0)
        return;
    if (!writeShownVisit([&] { pastvisits::saveUsageLines(m_conn, s, Memo22->toPlainText()); }))
        return;
    // Only the drug lines are read again; the laboratory and other lines are untouched by this
    // write.
    pastvisits::openVisitLines(*Query49, currentTreatId(), orders::LineType::Drug);
    fillUsageMemo();
}

void PastVisitsPage::Button3Click()
{
    const qint64 s = currentKey(Query38, "SELLID");
    if (s == 0)
        return;
    // The test name is read from the current row before the write, and the lambda uses this copy.
    const QString name = Query38->field(QStringLiteral("NAME")).asString();
    if (!writeShownVisit([&] { pastvisits::saveLabResult(m_conn, s, name, Memo24->toPlainText()); }))
        return;
    pastvisits::openVisitLines(*Query38, currentTreatId(), orders::LineType::Lab);
    fillResultMemo();
}

void PastVisitsPage::hidePickLists()
{
    Panel80->hide();
    Panel81->hide();
    Panel82->hide();
    Panel92->hide();
}

void PastVisitsPage::showPanelBelow(QWidget *panel, QWidget *anchor, int dx)
{
    // The anchor's lower-left corner is mapped into page coordinates and shifted by dx. Each axis
    // is then clamped so the panel stays inside the page. The qMax(0, …) keeps the upper bound
    // from going negative when the panel is larger than the page, which pins it at 0. Example:
    // page 500 wide, panel 340, anchor at x 300 gives a bound of 160, so x becomes 160.
    QPoint at = anchor->mapTo(this, QPoint(0, anchor->height())) + QPoint(dx, 0);
    at.setX(qBound(0, at.x(), qMax(0, width() - panel->width())));
    at.setY(qBound(0, at.y(), qMax(0, height() - panel->height())));
    panel->move(at);
    panel->show();
    panel->raise();
}

// ---- drug lines -------------------------------------------------------

void PastVisitsPage::DBGrid58DblClick()
{
    picker->pick();
}

void PastVisitsPage::Button57Click()
{
    // A null entry means the picker has nothing to add. The callback given to the picker hides the
    // pick lists.
    const auto entry = picker->takeEntry(this, [this] { hidePickLists(); });
    if (!entry)
        return;
    const qint64 t = currentTreatId();
    if (t == 0)
        return;
    qint64 sellId = 0;
    // StockShort comes out of addDrugLine through writeShownVisit, which catches only
    // VisitRefused, so it is caught here and handed to the picker.
    try {
        if (!writeShownVisit([&] {
                sellId = orders::addDrugLine(m_conn, t, entry->drug, entry->quantity, currentAuthor());
            }))
            return;
    } catch (const orders::StockShort &e) {
        picker->refuseStock(e, this);
        return;
    }
    // A line id of 0 means no line was made, so nothing is read again.
    if (sellId == 0)
        return;
    pastvisits::openVisitLines(*Query49, t, orders::LineType::Drug);
    // The new line becomes current; Query49's row-change connection then fills the usage memo for
    // it.
    Query49->locateExact(QStringLiteral("SELLID"), sellId);
    picker->entryAdded();
}

void PastVisitsPage::Button58Click()
{
    const qint64 s = currentKey(Query49, "SELLID");
    if (s == 0)
        return;
    // Lines added here carry no register row; a register row stays with the
    // register as it was written.
    if (!writeShownVisit([&] { orders::removeLine(m_conn, s, orders::RegisterRows::Keep); }))
        return;
    // The usage memo is refilled because the removed line may have been the current one.
    pastvisits::openVisitLines(*Query49, currentTreatId(), orders::LineType::Drug);
    fillUsageMemo();
}

// ---- laboratory and other lines --------------------------------------------

void PastVisitsPage::Edit73Click()
{
    showPanelBelow(Panel82, Edit73);
    // An empty filter lists every laboratory item when the edit is clicked.
    pastvisits::openPriceList(*Query1a, orders::LineType::Lab, QString());
}

void PastVisitsPage::Edit73Change()
{
    showPanelBelow(Panel82, Edit73);
    // Each text change filters the list again and keeps the panel under the edit.
    pastvisits::openPriceList(*Query1a, orders::LineType::Lab, Edit73->text());
}

void PastVisitsPage::pickLab()
{
    hidePickLists();
    // With no row in the pick list the name is empty, and Button60Click then returns without
    // writing.
    const QString name = Query1a->isOpen() && !Query1a->isEmpty()
        ? Query1a->field(QStringLiteral("NAME")).asString() : QString();
    setEditText(Edit73, name);
    Button60Click();
}

void PastVisitsPage::Button60Click()
{
    const QString x = Edit73->text();
    const qint64 t = currentTreatId();
    // Both the name and a shown visit are needed before anything is written.
    if (x.isEmpty() || t == 0)
        return;   // nothing picked, or no visit shown
    qint64 sellId = 0;
    try {
        if (!writeShownVisit([&] {
                sellId = orders::addPriceListLine(m_conn, t, orders::LineType::Lab, x, currentAuthor());
            }))
            return;
    } catch (const orders::AlreadyListed &e) {
        // The name already on the visit is refused: the message is shown and the edit is cleared
        // for a new choice.
        showMessage(e.message(), this);
        setEditText(Edit73, QString());
        return;
    }
    if (sellId == 0)
        return;
    // The new test becomes the current line, so the result typed next is its own.
    pastvisits::openVisitLines(*Query38, t, orders::LineType::Lab);
    Query38->locateExact(QStringLiteral("SELLID"), sellId);
    // The result box is emptied and takes the focus after the new line is made current.
    setEditText(Edit73, QString());
    Memo24->clear();
    Panel82->hide();
    Memo24->setFocus();
}

void PastVisitsPage::Button59Click()
{
    const qint64 s = currentKey(Query38, "SELLID");
    if (s == 0)
        return;
    // Unlike the drug removal, this uses removeLine's other form, which is not passed
    // RegisterRows::Keep.
    if (!writeShownVisit([&] { orders::removeLine(m_conn, s); }))
        return;
    pastvisits::openVisitLines(*Query38, currentTreatId(), orders::LineType::Lab);
    fillResultMemo();
}

void PastVisitsPage::Edit96Click()
{
    showPanelBelow(Panel92, Edit96);
    pastvisits::openPriceList(*QOther, orders::LineType::Other, QString());
}

void PastVisitsPage::Edit96Change()
{
    showPanelBelow(Panel92, Edit96);
    pastvisits::openPriceList(*QOther, orders::LineType::Other, Edit96->text());
}

void PastVisitsPage::pickOther()
{
    hidePickLists();
    // As in pickLab: with no row the name is empty and nothing is added.
    const QString name = QOther->isOpen() && !QOther->isEmpty()
        ? QOther->field(QStringLiteral("NAME")).asString() : QString();
    setEditText(Edit96, name);
    Button67Click();
}

void PastVisitsPage::Button67Click()
{
    const QString x = Edit96->text();
    const qint64 t = currentTreatId();
    if (x.isEmpty() || t == 0)
        return;
    qint64 sellId = 0;
    try {
        if (!writeShownVisit([&] {
                sellId = orders::addPriceListLine(m_conn, t, orders::LineType::Other, x, currentAuthor());
            }))
            return;
    } catch (const orders::AlreadyListed &e) {
        showMessage(e.message(), this);
        setEditText(Edit96, QString());
        return;
    }
    if (sellId == 0)
        return;
    // The patient names were cleared after the last load, so this reads them from the server again
    // as well.
    DBEdit36Change();   // the list is read again and shows the newest visit
    setEditText(Edit96, QString());
    Panel92->hide();
    Edit96->setFocus();
}

void PastVisitsPage::Button66Click()
{
    const qint64 s = currentKey(Query54, "SELLID");
    if (s == 0)
        return;
    if (!writeShownVisit([&] { orders::removeLine(m_conn, s); }))
        return;
    // Other lines have no memo, so only the grid's query is read again.
    pastvisits::openVisitLines(*Query54, currentTreatId(), orders::LineType::Other);
}

// ---- keys and clicks ------------------------------------------------------

void PastVisitsPage::mousePressEvent(QMouseEvent *event)
{
    // Any click on the page outside its controls closes the floating lists.
    hidePickLists();
    QWidget::mousePressEvent(event);
}

bool PastVisitsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down move the pick query's current row while the focus stays in the name edit; a
    // closed query is left alone.
    const auto moveIn = [](db::Query *q, int key) {
        if (!q->isOpen())
            return;
        if (key == Qt::Key_Down)
            q->next();
        else
            q->prior();
    };
    const QEvent::Type type = event->type();

    // On the tab sheets a press only closes the lists. The event is not consumed, so the tab's own
    // controls still get it.
    if (watched == TabSheet53 || watched == TabSheet54 || watched == TabSheet55 || watched == TabSheet61) {
        if (type == QEvent::MouseButtonPress)
            hidePickLists();
        return false;
    }
    if (watched == Edit73 || watched == Edit96) {
        const bool lab = watched == Edit73;
        if (type == QEvent::MouseButtonPress) {
            // A press opens the unfiltered list under the edit. Returning false lets the edit
            // still take the click and the focus.
            guarded(this, [this, lab] { lab ? Edit73Click() : Edit96Click(); });
        } else if (type == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
                moveIn(lab ? Query1a : QOther, k->key());
                static_cast<QLineEdit *>(watched)->selectAll();
                // The arrow key is consumed so the edit's cursor does not move. The text is
                // selected so the next typing replaces it.
                return true;
            }
            if (isEnterKey(k)) {
                // Enter takes the highlighted item and adds it as a line; the key is consumed.
                guarded(this, [this, lab] { lab ? pickLab() : pickOther(); });
                return true;
            }
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
