/*
 * Brings an ingredient's quantity to the product's stock unit and writes it, with its sign
 * reversed, as a lot row of the recipe document. The insert goes through the caller's db, while
 * the product's unit is read through the shared data layer.
 */
#include "generation/RecipeLotStock.h"

#include "model/EngineAccess.h"
#include "model/Lookups.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace generation {

double RecipeQuantityInStockUnit(std::int32_t productID, double quantity, const std::string& unit) {
    const std::string own =
        engine::textOf(model::dataLayer().DLookup("Unit", "orgProduct", "ProductID=?", {rt::Variant(productID)}));
    const double coef = model::GetUnitConversionCoef(productID, own, unit);
    // A coefficient of 0 or less stands for no known conversion. With 0.001, a quantity of 500
    // becomes 0.5.
    return coef > 0 ? quantity * coef : quantity;
}

void TakeRecipeIngredientFromLot(engine::DataLayer& db, std::int32_t documentID, std::int32_t itemID,
                                 std::int32_t depotID, std::int32_t productID, double quantity, const std::string& unit,
                                 const std::string& lot, const rt::Variant& expiry) {
    // A lot of blanks alone counts as none; any other is stored untrimmed.
    if (rt::Trim(lot).empty()) return;
    // Each call adds a row without looking for an earlier one, so call it once per saved line.
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentLot (DocumentID, DocumentItemID, Quantity, ProductID, Lot, ExpirationDate, DepotID, "
        "CreatedOn) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {rt::Variant(documentID), rt::Variant(itemID),
         rt::Variant(-RecipeQuantityInStockUnit(productID, quantity, unit)), rt::Variant(productID), rt::Variant(lot),
         expiry, rt::Variant(depotID), rt::Variant(rt::isoDateTime(rt::Now()))});
}

}  // namespace generation
