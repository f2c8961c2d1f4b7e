// Money display and exchange rates over engRefCurrency (and engRefCurrencyRate when present).
// Rates are units of the base currency per unit of the other one.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class DataLayer;

// The amount as display text with the currency's Symbol, after the digits when its Alignment
// is "R" ("1,234.56 US$"), before them otherwise ("$1,234.56"). An unknown currency shows no
// symbol.
std::string FormatCurrency(DataLayer& db, double amount, std::int32_t currencyID);

// r(c, d): 1 for the base currency; else the Rate of the latest engRefCurrencyRate row of the
// currency dated on or before the day of d (when that table exists and has one), else
// engRefCurrency.Rate; 0 when unknown or Null.
double currencyRate(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t currencyID, double date);

// getcurrencyRate(c, d, to): 1 when c = to; else r(c, d) / r(to, d), 0 when either is unknown.
double getcurrencyRate(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t currencyID, double date,
                       std::int32_t toCurrencyID);
// GetRateCurrencyDate(A, B, d): 1 when A = B; else x = r(A, d) / r(B, d) returned as the larger of
// x and 1/x; 0 when unknown.
double GetRateCurrencyDate(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t a, std::int32_t b, double date);
// GetRateCurrencies(A, B): 0 when A = B; +1 when B is worth more than A today (the B amount is
// the A amount divided by the rate), else -1.
std::int32_t GetRateCurrencies(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t a, std::int32_t b,
                               double today);

}  // namespace engine
