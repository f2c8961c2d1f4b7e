/*
 * Turns parameter text into a 16-bit number, with 0 for whatever cannot be one.
 */
#include "editor/ValidationView.h"

#include <cmath>

#include "runtime/Convert.h"

namespace editor {

ValidationView::~ValidationView() = default;

std::int16_t ValidationView::numericModuleParameter(const std::string& key) {
    return parameterNumber(moduleParameter(key));
}

std::int16_t parameterNumber(const std::string& text) {
    double value = 0;
    if (!rt::parseNumber(text, value) || !std::isfinite(value)) return 0;
    // Rounding precedes the range test, so 2.5 gives 2, 32767.4 passes as 32767 and 32768 gives 0.
    value = rt::roundHalfEven(value);
    if (value < -32768 || value > 32767) return 0;
    return static_cast<std::int16_t>(value);
}

}  // namespace editor
