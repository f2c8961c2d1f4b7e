// The engine's customer credit checks and the share of a kit's price that one of its components
// carries. Reads only; amounts are compared rounded to cents.
#pragma once

#include <cstdint>

namespace engine {

class DataLayer;

// True when the customer stays within its credit limit with a document of `total`: the open
// balances of its customer documents (vwQTVCustomerBalance, other than documentID) plus `total`
// signed by coef (times the document's rate when documentID is given) are at most CreditLimit.
// A customer without a limit (0) or unknown is within it.
bool verifyCreditLimit(DataLayer& db, std::int32_t customerID, std::int32_t moduleID, double coef, double total,
                       std::int32_t documentID = 0);

// True when the customer has an overdue document: a live instalment before today with more than a
// cent unpaid, or, for a document without instalments, a last payment date before today and a
// balance above a cent.
bool verifyCreditLimitOverdue(DataLayer& db, std::int32_t customerID);

// The factor f by which a kit's price is multiplied to give one unit of a component: the
// component's list price over the sum of quantity x list price of the kit's components; with no
// prices, 1 over the components' quantities. Lines of kit quantity x component quantity at kit
// price x f add up to the kit. 0 for a product that is not a component of the kit.
double getProportionalAmountPerc(DataLayer& db, std::int32_t kitProductID, std::int32_t componentProductID);

}  // namespace engine
