// The stock of a recipe ingredient's lot: a quantity typed in one of the product's units brought
// to the product's own unit (the unit its lots are counted in), and the exit that a saved recipe
// writes from the lot, so that the lot offers only what remains.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace generation {

// `quantity` of `unit` in the product's own unit; the quantity itself when the units are the same
// or no conversion is known.
double RecipeQuantityInStockUnit(std::int32_t productID, double quantity, const std::string& unit);

// Takes the ingredient line `itemID` of recipe document `documentID` out of its lot in `depotID`:
// a negative lot row in the product's own unit. Nothing for a line without a lot.
void TakeRecipeIngredientFromLot(engine::DataLayer& db, std::int32_t documentID, std::int32_t itemID,
                                 std::int32_t depotID, std::int32_t productID, double quantity, const std::string& unit,
                                 const std::string& lot, const rt::Variant& expiry);

}  // namespace generation
