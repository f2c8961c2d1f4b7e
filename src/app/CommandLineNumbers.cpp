/*
 * Checks the shape of a word by hand before converting it, so that a malformed word and a number
 * too big for 32 bits get separate results, which the second function turns into Spanish text for
 * the user.
 */
#include "app/CommandLineNumbers.h"

#include <charconv>
#include <limits>

namespace suite {

NumberWord readWholeNumber(std::string_view word, std::int32_t& value) {
    std::string_view digits = word;
    // One sign at most is dropped: "+-5" leaves "-5", refused by the digit loop, and a lone "-"
    // leaves nothing.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (digits.empty()) return NumberWord::NotWhole;
    for (char c : digits)
        if (c < '0' || c > '9') return NumberWord::NotWhole;
    // from_chars takes "-" but not "+".
    const std::string_view text = word.front() == '+' ? word.substr(1) : word;
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The limit depends on the sign: 2147483648 ends here, while -2147483648 still fits.
    if (error == std::errc::result_out_of_range) return NumberWord::TooLarge;
    if (error != std::errc() || end != text.data() + text.size()) return NumberWord::NotWhole;
    value = parsed;
    return NumberWord::Whole;
}

std::string numberProblem(std::string_view option, std::string_view word, NumberWord problem) {
    std::string text(option);
    text += ": ";
    if (problem == NumberWord::TooLarge) {
        text += std::string(word) + " es demasiado grande (el máximo es " +
                std::to_string(std::numeric_limits<std::int32_t>::max()) + ").";
    } else {
        text += "\"" + std::string(word) + "\" no es un número entero.";
    }
    return text;
}

}  // namespace suite
