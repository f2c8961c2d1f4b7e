// The engine's unit prices of a product for a document: a customer's, a supplier's, any
// party's, and a customer's price-list discount. Prices are kept in the product's currency (a
// supplier's cost in its own when it names one) and come back in the document's currency: p x
// r(product currency) / rate, where rate is national units per unit of the document's currency
// and the division is skipped for a national document.
#pragma once

#include <cstdint>

namespace engine {

class Engine;

// The customer's own price when above 0; else, for a price list above 0, its entry with the
// largest FromQuantity not above `quantity`; else the product's quantity prices (list 0) the same
// way; else orgProduct.PriceList. 0 for an unknown product.
double salePrice(Engine& engine, std::int32_t customerID, std::int32_t productID, std::int32_t currencyID, double rate,
                 double quantity, std::int32_t priceListID);

// The supplier's cost for the product when above 0, else orgProduct.CostPrice.
double buyPrice(Engine& engine, std::int32_t supplierID, std::int32_t productID, std::int32_t currencyID, double rate);

// The sale price of the party's live customer row of the company, else the list price; 0 means
// the product has no price.
double businessEntitySalePrice(Engine& engine, std::int32_t businessEntityID, std::int32_t productID,
                               std::int32_t currencyID, double rate, double quantity);

// The discount (a fraction) of the product's entry in the customer's price list: the entry with
// the largest FromQuantity not above `quantity`, or the first one when no quantity is given
// (quantity below 0); 0 when the customer has no list or the list no entry.
double productDiscountPriceList(Engine& engine, std::int32_t customerID, std::int32_t productID, double quantity = -1);

}  // namespace engine
