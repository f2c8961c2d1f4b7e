/*
 * Checks document lines for balance by first collecting them into product groups, each holding a
 * running signed quantity. The setting read afterwards decides whether those group totals are
 * added into one sum or tested one by one. Both paths use the same tolerance, and no lines means a
 * balanced result.
 */
#include "logistics/ValidateBalancePerProduct.h"

#include <cmath>
#include <string>

#include "model/EngineAccess.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProduct.h"
#include "model/clsProducts.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

// Absorbs binary rounding: in doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, not 0.
constexpr double kBalanceTolerance = 1e-6;

}  // namespace

bool ValidateBalancePerProduct(const model::clsDocumentItems& lines) {
    model::clsProducts groups;
    for (const auto& line : lines) {
        std::shared_ptr<model::clsProduct> group;
        if (line->ProductID > 0) {
            std::string key = model::idKey(line->ProductID);
            group = groups.item(key);
            if (!group) {
                group = groups.Add(key);
                group->ProductID = line->ProductID;
                // The first line of a product supplies the name the refusal message shows.
                group->ProductName = line->Description;
            }
        } else if (groups.ProductExist(line->Description)) {
            group = groups.item(groups.GetKeyOfProduct(line->Description));
        } else {
            std::string key = "IDNew";
            group = groups.Add(key);
            group->ProductName = line->Description;
        }
        group->Quantity += line->Quantity;
    }
    const bool perProduct =
        rt::CDbl(model::engineGetValue(rt::Variant(model::engineDefaultValue("CheckBalancePerProduct")))) != 0;
    // Quantities of +5 for one product and -5 for another pass here, but fail the per-product test
    // below.
    if (!perProduct) {
        double sum = 0;
        for (const auto& group : groups) sum += group->Quantity;
        if (std::fabs(sum) < kBalanceTolerance) return true;
        model::showInformation("Documento", "La suma de las cantidades debe ser igual a cero.");
        return false;
    }
    for (const auto& group : groups) {
        // The first group out of balance ends the check, so the message names one product even if
        // several fail.
        if (std::fabs(group->Quantity) < kBalanceTolerance) continue;
        model::showInformation("Documento", "La suma de productos debe ser igual a cero.\r\n\r\nEl producto " +
                                                group->ProductName + " no cumple esta condición");
        return false;
    }
    return true;
}

}  // namespace logistics
