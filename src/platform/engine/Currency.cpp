/*
 * Looks up a currency's symbol and rates and derives cross rates from them. The conversions all go
 * through currencyRate, where 0 stands for an unknown rate, so the functions that divide test for
 * 0 first. Equal currencies are answered before any lookup.
 */
#include "platform/engine/Currency.h"

#include <cmath>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace engine {

std::string FormatCurrency(DataLayer& db, double amount, std::int32_t currencyID) {
    const Params key{rt::Variant(currencyID)};
    const rt::Variant symbol = db.DLookup("Symbol", "engRefCurrency", "CurrencyID = ?", key);
    const rt::Variant alignment = db.DLookup("Alignment", "engRefCurrency", "CurrencyID = ?", key);
    const bool right = !alignment.isNull() && rt::iequals(rt::Trim(rt::CStr(alignment)), "R");
    return formatCurrencyText(amount, symbol.isNull() ? std::string() : rt::CStr(symbol), right);
}

double currencyRate(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t currencyID, double date) {
    if (currencyID == baseCurrencyID) return 1.0;
    rt::Variant rate;
    // For any time on 5 March the bound is the text of 6 March, so a rate stamped "2024-03-05
    // 18:00" still counts.
    if (TableExists(db, "engRefCurrencyRate")) {
        // Dates are ISO text, so "before the next day" takes every form of the day itself.
        const std::string nextDay = rt::isoDate(std::floor(date) + 1.0);
        rate = db.ExecuteScalar(
            "SELECT Rate FROM engRefCurrencyRate WHERE CurrencyID = ? AND RateDate < ? ORDER BY RateDate DESC",
            {rt::Variant(currencyID), rt::Variant(nextDay)});
    }
    // Reached when the rate table is absent, has no row early enough, or its latest row holds
    // Null.
    if (rate.isNull() || rate.isEmpty())
        rate = db.DLookup("Rate", "engRefCurrency", "CurrencyID = ?", {rt::Variant(currencyID)});
    const double r = toNumber(rate);
    return std::isfinite(r) ? r : 0.0;
}

double getcurrencyRate(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t currencyID, double date,
                       std::int32_t toCurrencyID) {
    if (currencyID == toCurrencyID) return 1.0;
    const double from = currencyRate(db, baseCurrencyID, currencyID, date);
    const double to = currencyRate(db, baseCurrencyID, toCurrencyID, date);
    // Returning 0 here avoids a division by zero and passes "unknown" on to the caller.
    if (from == 0.0 || to == 0.0) return 0.0;
    return from / to;
}

double GetRateCurrencyDate(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t a, std::int32_t b, double date) {
    if (a == b) return 1.0;
    const double ra = currencyRate(db, baseCurrencyID, a, date);
    const double rb = currencyRate(db, baseCurrencyID, b, date);
    if (ra == 0.0 || rb == 0.0) return 0.0;
    const double x = ra / rb;
    // The order of a and b does not matter: rates 1 and 20 give x = 0.05 and return 20, and so do
    // 20 and 1.
    return std::max(x, 1.0 / x);
}

std::int32_t GetRateCurrencies(DataLayer& db, std::int32_t baseCurrencyID, std::int32_t a, std::int32_t b,
                               double today) {
    if (a == b) return 0;
    // Different currencies with equal rates give -1. An unknown rate takes part as 0, so it ranks
    // below a known positive one.
    return currencyRate(db, baseCurrencyID, a, today) < currencyRate(db, baseCurrencyID, b, today) ? 1 : -1;
}

}  // namespace engine
