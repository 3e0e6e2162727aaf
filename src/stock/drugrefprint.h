#pragma once
#include "report/report.h"
#include "session/practiceprofile.h"

#include <QString>

#include <optional>

class TaForm20;

// What the details panel holds at the moment of printing.
struct DrugDetails
{
    QString trade, generic, compos, action, indication, dosage, precaution;
};

// Fills the layout: the texts, the practice's lines at the foot (blank
// without `footer`) and, when a paper is chosen, the page and positions for
// it; with none chosen the layout keeps its last page and positions.
void fillDrugDetails(TaForm20 &layout, const DrugDetails &details,
                     const std::optional<session::PracticeProfile> &footer, std::optional<report::Paper> paper);
