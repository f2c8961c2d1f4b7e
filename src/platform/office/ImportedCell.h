// The cells of a workbook as an import takes them: a cell that holds no usable value (an error
// value, a formula saved without its result), a text where a number is wanted or a number beyond
// what an amount or a quantity can be, raises one error naming the sheet, the row and the column,
// in Spanish, so that the import stops before anything is written.
//
//   const double quantity = office::importedNumber(sheet, row, 4);  // "La celda D7 de la hoja ..."
#pragma once

#include <cstdint>
#include <string>

#include "platform/office/Workbook.h"

namespace office {

// The largest amount or quantity an import takes (in either sign): anything beyond is a typing
// mistake, and products of such numbers would overflow the totals.
inline constexpr double kImportedNumberLimit = 1e12;

// "C7": the cell's name as a spreadsheet shows it (columns past Z as "AA", "AB"...).
std::string cellName(std::uint32_t row, std::uint32_t col);

// The cell, refused (13, naming it) when it holds an error value or a formula without its result.
const Workbook::Cell& importedCell(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col);

// The cell's number: an empty cell 0, a number or a date's serial as it is, a text read as a
// number in the C locale. Refuses (13, naming the cell) an error cell, a text that is no number
// and a number that is not finite or beyond kImportedNumberLimit.
double importedNumber(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col);

// Raises 13 for the cell with the reason given ("que no es una fecha"): "La celda C7 de la hoja
// "Hoja1" tiene "ayer", que no es una fecha."
[[noreturn]] void refuseImportedCell(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col,
                                     const std::string& reason);

}  // namespace office
