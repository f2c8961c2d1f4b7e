/*
 * Checks a chosen workbook path, has the registered dialog service turn it into lines, and copies
 * those lines into the document's own collection. The path check comes first, so a bad path ends
 * the run before any lookup or dialog. The dialog works on a separate collection, and the
 * document's lines are touched only once it has returned one.
 */
#include "editor/ImportFromExcel.h"

#include <filesystem>

#include "editor/ExcelImportDialogService.h"
#include "model/DocumentKinds.h"
#include "model/Services.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace editor {

namespace {

constexpr const char* kImportTitle = "Importar archivo Excel";
// Value positions of a line: its own fields, then the module's extra line columns.
constexpr int kFirstCopiedPosition = 2;  // position 1 is DocumentItemID, which stays the new line's
// The last position is included in the copy loop, so the bounds run from 2 through the standard
// columns plus the extra slots.
constexpr int kLastPosition = model::clsDocumentItem::kStandardColumns + model::clsDocumentItem::kExtraSlots;

std::shared_ptr<model::clsDocumentItems> standInImportDialog(const ExcelImportRequest&) {
    ui::showInfo("La importación de líneas desde Excel no está disponible en esta instalación.", kImportTitle);
    return nullptr;
}

}  // namespace

std::string excelFileProblem(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return "El archivo '" + path + "' no existe.";
    if (fs::is_directory(status)) return "'" + path + "' es una carpeta, no un archivo de Excel.";
    if (!fs::is_regular_file(status)) return "'" + path + "' no es un archivo de Excel.";
    // A failed file_size returns the largest possible number, not 0, so ec is tested after it;
    // such a file gets the same message as an empty one.
    if (fs::file_size(path, ec) == 0 || ec) return "El archivo '" + path + "' está vacío.";
    return {};
}

int ImportFromExcel(engine::Engine& eng, model::clsDocumentItems& lines, const std::string& path,
                    const ExcelImportWindow& window) {
    if (const std::string problem = excelFileProblem(path); !problem.empty()) {
        ui::showInfo(problem, kImportTitle);
        return 0;
    }
    ExcelImportRequest request;
    request.sFile = path;
    // The window holds a business entity, while the dialog wants a supplier, so the id is
    // translated through orgSupplier.
    if (window.DocRecipient == model::Recipient::Supplier)
        request.SupplierID = engine::toId(engine::getValue(
            eng.DLookup("SupplierID", "orgSupplier", "BusinessEntityID=?",
                        {rt::Variant(rt::CLng(engine::toNumber(engine::getValue(window.BusinessEntityID))))})));
    ExcelImportDialogService* dialog = document::services().get<ExcelImportDialogService>();
    const std::shared_ptr<model::clsDocumentItems> imported =
        dialog ? dialog->ImportLines(request) : standInImportDialog(request);
    if (!imported) return 0;
    int added = 0;
    for (const auto& from : *imported) {
        std::string key = "IDNew";
        const auto line = lines.Add(key);
        for (int position = kFirstCopiedPosition; position <= kLastPosition; ++position)
            line->setValue(rt::Variant(position), from->Value(rt::Variant(position)));
        // This must follow the copy, which would otherwise overwrite the percentage; a line
        // without a tax type keeps the copied one.
        if (line->TaxTypeID > 0)
            line->TaxPerc = engine::toNumber(engine::getValue(eng.Dlookupvalue(
                "IVA_Perc", "vwQTVTaxPerc", "TaxTypeID=?", {rt::Variant(static_cast<std::int32_t>(line->TaxTypeID))})));
        ++added;
    }
    return added;
}

}  // namespace editor
