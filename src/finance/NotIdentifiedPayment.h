// Collections received from a customer still to be identified: each confirmed pass of the massive
// payment dialog (mode 0) with an amount above 0 becomes one financial operation of type 31 for the
// placeholder customer (the business entity of category 4), in its own transaction, so earlier
// passes stay when a later one fails. The typed amount is stored as it is, with rate 1, in the
// account's currency.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace finance {

// What one showing of the dialog gave back.
struct UnidentifiedPass {
    bool Cancelled = true;
    bool UnloadForm = true;
    double DateOperation = 0;  // a date serial
    std::string Amount;        // as typed
    std::int32_t FinancialEntityID = 0;
    std::int32_t PaymentMethodID = 0;
    std::string Reference;
    std::string Comments;
};
// Shows the dialog once (amount, reference and comments cleared); a failing load raises.
using UnidentifiedPassAsker = std::function<UnidentifiedPass()>;

inline constexpr const char* kUnidentifiedTitle = "Cobro por identificar";

// The placeholder customer: the first live business entity of category 4, 0 when none.
std::int32_t placeholderCustomer();

// The tool. Stops with a message when there is no placeholder customer; repeats the passes until
// the dialog is to be unloaded; marks the host's list for refresh after every confirmed pass.
// Failures are shown titled "Cobro por identificar".
void NotIdentifiedPayment(const UnidentifiedPassAsker& askPass);

}  // namespace finance
