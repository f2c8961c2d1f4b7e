/*
 * Runs the opening-balance import from the choice of file to the commit. The tool obtains a path
 * and hands it to importOpeningBalances, which checks the modules and reads the workbook before it
 * opens its transaction, then stages the rows and runs the phases inside it. Exceptions from those
 * steps are shown there and come back as false, so the tool's own handler is left with what fails
 * around them, such as obtaining the current engine.
 */
#include "finance/ImportarSaldosIniciales.h"

#include <exception>

#include "finance/ApplyBankOpeningBalances.h"
#include "finance/ApplyInventoryOpeningBalances.h"
#include "finance/ApplyPartyOpeningBalances.h"
#include "finance/OpeningBalanceModules.h"
#include "finance/OpeningBalanceSheets.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/office/ReadWorkbook.h"
#include "platform/ui/FileDialogs.h"

namespace finance {

bool importOpeningBalances(engine::Engine& eng, const std::string& path) {
    try {
        engine::DataLayer& db = eng.db();
        const OpeningBalanceModules modules = openingBalanceModules(db);
        const OpeningBalanceSheets sheets = readOpeningBalanceSheets(
            office::readWorkbook(path, office::workbookLimits(db),
                                 [](std::size_t, const std::string& name) { return isOpeningBalanceSheet(name); }));
        // Opened on the data layer that the engine also gives the phases. An exception below
        // leaves this scope before commit, so the staged rows and the phases' writes go together.
        engine::Transaction unit(db);
        stageOpeningBalances(db, sheets);
        ApplyPartyOpeningBalances(eng, modules);
        ApplyBankOpeningBalances(eng);
        ApplyInventoryOpeningBalances(eng);
        unit.commit();
    } catch (const std::exception& e) {
        model::showFailure("ImportarSaldosIniciales", e);
        return false;
    }
    // Outside the try: by now the commit stands, and a failure to show this message goes to the
    // caller.
    model::showInformation("Saldos iniciales", "Proceso terminado");
    return true;
}

void ImportarSaldosIniciales() {
    std::string path;
    try {
        path = ui::CmdlgShowOpen("Importar archivo Excel", "", "MS Excel (*.xls; *xlsx)|*.xls; *.xlsx");
    } catch (const std::exception&) {
        return;  // a dialog that fails is a choice not made
    }
    if (path.empty()) return;
    try {
        importOpeningBalances(model::currentEngine(), path);
    } catch (const std::exception& e) {
        model::showFailure("ImportarSaldosIniciales", e);
    }
}

void installImportarSaldosIniciales() {
    document::commands::registerTool("ImportarSaldosIniciales",
                                     [](const document::commands::ToolRequest&) { ImportarSaldosIniciales(); });
}

}  // namespace finance
