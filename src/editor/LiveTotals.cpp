#include "LiveTotals.h"

#include <string>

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

double unitVolume(engine::Engine& eng, std::int32_t productID) {
    if (productID <= 0) return 0;
    return engine::toNumber(engine::getValue(eng.DLookup("ProductVolume", "orgProduct", "ProductID=?",
                                                         {rt::Variant(productID)})));
}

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

    for (const auto& linePtr : lines) {
        model::clsDocumentItem& line = *linePtr;
        model::TotalsCalculatorItem& item = calc.Items().Add(line.Key);
        model::fillCalculatorItem(item, line);
        if (doc.VolumeShown) item.Volume = line.Quantity * unitVolume(eng, line.ProductID);
        run.ProductToDeliver = run.ProductToDeliver || line.MustBeDelivered;
    }

    calc.Calculate(true);

    for (const auto& linePtr : lines) {
        model::clsDocumentItem& line = *linePtr;
        const model::TotalsCalculatorItem& item = calc.Items().Item(line.Key);
        line.AmountWithTax = item.AmountWithTax;
        line.DiscountAmount = item.DiscountAmount;
        const double quantity = engine::roundValue(item.Quantity, 6);
        line.Total = quantity * engine::roundValue(item.UnitPrice, calc.UnitPriceDecimals);
        line.TotalCost = quantity * engine::roundValue(item.CostPrice, calc.CostDecimals);
    }
    return run;
}

double balanceOf(double total, double paid) { return engine::roundValue(total - paid, 2); }

}  // namespace editor
