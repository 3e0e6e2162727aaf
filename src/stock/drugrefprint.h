#pragma once
#include "report/report.h"

#include <QString>

#include <optional>

class TaForm20;

// What the details panel holds at the moment of printing.
struct DrugDetails
{
    QString trade, generic, compos, action, indication, dosage, precaution;
};

// The practice's lines at the foot of the printout.
struct DrugPracticeLines
{
    QString name, address, phone, hours;
};

// Fills the layout: the texts, the footer lines (blank without `footer`) and,
// when a paper is chosen, the page and positions for it; with none chosen the
// layout keeps its last page and positions.
void fillDrugDetails(TaForm20 &layout, const DrugDetails &details,
                     const std::optional<DrugPracticeLines> &footer, std::optional<report::Paper> paper);
