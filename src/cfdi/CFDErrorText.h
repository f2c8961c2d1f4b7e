// What the "Lista de errores" window shows for one document or payment: the last stamping or
// cancellation error the stamping library wrote into the record's docDocumentCFD row. An error is
// a status of -1, or a reason left beside a status the library did not change (0 or Null).
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

struct CFDErrorText {
    bool found = false;   // the record has a CFDi row
    std::string caption;  // "" when there is no row
    std::string text;     // the error, or "NO HAY ERROR"; meaningful only when found
    std::string folio;    // the record's Folio as read
    enum class Error { None, Stamping, Cancelling } error = Error::None;  // what `text` tells
};

// The document's row when DocumentID is above 0, else the payment's (FinancialOperationID).
// Query failures go back to the caller.
CFDErrorText ReadCFDError(std::int32_t DocumentID, std::int32_t FinancialOperationID);

}  // namespace cfdi
