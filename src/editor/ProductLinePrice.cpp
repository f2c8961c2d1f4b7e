// FillItemFromProduct's money steps: the customer's special discount, the price-list discount
// and the price list, the unit price by the kind of party, and the cost in the line's unit and
// the document's currency.
#include "editor/ProductLineFill.h"
#include "editor/ProductLineRow.h"
#include "model/DocumentKinds.h"
#include "model/Lookups.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"

namespace editor {

void ProductLineFill::customerDiscount(const Product& p) {
    const double special = engine::toNumber(engine::getValue(
        eng_.DLookup("SpecialDiscountPerc", "orgCustomer", "CustomerID=?", {rt::Variant(doc_.CustomerID)})));
    // An empty DiscountPerLineNotAllowed blocks the special discount.
    const bool lineDiscountAllowed =
        !p.DiscountPerLineNotAllowed.isNull() && engine::toNumber(p.DiscountPerLineNotAllowed) == 0;
    if (engine::toNumber(engine::getValue(p.ApplyCustomerDiscount)) != 0 && special > 0 && lineDiscountAllowed)
        row_.setCell("DiscountPerc", rt::Variant(engine::roundValue(special / 100, 2)));
}

void ProductLineFill::priceStep(const Product& p) {
    const double quantity = number("Quantity");
    const double rate = doc_.CurrencyRate;
    switch (doc_.DocRecipient) {
        case model::Recipient::Customer: {
            std::int32_t priceList = 0;
            const double type = engine::toNumber(engine::getValue(p.SalePriceTypeID));
            if (type == 0 || type == 1 || type == 2) {
                // The price-list entry replaces a special discount.
                const double d = type == 1 ? eng_.GetProductDiscountPriceList(doc_.CustomerID, p.ID, quantity)
                                           : eng_.GetProductDiscountPriceList(doc_.CustomerID, p.ID);
                row_.setCell("DiscountSalePrice", rt::Variant(d));
                row_.setCell("DiscountPerc", rt::Variant(d));
                if (type == 2) {
                    if (state_.PriceListID == 0) {
                        const PriceListChoice choice =
                            services_.ChoosePriceList ? services_.ChoosePriceList() : PriceListChoice{};
                        if (choice.Cancelled) {
                            priceList = -1;
                        } else {
                            priceList = choice.PriceListID;
                            if (engine::toNumber(engine::getValue(
                                    rt::Variant(eng_.GetDefaultValue("AskForPriceListOnEachItem")))) == 0)
                                state_.PriceListID = priceList;
                        }
                    } else {
                        priceList = state_.PriceListID;
                    }
                }
            }
            // A cancelled price list keeps the row's price.
            if (priceList != -1)
                row_.setCell("UnitPrice", rt::Variant(k_ * eng_.GetSalePrice(doc_.CustomerID, p.ID, doc_.CurrencyID,
                                                                             rate, quantity, priceList)));
            break;
        }
        case model::Recipient::Supplier:
            row_.setCell("UnitPrice", rt::Variant(k_ * eng_.GetBuyPrice(doc_.SupplierID, p.ID, doc_.CurrencyID, rate)));
            break;
        case 0: {
            const double v =
                k_ * eng_.GetBusinessEntitySalePrice(doc_.BusinessEntityID, p.ID, doc_.CurrencyID, rate, quantity);
            // A price typed before the product stays when the engine has none.
            if (!(v == 0 && number("UnitPrice") > 0)) row_.setCell("UnitPrice", rt::Variant(v));
            break;
        }
        default:
            break;
    }
}

void ProductLineFill::costStep(const Product& p) {
    // Line units in one base unit (1/12 for a box of 12 pieces); 1 when unknown or equal.
    double c = model::GetUnitConversionCoef(p.ID, text("Unit"), engine::textOf(p.Unit));
    if (c == 0) c = 1;
    const double cost = engine::toNumber(engine::getValue(p.CostPrice));
    const std::int32_t costCurrency = engine::toId(engine::getValue(p.CurrencyID));
    double costPrice = 0;
    if (costCurrency == doc_.CurrencyID) {
        costPrice = cost / c;
    } else {
        // The cost to national currency through its catalogue rate, then to the document's
        // currency through the rate box; per line unit in every case.
        const std::int32_t national = eng_.CurrencyID();
        const double catalogueRate = costCurrency == national
                                         ? 1.0
                                         : engine::toNumber(engine::getValue(eng_.Dlookupvalue(
                                               "Rate", "engRefCurrency", "currencyID=?", {rt::Variant(costCurrency)})));
        double rate = doc_.CurrencyRate;
        if (rate == 0) rate = 1;
        const double inNational = cost * catalogueRate;
        costPrice = (national == doc_.CurrencyID ? inNational : inNational / rate) / c;
    }
    row_.setCell("CostPrice", rt::Variant(costPrice));
    row_.setCell("TotalCost", rt::Variant(model::TotalsCalculator::LineCost(
                                  number("Quantity"), costPrice, model::TotalsCalculator::CostDecimalsSetting())));
}

}  // namespace editor
