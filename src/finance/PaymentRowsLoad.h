// The load of a payment engine for its open document, in a handful of queries: the rows'
// operations, their links to the document, display texts and exchange rates are read once for all
// rows instead of row by row.
#pragma once

namespace finance {

class clsPaymentTransactions;

// Adds the party's operations and opposite-sign documents to the list (see
// clsPaymentTransactions::Load). Raises on failure; the rows added before it stay.
void loadPaymentRows(clsPaymentTransactions& list);

}  // namespace finance
