// The import run of the Excel line import dialog: the workbook's data rows, through the pairs,
// into the staging table ImportDocumentItem (emptied first, all of it one transaction), each row
// completed from the product catalogue by name or key, then the staged rows as document lines.
// All or nothing: the first cell that cannot go into its column (an error value, a formula without
// its result, a text in a number or date column, a number out of range) stops the import with a
// message naming its sheet, row and column, and no line is given. A sheet of more data rows than
// a document takes from a workbook (kMaxImportedLines) is refused whole before anything is staged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/ExcelImportPairs.h"
#include "editor/ImportFromExcel.h"

namespace engine {
class Engine;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

// The most lines one import gives a document.
inline constexpr std::uint32_t kMaxImportedLines = 10000;

// The status text and the progress (0 to 100) as the run goes.
using ExcelImportProgress = std::function<void(const std::string& text, double value)>;

class ExcelImportRun {
public:
    // Stages the rows and returns their lines. A failure before the lines are read raises, with
    // the staging table as it was; a failure while reading the lines back raises too (no line is
    // returned). Only the workbook's first sheet is parsed.
    static std::shared_ptr<model::clsDocumentItems> run(engine::Engine& eng, const ExcelImportRequest& request,
                                                        const std::vector<ExcelImportPairs::Entry>& pairs,
                                                        const ExcelImportProgress& progress = {});
};

}  // namespace editor
