/*
 * Finds a product's unit price by trying its possible sources from the most specific to the most
 * general, then converts the amount to the document's currency. A source that yields 0 counts as
 * having no price, so the search moves on to the next one. The sale and purchase prices share one
 * conversion step at the end. The price for a business entity first finds its customer and then
 * follows the ordinary sale price path, while the discount is a fraction and is returned
 * unconverted.
 */
#include "platform/engine/Prices.h"

#include "platform/engine/Currency.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace engine {

namespace {

// p in currency `from` as an amount of the document's currency.
double toDocumentCurrency(Engine& engine, double p, std::int32_t from, std::int32_t currencyID, double rate) {
    // A missing price leaves here, before a rate is looked up.
    if (p == 0) return 0;
    const std::int32_t base = engine.CurrencyID();
    const double today = rt::Today();
    // Goes through the engine's own currency: 10 units at a rate of 20 make 200, and with a
    // document rate of 25 the next step gives 200 / 25 = 8. The rate used here is today's, while
    // the document brings its own in `rate`.
    if (from > 0 && from != base) p *= currencyRate(engine.db(), base, from, today);
    if (currencyID > 0 && currencyID != base && rate > 0) p /= rate;
    return p;
}

// The product's entry in a price list for a quantity: Price or Discount of the row with the
// largest FromQuantity not above it; the smallest FromQuantity when quantity is below 0.
rt::Variant listEntry(DataLayer& db, const char* column, std::int32_t priceListID, std::int32_t productID,
                      double quantity) {
    // A column name cannot be a bound parameter, so it is joined into the text; the callers pass
    // the literals Price and Discount.
    const std::string select =
        std::string("SELECT ") + column + " FROM orgPriceListItem WHERE PriceListID=? AND ProductID=?";
    if (quantity < 0)
        return db.ExecuteScalar(select + " ORDER BY FromQuantity", {rt::Variant(priceListID), rt::Variant(productID)});
    // With entries from 1, 10 and 50 and a quantity of 12, the filter leaves 1 and 10, and the
    // descending order puts 10 first. A Null FromQuantity counts as 0.
    return db.ExecuteScalar(select + " AND Nz(FromQuantity, 0)<=? ORDER BY FromQuantity DESC",
                            {rt::Variant(priceListID), rt::Variant(productID), rt::Variant(quantity)});
}

}  // namespace

double salePrice(Engine& engine, std::int32_t customerID, std::int32_t productID, std::int32_t currencyID, double rate,
                 double quantity, std::int32_t priceListID) {
    DataLayer& db = engine.db();
    RecordsetRef product =
        db.GetRecordset("SELECT PriceList, CurrencyID FROM orgProduct WHERE ProductID=?", {rt::Variant(productID)});
    if (product->eof()) return 0;
    // The amounts found below are all taken to be in this currency, the customer's own price
    // included.
    const std::int32_t productCurrency = toId(product->value("CurrencyID"));
    double p = 0;
    if (customerID > 0)
        p = toNumber(db.ExecuteScalar(
            "SELECT SalePrice FROM orgProductCustomerSalePrice WHERE ProductID=? AND CustomerID=? AND SalePrice>0",
            {rt::Variant(productID), rt::Variant(customerID)}));
    // Each further source is asked only while p is not above 0, so the order of these lines is the
    // order of preference.
    if (p <= 0 && priceListID > 0) p = toNumber(listEntry(db, "Price", priceListID, productID, quantity));
    if (p <= 0) p = toNumber(listEntry(db, "Price", 0, productID, quantity));
    if (p <= 0) p = toNumber(product->value("PriceList"));
    return toDocumentCurrency(engine, p, productCurrency, currencyID, rate);
}

double buyPrice(Engine& engine, std::int32_t supplierID, std::int32_t productID, std::int32_t currencyID, double rate) {
    DataLayer& db = engine.db();
    RecordsetRef product =
        db.GetRecordset("SELECT CostPrice, CurrencyID FROM orgProduct WHERE ProductID=?", {rt::Variant(productID)});
    if (product->eof()) return 0;
    std::int32_t from = toId(product->value("CurrencyID"));
    double p = 0;
    RecordsetRef own = db.GetRecordset(
        "SELECT CostPrice, CurrencyID FROM orgProductSupplier WHERE ProductID=? AND SupplierID=? AND CostPrice>0",
        {rt::Variant(productID), rt::Variant(supplierID)});
    if (!own->eof()) {
        p = toNumber(own->value("CostPrice"));
        // A supplier row that names no currency has its cost read in the product's currency.
        if (toId(own->value("CurrencyID")) > 0) from = toId(own->value("CurrencyID"));
    } else {
        p = toNumber(product->value("CostPrice"));
    }
    return toDocumentCurrency(engine, p, from, currencyID, rate);
}

double businessEntitySalePrice(Engine& engine, std::int32_t businessEntityID, std::int32_t productID,
                               std::int32_t currencyID, double rate, double quantity) {
    // The customer row must belong to the engine's owned business entity and not be marked as
    // deleted.
    const std::int32_t customer = toId(engine.db().ExecuteScalar(
        "SELECT CustomerID FROM orgCustomer WHERE BusinessEntityID=? AND OwnedBusinessEntityID=? AND DeletedOn Is Null",
        {rt::Variant(businessEntityID), rt::Variant(engine.OwnedBusinessEntityID())}));
    // With no customer row the sale price falls back to the list price all the same.
    return salePrice(engine, customer, productID, currencyID, rate, quantity, 0);
}

double productDiscountPriceList(Engine& engine, std::int32_t customerID, std::int32_t productID, double quantity) {
    DataLayer& db = engine.db();
    const std::int32_t list = toId(db.DLookup("PriceListID", "orgCustomer", "CustomerID=?", {rt::Variant(customerID)}));
    if (list <= 0) return 0;
    return toNumber(listEntry(db, "Discount", list, productID, quantity));
}

}  // namespace engine
