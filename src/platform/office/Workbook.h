// A workbook read whole into memory (readWorkbook, ReadWorkbook.h): its sheets in the workbook's
// order, each a grid of cells that hold one value: empty, text, number or date. A formula cell
// holds the result the workbook saved with it (nothing is recalculated); a formula that gave ""
// is an empty cell. A cell that holds no usable value (an error value such as "#DIV/0!", or a
// formula saved without its result) is an error cell: an import refuses it (ImportedCell.h).
// Rows and columns are 1-based, as a user counts them.
//
//   const office::Workbook book = office::readWorkbook(path);
//   for (const office::Workbook::Sheet& sheet : book.sheets)
//       for (std::uint32_t row = 2; !sheet.cell(row, 1).empty(); ++row) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// The most places (rows, and cells within them up to each row's last) one sheet may hold when it
// is read, and the error number a sheet beyond them raises.
inline constexpr std::uint64_t kMaxSheetCells = 1000000;
inline constexpr std::int32_t kSheetCellsError = 7;

class Workbook {
public:
    enum class Kind { Empty, Text, Number, Date, Error };
    struct Cell {
        Kind kind = Kind::Empty;
        std::string text;   // a text cell's text; an error cell's error value ("" for a missing result)
        double number = 0;  // a number, or a date as a serial (days since 1899-12-30, time as the fraction)
        bool empty() const noexcept { return kind == Kind::Empty; }
    };

    class Sheet {
    public:
        explicit Sheet(std::string name) : name_(std::move(name)) {}
        // The name as the workbook spells it.
        const std::string& name() const noexcept { return name_; }
        // The cell at (row, col); an empty cell anywhere the sheet holds nothing.
        const Cell& cell(std::uint32_t row, std::uint32_t col) const noexcept;
        // The last row that holds a cell (0 for an empty sheet).
        std::uint32_t rowCount() const noexcept { return static_cast<std::uint32_t>(rows_.size()); }
        // The last column of the row that holds a cell (0 for none).
        std::uint32_t columnCount(std::uint32_t row) const noexcept;
        // The cell at (row, col) for the readers to fill, made on first use. Row and column 0
        // address nothing and raise. A sheet holds at most kMaxSheetCells places (every row up
        // to the last, and in each row every column up to its last cell): beyond, it raises
        // kSheetCellsError naming the sheet and the limit, so that a reading stays bounded.
        Cell& at(std::uint32_t row, std::uint32_t col);

    private:
        std::string name_;
        std::vector<std::vector<Cell>> rows_;  // by row - 1, then column - 1
        std::uint64_t places_ = 0;             // rows plus the cells of every row, as held
    };

    std::vector<Sheet> sheets;
};

// Which sheets a reading parses, by position (0-based) and name as the workbook spells it. Every
// sheet is listed in the workbook read; one not chosen holds no cells. Empty: every sheet.
using WorkbookSheetChoice = std::function<bool(std::size_t index, const std::string& name)>;

// What a cell shows as plain text: a text as it is, a number in its shortest C-locale form
// ("12.5", "1234"), a date as "YYYY-MM-DD" ("YYYY-MM-DD HH:MM:SS" when it carries a time), ""
// for an empty cell, an error cell's error value.
std::string cellText(const Workbook::Cell& cell);

}  // namespace office
