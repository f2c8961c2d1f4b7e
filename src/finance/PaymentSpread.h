// Spreading an amount over the rows of a payment list and giving it back
// (clsPaymentTransactions.ApplyPayment and ClearPayments). Rows change in memory only.
#pragma once

#include <string_view>

namespace finance {

class clsPaymentTransactions;

// Spreads `amount` (in the list's currency) over the rows at the 1-based positions of the comma
// list, in the order written (a position may come twice), or over every row in list order when
// the list is blank: each row takes the rest while it covers the row's AmountBaseCurrency, else
// what is left. The whole walk stops at the first row it reaches with nothing left (the list
// walk recalculates that row first); a negative rest leaves DocPayAmount and goes on. A recalculated
// row moves its paid amount and balance by what it takes in its own currency (the whole walk sets
// the paid amount), gets their texts in the list's currency and its new AmountBaseCurrency.
// The list and every row the walk needs are checked first: a position that is not a number or
// names no row raises 13 or 9, a row without a rate raises 11, and then no row has changed.
void applyPayment(clsPaymentTransactions& list, double amount, std::string_view positions);
// Gives back what the listed rows apply (unconverted) to their balance and paid amount, rebuilds
// their texts and AmountBaseCurrency and sets DocPayAmount to 0. An empty list raises 5; a bad
// position or a row without a rate raises as above, with no row changed.
void clearPayments(clsPaymentTransactions& list, std::string_view positions);

}  // namespace finance
