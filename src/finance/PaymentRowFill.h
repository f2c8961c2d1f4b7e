// Small pieces the payment loaders share when they fill a row from a record: numbers and dates
// read with Null as 0, the name of a document row and what a row can still apply in the list's
// currency.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace finance {

// getValue of a column as a number: Null and empty give 0.
double paymentNumber(const rt::Variant& v);
// A date column as a date serial: Null and empty give the zero date.
double paymentDate(const rt::Variant& v);
// "<module> Cliente No.<prefix><folio>" ("Proveedor" for any recipient kind other than 1).
std::string documentRowName(const rt::Variant& moduleName, const rt::Variant& docRecipient,
                            const rt::Variant& folioPrefix, const rt::Variant& folio);
// The balance in the list's currency: divided by the rate when rateCoef is negative, else
// multiplied by it. A rate of 0 that would divide gives 0, as it gives 0 when it multiplies.
double balanceInListCurrency(double balance, double rate, std::int16_t rateCoef);

}  // namespace finance
