// What the "Lista de errores" window shows for one document or payment: the last stamping or
// cancellation error the stamping library wrote into the record's docDocumentCFD row.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

struct CFDErrorText {
    bool found = false;   // the record has a CFDi row
    std::string caption;  // "" when there is no row
    std::string text;     // the error, or "NO HAY ERROR"; meaningful only when found
};

// The document's row when DocumentID is above 0, else the payment's (FinancialOperationID).
// Query failures go back to the caller.
CFDErrorText ReadCFDError(std::int32_t DocumentID, std::int32_t FinancialOperationID);

}  // namespace cfdi
