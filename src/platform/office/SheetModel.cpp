/*
 * Holds a sheet in memory as rows of cells with their values and styles, and works out how wide
 * the columns must be to show them. The writing methods all reach their cells through at(), which
 * grows the storage as needed, so formatting an empty area also creates its cells. Merges are kept
 * in one list plus an index by row, which the lookups use. fitColumns only records which columns
 * to fit; columnWidths does the measuring, so it has to be called once the cells are complete.
 */
#include "platform/office/SheetModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

namespace office {

namespace {

// Both comparisons use this tuple, so a style field missing from it would make different styles
// count as equal. numberFormat is compared as a pointer, which works only because intern gives
// equal texts the same address; the resulting order is not alphabetical.
auto sheetModelStyleTie(const SheetModel::Style& s) {
    return std::tie(s.bold, s.numberFormat, s.left, s.top, s.right, s.bottom, s.fontColour, s.fill, s.fontSize,
                    s.align);
}

// A number with two decimals and thousands separators, as "#,##0.00" shows it.
std::string sheetModelGrouped(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(value));
    std::string digits(buf);
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), out;
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567.891
    // becomes "1234567.89" and then "1,234,567.89".
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return (value < 0 ? "-" : "") + out + digits.substr(dot);
}

// Characters of a UTF-8 text.
std::size_t sheetModelChars(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "Año" has four bytes and
    // gives 3.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool SheetModel::Style::operator<(const Style& o) const { return sheetModelStyleTie(*this) < sheetModelStyleTie(o); }
bool SheetModel::Style::operator==(const Style& o) const { return sheetModelStyleTie(*this) == sheetModelStyleTie(o); }

const std::string* SheetModel::intern(std::string_view numberFormat) {
    if (numberFormat.empty()) return nullptr;
    // A sheet names the same format cell after cell: the last one is tried without the lock.
    thread_local const std::string* last = nullptr;
    if (last && *last == numberFormat) return last;
    static std::mutex guard;
    // Entries are never erased and a set does not move its nodes, so the pointers handed out stay
    // valid as other formats are added. std::less<> allows a lookup by string_view without
    // building a string.
    static std::set<std::string, std::less<>> formats;
    const std::lock_guard<std::mutex> lock(guard);
    auto it = formats.find(numberFormat);
    if (it == formats.end()) it = formats.emplace(numberFormat).first;
    last = &*it;
    return last;
}

const std::string& SheetModel::formatOf(const Style& style) {
    // Static because the function returns a reference, which has to stay valid after the call.
    static const std::string none;
    return style.numberFormat ? *style.numberFormat : none;
}

// Rows and columns count from 1; a 0 would index before the start. Writing further right can move
// the row's cells, so use the returned reference before asking for another cell.
SheetModel::Cell& SheetModel::at(std::uint32_t row, std::uint32_t col) {
    if (rows_.size() < row) rows_.resize(row);
    std::vector<Cell>& cells = rows_[row - 1];
    // Starting at 16 cells avoids resizing again and again when a row is filled from left to
    // right. The extra cells stay unused until at() is called for them.
    if (cells.size() < col) cells.resize(std::max<std::size_t>(col, 16));
    Cell& c = cells[col - 1];
    c.used = true;
    return c;
}

const SheetModel::Cell* SheetModel::find(std::uint32_t row, std::uint32_t col) const {
    if (row < 1 || row > rows_.size() || col < 1 || col > rows_[row - 1].size()) return nullptr;
    const Cell& c = rows_[row - 1][col - 1];
    // Cells that exist only because their row was grown are reported as absent, the same as
    // positions outside the storage.
    return c.used ? &c : nullptr;
}

SheetModel::Style& SheetModel::text(std::uint32_t row, std::uint32_t col, std::string_view value) {
    Cell& c = at(row, col);
    c.kind = Kind::Text;
    c.text.assign(value);
    // The style is left as it was, so rewriting a value keeps its formatting; the caller can go on
    // to change it through the reference.
    return c.style;
}

SheetModel::Style& SheetModel::number(std::uint32_t row, std::uint32_t col, double value) {
    Cell& c = at(row, col);
    c.kind = Kind::Number;
    c.text.clear();
    c.number = value;
    return c.style;
}

SheetModel::Style& SheetModel::date(std::uint32_t row, std::uint32_t col, double serial) {
    Cell& c = at(row, col);
    c.kind = Kind::Date;
    c.text.clear();
    c.number = serial;
    // Replaces a number format set earlier. To use another one, the caller sets it on the returned
    // style.
    c.style.numberFormat = intern(kMediumDate);
    return c.style;
}

void SheetModel::outline(const Range& r) {
    // Both ends of the range are included. Only the edge cells are touched, and a range of one
    // cell gets all four borders.
    for (std::uint32_t col = r.col1; col <= r.col2; ++col) {
        at(r.row1, col).style.top = true;
        at(r.row2, col).style.bottom = true;
    }
    for (std::uint32_t row = r.row1; row <= r.row2; ++row) {
        at(row, r.col1).style.left = true;
        at(row, r.col2).style.right = true;
    }
}

void SheetModel::fill(const Range& r, std::int32_t colour) {
    for (std::uint32_t row = r.row1; row <= r.row2; ++row)
        for (std::uint32_t col = r.col1; col <= r.col2; ++col) at(row, col).style.fill = colour;
}

void SheetModel::fontSize(const Range& r, double size) {
    for (std::uint32_t row = r.row1; row <= r.row2; ++row)
        for (std::uint32_t col = r.col1; col <= r.col2; ++col) at(row, col).style.fontSize = size;
}

void SheetModel::merge(const Range& r, int align) {
    // This index uses the row number directly, without subtracting 1, hence the size row2 + 1;
    // entry 0 is unused.
    if (mergesByRow_.size() <= r.row2) mergesByRow_.resize(r.row2 + 1);
    // Has to run before the push_back below: merges_.size() is at this point the position the new
    // range is about to take.
    for (std::uint32_t row = r.row1; row <= r.row2; ++row) mergesByRow_[row].push_back(merges_.size());
    merges_.push_back(r);
    for (std::uint32_t row = r.row1; row <= r.row2; ++row)
        for (std::uint32_t col = r.col1; col <= r.col2; ++col) at(row, col).style.align = align;
}

const SheetModel::Range* SheetModel::mergeAt(std::uint32_t row, std::uint32_t col) const {
    if (row >= mergesByRow_.size()) return nullptr;
    // Answers only for the top left cell of a merge; the other cells it covers give null.
    for (std::size_t i : mergesByRow_[row])
        if (merges_[i].row1 == row && merges_[i].col1 == col) return &merges_[i];
    return nullptr;
}

bool SheetModel::inWideMerge(std::uint32_t row, std::uint32_t col) const {
    if (row >= mergesByRow_.size()) return false;
    for (std::size_t i : mergesByRow_[row]) {
        const Range& r = merges_[i];
        // A merge within one column does not count, so its text still takes part in fitting that
        // column.
        if (col >= r.col1 && col <= r.col2 && r.col1 != r.col2) return true;
    }
    return false;
}

void SheetModel::fitColumns(std::uint32_t col1, std::uint32_t col2) { fitted_.emplace_back(col1, col2); }

std::string SheetModel::shownText(const Cell& cell) {
    switch (cell.kind) {
        case Kind::Text:
            return cell.text;
        case Kind::Date:
            return "00-mmm-00";
        case Kind::Number: {
            if (formatOf(cell.style) == "#,##0.00") return sheetModelGrouped(cell.number);
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", cell.number);
            return buf;
        }
        case Kind::Empty:
            break;
    }
    return {};
}

// Measures common numbers by arithmetic and falls back to formatting the text for the rest, such
// as fractions without the grouped format.
std::size_t SheetModel::shownWidth(const Cell& cell) {
    if (cell.kind == Kind::Text) return sheetModelChars(cell.text);
    // From 1e15 on, "%.15g" switches to exponent form, so counting digits would no longer match
    // the text.
    if (cell.kind == Kind::Number && std::fabs(cell.number) < 1e15) {
        // Whole digits, counted without formatting the number.
        const double whole = std::floor(std::fabs(cell.number));
        std::size_t digits = 1;
        for (double limit = 10; whole >= limit && digits < 16; limit *= 10) ++digits;
        const std::size_t sign = cell.number < 0 ? 1 : 0;
        // Adds one comma per full group of three after the first digit, plus the point and two
        // decimals: -1234567.8 gives 1 + 7 + 2 + 3 = 13, as in "-1,234,567.80".
        if (formatOf(cell.style) == "#,##0.00") return sign + digits + (digits - 1) / 3 + 3;
        if (whole == std::fabs(cell.number)) return sign + digits;
    }
    return sheetModelChars(shownText(cell));
}

std::map<std::uint32_t, double> SheetModel::columnWidths() const {
    std::map<std::uint32_t, double> widths;
    if (fitted_.empty()) return widths;
    // Fitted columns flagged by position, so the walk over every cell asks no map.
    std::vector<double> measured;
    std::vector<bool> fitted;
    for (const auto& [from, to] : fitted_) {
        // Both vectors are indexed by column number and grow together, so a check on one covers
        // the other.
        if (measured.size() <= to) measured.resize(to + 1, 0), fitted.resize(to + 1, false);
        for (std::uint32_t col = from; col <= to; ++col) fitted[col] = true;
    }
    // A merged cell's text spans its range: it does not widen its first column.
    forEach([&](std::uint32_t row, std::uint32_t col, const Cell& cell) {
        if (col >= fitted.size() || !fitted[col] || cell.kind == Kind::Empty || inWideMerge(row, col)) return;
        // Widths are relative to an 11 point font, and a size of 0 means none was set. Twenty
        // characters in bold at 22 points need 20 * 2 * 1.1 + 2 = 46.
        const double scale = cell.style.fontSize > 0 ? cell.style.fontSize / 11.0 : 1.0;
        const double bold = cell.style.bold ? 1.1 : 1.0;
        measured[col] = std::max(measured[col], static_cast<double>(shownWidth(cell)) * scale * bold + 2);
    });
    for (std::uint32_t col = 0; col < fitted.size(); ++col)
        if (fitted[col]) widths[col] = std::min(std::max(measured[col], 8.43), 255.0);
    return widths;
}

std::uint32_t SheetModel::rgbOf(std::int32_t colour) {
    // The input has red in its lowest byte and the result has it in the highest, so the outer
    // bytes swap: 0x112233 gives 0x332211. Bits above the lower 24 are dropped, also for negative
    // values.
    const auto c = static_cast<std::uint32_t>(colour) & 0xFFFFFFu;
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace office
