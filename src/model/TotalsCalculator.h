// The totals calculator: a document's line amounts, totals, taxes and withholdings, from the
// lines handed to it and the tax catalogue. The document figures are those the stored document
// takes (computeDocumentTotals), and the taxes are the tax lines the save stores
// (rebuildTaxLines), so the editor's footer and the stored tax lines cannot disagree. A line's own
// amounts (total, cost, net, taxes) come from the line arithmetic of platform/engine/LineAmounts.h,
// which the CFDi concept uses too; the cell rules and the product fill write a line's total and
// cost through LineTotal and LineCost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/TaxLineRebuild.h"
#include "model/TotalsCalculatorItems.h"
#include "model/TotalsTaxDetails.h"
#include "platform/engine/LineAmounts.h"

namespace model {

class clsDocumentTaxDetails;

class TotalsCalculator {
public:
    TotalsCalculator();
    ~TotalsCalculator();

    // Document data.
    std::int32_t BusinessEntityID = 0;
    double DiscountGlobalPerc = 0;  // a fraction
    std::int32_t CurrencyID = 0;
    std::int32_t DocumentID = 0;
    void SetDocument(const std::string& cfdiVersion, std::int16_t recipient, std::int32_t documentID);

    TotalsCalculatorItems& Items() noexcept { return items_; }
    // Takes the lines of `previous` with what its last calculation left in them (it is left with
    // none), so that the next Calculate works out again only the lines changed since.
    void TakeLinesOf(TotalsCalculator& previous);

    // Computes every result below and each line's results. The flag is kept for the callers'
    // sake; the calculation is always complete. A line the last calculation worked out keeps its
    // results when none of its inputs (Volume aside), the decimals, the global discount or its tax
    // type's taxes changed; every sum is then made again over all the lines in their order, so the
    // results are exactly those of a new calculator given the same lines.
    void Calculate(bool all = true);

    // The one form of a line's amounts, for the calculation and for whoever fills a line before
    // it: the gross total (quantity to 6 decimals times the unit price, multiplied by the line's
    // factor, to its decimals) and the cost (the same quantity times the cost price to the cost
    // decimals).
    static double LineTotal(double quantity, double unitPrice, int unitPriceDecimals, double factor = 1);
    static double LineCost(double quantity, double costPrice, int costDecimals);
    // The decimals a calculation uses: unit prices of a recipient's documents (customers' from
    // the setting "DocSalesUnitPriceDecimals", 6 otherwise) and costs ("DecimalsOtherAmount").
    static std::int16_t UnitPriceDecimalsFor(std::int16_t recipient);
    static std::int16_t CostDecimalsSetting();
    // A line's total and cost as a writer that fills a line outside the editor stores them (a
    // copy, a generator, a buy order): the forms above at the unit-price decimals of the
    // document's recipient and the cost setting, at the stored precision of an amount.
    static double StoredLineTotal(double quantity, double unitPrice, std::int32_t recipient, double factor = 1);
    static double StoredLineCost(double quantity, double costPrice);

    // Results of the last Calculate.
    double SubTotal = 0;
    double CommissionableAmount = 0;
    double DisplaySubTotal = 0;
    double Total = 0;
    double TotalDiscount = 0;
    double TotalUnits = 0;
    double TotalVolume = 0;
    double TotalCost = 0;
    double TotalIEPSNoDesglosado = 0;
    double TotalTax = 0;
    std::int16_t UnitPriceDecimals = 6;
    std::int16_t CostDecimals = 6;
    const TotalsTaxDetails& TaxDetails() const noexcept { return taxDetails_; }
    const TotalsTaxDetails& RetentionDetails() const noexcept { return retentionDetails_; }

    // Stores the tax lines of the last Calculate (and their summaries) under DocumentID. Raises
    // 91 before a Calculate, 5 without a DocumentID above 0.
    void Save();

private:
    // What the last calculation was made with, to tell whether a line's results still stand.
    struct Basis {
        bool complete = false;  // it ended without raising
        std::int16_t unitPriceDecimals = -1;
        std::int16_t costDecimals = -1;
        double discountGlobalPerc = 0;
        std::unordered_map<std::int32_t, std::vector<engine::LineTaxItem>> taxes;  // by tax type
    };
    Basis basis_;
    std::vector<TaxLineInput> taxInputs_;  // the lines as the tax-line rebuild reads them
    std::string cfdiVersion_;
    std::int16_t recipient_ = 0;
    TotalsCalculatorItems items_;
    TotalsTaxDetails taxDetails_;
    TotalsTaxDetails retentionDetails_;
    std::shared_ptr<clsDocumentTaxDetails> taxLines_;
};

}  // namespace model
