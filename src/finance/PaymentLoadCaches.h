// What the payment loaders ask of the engine for every row, asked once: the display text of an
// amount in a currency (symbol and alignment read once per currency), the exchange rate towards
// the list's currency (once per currency and day) and its direction (once per currency).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace finance {

class LoadAmountTexts {
public:
    explicit LoadAmountTexts(engine::DataLayer& db) : db_(db) {}
    std::string operator()(double amount, std::int32_t currencyID);

private:
    struct Currency {
        std::string symbol;
        bool right = false;
    };
    engine::DataLayer& db_;
    std::unordered_map<std::int32_t, Currency> currencies_;
};

class LoadRates {
public:
    LoadRates(engine::Engine& eng, std::int32_t documentCurrencyID)
        : eng_(eng), documentCurrencyID_(documentCurrencyID) {}
    // GetRateCurrencyDate(list's currency, currencyID, date).
    double rateAt(std::int32_t currencyID, double date);
    // GetRateCurrencies(list's currency, currencyID) as -1, 0 or 1.
    std::int16_t direction(std::int32_t currencyID);

private:
    engine::Engine& eng_;
    std::int32_t documentCurrencyID_;
    std::map<std::pair<std::int32_t, double>, double> rates_;
    std::unordered_map<std::int32_t, std::int16_t> directions_;
};

}  // namespace finance
