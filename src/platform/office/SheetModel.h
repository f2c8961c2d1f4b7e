// One worksheet gathered in memory before it is written: each cell's value (text, number or
// date) and style (bold, number format, the four borders, font colour and size, fill, horizontal
// alignment), merged ranges, the rows frozen at the top and the columns whose width follows their
// texts. Rows and columns are 1-based, as a user counts them. Colours are colour values as the
// suite stores them (red + 256 x green + 65536 x blue); -1 leaves a colour unset.
// WorkbookWriter::sheet writes the model out once, each distinct style as one format.
//
//   office::SheetModel sheet;
//   sheet.text(1, 1, "Estado de cuenta").bold = true;
//   sheet.merge(1, 1, 1, 16);
//   sheet.freezeRows(2);
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace office {

class SheetModel {
public:
    struct Style {
        bool bold = false;
        // The number format, kept once per distinct text (see intern); null for none.
        const std::string* numberFormat = nullptr;
        bool left = false, top = false, right = false, bottom = false;
        std::int32_t fontColour = -1;
        std::int32_t fill = -1;
        double fontSize = 0;  // 0: the workbook's default
        int align = 0;        // 0 general, 3 centred, 4 right (as the suite's alignment numbers)
        bool operator<(const Style& o) const;
        bool operator==(const Style& o) const;
    };
    enum class Kind { Empty, Text, Number, Date };
    struct Cell {
        bool used = false;  // something was set on the cell
        Kind kind = Kind::Empty;
        std::string text;
        double number = 0;  // a number, or a date serial (days since 1899-12-30)
        Style style;
    };
    struct Range {
        std::uint32_t row1, col1, row2, col2;
    };

    // The cell at (row, col), made on first use. Setting a value keeps the cell's style.
    Cell& at(std::uint32_t row, std::uint32_t col);
    // The cell, or null when nothing was set on it.
    const Cell* find(std::uint32_t row, std::uint32_t col) const;
    Style& text(std::uint32_t row, std::uint32_t col, std::string_view value);
    Style& number(std::uint32_t row, std::uint32_t col, double value);
    // A date cell, shown in the medium form ("dd-mmm-yy").
    Style& date(std::uint32_t row, std::uint32_t col, double serial);

    // Range settings, as a spreadsheet applies them to every cell of the range.
    void outline(const Range& r);  // the four outer edges of the range
    void fill(const Range& r, std::int32_t colour);
    void fontSize(const Range& r, double size);
    void merge(const Range& r, int align);
    void freezeRows(std::uint32_t rows) { frozenRows_ = rows; }
    // Columns col1..col2 get widths that fit their texts.
    void fitColumns(std::uint32_t col1, std::uint32_t col2);

    // Calls fn(row, col, cell) for every cell something was set on, row by row, left to right.
    template <class F>
    void forEach(F&& fn) const {
        for (std::size_t r = 0; r < rows_.size(); ++r)
            for (std::size_t c = 0; c < rows_[r].size(); ++c)
                if (rows_[r][c].used)
                    fn(static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(c + 1), rows_[r][c]);
    }
    // The number format text shared by every cell that names it; "" gives null.
    static const std::string* intern(std::string_view numberFormat);
    // The number format of a style as text ("" for none).
    static const std::string& formatOf(const Style& style);
    const std::vector<Range>& merges() const { return merges_; }
    // The merge whose first cell is (row, col), or null.
    const Range* mergeAt(std::uint32_t row, std::uint32_t col) const;
    // True when (row, col) lies in a merge over more than one column.
    bool inWideMerge(std::uint32_t row, std::uint32_t col) const;
    std::uint32_t frozenRows() const { return frozenRows_; }
    // The width of each fitted column, in characters, from the texts its cells show.
    std::map<std::uint32_t, double> columnWidths() const;
    // The text a cell shows, as the width is measured ("#,##0.00" numbers with two decimals).
    static std::string shownText(const Cell& cell);
    // The number of characters shownText gives.
    static std::size_t shownWidth(const Cell& cell);
    // A colour value (red + 256 x green + 65536 x blue) as the RGB number a workbook keeps.
    static std::uint32_t rgbOf(std::int32_t colour);

    static constexpr const char* kMediumDate = "dd-mmm-yy";

private:
    std::vector<std::vector<Cell>> rows_;  // by row - 1, then column - 1
    std::vector<Range> merges_;
    std::vector<std::vector<std::size_t>> mergesByRow_;  // by row: indexes into merges_
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fitted_;
    std::uint32_t frozenRows_ = 0;
};

}  // namespace office
