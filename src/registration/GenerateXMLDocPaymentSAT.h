// A received payment complement booked as a payment to the supplier that issued it: the
// operation on the company's account (a cash box, made on request, when no bank account matches),
// the cheque or transfer row, one application with its mirror per related invoice found, the
// CFDi data row and the register link. An operation that already carries the UUID is reused.
#pragma once

#include <cstdint>

namespace model {
class clsDocument;
}

namespace registration {

// The FinancialOperationID built or reused; 0 when the booking stopped (the reason shown in a
// message titled "Generar Documento"). Questions come first; the rows are one transaction.
// Related documents that cannot be applied are reported and skipped.
std::int32_t GenerateXMLDocPaymentSAT(model::clsDocument& XMLDocument);

}  // namespace registration
