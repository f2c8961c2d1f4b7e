/*
 * Three functions without shared state: one shows a discount fraction as percent text, one reads
 * typed percent text back into a fraction or a refusal, and one picks the customs entries for a
 * save.
 */
#include "editor/HeaderCommands.h"

#include "model/DocumentKinds.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "runtime/Variant.h"

namespace editor {

std::string globalDiscountDefault(double discountGlobalPerc) { return rt::CStr(rt::Variant(discountGlobalPerc * 100)); }

GlobalDiscountInput readGlobalDiscount(const std::string& typed) {
    if (typed.empty()) return {};
    double percent = 0;
    if (!rt::parseNumber(rt::Trim(typed), percent))
        return {std::nullopt, "El descuento global tiene que ser un número: '" + typed + "'."};
    if (percent > 100) return {std::nullopt, "El descuento global no puede ser mayor que 100%."};
    // The limit is checked in percent but the result is a fraction: "16" gives 0.16 and "-5" gives
    // -0.05.
    return {percent / 100, {}};
}

std::vector<std::int32_t> pedimentosToSpread(std::int32_t documentTypeID, std::int32_t windowProductImportID,
                                             std::int32_t chosenProductImportID) {
    std::vector<std::int32_t> spread;
    if (documentTypeID == model::DocKind::Delivery) return spread;
    if (windowProductImportID != 0) spread.push_back(windowProductImportID);
    // Keeps an entry from being spread twice: window 7 and chosen 7 give {7}.
    if (chosenProductImportID != windowProductImportID && chosenProductImportID != 0)
        spread.push_back(chosenProductImportID);
    return spread;
}

}  // namespace editor
