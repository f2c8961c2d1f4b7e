// The voucher built from what the database holds (never from a window): a document with its live
// lines, taxes and relations, or a payment operation with the invoices it paid.
#pragma once

#include <cstdint>
#include <string>

#include "platform/stamping/CfdiVoucher.h"

namespace engine {
class DataLayer;
}

namespace fiscora {

// The voucher letter of the library's CFDi kind: 1 I, 2 E, 3 T, 5 P; "" for any other.
std::string voucherLetter(std::int32_t cfdiKind);

// The document's voucher of kind `letter` (I, E or T). Concept taxes come from the line's tax
// details when it has them, otherwise from its rates; the voucher's taxes are the sums of the
// concepts'. A missing document raises 5.
CfdiVoucher voucherFromDocument(engine::DataLayer& db, std::int32_t DocumentID, const std::string& letter);

// The payment complement voucher of a collection (financial operation): one related document per
// live payment row, with the paid invoice's UUID and its balances before and after. A missing
// operation raises 5.
CfdiVoucher voucherFromPayment(engine::DataLayer& db, std::int32_t FinancialOperationID);

// The voucher's amounts made whole: each concept's Importe and tax amounts rounded to the currency,
// the voucher's tax sums by tax and rate, SubTotal, Descuento and Total.
void computeVoucherTotals(CfdiVoucher& v);

}  // namespace fiscora
