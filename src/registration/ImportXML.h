// The command "ImportXML": received CFDi files made into business records. On the SAT
// register's list it works on the selected register rows; in any other module the user picks
// XML files, which are checked (readable, addressed to the company), copied into the company's
// received-files folder and recorded in the register. Then a payment-complement run books each
// complement as a supplier payment, and a document run asks for the module, cost centre and
// product-key use, gives products to the lines without one, links supplier invoices to their
// purchase orders and builds one document per CFDi, opening them when there are at most five.
// Errors are shown under "Importar XML"; what was stored before an error stays.
#pragma once

#include <cstdint>
#include <vector>

namespace model {
class clsDocuments;
}

namespace registration {

// Installed at load as the "ImportXML" entry of the module's procedures; reads AllIDs and
// ModuleID of the module-wide state.
void ImportXML();

// The register rows (DocSATID) of the run's records, in list order: a record read from the
// register by its own row, a file's record by its UUID. What the expense verification marks.
std::vector<std::int32_t> registerRowsOfRun(const model::clsDocuments& Documents);

// Registers "ImportXML" as a list tool.
void installImportXML();

}  // namespace registration
