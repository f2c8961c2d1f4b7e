#include "editor/LiveTotals.h"

#include <string>
#include <unordered_map>

#include "model/StoredDocumentTotals.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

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

}  // namespace

LiveTotalsRun computeLiveTotals(const std::shared_ptr<engine::Engine>& engineObject, model::clsDocumentItems& lines,
                                const LiveTotalsDocument& doc) {
    const rt::Variant setup(rt::CreateObject("TotalsLibrary.TotalsCalculatorSetup"));
    rt::setProperty(setup, "BaltrumLib", rt::Variant(rt::ObjectRef(engineObject)));
    rt::callMethod(setup, "Init");
    engine::Engine& eng = *engineObject;

    LiveTotalsRun run;
    run.Calculator = std::make_shared<model::TotalsCalculator>();
    model::TotalsCalculator& calc = *run.Calculator;
    calc.BusinessEntityID = doc.BusinessEntityID;
    calc.DiscountGlobalPerc = doc.DiscountGlobalPerc;
    calc.CurrencyID = doc.CurrencyID;
    calc.SetDocument(doc.CFDIAnexo20, doc.DocRecipient, doc.ID);

    UnitVolumes volumes(eng);
    for (const auto& linePtr : lines) {
        model::clsDocumentItem& line = *linePtr;
        model::TotalsCalculatorItem& item = calc.Items().Add(line.Key);
        model::fillCalculatorItem(item, line);
        if (doc.VolumeShown) item.Volume = line.Quantity * volumes.of(line.ProductID);
        run.ProductToDeliver = run.ProductToDeliver || line.MustBeDelivered;
    }

    calc.Calculate(true);

    // The calculator's lines stand in the order of the document's.
    auto itemAt = calc.Items().begin();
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
    return run;
}

double balanceOf(double total, double paid) { return engine::roundValue(total - paid, 2); }

}  // namespace editor
