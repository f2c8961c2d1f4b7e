// A new .xlsx workbook of one worksheet written row by row: text cells and number cells (a number
// cell may carry an Excel number format: "#,##0.00", "0.00%", "dd/mm/yyyy" for a date serial),
// the first row optionally in bold (captions). The file is written when close() is called; nothing
// is left at the path when the writer fails.
//
//   office::WorkbookWriter book(path, "Facturas");
//   book.row({"Producto", "Cantidad"}, true);
//   book.textCell(1, 0, "Tornillo"); book.numberCell(1, 1, 3);
//   book.close();
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/office/SheetModel.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace office {

class WorkbookWriter {
public:
    // sheetName is cut to the 31 characters a worksheet name holds, with the characters a sheet
    // name cannot carry ([]:*?/\) replaced by blanks; empty gives "Hoja1". Raises 75 when the
    // workbook cannot be started.
    WorkbookWriter(const std::string& path, std::string_view sheetName);
    // A workbook never closed is discarded.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Cells by zero-based row and column, rows in ascending order.
    void textCell(std::uint32_t row, std::uint16_t col, std::string_view text, bool bold = false);
    void numberCell(std::uint32_t row, std::uint16_t col, double value);
    // A number shown through an Excel number format ("" is General). A date is its serial
    // (days since 1899-12-30, as the workbook counts them) with a date format.
    void numberCell(std::uint32_t row, std::uint16_t col, double value, std::string_view numberFormat);
    // A whole row of text cells from column 0.
    void row(std::uint32_t row, const std::vector<std::string>& texts, bool bold = false);
    // The width of a column in characters; set before the first cell is written (rows go to
    // the file as they are written).
    void columnWidth(std::uint16_t col, double characters);
    // The whole sheet from a model, on a writer that has no cell yet: widths and frozen rows
    // first, then each row's cells with one format per distinct style, merges on their rows.
    // Raises 75 when a cell cannot be written.
    void sheet(const SheetModel& model);
    // Writes the file. Raises 75 with the library's reason when it cannot be written.
    void close();

private:
    lxw_format* formatOf(const SheetModel::Style& style);

    std::string path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::map<std::string, lxw_format*, std::less<>> formats_;  // by number format
    std::map<SheetModel::Style, lxw_format*> styles_;          // by the model's cell style
};

}  // namespace office
