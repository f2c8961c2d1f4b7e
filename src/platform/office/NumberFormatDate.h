// Whether a cell's number format shows its number as a date or a time: the built-in formats
// 14 to 22 and 45 to 47, or a format code with a date or time letter (d, m, y, h, s, in either
// case) outside quotes, outside a bracketed colour or locale ("[Red]", "[$-409]") and not escaped
// with "\". The elapsed-time brackets "[h]", "[mm]" and "[ss]" do count.
#pragma once

#include <cstddef>
#include <string_view>

namespace office {

// `builtinId` is the format's id; `code` its code when the workbook gives one ("" for a
// built-in format without code).
bool isDateNumberFormat(std::size_t builtinId, std::string_view code);

}  // namespace office
