// The header's small commands: the global discount typed in percent, the customs entries whose
// expenses a save spreads again, and the document number of the series and folio.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// The input box's default: the discount fraction in percent, in its shortest form (0.1 gives "10").
std::string globalDiscountDefault(double discountGlobalPerc);

struct GlobalDiscountInput {
    std::optional<double> fraction;  // the new discount; none when nothing changes
    std::string refusal;             // the message when the text is refused
};
// What the user typed: empty changes nothing; a number up to 100 (negative ones are surcharges)
// becomes the fraction; a text that is not a number, or a number above 100, is refused.
GlobalDiscountInput readGlobalDiscount(const std::string& typed);

// The customs entries a save spreads again, in order: the one the window holds, then the one
// chosen when it differs; entries of 0 are left out; deliveries (type 3) spread none.
std::vector<std::int32_t> pedimentosToSpread(std::int32_t documentTypeID, std::int32_t windowProductImportID,
                                             std::int32_t chosenProductImportID);

}  // namespace editor
