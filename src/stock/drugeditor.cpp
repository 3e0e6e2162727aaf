/*
 * Holds the drug editor's state: the drug's I, a typed form, a loaded copy to compare against, and
 * whether a save inserts or updates. show loads both copies and returns to Showing; startNew and
 * startEdit switch the mode, and save writes by the mode and then calls show. The stock figure num
 * changes only through rereadStock, which always sets both copies together.
 */
#include "stock/drugeditor.h"

namespace stock {

void DrugEditor::show(qint64 id)
{
    m_mode = Mode::Showing;
    const auto row = id > 0 ? readDrug(m_conn, id) : std::nullopt;
    if (!row) {
        m_id = 0;
        m_form = m_loaded = DrugForm{};
        return;
    }
    m_id = id;
    m_form = m_loaded = formFromRow(*row);
    // No stock recorded reads as none, as the stock reread shows it.
    if (m_form.num.isEmpty())
        m_form.num = m_loaded.num = QStringLiteral("0");
}

void DrugEditor::follow(qint64 id)
{
    // The mode survives only when the drug exists; for a gone drug, show's Showing stands.
    const Mode mode = m_mode;
    show(id);
    if (m_id > 0)
        m_mode = mode;
}

void DrugEditor::startNew()
{
    m_mode = Mode::New;
    m_form = DrugForm{};
}

bool DrugEditor::startEdit()
{
    if (m_id <= 0)
        return false;
    m_mode = Mode::Edit;
    return true;
}

void DrugEditor::cancel()
{
    show(m_id);
}

DrugEditor::SaveResult DrugEditor::save()
{
    if (!requiredFilled(m_form))
        return SaveResult::MissingRequired;
    switch (m_mode) {
    case Mode::New:
        show(insertDrug(m_conn, m_form, false));
        return SaveResult::Saved;
    case Mode::Edit:
        updateDrug(m_conn, m_id, m_loaded, m_form);
        show(m_id);
        return SaveResult::Saved;
    case Mode::Showing:
        break;
    }
    return SaveResult::NothingShown;
}

qint64 DrugEditor::saveAsNew()
{
    // show resets the mode to Showing; the mode saved first is put back after it.
    const Mode mode = m_mode;
    const qint64 id = insertDrug(m_conn, m_form, true);
    show(id);
    m_mode = mode;
    return id;
}

bool DrugEditor::receive(const QString &amountText)
{
    if (m_id <= 0)
        return false;
    const bool changed = receiveStock(m_conn, m_id, amountText);
    // Reread whenever receiveStock returns, changed or not, so both copies hold the stored figure.
    rereadStock();
    return changed;
}

void DrugEditor::rereadStock()
{
    if (m_id <= 0)
        return;
    const auto stock = storedStock(m_conn, m_id);
    const QString text = stock ? QString::number(*stock) : QString();
    m_form.num = text;
    m_loaded.num = text;
}

} // namespace stock
