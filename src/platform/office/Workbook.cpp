/*
 * Stores a sheet's cells in rows that grow on demand and turns single cells into text. Writing
 * access extends the rows and charges every new place against a limit for the sheet, while reading
 * access never grows anything and answers with a shared empty cell outside the stored area.
 */
#include "platform/office/Workbook.h"

#include <charconv>
#include <cmath>

#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace office {

namespace {

// Lives as long as the program, so the references cell returns to it stay valid.
const Workbook::Cell kWorkbookEmptyCell{};

// "1,000,000": a count with its thousands grouped, as the suite shows numbers.
std::string groupedCount(std::uint64_t n) {
    std::string digits = std::to_string(n);
    // Works from the right so earlier insertions don't shift later positions: "1000000" gets a
    // comma at 4, then at 1.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

const Workbook::Cell& Workbook::Sheet::cell(std::uint32_t row, std::uint32_t col) const noexcept {
    if (row == 0 || col == 0 || row > rows_.size()) return kWorkbookEmptyCell;
    const std::vector<Cell>& cells = rows_[row - 1];
    return col > cells.size() ? kWorkbookEmptyCell : cells[col - 1];
}

// Counts places held, including blank ones made to reach a later column.
std::uint32_t Workbook::Sheet::columnCount(std::uint32_t row) const noexcept {
    return row == 0 || row > rows_.size() ? 0 : static_cast<std::uint32_t>(rows_[row - 1].size());
}

// Rows and columns start at 1. Widening a row may move its cells, so a reference from an earlier
// call on that row may no longer hold.
Workbook::Cell& Workbook::Sheet::at(std::uint32_t row, std::uint32_t col) {
    if (row == 0 || col == 0) rt::raise(rt::err::SubscriptOutOfRange);
    // Counts what this call would add: on an empty sheet, at(3, 5) adds 3 rows and 5 cells, so 8
    // places; at(3, 2) then adds none. The limit is tested before resizing, so a far-off position
    // can't allocate a huge block first.
    const std::uint64_t newRows = row > rows_.size() ? row - rows_.size() : 0;
    const std::uint64_t held = row > rows_.size() ? 0 : rows_[row - 1].size();
    const std::uint64_t newCells = col > held ? col - held : 0;
    if (places_ + newRows + newCells > kMaxSheetCells)
        rt::raise(kSheetCellsError, "tiene en la hoja \"" + name_ + "\" más de " + groupedCount(kMaxSheetCells) +
                                        " celdas, lo más que se lee de una hoja; no se lee.");
    places_ += newRows + newCells;
    if (row > rows_.size()) rows_.resize(row);
    std::vector<Cell>& cells = rows_[row - 1];
    if (col > cells.size()) cells.resize(col);
    return cells[col - 1];
}

std::string cellText(const Workbook::Cell& cell) {
    switch (cell.kind) {
        case Workbook::Kind::Empty:
            return {};
        case Workbook::Kind::Text:
        case Workbook::Kind::Error:
            return cell.text;
        case Workbook::Kind::Date: {
            // A serial's fraction is its time; less than 1e-9 of a day above midnight counts as
            // none.
            const bool hasTime = std::fabs(cell.number - std::floor(cell.number)) > 1e-9;
            return hasTime ? rt::isoDateTime(cell.number) : rt::isoDate(cell.number);
        }
        case Workbook::Kind::Number:
            break;
    }
    // Fifteen significant digits, as a spreadsheet shows a number, without trailing zeros; the
    // C locale's point whatever the program's locale.
    char buf[40];
    // Fifteen digits hide binary residue: 0.1 + 0.2 gives "0.3". Large values turn to exponents,
    // so 1e15 gives "1e+15". The buffer holds the longest such result, so the error code isn't
    // needed.
    const auto end = std::to_chars(buf, buf + sizeof buf, cell.number, std::chars_format::general, 15).ptr;
    std::string text(buf, end);
    if (text == "-0") text = "0";
    return text;
}

}  // namespace office
