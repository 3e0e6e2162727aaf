#pragma once
#include "cashier/layouts/billa5layout.h"

// A5 receipt, portrait.
class TBillA5Form : public BillA5Layout
{
public:
    TBillA5Form() : BillA5Layout(Kind::ReceiptPortrait) {}
};

// A5 statement of charges, portrait.
class TBillA5Form_2 : public BillA5Layout
{
public:
    TBillA5Form_2() : BillA5Layout(Kind::StatementPortrait) {}
};

// A5 receipt, landscape.
class TBillA5Form_3 : public BillA5Layout
{
public:
    TBillA5Form_3() : BillA5Layout(Kind::ReceiptLandscape) {}
};

// A5 statement of charges, landscape.
class TBillA5Form_4 : public BillA5Layout
{
public:
    TBillA5Form_4() : BillA5Layout(Kind::StatementLandscape) {}
};
