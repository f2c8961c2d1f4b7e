// The CFDi 3.3 tax summary of a stored document, rebuilt from its row, its live lines and the
// tax catalogue; nothing is written to the database.
#pragma once

#include <string>

namespace model {

class clsDocument;

// SAT tax code of CFDi 3.3 for a tax name: "ISR" 001, "IVA" 002, "IEPS" 003, any other empty.
std::string claveImpuestoCFDi33(const std::string& taxName);

// Fills the record whose DocumentID names a stored document (nothing for an id below 1 or
// without a row): CurrencyID (3 when none), Moneda, one new line per live line with a product
// and a quantity (key "ID" + DocumentItemID) with its amounts, discount, IVA base and its
// transferred and withheld CFDi nodes, the document's nodes grouped by tax and rate in
// ImpuestosTrasladados and ImpuestosRetenidos (created when the caller assigned none), SubTotal
// (added to what it held) and Total, which also takes the stored local taxes. A failing step is
// skipped and the next one runs.
void loadDocumentBasicInfo(clsDocument& doc);

}  // namespace model
