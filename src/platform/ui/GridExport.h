// The engine's export of a grid to Excel: the grid's visible columns, in their display order,
// with their captions on the first row (bold) and each row's values as the grid shows them,
// into a new workbook under a unique name in the user's export folder, then opened with the
// desktop's program for it.
#pragma once

#include <string>
#include <string_view>

namespace ui {

class UnboundGrid;

// Writes the grid to `path` (a new workbook whose sheet is named after the title). Raises 75
// when the file cannot be written.
void writeGridWorkbook(const UnboundGrid& grid, const std::string& path, std::string_view title);

// A path for a new workbook in `folder` named after the title (characters a file name cannot
// carry become "_", empty gives "Exportacion"), with a number added when the name is taken;
// the file is created empty, so that two exports never share a name.
std::string uniqueWorkbookPath(const std::string& folder, std::string_view title);

// ExportJanusToExcel(grid, recordset, title): the grid into a new workbook of the per-user folder
// "Excel", opened with the desktop's program (under a scripted user: written down). Returns the
// workbook's path. The recordset is not read: the grid is what the user sees.
std::string ExportJanusToExcel(const UnboundGrid& grid, std::string_view title);

}  // namespace ui
