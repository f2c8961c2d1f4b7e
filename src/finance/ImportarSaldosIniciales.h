// clsMain's "ImportarSaldosIniciales": the opening balances of a company from one workbook. The
// user picks the workbook; the modules the import writes into are checked (their settings,
// OpeningBalanceModules.h); the whole workbook is read (telling each invalid date); then, in one
// transaction, the four staging tables are emptied and filled and the three phases run:
// customers and suppliers, banks, stock. "Proceso terminado" is told after the commit. Any
// failure rolls everything back and is shown under "ImportarSaldosIniciales": nothing is staged
// or written.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace finance {

// The import of the workbook at `path`, with its messages. True when it was committed.
bool importOpeningBalances(engine::Engine& eng, const std::string& path);

// The host tool: asks for the workbook ("Importar archivo Excel"); a cancel ends it silently.
void ImportarSaldosIniciales();

// Registers the tool under "ImportarSaldosIniciales".
void installImportarSaldosIniciales();

}  // namespace finance
