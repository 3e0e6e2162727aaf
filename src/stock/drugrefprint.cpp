/*
 * Copies the drug reference texts into the print layout's labels and memos. It sets the paper
 * first when one is given, and fills the three foot lines from the practice profile or leaves them
 * blank when there is none.
 */
#include "stock/drugrefprint.h"

#include "stock/layouts/taform20.h"

void fillDrugDetails(TaForm20 &r, const DrugDetails &d, const std::optional<session::PracticeProfile> &footer,
                     std::optional<report::Paper> paper)
{
    if (paper) r.setPaper(*paper);
    r.LaTrade->setText(d.trade);
    r.LaGeneric->setText(d.generic);
    r.MeCompos->setText(d.compos);
    r.MeAction->setText(d.action);
    r.MeIndication->setText(d.indication);
    r.MeDosage->setText(d.dosage);
    r.MePrecaution->setText(d.precaution);
    r.LaFoot1->setText(footer ? footer->thaiName : QString());
    r.LaFoot2->setText(footer ? footer->address : QString());
    r.LaFoot3->setText(footer ? footer->phone + QStringLiteral("   เวลาทำการ ") + footer->hours : QString());
}
