/*
 * Computes document totals from lines in memory. In the full calculation each line is reduced by
 * its discounts, the net becomes the base of its taxes, and the running sums are rounded into
 * totals at the end. The simple calculation knows no discounts or withholdings and applies one tax
 * rate per line.
 */
#include "model/DocumentTotals.h"

#include <cmath>

#include "model/EngineAccess.h"
#include "model/RecordColumns.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace model {

double lineNetAmount(const TotalsLine& line, double discountGlobalPerc) {
    return engine::lineNet(line.Total, line.DiscountPerc, discountGlobalPerc, line.ApplyGlobalDiscount);
}

DocumentTotals computeDocumentTotals(const std::vector<TotalsLine>& lines, double discountGlobalPerc,
                                     int costDecimals) {
    DocumentTotalsSums sums;
    for (const TotalsLine& line : lines) {
        sums.SubTotal += line.Total;
        const double amount = lineNetAmount(line, discountGlobalPerc);
        sums.Net += amount;
        const engine::LineTaxSums taxes = engine::lineTaxSums(amount, line.units, line.taxes, 4);
        // Each line's taxes are rounded to 4 decimals before adding, so the document sum agrees
        // with the lines.
        sums.TotalTax += engine::roundValue(taxes.transferred, 4);
        sums.TotalRetention += engine::roundValue(taxes.withheld, 4);
        sums.TotalCost += engine::lineCost(line.Quantity, line.CostPrice, costDecimals);
    }
    return sums.totals();
}

DocumentTotals DocumentTotalsSums::totals() const {
    DocumentTotals t;
    t.SubTotal = storedAmount(SubTotal);
    t.TotalTax = storedAmount(TotalTax);
    t.TotalRetention = storedAmount(TotalRetention);
    t.TotalCost = storedAmount(TotalCost);
    // Derived, not summed, so it covers line and global discounts together: a subtotal of 100 and
    // a net of 90 give 10.
    t.TotalDiscount = engine::roundValue(t.SubTotal - Net, 4);
    // Every part is rounded to cents first, so the total agrees with the parts as shown: 10.004
    // plus a tax of 1.604 gives 11.60, where rounding only the sum would give 11.61.
    t.Total = engine::roundValue(engine::roundValue(t.SubTotal, 2) - engine::roundValue(t.TotalDiscount, 2) +
                                     engine::roundValue(t.TotalTax, 2) - engine::roundValue(t.TotalRetention, 2),
                                 2);
    return t;
}

SimpleTotals computeSimpleTotals(const std::vector<SimpleTotalsLine>& lines) {
    SimpleTotals t;
    for (const SimpleTotalsLine& line : lines) {
        t.SubTotal += line.Total;
        // TaxPerc is a fraction here: 0.16 on a line of 100 becomes 16 * 100 / 100 = 16. Cents are
        // cut once, on the sum, so two lines with 0.006 of tax yield 0.01 and not 0.
        t.TotalTax += ((line.TaxPerc * 100) * line.Total) / 100;
    }
    // Cut to whole cents, never raised. The product is first brought to 6 decimals so that a
    // tax of exactly 0.29 (28.999999999999996 cents in binary) is not cut to 0.28.
    t.TotalTax = std::floor(engine::roundValue(t.TotalTax * 100, 6)) / 100;
    t.Total = t.TotalTax + t.SubTotal;
    return t;
}

std::vector<engine::LineTaxItem> taxTypeItems(std::int32_t taxTypeID) {
    return engine::readLineTaxItems(dataLayer(), taxTypeID);
}

}  // namespace model
