/*
 * Writes a grid's visible columns to a new workbook and opens it. ExportJanusToExcel first
 * reserves a path by creating an empty file, then has writeGridWorkbook fill that path, and
 * finally hands it to the desktop opener. A failure while writing removes the reserved file before
 * the error goes on to the caller.
 */
#include "platform/ui/GridExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/engine/UserFolders.h"
#include "platform/office/TypedCell.h"
#include "platform/office/WorkbookWriter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

std::string workbookFileNamePart(std::string_view title) {
    std::string out;
    for (char c : title) {
        // The unsigned cast keeps bytes of 0x80 and above, as in UTF-8 accents, from comparing as
        // negative and being replaced like control characters.
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) ? '_' : c;
    }
    // No hidden file and no ".." walking out of the folder.
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(out.begin());
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.size() > 120) out.resize(120);
    return out.empty() ? std::string("Exportacion") : out;
}

// Numbers and dates go as typed cells in the format the grid shows them with; value lists, drop
// downs and check boxes show words and go as their text.
std::optional<office::TypedCell> typedValue(const UnboundGrid& grid, int row, int colIndex) {
    // An empty result makes the caller write the cell as the grid's formatted text.
    const GridColumn& column = grid.column(colIndex);
    if (column.HasValueList() || column.EditType() == GridEditType::CheckBox || grid.columnDropDown(colIndex))
        return std::nullopt;
    const office::ColumnKind kind = column.DataType == GridDataType::Number ? office::ColumnKind::Number
                                    : column.DataType == GridDataType::Date ? office::ColumnKind::Date
                                                                            : office::ColumnKind::Text;
    return office::typedCell(grid.value(row, colIndex), column.Format, kind);
}

}  // namespace

void writeGridWorkbook(const UnboundGrid& grid, const std::string& path, std::string_view title) {
    const std::vector<int> columns = grid.visibleColumns();
    office::WorkbookWriter book(path, title);
    std::vector<std::string> captions;
    captions.reserve(columns.size());
    // c is the sheet column and columns[c] the grid column, so hidden columns leave no gaps in the
    // sheet.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        captions.push_back(grid.columnCaption(columns[c]).toStdString());
        // Wide enough for the caption, at least the default width.
        book.columnWidth(static_cast<std::uint16_t>(c),
                         std::max<double>(8.43, static_cast<double>(captions.back().size()) + 2));
    }
    book.row(0, captions, true);
    const int rows = grid.ItemCount();
    // Captions hold sheet row 0, so the grid's 1-based row r lands on sheet row r without an
    // offset.
    for (int r = 1; r <= rows; ++r)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto row = static_cast<std::uint32_t>(r);
            const auto col = static_cast<std::uint16_t>(c);
            if (const auto typed = typedValue(grid, r, columns[c]))
                book.numberCell(row, col, typed->number, typed->format);
            else
                book.textCell(row, col, grid.formattedValue(r, columns[c]).toStdString());
        }
    book.close();
}

std::string uniqueWorkbookPath(const std::string& folder, std::string_view title) {
    const std::string base = workbookFileNamePart(title);
    for (int n = 0; n < 10000; ++n) {
        const fs::path path = fs::path(folder) / (n == 0 ? base + ".xlsx" : base + " (" + std::to_string(n) + ").xlsx");
        // O_EXCL makes the test for a free name and the creation one step, so two exports running
        // together cannot both take it. For a title "Ventas" the names tried are "Ventas.xlsx",
        // "Ventas (1).xlsx" and so on.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path.string();
        }
        // Only a taken name is worth another number; other errors, such as a missing folder, end
        // the search and raise.
        if (errno != EEXIST) break;
    }
    rt::raise(rt::err::PathFileAccess, "No se pudo crear un archivo nuevo en " + folder);
}

std::string ExportJanusToExcel(const UnboundGrid& grid, std::string_view title) {
    const std::string path = uniqueWorkbookPath(engine::userOutputFolder("Excel"), title);
    try {
        writeGridWorkbook(grid, path, title);
    } catch (...) {
        // Removal reports into ec, so a failure here cannot replace the exception being passed on.
        std::error_code ec;
        fs::remove(path, ec);
        throw;
    }
    // Stands outside the try block: if the opener fails, the finished workbook stays on disk.
    RunShellExecute("OPEN", path);
    return path;
}

}  // namespace ui
