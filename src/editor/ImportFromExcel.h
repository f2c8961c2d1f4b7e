// Lines from an Excel workbook: the chosen file is checked, the import dialog (column pairing and
// the import run; ExcelImportDialogService.h) turns the workbook's rows into lines, and those
// lines are appended to the editor's lines under new keys, each with its own new id and the tax
// percentage of its tax type. Nothing already in the document is changed or merged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class Engine;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

// What the import dialog receives: the workbook and, for purchases, the supplier that prices the
// lines (0 otherwise).
struct ExcelImportRequest {
    std::int32_t SupplierID = 0;
    std::string sFile;
};
// The message for a chosen path that cannot be a workbook ("" when it can be read): a path that
// does not exist, a folder, an empty file.
std::string excelFileProblem(const std::string& path);

// The window's values the import reads.
struct ExcelImportWindow {
    std::int32_t DocRecipient = 0;
    rt::Variant BusinessEntityID;
};

// Runs the import of the workbook at path into the lines: the file check (its message, titled
// "Importar archivo Excel", and nothing else when it fails), the supplier of a purchase, the
// dialog, and the lines appended. Returns how many lines were added.
int ImportFromExcel(engine::Engine& eng, model::clsDocumentItems& lines, const std::string& path,
                    const ExcelImportWindow& window);

}  // namespace editor
