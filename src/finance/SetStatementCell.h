// The cell writer of the account statement workbooks: one cell's value and its style (bold,
// number format, each of the four borders, font colour and fill; -1 leaves a colour unset).
// A double becomes a number cell, a date a date cell in the medium form, anything else its text.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/office/SheetModel.h"
#include "runtime/Variant.h"

namespace finance {

void SetStatementCell(office::SheetModel& sheet, std::uint32_t row, std::uint32_t col, const rt::Variant& value,
                      bool bold, std::string_view numberFormat, bool left, bool top, bool right, bool bottom,
                      std::int32_t fontColour, std::int32_t fillColour);

}  // namespace finance
