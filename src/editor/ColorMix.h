// The colour mix of a line: a document of the module "Coloraciones" titled "Coloración" whose
// lines are the components of the line's product, linked to the stored line through
// docDocumentItem.ColorMixDocumentID. The mix and its link are written as one transaction, so a
// failure leaves neither behind.
#pragma once

#include <cstdint>

namespace engine {
class Engine;
}
namespace model {
class clsProducts;
}

namespace editor {

// The line the grid's current row shows.
struct ColorMixLine {
    std::int32_t DocumentItemID = 0;  // 0 or below: the line is not stored yet
    std::int32_t ProductID = 0;
    std::int32_t BusinessEntityID = 0;  // the header's party
};

// Whether the product is one of the colour-mix products of the list (false for 0 or no list).
bool CanOpenColorMix(const model::clsProducts* colorMixProducts, std::int32_t productID);

// The colour-mix document of the line: the one linked to the stored line, else a new one made
// with one line per component row of the product (the component's product, quantity,
// description, unit price, total and key) and linked. Returns 0 when nothing can be made: a line
// not stored yet, or no module "Coloraciones" (each with its message, titled "Coloración").
// A failing write rolls everything back and raises.
std::int32_t OpenColorMix(engine::Engine& eng, const ColorMixLine& line);

}  // namespace editor
