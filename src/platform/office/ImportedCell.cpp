/*
 * Turns workbook cells into values an import can use, or raises a type mismatch that names the
 * cell and its sheet. importedNumber fetches its cell through importedCell, so error cells are
 * refused before any conversion, and the refusals end in refuseCell, which words the message.
 */
#include "platform/office/ImportedCell.h"

#include <cmath>
#include <string_view>

#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace office {

namespace {

[[noreturn]] void refuseCell(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col,
                             const std::string& what) {
    // The sentence gets its full stop here, so what must come without one.
    rt::raise(rt::err::TypeMismatch,
              "La celda " + cellName(row, col) + " de la hoja \"" + sheet.name() + "\" tiene " + what + ".");
}

}  // namespace

std::string cellName(std::uint32_t row, std::uint32_t col) {
    std::string letters;
    // Columns count from 1 and the letters have no zero digit, hence n - 1 at each step. Column 28
    // gives 27 % 26 = 1, "B", then n = 1 gives "A": "AB".
    for (std::uint32_t n = col; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

void refuseImportedCell(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col, const std::string& reason) {
    refuseCell(sheet, row, col, "\"" + cellText(sheet.cell(row, col)) + "\", " + reason);
}

const Workbook::Cell& importedCell(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col) {
    const Workbook::Cell& cell = sheet.cell(row, col);
    if (cell.kind != Workbook::Kind::Error) return cell;
    // An error cell with no text stands for a formula saved without its result.
    if (cell.text.empty())
        refuseCell(sheet, row, col,
                   "una fórmula sin resultado guardado: ábrala en Excel, guárdela y vuelva a importarla");
    refuseCell(sheet, row, col, "el error " + cell.text);
}

double importedNumber(const Workbook::Sheet& sheet, std::uint32_t row, std::uint32_t col) {
    const Workbook::Cell& cell = importedCell(sheet, row, col);
    double value = 0;
    switch (cell.kind) {
        case Workbook::Kind::Empty:
            return 0;
        case Workbook::Kind::Number:
        case Workbook::Kind::Date:
            value = cell.number;
            break;
        case Workbook::Kind::Text:
        // importedCell has already refused Error cells, so only Text gets here.
        case Workbook::Kind::Error:
            if (!engine::readNumber(std::string_view(cell.text), value))
                refuseCell(sheet, row, col, "\"" + cell.text + "\", que no es un número");
            break;
    }
    // NaN compares false with the limit, so it needs the isfinite test. Exactly 1e12 in either
    // sign is still accepted.
    if (!std::isfinite(value) || std::fabs(value) > kImportedNumberLimit)
        refuseCell(sheet, row, col, cellText(cell) + ", un número fuera de rango");
    return value;
}

}  // namespace office
