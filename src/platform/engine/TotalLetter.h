// An amount of money in Spanish words, as stored in the documents' TotalLetter column:
// "MIL UN PESOS 01/100 M.N.".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class DataLayer;

// How a currency is named in words: the noun for one unit, for several, and the closing mark.
struct CurrencyWords {
    std::string singular;  // "PESO"
    std::string plural;    // "PESOS"
    std::string suffix;    // "M.N."
};

// The national currency (id 3): PESO / PESOS / M.N.
CurrencyWords nationalCurrencyWords();
// Another currency from its catalogue name and ISO code: the name in capitals, with "S" (after
// a vowel) or "ES" added for the plural unless it already ends in S ("Dólar" -> DÓLARES); the
// ISO code closes the text.
CurrencyWords currencyWords(std::string_view currencyName, std::string_view intlSymbol);

// Cardinal number in Spanish capitals in the form used before a noun ("UN", "VEINTIÚN",
// "CIENTO UN", "MIL", "UN MILLÓN", "DOS MILLONES"); 0 is "CERO". Below 10^15; raises 6 above.
std::string numberInWords(std::int64_t n);

// "[MENOS ]<words> [DE ]<noun> <cc>/100 <suffix>" of the amount rounded to cents half away from
// zero; "DE" comes after exact millions ("UN MILLÓN DE PESOS").
std::string totalLetterText(double amount, const CurrencyWords& currency);

// GetTotalLetter(amount, CurrencyID): currency 3 is the national currency; any other takes its
// name and ISO code from engRefCurrency (an unknown id gives the words without a noun).
std::string GetTotalLetter(DataLayer& db, double amount, std::int32_t currencyID);

}  // namespace engine
