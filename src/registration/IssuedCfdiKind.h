// The kind of document an issued CFDi becomes when the register makes it into a business
// document: income with both withholdings is a fee receipt, other income a customer invoice, an
// expense voucher with the payroll complement a payroll receipt and one without it a credit
// note. Voucher types compare without regard to case ("ingreso" or "I", "egreso" or "E", "nomina"
// or "N"); a payment ("P"), a transfer ("T"), an empty type or any other type has no kind.
#pragma once

#include <cstdint>
#include <string_view>

namespace registration {

enum class IssuedKind { FeeReceipt, CustomerInvoice, PayrollReceipt, CreditNote, None };

// What a kind is generated as and the caption of its module choice.
struct IssuedKindTarget {
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
    const char* caption = "";
};

IssuedKind classifyIssued(std::string_view TipoComprobante, bool Nomina, double ISRRetenido, double IVARetenido);
// The document type, recipient and caption of a kind; zeros for None.
IssuedKindTarget targetOf(IssuedKind kind);

}  // namespace registration
