#include "editor/LiveTotals.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "model/StoredDocumentTotals.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "runtime/SameAmount.h"

namespace editor {

namespace {

// The products' unit volumes, each read once per run.
class UnitVolumes {
public:
    explicit UnitVolumes(engine::Engine& eng) : eng_(eng) {}
    double of(std::int32_t productID) {
        if (productID <= 0) return 0;
        const auto found = known_.find(productID);
        if (found != known_.end()) return found->second;
        const double volume = engine::toNumber(
            engine::getValue(eng_.DLookup("ProductVolume", "orgProduct", "ProductID=?", {rt::Variant(productID)})));
        known_.emplace(productID, volume);
        return volume;
    }

private:
    engine::Engine& eng_;
    std::unordered_map<std::int32_t, double> known_;
};

// The calculator's lines are the document's, in its order, under the same keys.
bool sameKeys(const model::TotalsCalculatorItems& items, const model::clsDocumentItems& lines) {
    if (items.Count() != lines.Count()) return false;
    auto item = items.begin();
    for (const auto& line : lines)
        if ((*item++)->Key != line->Key) return false;
    return true;
}

void fillAndCalculate(engine::Engine& eng, model::clsDocumentItems& lines, const LiveTotalsDocument& doc,
                      LiveTotalsRun& run) {
    model::TotalsCalculator& calc = *run.Calculator;
    calc.BusinessEntityID = doc.BusinessEntityID;
    calc.DiscountGlobalPerc = doc.DiscountGlobalPerc;
    calc.CurrencyID = doc.CurrencyID;
    calc.SetDocument(doc.CFDIAnexo20, doc.DocRecipient, doc.ID);

    model::TotalsCalculatorItems& items = calc.Items();
    if (!sameKeys(items, lines)) {
        std::vector<std::string> keys;
        keys.reserve(static_cast<std::size_t>(lines.Count()));
        for (const auto& line : lines) keys.push_back(line->Key);
        items.Arrange(keys);
    }
    UnitVolumes volumes(eng);
    auto itemAt = items.begin();
    for (const auto& linePtr : lines) {
        model::clsDocumentItem& line = *linePtr;
        model::TotalsCalculatorItem& item = **itemAt++;
        if (doc.VolumeShown) {
            // A volume worked out before stands while the line's product and quantity do.
            const bool stands =
                item.worked.valid && item.ProductID == line.ProductID && rt::sameBits(item.Quantity, line.Quantity);
            if (!stands) item.Volume = line.Quantity * volumes.of(line.ProductID);
        } else {
            item.Volume = 0;
        }
        model::fillCalculatorItem(item, line);
        run.ProductToDeliver = run.ProductToDeliver || line.MustBeDelivered;
    }

    calc.Calculate(true);

    // The calculator's lines stand in the order of the document's.
    itemAt = items.begin();
    for (const auto& linePtr : lines) {
        model::clsDocumentItem& line = *linePtr;
        const model::TotalsCalculatorItem& item = **itemAt++;
        line.assign(line.AmountWithTax, item.AmountWithTax);
        line.assign(line.DiscountAmount, item.DiscountAmount);
        // The calculator owns the line's amounts: its gross total and cost are the line's. The
        // cell rule has already given the edited line the same figures through the calculator's
        // formulas; a line is written (and marked changed) only where its figure differs.
        line.assign(line.Total, item.Total);
        line.assign(line.TotalCost, item.TotalCost);
    }
}

}  // namespace

LiveTotalsRun computeLiveTotals(const std::shared_ptr<engine::Engine>& engineObject, model::clsDocumentItems& lines,
                                const LiveTotalsDocument& doc, const LiveTotalsRun* previous) {
    const rt::Variant setup(rt::CreateObject("TotalsLibrary.TotalsCalculatorSetup"));
    rt::setProperty(setup, "BaltrumLib", rt::Variant(rt::ObjectRef(engineObject)));
    rt::callMethod(setup, "Init");

    LiveTotalsRun run;
    run.VolumeShown = doc.VolumeShown;
    run.Calculator = std::make_shared<model::TotalsCalculator>();
    // The last run's lines serve again when their volumes are those asked for now.
    const bool again = previous && previous->Calculator && previous->VolumeShown == doc.VolumeShown;
    if (again) run.Calculator->TakeLinesOf(*previous->Calculator);
    try {
        fillAndCalculate(*engineObject, lines, doc, run);
    } catch (...) {
        // A line may hold new inputs beside the results and volume of its old ones: none is kept,
        // and the last run's calculator gets its lines back.
        for (const auto& item : run.Calculator->Items()) item->worked.valid = false;
        if (again) previous->Calculator->TakeLinesOf(*run.Calculator);
        throw;
    }
    return run;
}

double balanceOf(double total, double paid) { return engine::roundValue(total - paid, 2); }

}  // namespace editor
