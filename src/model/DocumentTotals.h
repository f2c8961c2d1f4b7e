// The arithmetic of a document's totals, apart from where the figures come from and go to.
//
// Stored totals: each line's net amount (after its own discount and, when it takes it, the
// document's global discount), its tax and its withholding are kept to 4 decimals, the taxes worked
// out by the line arithmetic (platform/engine/LineAmounts.h: each IEPS on the net amount, the IVA
// on the net amount plus the IEPS that go into its base); the discount is kept to 4 decimals;
// only Total is brought to 2, from its four parts each brought to 2. Every figure is handed back
// at the stored precision of an amount (kAmountDecimals), so that the sum of three lines of 10.03
// is stored as 30.09.
// Simple totals (the in-memory UpdateTotals): line totals and TaxPerc only, the tax cut to whole
// cents.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/LineAmounts.h"

namespace model {

struct TotalsLine {
    double Total = 0;  // line amount before discounts
    double Quantity = 0;
    double DiscountPerc = 0;  // a fraction
    bool ApplyGlobalDiscount = false;
    double CostPrice = 0;
    // The taxes of the line's tax type, and the units a tax per unit counts (the quantity times
    // the unit's coefficient).
    std::vector<engine::LineTaxItem> taxes;
    double units = 0;
};

struct DocumentTotals {
    double SubTotal = 0;        // sum of the line totals as they are
    double TotalTax = 0;        // sum of line taxes, each to 4 decimals
    double TotalRetention = 0;  // sum of line withholdings, each to 4 decimals
    double TotalDiscount = 0;   // to 4 decimals
    double Total = 0;           // to 2 decimals
    double TotalCost = 0;       // sum of the lines' costs (engine::lineCost)
};

// The sums computeDocumentTotals adds up a line at a time, in the lines' order, and the totals it
// makes of them: for a caller that keeps each line's figures between calculations.
struct DocumentTotalsSums {
    double SubTotal = 0;        // the lines' totals
    double Net = 0;             // their net amounts (lineNetAmount)
    double TotalTax = 0;        // their taxes, each to 4 decimals
    double TotalRetention = 0;  // their withholdings, each to 4 decimals
    double TotalCost = 0;       // their costs
    DocumentTotals totals() const;
};

// The net amount of one line: Total less its discount, less the global discount when it
// applies, to 4 decimals.
double lineNetAmount(const TotalsLine& line, double discountGlobalPerc);
// The totals of the lines; each line's cost is its quantity times its cost price brought to
// `costDecimals`.
DocumentTotals computeDocumentTotals(const std::vector<TotalsLine>& lines, double discountGlobalPerc,
                                     int costDecimals = 6);

struct SimpleTotalsLine {
    double Total = 0;
    double TaxPerc = 0;  // a fraction
};
struct SimpleTotals {
    double SubTotal = 0;
    double TotalTax = 0;
    double Total = 0;
};
SimpleTotals computeSimpleTotals(const std::vector<SimpleTotalsLine>& lines);

// The taxes of a tax type in the catalogue, as the line arithmetic takes them; none for a type
// without rows. Reads the database of the engine handed to the records.
std::vector<engine::LineTaxItem> taxTypeItems(std::int32_t taxTypeID);

}  // namespace model
