#pragma once
#include "cashier/layouts/billa5form.h"
#include "cashier/layouts/taform312.h"
#include "cashier/layouts/taform313.h"
#include "cashier/layouts/taform322.h"
#include "cashier/layouts/taopdcardform.h"

// The cashier's report layouts, made once with the window and reused: each
// print rewrites what it fills and leaves the rest as the last print left it.
struct CashierLayouts
{
    TaForm312 aForm312;         // A4 receipt
    TBillA5Form BillA5Form;     // A5 receipt, portrait
    TBillA5Form_2 BillA5Form_2; // A5 statement, portrait
    TBillA5Form_3 BillA5Form_3; // A5 receipt, landscape
    TBillA5Form_4 BillA5Form_4; // A5 statement, landscape
    TaForm322 aForm322;         // drug labels
    TaForm313 aForm313;         // prescription
    TaOPDCardForm aOPDCardForm; // OPD card
};
