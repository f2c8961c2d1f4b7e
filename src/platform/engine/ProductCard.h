// What the product card shows of one product, read from the database: its key, description,
// unit, list price and currency, its taxes and the stock present in each depot that holds any.
// Raises "No se encontró el producto N" for an id with no live product.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class DataLayer;

struct ProductCardStock {
    std::string depot;
    double quantity = 0;
};

struct ProductCard {
    std::int32_t productID = 0;
    std::string key, description, unit;
    double price = 0;
    std::string currency;                 // the currency's international symbol ("" when none)
    std::string taxType;                  // the tax type's name
    std::vector<std::string> taxes;       // its tax items, by name
    std::vector<ProductCardStock> stock;  // by depot name; depots at zero are left out
};

ProductCard readProductCard(DataLayer& db, std::int32_t productID);

}  // namespace engine
