// The module of the sales made under a supply contract: the recipe sales, whose invoices
// (module 21, made by CopySaleToInvoice) are the contract invoices. One named value, read by
// everything that needs it.
#pragma once

#include <cstdint>

namespace generation {

inline constexpr std::int32_t kContractSaleModuleID = 1087;

}  // namespace generation
