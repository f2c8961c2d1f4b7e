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

// The document's voucher of kind `letter` (I, E or T). Concept taxes come from the line's own tax
// details when it has them (SAT-coded rows of a positive DocumentItemID), otherwise from its tax
// type in the catalogue (never from the line's combined rate); local taxes go to the implocal
// complement. Unit prices take the sales decimals setting, multiplied by the line's extra fields
// that multiply the amount (engDocumentExtraField names marked "*"), so that a concept's Importe is
// its line's amount; the voucher's taxes are the sums of the concepts' rounded amounts. Fecha is the document's time of
// issue, and the document's own totals ride along for the pre-send check. A missing document raises 5.
CfdiVoucher voucherFromDocument(engine::DataLayer& db, std::int32_t DocumentID, const std::string& letter);

// The payment complement voucher of a collection (financial operation): one related document per
// live payment row, with the paid invoice's UUID and its balances before and after. A missing
// operation raises 5.
CfdiVoucher voucherFromPayment(engine::DataLayer& db, std::int32_t FinancialOperationID);

// The voucher's amounts made whole: each concept's Importe and tax amounts rounded to the currency,
// the voucher's tax sums by tax and rate (of those rounded amounts), the local taxes by name and
// rate, SubTotal, Descuento and Total.
void computeVoucherTotals(CfdiVoucher& v);

}  // namespace fiscora
