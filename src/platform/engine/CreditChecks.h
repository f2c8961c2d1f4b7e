// The engine's customer credit checks and the share of a kit's price that one of its components
// carries. Reads only; amounts are compared rounded to cents.
#pragma once

#include <cstdint>

namespace engine {

class DataLayer;

// True when the customer stays within its credit limit with a document of `total`: the open
// balance of its live, uncancelled customer invoices (other than documentID) plus `total` is at
// most CreditLimit x coef (a coef of 0 or less counts as 1). A customer without a limit (0) or
// unknown is within it.
bool verifyCreditLimit(DataLayer& db, std::int32_t customerID, std::int32_t moduleID, double coef, double total,
                       std::int32_t documentID = 0);

// True when the customer has an overdue invoice: a live, uncancelled customer invoice with a
// balance of a cent or more and a payment-agenda date before today.
bool verifyCreditLimitOverdue(DataLayer& db, std::int32_t customerID);

// The factor by which a kit's price is multiplied to give one component's share: the component's
// list price x quantity over the sum of that over the kit's components; with no prices, its
// quantity over the components' quantities; 0 for a product that is not a component of the kit.
double getProportionalAmountPerc(DataLayer& db, std::int32_t kitProductID, std::int32_t componentProductID);

}  // namespace engine
