// Unit, stock and currency lookups shared by the line record, the editor's grid, the
// production and recipe tools and the payment-receipt importer. They keep no state.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace model {

// Base units of the product in one `unit`: 1 when `unit` is the base unit or the product has
// none; empty when no conversion row is known.
rt::Variant GetProductUnitFactor(std::int32_t productID, const std::string& unit);
// How many `unitA` make one `unitB` for the product: 0 when the units are equal, either is
// empty, the product is 0 or no conversion is known (callers take 0 as 1).
double GetUnitConversionCoef(std::int32_t productID, const std::string& unitA, const std::string& unitB);
// Stock present of a product, in every depot (0) or one, for a matrix cell (empty keys: every
// cell), of a kit as the kits its components allow, in `unit` when given. Empty when nothing is
// found; a failure is shown in a message box titled "Validación" and gives empty.
rt::Variant GetProductQuantityPresent(std::int32_t productID, std::int32_t depotID, const std::string& unit,
                                      const std::string& matrixKey1, const std::string& matrixKey2);
// The currency of an international symbol ("USD"), 0 when none has it.
std::int16_t GetCurrencyIDBySymbol(const std::string& intlSymbol);

}  // namespace model
