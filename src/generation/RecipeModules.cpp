/*
 * Reads the five module settings into a RecipeModules, starting from the struct's defaults.
 * Nothing is kept between calls, so current() looks the settings up again each time.
 */
#include "generation/RecipeModules.h"

#include <string>
#include <string_view>

#include "model/EngineAccess.h"
#include "platform/engine/Values.h"
#include "runtime/Variant.h"

namespace generation {

namespace {

std::int32_t recipeModuleSetting(std::string_view key, std::int32_t fallback) {
    const std::int32_t id = engine::toId(engine::getValue(rt::Variant(model::engineDefaultValue(key))));
    return id > 0 ? id : fallback;
}

}  // namespace

RecipeModules RecipeModules::current() {
    RecipeModules m;
    // The member's own initial value is the fallback, so the defaults live only in the header: a
    // setting of 0 leaves ContractModuleID at 1083.
    m.ContractModuleID = recipeModuleSetting(kRecipeContractModuleSetting, m.ContractModuleID);
    m.RecipeModuleID = recipeModuleSetting(kRecipeDocumentModuleSetting, m.RecipeModuleID);
    m.SaleModuleID = recipeModuleSetting(kRecipeSaleModuleSetting, m.SaleModuleID);
    m.PublicSaleModuleID = recipeModuleSetting(kRecipePublicSaleModuleSetting, m.PublicSaleModuleID);
    m.PaymentModuleID = recipeModuleSetting(kRecipePaymentModuleSetting, m.PaymentModuleID);
    return m;
}

}  // namespace generation
