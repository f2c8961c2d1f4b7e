/*
 * Runs the statement from the dialog to the finished workbook. The filter is built with the
 * pre-selection, the dialog turns it into a choice, and the choice picks both the loader and the
 * matching export, by date or by document. The path stays empty until an export returns one, so a
 * cancel, an empty result and a failure all give "".
 */
#include "finance/ExportEstadoDeCuenta.h"

#include <exception>

#include "finance/BusinessEntityFilter.h"
#include "finance/StatementWorkbook.h"
#include "model/EngineAccess.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace finance {

namespace {

// Closes the engine's progress window; an engine without one has nothing to close.
void exportStatementCloseProgress() {
    // Closing the window is optional, so a failure here is swallowed and cannot hide the
    // statement's own result.
    try {
        rt::Args none;
        model::currentEngine().invoke("CloseFrmStatusActivity", rt::CallKind::Method, none);
    } catch (const std::exception&) {
    }
}

}  // namespace

std::string statementPreselection(const std::string& Tipo, std::int32_t ModuleID, const std::string& allIDs) {
    const std::string dll =
        engine::textOf(model::currentEngine().db().DLookup("DLL", "engModule", "ModuleID=?", {rt::Variant(ModuleID)}));
    const bool match = Tipo == "Cliente" ? dll == "Customer" : dll == "Supplier";
    return match ? allIDs : std::string();
}

std::string ExportEstadoDeCuenta(const std::string& Tipo, std::int32_t ModuleID, const std::string& allIDs,
                                 const StatementDialog& ask) {
    std::string path;
    try {
        // Built inside the try because the pre-selection reads the database; a failing lookup is
        // then reported like any other error.
        BusinessEntityFilter filter(Tipo, statementPreselection(Tipo, ModuleID, allIDs));
        const StatementChoice choice = ask(filter);
        if (!choice.Cancelled) {
            const std::string from = BusinessEntityFilter::bound(choice.from);
            const std::string to = BusinessEntityFilter::bound(choice.to);
            // Kept in one flag because rows loaded for one layout must go to the export of the
            // same layout.
            const bool byDate = choice.TipoReporte != 0;
            model::clsDocuments rows;
            const bool loaded =
                byDate ? rows.LoadEstadoDeCuentaPorFecha(Tipo, choice.parties, from, to, choice.SoloDocConSaldo)
                       : rows.LoadEstadoDeCuentaPorDocumento(Tipo, choice.parties, from, to, choice.SoloDocConSaldo);
            if (loaded) {
                // The "no information" message is only for a load that worked and found nothing.
                if (rows.Count() > 0) {
                    const std::string title = BusinessEntityFilter::title(Tipo, choice.from, choice.to);
                    path = byDate ? ExportEstadoDeCuentaPorFecha(rows, Tipo, title)
                                  : ExportEstadoDeCuentaPorDocumento(rows, Tipo, title);
                } else {
                    ui::showInfo("No hay información", "Estado de Cuenta");
                }
            }
        }
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), "Estado de cuenta");
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "Estado de cuenta");
    }
    // The catches above do not return, so this also runs after a reported failure.
    exportStatementCloseProgress();
    return path;
}

}  // namespace finance
