#pragma once
#include "stock/drugrules.h"

// The drug editor's state without its widgets: the drug it shows (kept by
// its I, whatever the list's current row does later), the values as loaded,
// the boxes as typed, and whether a save inserts or updates.
namespace stock {

class DrugEditor
{
public:
    enum class Mode { Showing, New, Edit };
    enum class SaveResult { Saved, MissingRequired, NothingShown };

    explicit DrugEditor(db::Connection &c) : m_conn(c) {}

    // Shows the drug with this I (nothing when it is gone). Back to Showing.
    void show(qint64 id);
    // Shows the drug with this I and stays in the present mode, as the list
    // does when the editor follows it: a save then acts on the drug shown.
    void follow(qint64 id);
    // An empty editor for a new drug.
    void startNew();
    // Edits the drug shown; false when none is shown.
    bool startEdit();
    // Shows the drug again as stored.
    void cancel();

    // The required check, then an insert (New) or an update of the changed
    // boxes by the kept I (Edit); the editor then shows the saved drug.
    SaveResult save();
    // Inserts the boxes as a new drug with no stock and shows it, keeping
    // the mode. Returns its I.
    qint64 saveAsNew();
    // Receives stock into the drug shown (see receiveStock) and shows the
    // stored figure. False when nothing changed.
    bool receive(const QString &amountText);
    // Puts the stock as stored now into the quantity box.
    void rereadStock();

    qint64 id() const { return m_id; }
    Mode mode() const { return m_mode; }
    db::Connection &connection() { return m_conn; }
    DrugForm &form() { return m_form; }
    const DrugForm &loaded() const { return m_loaded; }

private:
    db::Connection &m_conn;
    qint64 m_id = 0;
    Mode m_mode = Mode::Showing;
    DrugForm m_form;
    DrugForm m_loaded;
};

} // namespace stock
