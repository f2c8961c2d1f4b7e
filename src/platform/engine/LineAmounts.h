// The amounts of one document line, worked out the same way wherever they are needed: the line
// being typed, the editor's totals, the stored document's totals and the CFDi concept. Plain
// arithmetic over numbers; where the numbers come from is the caller's business.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The line's amount before discounts: the quantity to 6 decimals times the unit price, the price
// first multiplied by `factor` (the line's multiplying extra fields) and brought to the price's
// decimals. A factor of 1 is the quantity times the price.
double lineAmount(double quantity, double unitPrice, int priceDecimals, double factor = 1);
// The line's cost: the quantity to 6 decimals times the cost price to the cost's decimals.
double lineCost(double quantity, double costPrice, int costDecimals);
// The line's amount less its own discount and, when it takes it, the document's global discount
// (both fractions), to 4 decimals.
double lineNet(double amount, double discountPerc, double discountGlobalPerc, bool takesGlobalDiscount);

// One tax of a line's tax type, as the catalogue defines it.
struct LineTaxItem {
    std::string impuesto;  // the SAT's code: "001" ISR, "002" IVA, "003" IEPS; empty for others
    std::string name;      // the tax's short name ("IVA", "ISH"...)
    double percent = 0;    // a percentage: 16 is 16 %
    double perUnit = 0;    // an amount per unit, for a tax without a rate
    bool retention = false;
    bool exempt = false;
    bool inIvaBase = false;  // an IEPS on which IVA is charged too
    bool local = false;      // a state's tax (the implocal complement)
};

// What one tax comes to on a line.
struct LineTaxAmount {
    LineTaxItem tax;
    double base = 0;  // the amount the rate applies to; the units for a tax per unit
    double amount = 0;
};

struct LineTaxes {
    // In the order a CFDi concept lists them: the IEPS, the IVA, the federal withholdings, then
    // the local taxes (transferred and withheld).
    std::vector<LineTaxAmount> taxes;
    double transferred = 0;  // every transferred tax, local ones included
    double withheld = 0;     // every withholding, local ones included
};

// The taxes of a line whose amount after discounts is `base` and which holds `units` units (the
// quantity times its unit coefficient, for taxes per unit): each IEPS over the base (or per unit),
// the IVA over the base plus the IEPS that go into it, each withholding and each local tax over
// the base. Every amount is rounded to `decimals`. Federal taxes of no known code are left out.
LineTaxes lineTaxes(double base, double units, const std::vector<LineTaxItem>& items, int decimals);

// The same taxes' sums alone, for callers that need no tax by tax (nothing allocated): each tax
// rounded, the sums left for the caller to round with what it adds them to.
struct LineTaxSums {
    double transferred = 0;
    double withheld = 0;
};
LineTaxSums lineTaxSums(double base, double units, const std::vector<LineTaxItem>& items, int decimals);

}  // namespace engine
