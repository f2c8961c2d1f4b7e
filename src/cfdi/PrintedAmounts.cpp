/*
 * Turns amounts into Spanish text in two independent ways. The digit path rounds to an integer
 * count of the smallest printed unit, splits that into whole and fraction, and groups the whole
 * part with commas; the unit price trims the zeros of that same result. The word path splits a
 * number into millions, thousands and rest, words each group below 1000 from the tables, then adds
 * the currency noun and the cents. The functions share no state beyond the constant tables.
 */
#include "cfdi/PrintedAmounts.h"

#include <cmath>
#include <cstdio>

namespace cfdi {

namespace {

constexpr const char* kUnits[] = {
    "cero",         "uno",         "dos",        "tres",        "cuatro",     "cinco",      "seis",      "siete",
    "ocho",         "nueve",       "diez",       "once",        "doce",       "trece",      "catorce",   "quince",
    "dieciséis",    "diecisiete",  "dieciocho",  "diecinueve",  "veinte",     "veintiuno",  "veintidós", "veintitrés",
    "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
// Indexed by the tens digit. The first three entries are never read, because remainders below 30
// come whole from kUnits.
constexpr const char* kTens[] = {"",          "",        "",        "treinta", "cuarenta",
                                 "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
constexpr const char* kHundreds[] = {"",           "ciento",      "doscientos",  "trescientos", "cuatrocientos",
                                     "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

// 1 to 999.
std::string below1000(int n, bool beforeNoun) {
    // Exactly 100 is "cien", while 101 to 199 start with "ciento". Before a noun a final "uno"
    // shortens: 121 gives "ciento veintiún" and 31 "treinta y un", against "ciento veintiuno" and
    // "treinta y uno".
    std::string out;
    if (n == 100) return "cien";
    if (n >= 100) out = kHundreds[n / 100];
    const int rest = n % 100;
    if (rest == 0) return out;
    if (!out.empty()) out += " ";
    if (rest < 30) {
        if (beforeNoun && rest == 1) return out + "un";
        if (beforeNoun && rest == 21) return out + "veintiún";
        return out + kUnits[rest];
    }
    out += kTens[rest / 10];
    const int unit = rest % 10;
    if (unit == 0) return out;
    return out + " y " + (beforeNoun && unit == 1 ? "un" : kUnits[unit]);
}

std::string withSeparators(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: for "1234567" before the
        // 2 (six left) and the 5 (three left), giving "1,234,567". Expects digits only, as a sign
        // would be counted as one.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string capitalised(std::string text) {
    // Every first word here starts with an ASCII letter.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::string NumberInWords(long long number, bool beforeNoun) {
    if (number < 0) return "menos " + NumberInWords(-number, beforeNoun);
    if (number == 0) return "cero";
    std::string out;
    const auto add = [&out](const std::string& words) {
        if (!out.empty()) out += " ";
        out += words;
    };
    const long long millions = number / 1000000;
    const int thousands = static_cast<int>(number / 1000 % 1000);
    const int rest = static_cast<int>(number % 1000);
    if (millions == 1)
        add("un millón");
    else if (millions > 1)
        add(NumberInWords(millions, true) + " millones");
    // One thousand is plain "mil", without "un". Larger groups always take the noun form, since
    // "mil" follows them: 21,000 is "veintiún mil" whatever beforeNoun says, as that flag only
    // reaches the last group.
    if (thousands == 1)
        add("mil");
    else if (thousands > 1)
        add(below1000(thousands, true) + " mil");
    if (rest > 0) add(below1000(rest, beforeNoun));
    return out;
}

std::string MoneyText(double amount, int decimals) {
    if (decimals < 2) decimals = 2;
    if (decimals > 6) decimals = 6;
    const double scale = std::pow(10.0, decimals);
    // Rounding happens once, before the split, so a carry reaches the whole part: 1.999 with two
    // decimals is 200 units, hence "$2.00".
    const long long units = std::llround(std::fabs(amount) * scale);
    const long long whole = units / static_cast<long long>(scale);
    const long long fraction = units % static_cast<long long>(scale);
    char digits[32];
    // Zero-padded to the number of decimals, so 5 cents print as "05" and not "5".
    std::snprintf(digits, sizeof digits, "%0*lld", decimals, fraction);
    // The sign depends on the rounded units, so -0.001 prints "$0.00" rather than "-$0.00".
    return std::string(units != 0 && amount < 0 ? "-$" : "$") + withSeparators(std::to_string(whole)) + "." + digits;
}

std::string PriceText(double amount) {
    std::string text = MoneyText(amount, 6);
    // Down to two decimals while the last is a zero.
    while (text.size() > 3 && text.back() == '0' && text[text.size() - 3] != '.') text.pop_back();
    return text;
}

std::string AmountInWords(double amount, const std::string& currency) {
    // The sign is dropped here. Working from rounded cents keeps words and fraction in step: 0.999
    // is 100 cents and reads "Un peso 00/100 M.N.".
    const long long cents = std::llround(std::fabs(amount) * 100);
    const long long whole = cents / 100;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%02lld/100", cents % 100);
    std::string singular = "peso", plural = "pesos", code = "M.N.";
    if (currency == "USD") {
        singular = "dólar";
        plural = "dólares";
        code = "USD";
    } else if (currency == "EUR") {
        singular = "euro";
        plural = "euros";
        code = "EUR";
    } else if (!currency.empty() && currency != "MXN") {
        // The currency code stands in for the noun, so the trailing code is cleared to keep it
        // from printing twice.
        singular = plural = currency;
        code.clear();
    }
    std::string words = NumberInWords(whole, true);
    // "un millón de pesos", "dos millones de pesos".
    if (whole >= 1000000 && whole % 1000000 == 0) words += " de";
    std::string out = words + " " + (whole == 1 ? singular : plural) + " " + fraction;
    if (!code.empty()) out += " " + code;
    return capitalised(out);
}

std::string JoinPresent(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        // An empty string also gives npos, so this one test skips both empty and blank parts.
        // Parts that stay are joined untrimmed.
        if (p.find_first_not_of(" \t") == std::string::npos) continue;
        if (!out.empty()) out += ", ";
        out += p;
    }
    return out;
}

}  // namespace cfdi
