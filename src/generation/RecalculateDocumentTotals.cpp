/*
 * Recomputes a document's stored amounts from its docDocumentItem lines. One pass over the live
 * lines accumulates gross, net, tax, retention and cost, looking up the tax items once per tax
 * type; the discount is then the gap between gross and net. The results go into the caller's row
 * without an Update.
 */
#include "generation/RecalculateDocumentTotals.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DocumentTotals.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace generation {

namespace {

double r2(double x) { return engine::roundValue(x, 2); }
double r4(double x) { return engine::roundValue(x, 4); }
double v(const rt::Variant& x) { return engine::toNumber(engine::getValue(x)); }

// A line discount as a fraction; text holding "%" is a percentage ("10%" is 0.10).
double discountFraction(const rt::Variant& value) {
    // pop_back drops the last character, so the sign is expected at the very end. A value without
    // the sign is taken as a fraction already: "10%" and 0.1 mean the same.
    if (value.isString()) {
        std::string text = value.toString();
        if (text.find('%') != std::string::npos) {
            text.pop_back();
            return v(rt::Variant(text)) / 100;
        }
    }
    return v(value);
}

}  // namespace

void RecalculateDocumentTotals(engine::Recordset& row) {
    engine::DataLayer& db = model::dataLayer();
    // Each line's taxes by the line arithmetic the tax lines and the CFDi concept use.
    std::unordered_map<std::int32_t, std::vector<engine::LineTaxItem>> taxes;
    const int costDecimals = model::TotalsCalculator::CostDecimalsSetting();
    const double globalDiscount = v(row.value("DiscountGlobalPerc"));

    double S = 0, N = 0, X = 0, R = 0, C = 0;
    model::RecordsetGuard lines{
        db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentID=? AND DeletedOn Is Null",
                            {row.value("DocumentID")})};
    engine::requireOpen(db, lines.rs);
    for (; !lines->eof(); lines->MoveNext()) {
        if (engine::textOf(lines->value("ProductKey")) == "INTEREST") continue;
        const double t = engine::getValue(lines->value("Total"), 2);
        const double d = discountFraction(lines->value("DiscountPerc"));
        // The absolute value lets a flag stored as 1 or -1 give the full global rate; 0 gives
        // none.
        const double g = std::fabs(v(lines->value("ApplyGlobalDiscount"))) * globalDiscount;
        const std::int32_t taxType = engine::toId(engine::getValue(lines->value("TaxTypeID")));
        auto items = taxes.find(taxType);
        if (items == taxes.end()) items = taxes.emplace(taxType, model::taxTypeItems(taxType)).first;
        const double quantity = v(lines->value("Quantity"));
        // A missing CoefUnit column or a value of 0 counts as 1, so the tax arithmetic gets the
        // plain quantity.
        const double coefUnit = lines->hasField("CoefUnit") ? v(lines->value("CoefUnit")) : 0;
        S += t;
        // The global discount applies to what the line discount leaves: 100 with "10%" and a
        // global 0.05 gives 100 - 10 - 4.5 = 85.5.
        const double net = r4(t - t * d - (t - t * d) * g);
        N += net;
        const engine::LineTaxSums sums =
            engine::lineTaxSums(net, quantity * (coefUnit != 0 ? coefUnit : 1.0), items->second, 4);
        X += r2(r4(sums.transferred));
        R += r4(sums.withheld);
        C += engine::lineCost(quantity, v(lines->value("CostPrice")), costDecimals);
    }
    const double D = r4(S - N);
    row.setValue("SubTotal", rt::Variant(r2(S)));
    row.setValue("TotalTax", rt::Variant(r2(X)));
    row.setValue("TotalRetention", rt::Variant(r2(R)));
    row.setValue("TotalCost", rt::Variant(r2(C)));
    row.setValue("TotalDiscount", rt::Variant(r2(D)));
    // Built from the rounded parts so that the stored figures add up: 100 - 14.5 + 13.68 - 0 =
    // 99.18.
    row.setValue("Total", rt::Variant(r2(r2(S) - r2(D) + r2(X) - r2(R))));
}

}  // namespace generation
