// The modules the recipes work with, one installation setting per module and meaning, each
// defaulting to the module the installation data create: the supply contracts, the recipe
// documents, the contract sales to the contract's customer and to a public client (one folio
// sequence), and the financial operations of the patients' payments. The contract sales are the
// ones whose invoices are the contract invoices.
#pragma once

#include <cstdint>

namespace generation {

inline constexpr const char* kRecipeContractModuleSetting = "RecipeContractModuleID";
inline constexpr const char* kRecipeDocumentModuleSetting = "RecipeDocumentModuleID";
inline constexpr const char* kRecipeSaleModuleSetting = "RecipeSaleModuleID";
inline constexpr const char* kRecipePublicSaleModuleSetting = "RecipePublicSaleModuleID";
inline constexpr const char* kRecipePaymentModuleSetting = "RecipePaymentModuleID";

struct RecipeModules {
    std::int32_t ContractModuleID = 1083;
    std::int32_t RecipeModuleID = 1084;
    std::int32_t SaleModuleID = 1087;
    std::int32_t PublicSaleModuleID = 1101;
    std::int32_t PaymentModuleID = 248;

    // The settings as they read now (a missing, empty or non-positive setting keeps its default).
    static RecipeModules current();
};

}  // namespace generation
