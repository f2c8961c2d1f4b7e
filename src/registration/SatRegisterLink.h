// What a SAT register row's DocumentID names. The column holds a document's DocumentID, or for a
// payment CFDi the FinancialOperationID of its operation; the row's TipoComprobante tells which:
// a kind that begins with "P" ("P", "P - Pago", "Pago", in any letter case) names an operation,
// any other kind a document.
#pragma once

#include <string_view>

namespace registration {

enum class SatLinkTarget { Document, FinancialOperation };

SatLinkTarget linkTargetOf(std::string_view TipoComprobante);
inline bool linksFinancialOperation(std::string_view TipoComprobante) {
    return linkTargetOf(TipoComprobante) == SatLinkTarget::FinancialOperation;
}

}  // namespace registration
