/*
 * Spells money in Spanish by cutting the amount into ever smaller groups of digits. GetTotalLetter
 * chooses the currency's words, fixed ones or those of the catalogue table, and totalLetterText
 * rounds to cents and joins sign, number, noun, cents and suffix. numberInWords splits the whole
 * part into blocks of six digits, which belowMillion, belowThousand and belowHundred break down in
 * turn. They all append to one string through addWord, which takes care of the spaces.
 */
#include "platform/engine/TotalLetter.h"

#include <cmath>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

namespace {

// Indexed by the digit itself; the empty entry for 0 makes addWord add nothing.
constexpr const char* kUnits[] = {"", "UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
constexpr const char* kTeens[] = {"DIEZ",   "ONCE",      "DOCE",       "TRECE",     "CATORCE",
                                  "QUINCE", "DIECISÉIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
constexpr const char* kTwenties[] = {"VEINTE",      "VEINTIÚN",   "VEINTIDÓS",   "VEINTITRÉS", "VEINTICUATRO",
                                     "VEINTICINCO", "VEINTISÉIS", "VEINTISIETE", "VEINTIOCHO", "VEINTINUEVE"};
// The first three entries are never reached, because belowHundred takes 0 to 29 from the other
// tables.
constexpr const char* kTens[] = {"",          "",        "",        "TREINTA", "CUARENTA",
                                 "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
constexpr const char* kHundreds[] = {"",           "CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
                                     "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// An empty word adds no space either, so a zero hundreds digit or a currency without a noun leaves
// no gap.
void addWord(std::string& out, std::string_view word) {
    if (word.empty()) return;
    if (!out.empty()) out.push_back(' ');
    out += word;
}

// 1..99
void belowHundred(std::string& out, int n) {
    if (n < 10) {
        addWord(out, kUnits[n]);
    } else if (n < 20) {
        addWord(out, kTeens[n - 10]);
    } else if (n < 30) {
        addWord(out, kTwenties[n - 20]);
    } else {
        // From 30 on the words stay apart: 31 gives "TREINTA Y UN", 40 just "CUARENTA".
        addWord(out, kTens[n / 10]);
        if (n % 10) {
            addWord(out, "Y");
            addWord(out, kUnits[n % 10]);
        }
    }
}

// 1..999
void belowThousand(std::string& out, int n) {
    // Only an exact hundred is "CIEN", also before a larger unit: 100000 gives "CIEN MIL", while
    // 101 gives "CIENTO UN".
    if (n == 100) {
        addWord(out, "CIEN");
        return;
    }
    addWord(out, kHundreds[n / 100]);
    if (n % 100) belowHundred(out, n % 100);
}

// 1..999999
void belowMillion(std::string& out, int n) {
    const int thousands = n / 1000;
    // One thousand is "MIL" without "UN"; 21000 gives "VEINTIÚN MIL".
    if (thousands == 1)
        addWord(out, "MIL");
    else if (thousands > 1) {
        belowThousand(out, thousands);
        addWord(out, "MIL");
    }
    if (n % 1000) belowThousand(out, n % 1000);
}

// Compares whole byte sequences, since an accented vowel takes two bytes in UTF-8. The text has to
// be in capitals already.
bool endsWithVowel(std::string_view upper) {
    static constexpr std::string_view vowels[] = {"A", "E", "I", "O", "U", "Á", "É", "Í", "Ó", "Ú"};
    for (auto v : vowels)
        if (upper.size() >= v.size() && upper.substr(upper.size() - v.size()) == v) return true;
    return false;
}

}  // namespace

CurrencyWords nationalCurrencyWords() { return {"PESO", "PESOS", "M.N."}; }

CurrencyWords currencyWords(std::string_view currencyName, std::string_view intlSymbol) {
    CurrencyWords w;
    w.singular = rt::UCase(rt::Trim(currencyName));
    w.plural = w.singular;
    // "LIBRA" gives "LIBRAS" and "YEN" gives "YENES"; an empty name stays empty, as back() needs
    // at least one character.
    if (!w.plural.empty() && w.plural.back() != 'S') w.plural += endsWithVowel(w.plural) ? "S" : "ES";
    w.suffix = rt::Trim(intlSymbol);
    return w;
}

std::string numberInWords(std::int64_t n) {
    if (n < 0 || n >= 1'000'000'000'000'000LL) rt::raise(rt::err::Overflow);
    if (n == 0) return "CERO";
    std::string out;
    // A Spanish "billón" is 10^12, hence blocks of six digits: 2000001000000 splits into 2, 1 and
    // 0 and reads "DOS BILLONES UN MILLÓN".
    const int billions = static_cast<int>(n / 1'000'000'000'000LL);
    const int millions = static_cast<int>((n / 1'000'000) % 1'000'000);
    const int rest = static_cast<int>(n % 1'000'000);
    if (billions == 1)
        addWord(out, "UN BILLÓN");
    else if (billions > 1) {
        belowMillion(out, billions);
        addWord(out, "BILLONES");
    }
    if (millions == 1)
        addWord(out, "UN MILLÓN");
    else if (millions > 1) {
        belowMillion(out, millions);
        addWord(out, "MILLONES");
    }
    if (rest) belowMillion(out, rest);
    return out;
}

std::string totalLetterText(double amount, const CurrencyWords& currency) {
    // Rounded without its sign, which is added later as a word.
    const double a = getValue(rt::Variant(std::fabs(amount)), 2);
    if (!std::isfinite(a) || a >= 1.0e15) rt::raise(rt::err::Overflow);
    // Rounding again clears the binary error of the product before the integer division: 1.15 *
    // 100 falls just under 115 and would lose a cent if cut. Below 10^15 the cents fit in a long
    // long.
    const long long cents = std::llround(a * 100.0);
    const long long whole = cents / 100;
    const int fraction = static_cast<int>(cents % 100);

    std::string out;
    // Decided on the rounded cents, so -0.004 reads as zero without "MENOS".
    if (amount < 0 && cents > 0) addWord(out, "MENOS");
    addWord(out, numberInWords(whole));
    // 2000000 takes "DE" before the noun; 2000001 does not, since its words no longer end in
    // "MILLONES".
    if (whole >= 1'000'000 && whole % 1'000'000 == 0) addWord(out, "DE");
    addWord(out, whole == 1 ? currency.singular : currency.plural);
    std::string cc = "00/100";
    cc[0] = static_cast<char>('0' + fraction / 10);
    cc[1] = static_cast<char>('0' + fraction % 10);
    addWord(out, cc);
    addWord(out, currency.suffix);
    return out;
}

std::string GetTotalLetter(DataLayer& db, double amount, std::int32_t currencyID) {
    if (currencyID == 3) return totalLetterText(amount, nationalCurrencyWords());
    const Params key{rt::Variant(currencyID)};
    const rt::Variant name = db.DLookup("Currency", "engRefCurrency", "CurrencyID = ?", key);
    const rt::Variant code = db.DLookup("IntlSymbol", "engRefCurrency", "CurrencyID = ?", key);
    // A Null from either lookup becomes an empty word, which addWord leaves out of the text.
    const CurrencyWords words =
        currencyWords(name.isNull() ? std::string() : rt::CStr(name), code.isNull() ? std::string() : rt::CStr(code));
    return totalLetterText(amount, words);
}

}  // namespace engine
