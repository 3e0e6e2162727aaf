// The doctor's window: drug orders of the loaded visit.
#include "examination/drugpage.h"
#include "examination/formdoctor.h"

void TaFormDoctor::buildDrugPage()
{
    drugs = new DrugOrderPage(TabSheet7, db::Connection::main(), Query21, Memo10);
    // Lines go to the visit that was loaded, whatever row the queue stands on.
    drugs->visit = [this]() -> const visitpage::LoadedVisit * { return m_visit ? &*m_visit : nullptr; };
    drugs->author = [this] { return links.author ? links.author() : orders::LineAuthor{}; };
    drugs->changed = [this](qint64) {
        if (m_visit)
            loadVisitOf(m_visit->hn);
    };
}
