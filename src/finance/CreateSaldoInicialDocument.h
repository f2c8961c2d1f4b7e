// The opening-balance document of a customer or a supplier: one invoice of the opening module
// for the kind (OpeningBalanceModules.h: type and recipient from the module's parameters) with a
// single line "Saldo Inicial" whose amount is the tax-inclusive opening balance, the tax split out
// at the rate of the default tax type, fully open (nothing paid). The party is found by its RFC
// among the live parties, or created with its main information and "R.F.C." key. Both raise on
// a failing write: they run inside the import's transaction.
#pragma once

#include <cstdint>
#include <string>

#include "finance/OpeningBalanceModules.h"

namespace engine {
class Engine;
}

namespace finance {

// Kind 1 makes a customer's document, any other kind a supplier's. `date` is "YYYY-MM-DD" or ""
// for now. Returns the new DocumentID; 0, writing nothing, for an empty RFC or an amount that
// is not above 0 (to the cent).
std::int32_t CreateSaldoInicialDocument(engine::Engine& eng, const OpeningBalanceModules& modules, int kind,
                                        double amount, const std::string& RFC, const std::string& name,
                                        const std::string& date);

// The BusinessEntityID of the live party carrying the RFC, creating the party ("NO
// ESPECIFICADA" for an empty name) when there is none.
std::int32_t GetBusinessEntityIDByRFC(engine::Engine& eng, const std::string& RFC, const std::string& name);

}  // namespace finance
