// What the code box of the ingredient dialog holds: a product barcode (no point), or the lot code
// of a lot label, "ProductID.Lot.YYYYMMDD". Also the product id read back from the key of an
// ingredient or billed-product row ("ID" ProductID "-" lot or description).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace generation {

struct RecipeIngredientCode {
    enum Kind { Barcode, LotCode, Invalid };
    Kind kind = Invalid;
    std::string barcode;         // the whole text, for a barcode
    std::int32_t ProductID = 0;  // for a lot code
    std::string Lot;
    double Expiry = 0;  // the date of the lot code's last part

    // A lot code whose id is not a positive whole number, that has a single point, or whose date
    // part is not eight digits forming a real date, is Invalid.
    static RecipeIngredientCode parse(std::string_view text);
};

// The product id of a row key: the characters from the third up to the first "-" (0 when they
// are not a whole number).
std::int32_t RecipeRowProductID(std::string_view key);

}  // namespace generation
