// The .xlsx reading through liborcus, built as a module of its own (libplatform_office_xlsx.so)
// that readXlsx (XlsxReader.h) loads at its first call: liborcus and the Boost libraries under it
// stay out of every program start.
#include <orcus/exception.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/office/NumberFormatDate.h"
#include "platform/office/Workbook.h"
#include "platform/office/XlsxPackageFacts.h"
#include "runtime/DateTime.h"

namespace office {

namespace {

namespace ss = orcus::spreadsheet;
namespace iface = orcus::spreadsheet::iface;

// Where a sheet's cells go while the parser reads them: values straight into the sheet, and the
// style of each styled cell, which decides later whether its number is a date.
struct XlsxSheetSink {
    // Not owned: it points into the factory's book.sheets and is null until append_sheet calls
    // repoint. Growth of that vector can move the sheets, so it must be set again before the next
    // cell is written.
    Workbook::Sheet* sheet = nullptr;
    std::unordered_map<std::uint64_t, std::size_t> cellXf;  // by (row << 16 | column), 0-based
    // Positions are 0-based and both ends belong to the range.
    struct XfRange {
        ss::row_t row1, row2;
        ss::col_t col1, col2;
        std::size_t xf;
    };
    std::vector<XfRange> rangeXf;  // styles given to whole ranges (columns, rows)

    // Packs a position into one number: row 2, column 3 gives 2 * 65536 + 3 = 131075. Columns end
    // at 16383 in the size get_sheet_size reports, so they fit the low 16 bits and two cells of a
    // sheet do not share a key.
    static std::uint64_t key(ss::row_t row, ss::col_t col) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 16) |
               static_cast<std::uint32_t>(col & 0xFFFF);
    }
    // The parser counts from 0 and the sheet from 1, so the step is made here: A1 arrives as (0,
    // 0) and is asked for as at(1, 1). Positions must not be negative, since -1 would wrap round
    // to 0.
    Workbook::Cell& cell(ss::row_t row, ss::col_t col) {
        return sheet->at(static_cast<std::uint32_t>(row) + 1, static_cast<std::uint32_t>(col) + 1);
    }
    void text(ss::row_t row, ss::col_t col, std::string_view value) {
        Workbook::Cell& c = cell(row, col);
        // Empty text resets the cell whatever it held before, so it cannot be told apart from a
        // cell without a value.
        if (value.empty()) {
            c = Workbook::Cell{};
            return;
        }
        c.kind = Workbook::Kind::Text;
        c.text.assign(value);
        c.number = 0;
    }
    void number(ss::row_t row, ss::col_t col, double value) {
        Workbook::Cell& c = cell(row, col);
        c.kind = Workbook::Kind::Number;
        c.text.clear();
        c.number = value;
    }
    void empty(ss::row_t row, ss::col_t col) {
        if (row < 0 || col < 0) return;
        cell(row, col) = Workbook::Cell{};
    }
};

// Collects the shared strings in the order they arrive. Cells name their text by that position, so
// no entry may be dropped, merged or reordered here. Of strings that come in formatted segments
// only the text is kept.
class XlsxSharedStrings final : public iface::import_shared_strings {
public:
    std::vector<std::string> strings;

    std::size_t append(std::string_view s) override {
        strings.emplace_back(s);
        return strings.size() - 1;
    }
    // Repeated strings are not merged: each call adds an entry and returns its own index.
    std::size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments_.append(s); }
    // Segments appended as "Ho" and "la" become the single entry "Hola". The clear after the move
    // is needed because a moved-from string has no guaranteed content, and leftovers would begin
    // the next entry.
    std::size_t commit_segments() override {
        strings.push_back(std::move(segments_));
        segments_.clear();
        return strings.size() - 1;
    }
    // An index past the end gives an empty string, which XlsxSheetSink::text turns into an empty
    // cell. The fallback is static because a reference to it is returned.
    const std::string& at(ss::string_id_t id) const {
        static const std::string none;
        return id < strings.size() ? strings[id] : none;
    }

private:
    std::string segments_;
};

// Only the number formats and the cell formats that name them are kept.
class XlsxStyles final : public iface::import_styles {
public:
    struct NumberFormat {
        std::size_t id = 0;
        std::string code;
    };
    std::vector<NumberFormat> numberFormats;  // as committed
    // Indexed by cell format; each entry is the id of a number format, not a position in
    // numberFormats.
    std::vector<std::size_t> cellXfNumberFormat;

    // Whether the cell format `xf` shows numbers as dates.
    bool xfIsDate(std::size_t xf) const {
        // A cell format that was never committed counts as no date, so the number stays a number.
        if (xf >= cellXfNumberFormat.size()) return false;
        const std::size_t id = cellXfNumberFormat[xf];
        // The id is searched for because ids need not match positions: with {164, "dd/mm/yyyy"}
        // committed first, id 164 is found at position 0 and judged together with its code. The
        // first entry with the id decides.
        for (const NumberFormat& f : numberFormats)
            if (f.id == id) return isDateNumberFormat(id, f.code);
        // Built-in formats are used by id without the file having to spell out their code, so here
        // the id alone decides.
        return isDateNumberFormat(id, {});
    }

    void set_font_count(std::size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    // Fonts, fills and the other parts not kept still owe the parser an index, so their commits
    // count 0, 1, 2 as if each had been stored.
    std::size_t commit_font() override { return fonts_++; }
    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    std::size_t commit_fill() override { return fills_++; }
    void set_border_count(std::size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    std::size_t commit_border() override { return borders_++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return protections_++; }
    void set_number_format_count(std::size_t) override {}
    void set_number_format_identifier(std::size_t id) override { current_.id = id; }
    void set_number_format_code(std::string_view s) override { current_.code.assign(s); }
    // Stores the pending format and starts a fresh one, so an id or code the next format does not
    // set falls back to its default and is not inherited from this one.
    std::size_t commit_number_format() override {
        numberFormats.push_back(std::move(current_));
        current_ = NumberFormat{};
        return numberFormats.size() - 1;
    }
    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t) override {}
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    // Held until the next commit of a cell, style or differential format. The value is later
    // compared with NumberFormat::id.
    void set_xf_number_format(std::size_t index) override { xfNumberFormat_ = index; }
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    // Adds an entry even when no number format was named (id 0 then), because cells refer to cell
    // formats by position and a skipped one would shift all that follow.
    std::size_t commit_cell_xf() override {
        cellXfNumberFormat.push_back(xfNumberFormat_);
        xfNumberFormat_ = 0;
        return cellXfNumberFormat.size() - 1;
    }
    // Style formats are set through the same setters as cell formats. Their pending number format
    // is dropped here, or it would pass to the next cell format that names none.
    std::size_t commit_cell_style_xf() override {
        xfNumberFormat_ = 0;
        return styleXfs_++;
    }
    // Clears the pending number format for the same reason as commit_cell_style_xf.
    std::size_t commit_dxf() override {
        xfNumberFormat_ = 0;
        return dxfs_++;
    }
    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return cellStyles_++; }

private:
    NumberFormat current_;
    std::size_t xfNumberFormat_ = 0;
    std::size_t fonts_ = 0, fills_ = 0, borders_ = 0, protections_ = 0, styleXfs_ = 0, dxfs_ = 0, cellStyles_ = 0;
};

// A formula cell: only the result the workbook saved with it is kept.
class XlsxFormula final : public iface::import_formula {
public:
    // Must be set before commit, which uses it unchecked; the XlsxSheet that owns this object
    // points it at its own sink.
    XlsxSheetSink* sink = nullptr;

    // One object serves all the formula cells of a sheet, so the result goes back to None for
    // each. Without that, a formula with no saved result would take the value of the one before
    // it. The position has to come before the result, as setting it discards any result already
    // given.
    void set_position(ss::row_t row, ss::col_t col) override {
        row_ = row;
        col_ = col;
        result_ = Result::None;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override {
        result_ = Result::Text;
        text_.assign(value);
    }
    void set_result_value(double value) override {
        result_ = Result::Number;
        number_ = value;
    }
    // Booleans are kept as the numbers 1 and 0, the same as XlsxSheet::set_bool does for plain
    // cells.
    void set_result_bool(bool value) override {
        result_ = Result::Number;
        number_ = value ? 1 : 0;
    }
    void set_result_empty() override { result_ = Result::Empty; }
    void commit() override {
        // The position is -1 until set_position is called; without one there is no cell to write
        // to.
        if (row_ < 0 || col_ < 0) return;
        switch (result_) {
            case Result::Text:
                sink->text(row_, col_, text_);
                break;
            case Result::Number:
                sink->number(row_, col_, number_);
                break;
            case Result::Empty:
                sink->empty(row_, col_);
                break;
            case Result::None:
                break;  // no saved result: the cell keeps what the sheet gave it
        }
    }

private:
    // Empty and None differ at commit: Empty clears the cell, while None leaves it untouched, to
    // be marked as an error by finalize if the package facts list it.
    enum class Result { None, Empty, Text, Number };
    ss::row_t row_ = -1;
    ss::col_t col_ = -1;
    Result result_ = Result::None;
    std::string text_;
    double number_ = 0;
};

// Array formula results each carry their own cell and go to the sink at once, so there is no
// position to remember and nothing left to do at commit.
class XlsxArrayFormula final : public iface::import_array_formula {
public:
    XlsxSheetSink* sink = nullptr;

    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override {
        sink->text(row, col, value);
    }
    void set_result_value(ss::row_t row, ss::col_t col, double value) override { sink->number(row, col, value); }
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override { sink->number(row, col, value ? 1 : 0); }
    void set_result_empty(ss::row_t row, ss::col_t col) override { sink->empty(row, col); }
    void commit() override {}
};

// Receives one sheet from the parser. Plain cells, formulas and array formulas all end in the same
// sink, which also gathers the styles that XlsxFactory::dateCells reads once parsing is over.
class XlsxSheet final : public iface::import_sheet {
public:
    // The formula objects keep the address of this object's own sink_, so an XlsxSheet must not be
    // copied or moved; the factory holds it through a unique_ptr. The sheet may be null here, as
    // the factory sets it before any cell arrives.
    XlsxSheet(Workbook::Sheet* sheet, const XlsxSharedStrings& strings) : strings_(strings) {
        sink_.sheet = sheet;
        formula_.sink = &sink_;
        arrayFormula_.sink = &sink_;
    }
    XlsxSheetSink& sink() { return sink_; }

    iface::import_formula* get_formula() override { return &formula_; }
    iface::import_array_formula* get_array_formula() override { return &arrayFormula_; }

    // The string is stored as text as it stands, with no attempt to recognise a number or a date
    // in it.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { sink_.text(row, col, s); }
    // The text is looked up and copied now, so the shared strings must have been read before the
    // cells that use them.
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override {
        sink_.text(row, col, strings_.at(sindex));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { sink_.number(row, col, value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { sink_.number(row, col, value ? 1 : 0); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        Workbook::Cell& c = sink_.cell(row, col);
        c.kind = Workbook::Kind::Date;
        c.text.clear();
        // The time becomes a fraction of a day: 06:00:00 gives 21600 / 86400 = 0.25. The cell is
        // already of kind Date, so dateCells passes over it and does not add the 1904 origin.
        c.number = rt::DateSerial(year, month, day) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    }
    // The style is only noted here and judged in finalize, so it does not matter whether a cell's
    // value or its style arrives first.
    void set_format(ss::row_t row, ss::col_t col, std::size_t xf_index) override {
        sink_.cellXf[XlsxSheetSink::key(row, col)] = xf_index;
    }
    void set_format(ss::row_t row_start, ss::col_t col_start, ss::row_t row_end, ss::col_t col_end,
                    std::size_t xf_index) override {
        // Order of arrival is kept because it counts: where ranges overlap, dateCells lets the
        // later one win.
        sink_.rangeXf.push_back({row_start, row_end, col_start, col_end, xf_index});
    }
    void fill_down_cells(ss::row_t src_row, ss::col_t src_col, ss::row_t range_size) override {
        // Taken as a copy, so the loop does not rely on a reference into the sheet staying valid
        // while other cells are asked for. From row 4 with a range_size of 3, rows 5, 6 and 7 are
        // filled.
        const Workbook::Cell source = sink_.cell(src_row, src_col);
        for (ss::row_t r = 1; r <= range_size; ++r) sink_.cell(src_row + r, src_col) = source;
    }
    // Rows and columns of the .xlsx grid, the same limits that resolve_address enforces.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    const XlsxSharedStrings& strings_;
    XlsxSheetSink sink_;
    XlsxFormula formula_;
    XlsxArrayFormula arrayFormula_;
};

// Carries the workbook's date origin to dateCells, and keeps the formula grammar only to hand it
// back when the parser asks.
class XlsxGlobalSettings final : public iface::import_global_settings {
public:
    double origin = 0;  // the serial of the workbook's day 0 (1899-12-30, or 1904-01-01)

    // The parser names only the 1900 system's day 0; the 1904 system comes from the package.
    void set_origin_date(int, int, int) override {}
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { grammar_ = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t grammar_ = ss::formula_grammar_t::xlsx;
};

// Cell references in A1 form ("B12", "$B$12", "Hoja!B12", "A1:C3"), as the parser asks them
// resolved for the cells of a sheet.
class XlsxReferences final : public iface::import_reference_resolver {
public:
    // Turns an address into 0-based positions and throws on anything else: "Hoja!$B$12" loses its
    // sheet name and gives row 11, column 1. The sheet in the result stays 0, whatever name was
    // written.
    ss::src_address_t resolve_address(std::string_view address) override {
        // The last '!' is taken, so one inside a quoted sheet name does not cut the address short.
        const std::size_t bang = address.rfind('!');
        if (bang != std::string_view::npos) address.remove_prefix(bang + 1);
        ss::src_address_t out{0, 0, 0};
        std::size_t i = 0;
        if (i < address.size() && address[i] == '$') ++i;
        std::int64_t col = 0;
        const std::size_t colStart = i;
        for (; i < address.size() &&
               ((address[i] >= 'A' && address[i] <= 'Z') || (address[i] >= 'a' && address[i] <= 'z'));
             ++i) {
            // Letters are digits in base 26 with A as 1, and | 0x20 makes them lower case first.
            // "AB" gives 1 * 26 + 2 = 28, and "XFD" gives 16384, the last column.
            col = col * 26 + ((address[i] | 0x20) - 'a' + 1);
            // Tested at every letter, so a long run of letters is refused before the number could
            // overflow. The row below is treated alike.
            if (col > 16384) throw orcus::invalid_arg_error("column out of range");
        }
        if (i == colStart) throw orcus::invalid_arg_error("no column");
        if (i < address.size() && address[i] == '$') ++i;
        std::int64_t row = 0;
        const std::size_t rowStart = i;
        for (; i < address.size() && address[i] >= '0' && address[i] <= '9'; ++i) {
            row = row * 10 + (address[i] - '0');
            if (row > 1048576) throw orcus::invalid_arg_error("row out of range");
        }
        // Refuses a missing row ("B"), anything after the digits ("B12x") and row 0, which would
        // become -1 in the step to 0-based.
        if (i == rowStart || i != address.size() || row == 0) throw orcus::invalid_arg_error("not a cell address");
        out.row = static_cast<ss::row_t>(row - 1);
        out.column = static_cast<ss::col_t>(col - 1);
        return out;
    }
    // A single address is a range of one cell. In "Hoja!A1:C3" the sheet name stays with the first
    // half, where resolve_address drops it. The corners are returned in the order written.
    ss::src_range_t resolve_range(std::string_view range) override {
        const std::size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t one = resolve_address(range);
            return {one, one};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }
};

// Hands the parser its receivers and owns them all, so the raw pointers given out hold only while
// the factory lives. Cells go straight into `book` during parsing; what needs the whole workbook
// (inline texts, dates, error cells) waits for finalize.
class XlsxFactory final : public iface::import_factory {
public:
    explicit XlsxFactory(const XlsxPackageFacts& facts) : facts_(facts) {
        // For a 1904 workbook the origin is 1462, the days from 1899-12-30 to 1904-01-01;
        // otherwise it stays 0 and serials need no shift.
        if (facts_.date1904) settings_.origin = rt::DateSerial(1904, 1, 1);
    }
    // The result, to be moved out once the parser is done. Its sheets stand in the same order as
    // sheets_, and both lists must grow together.
    Workbook book;

    iface::import_global_settings* get_global_settings() override { return &settings_; }
    iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    iface::import_styles* get_styles() override { return &styles_; }
    iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &references_;
    }

    // Adds the sheet to `book` and its receiver to sheets_ at the same position. The index the
    // parser passes is not used: order of arrival decides.
    iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override {
        book.sheets.emplace_back(std::string(name));
        // Sheets are kept by position: the workbook's vector may move, so the sinks are pointed
        // at their sheets again once every sheet is known (finalize).
        sheets_.push_back(std::make_unique<XlsxSheet>(nullptr, strings_));
        // Needed on every append: the emplace_back above may have moved the earlier sheets, and
        // the new receiver was built without one.
        repoint();
        return sheets_.back().get();
    }
    // Compares names exactly and returns the first match, or null when there is none.
    iface::import_sheet* get_sheet(std::string_view name) override {
        for (std::size_t i = 0; i < book.sheets.size(); ++i)
            if (book.sheets[i].name() == name) return sheets_[i].get();
        return nullptr;
    }
    iface::import_sheet* get_sheet(ss::sheet_t index) override {
        return index >= 0 && static_cast<std::size_t>(index) < sheets_.size() ? sheets_[index].get() : nullptr;
    }
    // Completes the sheets in an order that matters: inline texts first, so those cells are no
    // longer numbers when dates are looked for; then dates; error cells last, so they replace
    // whatever came before. Facts are matched to sheets by position, and the size checks allow for
    // fact lists shorter than the workbook.
    void finalize() override {
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            if (i < facts_.inlineTexts.size())
                for (const XlsxPackageFacts::InlineText& t : facts_.inlineTexts[i]) {
                    // Facts already count rows and columns from 1, so they go to at() without the
                    // step that the sink makes.
                    Workbook::Cell& cell = book.sheets[i].at(t.row, t.col);
                    cell.kind = Workbook::Kind::Text;
                    cell.text = t.text;
                }
            dateCells(sheets_[i]->sink(), book.sheets[i]);
            // Whatever the parser made of an error value or a formula without its saved result.
            if (i < facts_.flaws.size())
                for (const XlsxPackageFacts::Flaw& f : facts_.flaws[i]) {
                    Workbook::Cell& cell = book.sheets[i].at(f.row, f.col);
                    cell.kind = Workbook::Kind::Error;
                    cell.text = f.code;
                    cell.number = 0;
                }
        }
    }

private:
    // Walks all the sheets, not just the newest, since any of them may have moved.
    void repoint() {
        for (std::size_t i = 0; i < sheets_.size(); ++i) sheets_[i]->sink().sheet = &book.sheets[i];
    }
    // A number whose cell format is a date format becomes a date of the workbook's date system.
    void dateCells(const XlsxSheetSink& sink, Workbook::Sheet& sheet) const {
        for (std::uint32_t r = 1; r <= sheet.rowCount(); ++r) {
            const std::uint32_t columns = sheet.columnCount(r);
            for (std::uint32_t c = 1; c <= columns; ++c) {
                // Texts, empty cells and dates set through set_date_time are left alone, so the
                // origin is added at most once.
                if (sheet.cell(r, c).kind != Workbook::Kind::Number) continue;
                const ss::row_t row = static_cast<ss::row_t>(r - 1);
                const ss::col_t col = static_cast<ss::col_t>(c - 1);
                // A cell with neither a style of its own nor a range around it is judged by cell
                // format 0.
                std::size_t xf = 0;
                const auto it = sink.cellXf.find(XlsxSheetSink::key(row, col));
                // The cell's own style wins over any range that covers it.
                if (it != sink.cellXf.end()) {
                    xf = it->second;
                } else {
                    // There is no early exit, so the last matching range decides.
                    for (const XlsxSheetSink::XfRange& range : sink.rangeXf)
                        if (row >= range.row1 && row <= range.row2 && col >= range.col1 && col <= range.col2)
                            xf = range.xf;
                }
                if (!styles_.xfIsDate(xf)) continue;
                Workbook::Cell& cell = sheet.at(r, c);
                cell.kind = Workbook::Kind::Date;
                // In a 1904 workbook a stored 100 becomes 100 + 1462 = 1562, the same day counted
                // from 1899-12-30; in a 1900 workbook 0 is added.
                cell.number += settings_.origin;
            }
        }
    }

    // A reference, so the facts passed to the constructor must outlive the factory.
    const XlsxPackageFacts& facts_;
    XlsxGlobalSettings settings_;
    XlsxSharedStrings strings_;
    XlsxStyles styles_;
    XlsxReferences references_;
    // Held by pointer so that the addresses given to the parser survive growth of the vector.
    // Declared after strings_, which each sheet refers to, so the sheets are destroyed first.
    std::vector<std::unique_ptr<XlsxSheet>> sheets_;
};

}  // namespace

}  // namespace office

// The module's entry: the workbook held in `bytes` read into `book`, with what `facts` found in
// the archive beyond the parser. Throws whatever the parser throws on a part it cannot read.
extern "C" __attribute__((visibility("default"))) void documents_read_xlsx(const char* bytes, std::size_t size,
                                                                           const office::XlsxPackageFacts* facts,
                                                                           office::Workbook* book) {
    const std::string_view archive(bytes, size);
    // The workbook is built inside the factory and moved to the caller's only after read_stream
    // returns. If the parser throws, `*book` keeps what it held.
    office::XlsxFactory factory(*facts);
    orcus::orcus_xlsx reader(&factory);
    // Drives all the callbacks above. Nothing in this function calls finalize, so dates and error
    // cells depend on the parser calling it before it returns.
    reader.read_stream(archive);
    *book = std::move(factory.book);
}
