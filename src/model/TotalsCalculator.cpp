#include "model/TotalsCalculator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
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
#include "runtime/SameAmount.h"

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

// The same bits: a figure that compares equal but is another double (0 and -0) counts as changed.
using rt::sameBits;
bool sameBits(const std::array<double, 12>& a, const std::array<double, 12>& b) {
    bool same = true;
    for (std::size_t i = 0; i < a.size(); ++i) same = same && sameBits(a[i], b[i]);
    return same;
}

// What a line's results are worked out from (all its inputs but Volume, which only adds up).
std::array<double, 12> inputsOf(const TotalsCalculatorItem& item) {
    return {static_cast<double>(item.DocumentItemID),
            item.Quantity,
            item.UnitPrice,
            item.ApplyGlobalDiscount ? 1.0 : 0.0,
            static_cast<double>(item.ProductID),
            item.DiscountPerc,
            static_cast<double>(item.TaxTypeID),
            item.CostPrice,
            item.IEPSAmount,
            item.IEPSPerc,
            item.CoefUnit,
            item.ExtraFieldsCoefficient};
}

bool sameTaxes(const std::vector<engine::LineTaxItem>& a, const std::vector<engine::LineTaxItem>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const engine::LineTaxItem& x = a[i];
        const engine::LineTaxItem& y = b[i];
        if (x.impuesto != y.impuesto || x.name != y.name || !sameBits(x.percent, y.percent) ||
            !sameBits(x.perUnit, y.perUnit) || x.retention != y.retention || x.exempt != y.exempt ||
            x.inIvaBase != y.inIvaBase || x.local != y.local)
            return false;
    }
    return true;
}

}  // namespace

TotalsCalculator::TotalsCalculator() = default;
TotalsCalculator::~TotalsCalculator() = default;

void TotalsCalculator::TakeLinesOf(TotalsCalculator& previous) {
    if (&previous == this) return;
    items_ = std::exchange(previous.items_, {});
    basis_ = std::exchange(previous.basis_, {});
    taxInputs_ = std::exchange(previous.taxInputs_, {});
}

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
    // The lines' results of the last calculation stand only where it ended and was made with the
    // same decimals and global discount.
    const bool keep = basis_.complete && basis_.unitPriceDecimals == UnitPriceDecimals &&
                      basis_.costDecimals == CostDecimals && sameBits(basis_.discountGlobalPerc, DiscountGlobalPerc);
    basis_.complete = false;

    // Each tax type's taxes, read at every calculation; a type whose taxes changed has its lines
    // worked out again.
    struct TypeTaxes {
        std::vector<engine::LineTaxItem> items;
        bool changed = true;
    };
    std::unordered_map<std::int32_t, TypeTaxes> taxes;
    // The lines as the tax-line rebuild reads them, under the keys and ids a new line list gives.
    taxInputs_.resize(static_cast<std::size_t>(items_.Count()));
    DocumentTotalsSums sums;
    TotalUnits = 0;
    TotalVolume = 0;
    TotalIEPSNoDesglosado = 0;
    double totalCost = 0;
    int position = 0;
    auto type = taxes.end();
    for (const auto& itemPtr : items_) {
        TotalsCalculatorItem& item = *itemPtr;
        if (type == taxes.end() || type->first != item.TaxTypeID) type = taxes.find(item.TaxTypeID);
        if (type == taxes.end()) {
            TypeTaxes read{engine::readLineTaxItems(currentEngine().db(), item.TaxTypeID)};
            const auto before = basis_.taxes.find(item.TaxTypeID);
            read.changed = before == basis_.taxes.end() || !sameTaxes(before->second, read.items);
            type = taxes.emplace(item.TaxTypeID, std::move(read)).first;
        }
        TotalsCalculatorItem::Worked& worked = item.worked;
        const std::array<double, 12> inputs = inputsOf(item);
        const bool stands = keep && worked.valid && !type->second.changed && sameBits(worked.inputs, inputs);
        if (!stands) {
            worked.valid = false;
            item.Total = LineTotal(item.Quantity, item.UnitPrice, UnitPriceDecimals, item.ExtraFieldsCoefficient);
            item.TotalCost = LineCost(item.Quantity, item.CostPrice, CostDecimals);
            // The document's figures but its taxes (which are the tax lines') from the lines' amounts.
            const TotalsLine line{
                item.Total, item.Quantity, item.DiscountPerc, item.ApplyGlobalDiscount, item.CostPrice, {}, 0};
            const double net = lineNetAmount(line, DiscountGlobalPerc);
            item.DiscountAmount = engine::roundValue(item.Total - net, 4);
            // The line's own IEPS (by rate and by amount) is not itemised: it is inside the amount.
            const double ownIEPS = engine::roundValue(net * item.IEPSPerc, 4) + item.IEPSAmount;
            // The line's taxes as its tax lines and its CFDi concept work them out (IEPS, IVA over
            // the IEPS that goes into its base, withholdings, local taxes), to 4 decimals.
            const engine::LineTaxSums lineTaxes = engine::lineTaxSums(
                net, item.Quantity * (item.CoefUnit != 0 ? item.CoefUnit : 1.0), type->second.items, 4);
            item.AmountWithTax = engine::roundValue(net + lineTaxes.transferred + ownIEPS - lineTaxes.withheld, 4);
            item.DiscountedUnitPrice = item.Quantity != 0 ? engine::roundValue(net / item.Quantity, 6) : 0;
            worked.net = net;
            worked.ownIEPS = ownIEPS;
            worked.inputs = inputs;
            worked.valid = true;
        }
        // The sums, over every line in order as a new calculator makes them.
        totalCost += item.TotalCost;
        sums.SubTotal += item.Total;
        sums.Net += worked.net;
        TotalUnits += item.Quantity;
        TotalVolume += item.Volume;
        TotalIEPSNoDesglosado += worked.ownIEPS;

        if (!stands || worked.position != position) {
            TaxLineInput& in = taxInputs_[static_cast<std::size_t>(position)];
            const std::int32_t n = position + 1;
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
            in.NetDecimals = -1;
        }
        worked.position = position++;
    }
    const DocumentTotals totals = sums.totals();

    // The tax lines the save stores; the document's taxes are their sums.
    auto taxLines = std::make_shared<clsDocumentTaxDetails>();
    taxLines->DocRecipient = recipient_;
    taxLines->NumDecimalesMoneda = kMoneyDecimals;
    rebuildTaxLines(*taxLines, taxInputs_, DiscountGlobalPerc, false, false);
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

    basis_.unitPriceDecimals = UnitPriceDecimals;
    basis_.costDecimals = CostDecimals;
    basis_.discountGlobalPerc = DiscountGlobalPerc;
    basis_.taxes.clear();
    for (auto& [typeID, read] : taxes) basis_.taxes.emplace(typeID, std::move(read.items));
    basis_.complete = true;
}

void TotalsCalculator::Save() {
    if (!taxLines_) rt::raise(rt::err::ObjectVariableNotSet, {}, "TotalsCalculator.Save");
    if (DocumentID <= 0) rt::raise(rt::err::InvalidProcedureCall, {}, "TotalsCalculator.Save");
    taxLines_->Save(DocumentID, taxLines_->NumDecimalesMoneda);
}

}  // namespace model
