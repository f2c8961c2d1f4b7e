// The cancellation of collections selected in a collection module's list (its key is
// FinancialOperationID): each live collection is marked cancelled and its payments stop applying
// to the documents they paid; one stamped as a payment CFDi is cancelled before the SAT (reason
// 02) together with its cancellation here, and stays as it was when the SAT does not cancel it. One
// cancelled here alone (the SAT question answered No) may be cancelled before the SAT later.
#pragma once

#include <string>

namespace cfdi {

// `AllIDs` the selected collections. CancelStampedAtSAT True asks the SAT without a question; it
// becomes True when the user answers Yes to it. Failures are shown under "Cancelar cobros" and
// leave every row as it was. True when collections were cancelled.
bool CancelCollections(const std::string& AllIDs, bool& CancelStampedAtSAT);

}  // namespace cfdi
