// What a SAT register row's DocumentID names. The column holds a document's DocumentID, or for a
// payment CFDi the FinancialOperationID of its operation; the row's TipoComprobante tells which:
// a kind that begins with "P" ("P", "P - Pago", "Pago", in any letter case) names an operation,
// any other kind a document.
//
// The register's kinds are read here too: a row's TipoComprobante is the word ("ingreso"), its
// letter ("I") or the register's label of received 3.3 files ("I - Ingreso"), in any letter case.
#pragma once

#include <string_view>

namespace registration {

enum class SatLinkTarget { Document, FinancialOperation };

SatLinkTarget linkTargetOf(std::string_view TipoComprobante);
inline bool linksFinancialOperation(std::string_view TipoComprobante) {
    return linkTargetOf(TipoComprobante) == SatLinkTarget::FinancialOperation;
}

// True when a stored TipoComprobante is of the kind named by its word ("ingreso", "egreso"...):
// the word itself, its first letter, or a label that begins with that letter and " - ".
bool isRegisterKind(std::string_view TipoComprobante, std::string_view kindWord);

}  // namespace registration
