// The arithmetic of a document's totals, apart from where the figures come from and go to.
//
// Stored totals: each line's net amount (after its own discount and, when it takes it, the
// document's global discount), its tax and its withholding are kept to 4 decimals; the discount
// is kept to 4 decimals; only Total is brought to 2, from its four parts each brought to 2.
// Simple totals (the in-memory UpdateTotals): line totals and TaxPerc only, the tax cut to whole
// cents.
#pragma once

#include <cstdint>
#include <vector>

namespace model {

// Rates of one tax type as fractions (0.16 is 16 %): transferred taxes and withholdings.
struct TaxRates {
    double tax = 0;
    double retention = 0;
};

struct TotalsLine {
    double Total = 0;  // line amount before discounts
    double Quantity = 0;
    double DiscountPerc = 0;  // a fraction
    bool ApplyGlobalDiscount = false;
    double CostPrice = 0;
    TaxRates rates;
};

struct DocumentTotals {
    double SubTotal = 0;        // sum of the line totals as they are
    double TotalTax = 0;        // sum of line taxes, each to 4 decimals
    double TotalRetention = 0;  // sum of line withholdings, each to 4 decimals
    double TotalDiscount = 0;   // to 4 decimals
    double Total = 0;           // to 2 decimals
    double TotalCost = 0;       // sum of Quantity x CostPrice
};

// The net amount of one line: Total less its discount, less the global discount when it
// applies, to 4 decimals.
double lineNetAmount(const TotalsLine& line, double discountGlobalPerc);
DocumentTotals computeDocumentTotals(const std::vector<TotalsLine>& lines, double discountGlobalPerc);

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

// The rates of a tax type in the catalogue (engTaxTypeItem with engTaxItem's Retention flag);
// both 0 for a type without rows. Reads the database of the engine handed to the records.
TaxRates taxTypeRates(std::int32_t taxTypeID);

}  // namespace model
