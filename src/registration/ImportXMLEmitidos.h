// The command "ImportXMLEmitidos" of the SAT register's list: the selected CFDi the company
// issued made into business documents, one per XML, in the module chosen once per run for each
// kind (fee receipts, customer invoices, payroll receipts, credit notes; see IssuedCfdiKind.h).
// Rows already linked to a document end the run before anything is generated (the document is
// offered for opening); payments, transfers and rows without a voucher type are skipped and
// named. The count told at the end is that of the documents generated. Errors are shown under
// "Importar XML"; documents generated before an error stay.
#pragma once

namespace registration {

// Reads AllIDs and ModuleID of the module-wide state.
void ImportXMLEmitidos();

// Registers "ImportXMLEmitidos" as a list tool.
void installImportXMLEmitidos();

}  // namespace registration
