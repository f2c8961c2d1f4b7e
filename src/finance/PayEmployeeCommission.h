// Pays the employees' unpaid sales-rep commissions: one payment document per employee in the
// commission payment module (document type 41, recipient employee), one line per commission,
// and every paid commission linked to its document (DestinationDocumentID). Each document is
// saved together with its links in one transaction, so a failure leaves that employee's
// commissions unpaid and the documents made before it stay.
#pragma once

#include <cstdint>

namespace finance {

inline constexpr const char* kPayEmployeeCommissionTitle = "Documento";

// Asks first; answers how many documents were made. Without a commission payment module it
// says so and writes nothing; a failure is shown and the run stops there.
std::int32_t PayEmployeeCommission();

// Registers the list tool "PayEmployeeCommission".
void installPayEmployeeCommission();

}  // namespace finance
