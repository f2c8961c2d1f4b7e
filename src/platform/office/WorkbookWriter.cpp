#include "platform/office/WorkbookWriter.h"

#include <cstdio>

#include "platform/office/LibXlsxWriter.h"
#include "runtime/Error.h"

namespace office {

DOCUMENTS_USE_XLSXWRITER

namespace {

std::string sheetNameOf(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos) c = ' ';
        out += c;
    }
    // 31 characters, counted as UTF-8 characters (never cut inside one).
    std::size_t chars = 0, i = 0;
    for (; i < out.size(); ++i) {
        if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
        if (++chars > 31) break;
    }
    out.resize(i);
    // A sheet name may not start or end with an apostrophe.
    while (!out.empty() && (out.front() == '\'' || out.front() == ' ')) out.erase(out.begin());
    while (!out.empty() && (out.back() == '\'' || out.back() == ' ')) out.pop_back();
    return out.empty() ? std::string("Hoja1") : out;
}

void checkWorkbookCall(lxw_error error, const std::string& path) {
    if (error != LXW_NO_ERROR)
        rt::raise(rt::err::PathFileAccess, "No se pudo escribir el libro '" + path + "': " + lxw_strerror(error));
}

}  // namespace

WorkbookWriter::WorkbookWriter(const std::string& path, std::string_view sheetName) : path_(path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
    options.tmpdir = nullptr;
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) rt::raise(rt::err::PathFileAccess, "No se pudo crear el libro '" + path + "'.");
    sheet_ = workbook_add_worksheet(book_, sheetNameOf(sheetName).c_str());
    if (!sheet_) sheet_ = workbook_add_worksheet(book_, nullptr);
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
}

WorkbookWriter::~WorkbookWriter() {
    if (!book_) return;
    // Discarded: the library only writes at close, so close into the path and remove it.
    workbook_close(book_);
    std::remove(path_.c_str());
}

void WorkbookWriter::textCell(std::uint32_t row, std::uint16_t col, std::string_view text, bool bold) {
    const std::string value(text);
    if (value.empty()) return;  // an empty cell is no cell
    checkWorkbookCall(worksheet_write_string(sheet_, row, col, value.c_str(), bold ? bold_ : nullptr), path_);
}

void WorkbookWriter::numberCell(std::uint32_t row, std::uint16_t col, double value) {
    checkWorkbookCall(worksheet_write_number(sheet_, row, col, value, nullptr), path_);
}

void WorkbookWriter::numberCell(std::uint32_t row, std::uint16_t col, double value, std::string_view numberFormat) {
    if (numberFormat.empty()) return numberCell(row, col, value);
    auto it = formats_.find(numberFormat);
    if (it == formats_.end()) {
        lxw_format* format = workbook_add_format(book_);
        format_set_num_format(format, std::string(numberFormat).c_str());
        it = formats_.emplace(std::string(numberFormat), format).first;
    }
    checkWorkbookCall(worksheet_write_number(sheet_, row, col, value, it->second), path_);
}

void WorkbookWriter::row(std::uint32_t row, const std::vector<std::string>& texts, bool bold) {
    for (std::size_t c = 0; c < texts.size(); ++c) textCell(row, static_cast<std::uint16_t>(c), texts[c], bold);
}

void WorkbookWriter::columnWidth(std::uint16_t col, double characters) {
    checkWorkbookCall(worksheet_set_column(sheet_, col, col, characters, nullptr), path_);
}

lxw_format* WorkbookWriter::formatOf(const SheetModel::Style& style) {
    if (style == SheetModel::Style{}) return nullptr;
    auto it = styles_.find(style);
    if (it != styles_.end()) return it->second;
    lxw_format* f = workbook_add_format(book_);
    if (style.bold) format_set_bold(f);
    if (style.numberFormat) format_set_num_format(f, style.numberFormat->c_str());
    if (style.left) format_set_left(f, LXW_BORDER_THIN);
    if (style.top) format_set_top(f, LXW_BORDER_THIN);
    if (style.right) format_set_right(f, LXW_BORDER_THIN);
    if (style.bottom) format_set_bottom(f, LXW_BORDER_THIN);
    if (style.fontColour >= 0) format_set_font_color(f, SheetModel::rgbOf(style.fontColour));
    if (style.fill >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, SheetModel::rgbOf(style.fill));
    }
    if (style.fontSize > 0) format_set_font_size(f, style.fontSize);
    if (style.align == 3) format_set_align(f, LXW_ALIGN_CENTER);
    if (style.align == 4) format_set_align(f, LXW_ALIGN_RIGHT);
    styles_.emplace(style, f);
    return f;
}

void WorkbookWriter::sheet(const SheetModel& model) {
    for (const auto& [col, width] : model.columnWidths()) columnWidth(static_cast<std::uint16_t>(col - 1), width);
    if (model.frozenRows() > 0) worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(model.frozenRows()), 0);
    // Neighbouring cells mostly share a style: the last one found is tried first.
    const SheetModel::Style* lastStyle = nullptr;
    lxw_format* lastFormat = nullptr;
    model.forEach([&](std::uint32_t r1, std::uint32_t c1, const SheetModel::Cell& cell) {
        const auto row = static_cast<lxw_row_t>(r1 - 1);
        const auto col = static_cast<lxw_col_t>(c1 - 1);
        if (!lastStyle || !(*lastStyle == cell.style)) {
            lastFormat = formatOf(cell.style);
            lastStyle = &cell.style;
        }
        lxw_format* format = lastFormat;
        // The first cell of a merge lays the merged range down (its other cells come blank).
        if (const SheetModel::Range* r = model.mergeAt(r1, c1))
            checkWorkbookCall(worksheet_merge_range(sheet_, row, col, static_cast<lxw_row_t>(r->row2 - 1),
                                                    static_cast<lxw_col_t>(r->col2 - 1), "", format),
                              path_);
        switch (cell.kind) {
            case SheetModel::Kind::Text:
                checkWorkbookCall(worksheet_write_string(sheet_, row, col, cell.text.c_str(), format), path_);
                break;
            case SheetModel::Kind::Number:
            case SheetModel::Kind::Date:
                checkWorkbookCall(worksheet_write_number(sheet_, row, col, cell.number, format), path_);
                break;
            case SheetModel::Kind::Empty:
                checkWorkbookCall(worksheet_write_blank(sheet_, row, col, format), path_);
                break;
        }
    });
}

void WorkbookWriter::close() {
    if (!book_) return;
    lxw_workbook* book = book_;
    book_ = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) std::remove(path_.c_str());
    checkWorkbookCall(error, path_);
}

}  // namespace office
