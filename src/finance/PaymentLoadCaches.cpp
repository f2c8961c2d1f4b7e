/*
 * Answers repeated per-row questions from memory. Each method looks in its own map first, asks the
 * database or the engine only on a miss, and stores the answer before returning it. Entries are
 * never dropped, so an object keeps its first answers for its whole life.
 */
#include "finance/PaymentLoadCaches.h"

#include <cmath>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace finance {

std::string LoadAmountTexts::operator()(double amount, std::int32_t currencyID) {
    auto it = currencies_.find(currencyID);
    if (it == currencies_.end()) {
        auto rs = db_.GetRecordset("SELECT Symbol, Alignment FROM engRefCurrency WHERE CurrencyID = ?",
                                   {rt::Variant(currencyID)});
        engine::requireOpen(db_, rs);
        // A currency without a record keeps these defaults, an empty symbol and right = false, and
        // is cached too, so the query is not repeated.
        Currency c;
        if (!rs->eof()) {
            const rt::Variant symbol = rs->value(0);
            const rt::Variant alignment = rs->value(1);
            c.symbol = symbol.isNull() ? std::string() : rt::CStr(symbol);
            c.right = !alignment.isNull() && rt::iequals(rt::Trim(rt::CStr(alignment)), "R");
        }
        db_.Dispose(rs);
        it = currencies_.emplace(currencyID, std::move(c)).first;
    }
    return engine::formatCurrencyText(amount, it->second.symbol, it->second.right);
}

double LoadRates::rateAt(std::int32_t currencyID, double date) {
    // A rate depends on the day only.
    const auto key = std::make_pair(currencyID, std::floor(date));
    // Dates 45000.25 and 45000.75 both look up day 45000, so the second one costs no engine call.
    auto it = rates_.find(key);
    if (it == rates_.end())
        it = rates_.emplace(key, eng_.GetRateCurrencyDate(documentCurrencyID_, currencyID, date)).first;
    return it->second;
}

std::int16_t LoadRates::direction(std::int32_t currencyID) {
    auto it = directions_.find(currencyID);
    if (it == directions_.end()) {
        // Only the sign is kept: -5 becomes -1, 7 becomes 1.
        const std::int32_t d = eng_.GetRateCurrencies(documentCurrencyID_, currencyID);
        it = directions_.emplace(currencyID, static_cast<std::int16_t>(d < 0 ? -1 : (d > 0 ? 1 : 0))).first;
    }
    return it->second;
}

}  // namespace finance
