// The CFDi 3.3 values a new document proposes once its customer is chosen: the payment method,
// the form of payment and the CFDi use. An income voucher takes the customer's; an egreso (a
// credit note) takes G02 (returns, discounts or bonuses) and the payment method and form of the
// CFDi it relates, both together, or the customer's while it relates none (or one without a
// method), as a credit note made from a document takes that document's.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class DataLayer;
}

namespace editor {

struct CfdiDefaults {
    std::string MetodoPago;  // "" when neither the related CFDi nor the customer has one
    std::string FormaPago;   // "99" when none is known
    std::string UsoCFDI;     // "" when the customer has none
};

// `DocumentTypeID` the document's type; `CustomerID` its customer (0 when none); `RelatedDocumentID`
// the first document it relates (0 when none).
CfdiDefaults CfdiDefaultsFor(engine::DataLayer& db, std::int32_t DocumentTypeID, std::int32_t CustomerID,
                             std::int32_t RelatedDocumentID);

// True for a document type stamped as an egreso (the SAT's E).
bool IsEgreso(engine::DataLayer& db, std::int32_t DocumentTypeID);

}  // namespace editor
