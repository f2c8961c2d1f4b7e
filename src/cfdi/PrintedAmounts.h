// The texts a printed CFDi shows a customer: amounts as money, the total in words, the issuer's
// address without the separators of its empty parts.
#pragma once

#include <string>
#include <vector>

namespace cfdi {

// "$4,007.80": the amount rounded to `decimals` (2 to 6), thousands separated by commas; a
// negative amount "-$5.00".
std::string MoneyText(double amount, int decimals = 2);
// A unit price: as money with two decimals, or up to six when the price carries them ("$0.125").
std::string PriceText(double amount);
// The amount in Spanish words with its cents, as a Mexican invoice writes it: "Cuatro mil siete
// pesos 80/100 M.N." for MXN (or no currency), "Ciento cincuenta dólares 80/100 USD" for USD,
// "... euros ../100 EUR" for EUR; another currency's code follows the words.
std::string AmountInWords(double amount, const std::string& currency);
// The whole number in Spanish words, lower case ("veintiuno"); with `beforeNoun` the form that
// precedes a noun ("veintiún", "un").
std::string NumberInWords(long long number, bool beforeNoun = false);
// The non-empty parts joined by ", " (blank parts left out).
std::string JoinPresent(const std::vector<std::string>& parts);

}  // namespace cfdi
