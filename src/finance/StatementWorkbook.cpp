/*
 * Builds the statement sheet under a progress window, saves it under a free name and opens the
 * result. The two export functions differ only in the flag they hand to write(), which returns
 * before choosing a path if the build is stopped. Failures while choosing the path or saving
 * become a message and an empty result.
 */
#include "finance/StatementWorkbook.h"

#include <filesystem>
#include <system_error>

#include "finance/StatementSheet.h"
#include "model/StatementProgress.h"
#include "model/clsDocuments.h"
#include "platform/engine/UserFolders.h"
#include "platform/office/WorkbookWriter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace finance {

namespace {

constexpr const char* kStatementWorkbookTitle = "Estado de Cuenta";
constexpr const char* kStatementWorkbookCreating = "Creando archivo Excel...";

}  // namespace

void StatementWorkbook::save(const StatementSheet& sheet, const std::string& path) {
    office::WorkbookWriter book(path, "Estado de cuenta");
    book.sheet(sheet.sheet());
    book.close();
}

std::string StatementWorkbook::write(model::clsDocuments& Documents, const std::string& Tipo, const std::string& Title,
                                     bool byDocument) {
    model::StatementProgress progress;
    progress.update(kStatementWorkbookCreating, 0);
    progress.show(kStatementWorkbookCreating, Documents.Count(), true);
    StatementSheet sheet(Tipo, Title, byDocument);
    if (!sheet.build(Documents,
                     [&](const std::string& text, std::int32_t position) { return progress.update(text, position); }))
        return {};
    // Declared outside the try so that the handler can delete a partial file; it is still empty
    // when the folder or name lookup itself failed.
    std::string path;
    try {
        path = ui::uniqueWorkbookPath(engine::userOutputFolder("Excel"), Title);
        save(sheet, path);
    } catch (const std::exception& e) {
        if (!path.empty()) {
            std::error_code ec;
            // The error_code form does not throw on a failed delete, so the first error still
            // reaches the user.
            std::filesystem::remove(path, ec);
        }
        ui::tellFailure(std::string("No se pudo crear el libro del estado de cuenta: ") + e.what(),
                        kStatementWorkbookTitle);
        return {};
    }
    // Runs only after save() has closed the book, so the file is complete when it is opened.
    ui::RunShellExecute("OPEN", path);
    return path;
}

std::string ExportEstadoDeCuentaPorFecha(model::clsDocuments& Documents, const std::string& Tipo,
                                         const std::string& Title) {
    return StatementWorkbook::write(Documents, Tipo, Title, false);
}

std::string ExportEstadoDeCuentaPorDocumento(model::clsDocuments& Documents, const std::string& Tipo,
                                             const std::string& Title) {
    return StatementWorkbook::write(Documents, Tipo, Title, true);
}

}  // namespace finance
