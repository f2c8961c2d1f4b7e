#include "model/TotalsCalculator.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DocumentKinds.h"
#include "model/DocumentTotals.h"
#include "model/EngineAccess.h"
#include "model/RecordColumns.h"
#include "model/TaxLineRebuild.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetail.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/AmountDecimals.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace model {

namespace {

std::int16_t decimalsSetting(std::string_view key, int least, int fallback) {
    return engine::decimalsSetting(currentEngine(), key, least, fallback);
}

void fillDetails(TotalsTaxDetails& taxes, TotalsTaxDetails& retentions, const clsDocumentTaxDetails& lines,
                 int decimals) {
    taxes = {};
    retentions = {};
    for (const auto& line : lines) {
        TotalsTaxDetails& into = line->Retention ? retentions : taxes;
        into.details.push_back({line->Key, line->TaxName, line->Retention, engine::roundValue(line->Amount, decimals)});
    }
    taxes.Total = lines.TaxAmountTotal;
    retentions.Total = lines.RetentionAmountTotal;
}

}  // namespace

TotalsCalculator::TotalsCalculator() = default;
TotalsCalculator::~TotalsCalculator() = default;

void TotalsCalculator::SetDocument(const std::string& cfdiVersion, std::int16_t recipient, std::int32_t documentID) {
    cfdiVersion_ = cfdiVersion;
    recipient_ = recipient;
    DocumentID = documentID;
}

double TotalsCalculator::LineTotal(double quantity, double unitPrice, int unitPriceDecimals, double factor) {
    return engine::lineAmount(quantity, unitPrice, unitPriceDecimals, factor);
}

double TotalsCalculator::LineCost(double quantity, double costPrice, int costDecimals) {
    return engine::lineCost(quantity, costPrice, costDecimals);
}

std::int16_t TotalsCalculator::UnitPriceDecimalsFor(std::int16_t recipient) {
    return recipient == model::Recipient::Customer ? decimalsSetting("DocSalesUnitPriceDecimals", 0, 6) : 6;
}

std::int16_t TotalsCalculator::CostDecimalsSetting() { return engine::costDecimals(currentEngine()); }

double TotalsCalculator::StoredLineTotal(double quantity, double unitPrice, std::int32_t recipient, double factor) {
    return storedAmount(
        LineTotal(quantity, unitPrice, UnitPriceDecimalsFor(static_cast<std::int16_t>(recipient)), factor));
}

double TotalsCalculator::StoredLineCost(double quantity, double costPrice) {
    return storedAmount(LineCost(quantity, costPrice, CostDecimalsSetting()));
}

void TotalsCalculator::Calculate(bool) {
    constexpr int kMoneyDecimals = 2;
    UnitPriceDecimals = UnitPriceDecimalsFor(recipient_);
    CostDecimals = CostDecimalsSetting();

    std::unordered_map<std::int32_t, std::vector<engine::LineTaxItem>> taxes;
    std::vector<TotalsLine> lines;
    lines.reserve(static_cast<std::size_t>(items_.Count()));
    // The lines as the tax-line rebuild reads them, under the keys and ids a new line list gives.
    std::vector<TaxLineInput> taxInputs;
    taxInputs.reserve(static_cast<std::size_t>(items_.Count()));
    TotalUnits = 0;
    TotalVolume = 0;
    TotalIEPSNoDesglosado = 0;
    double totalCost = 0;
    for (const auto& itemPtr : items_) {
        TotalsCalculatorItem& item = *itemPtr;
        item.Total = LineTotal(item.Quantity, item.UnitPrice, UnitPriceDecimals, item.ExtraFieldsCoefficient);
        item.TotalCost = LineCost(item.Quantity, item.CostPrice, CostDecimals);
        totalCost += item.TotalCost;
        auto items = taxes.find(item.TaxTypeID);
        if (items == taxes.end())
            items = taxes.emplace(item.TaxTypeID, engine::readLineTaxItems(currentEngine().db(), item.TaxTypeID)).first;
        // The document's figures but its taxes (which are the tax lines') from the lines' amounts.
        const TotalsLine line{
            item.Total, item.Quantity, item.DiscountPerc, item.ApplyGlobalDiscount, item.CostPrice, {}, 0};
        lines.push_back(line);

        const double net = lineNetAmount(line, DiscountGlobalPerc);
        item.DiscountAmount = engine::roundValue(item.Total - net, 4);
        // The line's own IEPS (by rate and by amount) is not itemised: it is inside the amount.
        const double ownIEPS = engine::roundValue(net * item.IEPSPerc, 4) + item.IEPSAmount;
        // The line's taxes as its tax lines and its CFDi concept work them out (IEPS, IVA over
        // the IEPS that goes into its base, withholdings, local taxes), to 4 decimals.
        const engine::LineTaxSums lineTaxes =
            engine::lineTaxSums(net, item.Quantity * (item.CoefUnit != 0 ? item.CoefUnit : 1.0), items->second, 4);
        item.AmountWithTax = engine::roundValue(net + lineTaxes.transferred + ownIEPS - lineTaxes.withheld, 4);
        item.DiscountedUnitPrice = item.Quantity != 0 ? engine::roundValue(net / item.Quantity, 6) : 0;
        TotalUnits += item.Quantity;
        TotalVolume += item.Volume;
        TotalIEPSNoDesglosado += ownIEPS;

        TaxLineInput& in = taxInputs.emplace_back();
        const auto n = static_cast<std::int32_t>(taxInputs.size());
        in.Key = "ID-" + std::to_string(n);
        in.DocumentItemID = -n;
        in.ProductID = item.ProductID;
        in.TaxTypeID = item.TaxTypeID;
        in.ApplyGlobalDiscount = item.ApplyGlobalDiscount;
        in.DiscountPerc = item.DiscountPerc;
        in.Total = item.Total;
        in.Quantity = item.Quantity;
        in.CoefUnit = item.CoefUnit;
        in.IEPSPerc = item.IEPSPerc;
        in.IEPSAmount = item.IEPSAmount;
    }
    const DocumentTotals totals = computeDocumentTotals(lines, DiscountGlobalPerc);

    // The tax lines the save stores; the document's taxes are their sums.
    auto taxLines = std::make_shared<clsDocumentTaxDetails>();
    taxLines->DocRecipient = recipient_;
    taxLines->NumDecimalesMoneda = kMoneyDecimals;
    rebuildTaxLines(*taxLines, taxInputs, DiscountGlobalPerc, false, false);
    fillDetails(taxDetails_, retentionDetails_, *taxLines, kMoneyDecimals);
    taxLines_ = std::move(taxLines);

    SubTotal = totals.SubTotal;
    DisplaySubTotal = totals.SubTotal;
    TotalDiscount = totals.TotalDiscount;
    CommissionableAmount = totals.SubTotal - totals.TotalDiscount;
    // The document's cost is the sum of its lines' costs, each as the line shows it.
    TotalCost = storedAmount(totalCost);
    TotalTax = storedAmount(taxDetails_.Total);
    Total =
        engine::roundValue(engine::roundValue(SubTotal, kMoneyDecimals) -
                               engine::roundValue(TotalDiscount, kMoneyDecimals) + TotalTax - retentionDetails_.Total,
                           kMoneyDecimals);
}

void TotalsCalculator::Save() {
    if (!taxLines_) rt::raise(rt::err::ObjectVariableNotSet, {}, "TotalsCalculator.Save");
    if (DocumentID <= 0) rt::raise(rt::err::InvalidProcedureCall, {}, "TotalsCalculator.Save");
    taxLines_->Save(DocumentID, taxLines_->NumDecimalesMoneda);
}

}  // namespace model
