// The one way payment links are removed: a soft delete of docDocumentPayment rows that keeps
// the removed amounts in the row.
#pragma once

#include <string_view>

#include "platform/engine/DataLayer.h"

namespace finance {

// Soft-deletes the docDocumentPayment rows that match `condition` (a filter without the word
// WHERE; its "?" take `params`). For each row, in one transaction (the caller's when it has
// one): a non-zero Amount and AmountPaidCurrency move to DeletedAmount and
// DeletedAmountPaidCurrency, an empty DeletedReason becomes `reason`, both amounts become 0,
// DeletedOn the present time and DeletedBy the current user; one audit row is written per
// payment row. Rows deleted before keep their amounts and reason. A failure rolls back and raises.
void DeletePaymentSQL(std::string_view condition, std::string_view reason, const engine::Params& params = {});

}  // namespace finance
