// The real customer of collections recorded for the placeholder customer: the selected financial
// operations of type 31 whose party is a business entity of category 4 get the chosen customer,
// in one transaction; the other selected ones are left as they are and counted in one message.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace finance {

// Asks for the customer (frmDepositToInvestigate): its BusinessEntityID, nothing when cancelled.
using CustomerAsker = std::function<std::optional<std::int32_t>()>;

inline constexpr const char* kAssignCustomerTitle = "Asignación de cliente";

// Nothing happens for an empty selection. Failures (a selection that is not a list of ids
// included) are shown titled "Asignación de cliente"; the host's list is left as it is.
void AssignCustomer(std::string_view AllIDs, const CustomerAsker& askCustomer);

}  // namespace finance
