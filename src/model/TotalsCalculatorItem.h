// One line handed to the totals calculator: its inputs (set in this order by the editor) and,
// after Calculate, its results.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace model {

class TotalsCalculatorItem {
public:
    std::string Key;
    // Inputs.
    std::int32_t DocumentItemID = 0;
    double Quantity = 0;
    double UnitPrice = 0;
    bool ApplyGlobalDiscount = false;
    std::int32_t ProductID = 0;
    double DiscountPerc = 0;  // a fraction
    std::int32_t TaxTypeID = 0;
    double CostPrice = 0;
    double IEPSAmount = 0;
    double IEPSPerc = 0;  // a fraction
    double CoefUnit = 0;
    // The product of the line's extra fields that multiply its amount; 1 when it has none.
    double ExtraFieldsCoefficient = 1;
    double Volume = 0;  // quantity times the unit volume; 0 when the volume is not asked for
    // Results.
    double Total = 0;           // quantity x unit price x extra-field coefficient, before discounts
    double TotalCost = 0;       // quantity x cost price
    double DiscountAmount = 0;  // line and global discount, to 4 decimals
    double AmountWithTax = 0;   // net amount plus taxes less withholdings, to 4 decimals
    double DiscountedUnitPrice = 0;

    // Kept by the calculator between calculations: the inputs (all but Volume) and document figures
    // its results were worked out from, and the figures the document's sums take from it, so that a
    // later calculation works the line out again only when one of them changed.
    struct Worked {
        bool valid = false;
        int position = -1;  // the line's place (from 0) at the last calculation
        std::array<double, 12> inputs{};
        double net = 0;      // the net amount after discounts
        double ownIEPS = 0;  // the line's own IEPS, inside its amount
    } worked;
};

}  // namespace model
