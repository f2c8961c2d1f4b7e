#include "model/DocumentTotals.h"

#include <cmath>

#include "model/RecordStore.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace model {

double lineNetAmount(const TotalsLine& line, double discountGlobalPerc) {
    return engine::lineNet(line.Total, line.DiscountPerc, discountGlobalPerc, line.ApplyGlobalDiscount);
}

DocumentTotals computeDocumentTotals(const std::vector<TotalsLine>& lines, double discountGlobalPerc) {
    DocumentTotals t;
    double net = 0;
    for (const TotalsLine& line : lines) {
        t.SubTotal += line.Total;
        const double amount = lineNetAmount(line, discountGlobalPerc);
        net += amount;
        t.TotalTax += engine::roundValue(amount * line.rates.tax, 4);
        t.TotalRetention += engine::roundValue(amount * line.rates.retention, 4);
        t.TotalCost += line.Quantity * line.CostPrice;
    }
    t.TotalDiscount = engine::roundValue(t.SubTotal - net, 4);
    t.Total = engine::roundValue(engine::roundValue(t.SubTotal, 2) - engine::roundValue(t.TotalDiscount, 2) +
                                     engine::roundValue(t.TotalTax, 2) - engine::roundValue(t.TotalRetention, 2),
                                 2);
    return t;
}

SimpleTotals computeSimpleTotals(const std::vector<SimpleTotalsLine>& lines) {
    SimpleTotals t;
    for (const SimpleTotalsLine& line : lines) {
        t.SubTotal += line.Total;
        t.TotalTax += ((line.TaxPerc * 100) * line.Total) / 100;
    }
    // Cut to whole cents, never raised. The product is first brought to 6 decimals so that a
    // tax of exactly 0.29 (28.999999999999996 cents in binary) is not cut to 0.28.
    t.TotalTax = std::floor(engine::roundValue(t.TotalTax * 100, 6)) / 100;
    t.Total = t.TotalTax + t.SubTotal;
    return t;
}

TaxRates taxTypeRates(std::int32_t taxTypeID) {
    TaxRates r;
    RecordsetGuard q = openQuery(
        "SELECT engTaxTypeItem.TaxPerc, engTaxItem.Retention FROM engTaxTypeItem INNER JOIN engTaxItem ON "
        "engTaxTypeItem.TaxItemID = engTaxItem.TaxItemID WHERE engTaxTypeItem.TaxTypeID = ?",
        {rt::Variant(taxTypeID)});
    while (!q->eof()) {
        const double perc = engine::toNumber(q->value(0)) / 100;
        const rt::Variant retention = q->value(1);
        if (!retention.isNull() && rt::CBool(retention))
            r.retention += perc;
        else
            r.tax += perc;
        q->MoveNext();
    }
    return r;
}

}  // namespace model
