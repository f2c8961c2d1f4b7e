/*
 * Reads the codes and row keys that identify recipe ingredients. Text without a dot is a barcode;
 * otherwise it must be product id, lot and eight-digit date, as in 12.A7.20250131, or the code
 * comes back with its kind as constructed. RecipeRowProductID takes the id out of a row key.
 */
#include "generation/RecipeIngredientCode.h"

#include <charconv>

#include "runtime/DateTime.h"

namespace generation {

namespace {

// Succeeds only when the number uses up the whole text, so "12x" fails. A minus sign is accepted,
// which is why parse checks ranges itself.
bool recipeCodeNumber(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

RecipeIngredientCode RecipeIngredientCode::parse(std::string_view text) {
    RecipeIngredientCode code;
    const std::size_t first = text.find('.');
    if (first == std::string_view::npos) {
        code.kind = Barcode;
        code.barcode = std::string(text);
        return code;
    }
    const std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find('.');
    std::int32_t id = 0;
    if (second == std::string_view::npos || !recipeCodeNumber(text.substr(0, first), id) || id <= 0) return code;
    const std::string_view datePart = rest.substr(second + 1);
    if (datePart.size() != 8) return code;
    std::int32_t year = 0, month = 0, day = 0;
    if (!recipeCodeNumber(datePart.substr(0, 4), year) || !recipeCodeNumber(datePart.substr(4, 2), month) ||
        !recipeCodeNumber(datePart.substr(6, 2), day))
        return code;
    if (year < 100 || month < 1 || month > 12 || day < 1) return code;
    // DateSerial rolls an impossible day into the next month: 20230230 becomes 2 March, and
    // comparing month and day rejects it.
    const double date = rt::DateSerial(year, month, day);
    if (rt::Month(date) != month || rt::Day(date) != day) return code;
    code.kind = LotCode;
    code.ProductID = id;
    code.Lot = std::string(rest.substr(0, second));
    code.Expiry = date;
    return code;
}

std::int32_t RecipeRowProductID(std::string_view key) {
    // Skips the two-character prefix and stops at the first dash: "ID57-Jarabe" gives 57.
    if (key.size() < 3) return 0;
    const std::string_view body = key.substr(2);
    std::int32_t id = 0;
    return recipeCodeNumber(body.substr(0, body.find('-')), id) ? id : 0;
}

}  // namespace generation
