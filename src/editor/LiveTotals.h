// The live totals of the editor's lines: a new calculator of the totals library gets the
// document data and every line, computes, and its line results are written back into the lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}
namespace model {
class TotalsCalculator;
class clsDocumentItems;
}  // namespace model

namespace editor {

struct LiveTotalsDocument {
    std::int32_t BusinessEntityID = 0;
    double DiscountGlobalPerc = 0;
    std::int32_t CurrencyID = 0;
    std::string CFDIAnexo20;
    std::int16_t DocRecipient = 0;
    std::int32_t ID = 0;
    // The volume figure under the grid is shown: each line hands its volume.
    bool VolumeShown = false;
};

struct LiveTotalsRun {
    std::shared_ptr<model::TotalsCalculator> Calculator;
    bool ProductToDeliver = false;  // some line must be delivered
    bool VolumeShown = false;       // the lines handed their volumes
};

// Creates and initialises the library's setup by ProgID, then computes. A line whose CoefUnit is
// 0 takes GetCoefUnit's. Each line gets the calculator's AmountWithTax, DiscountAmount, gross
// Total (quantity to 6 decimals x unit price times the line's extra-field coefficient, to the
// calculator's UnitPriceDecimals) and TotalCost (its LineCost). The cell rules and the product
// fill write a line's Total and TotalCost through the same forms, so a run changes no figure of a
// line they have just written. Raises what the library or a lookup raises.
//
// With `previous` (the last run over the same lines) the new calculator takes over its lines (it is
// left with none): a line that kept its inputs keeps its results and, when its product and quantity
// stand, its volume, so a keystroke works out only the lines it changed; the results are exactly a
// new calculator's. A run that raises gives the lines back with nothing of them to be kept.
LiveTotalsRun computeLiveTotals(const std::shared_ptr<engine::Engine>& engineObject, model::clsDocumentItems& lines,
                                const LiveTotalsDocument& doc, const LiveTotalsRun* previous = nullptr);

// Total less Paid to 2 decimals.
double balanceOf(double total, double paid);

}  // namespace editor
