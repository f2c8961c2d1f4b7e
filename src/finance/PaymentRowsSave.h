// The save of a payment engine's rows for its open document: the links between the document and
// what pays it, their mirrors and log entries, the operations, and the paid amounts of the
// documents used as payment.
#pragma once

namespace finance {

class clsPaymentTransactions;

// Writes every row of the list in list order (see clsPaymentTransactions::Save), inside the
// caller's transaction. Raises at the first failure, leaving the rollback to the caller.
void savePaymentRows(clsPaymentTransactions& list);

}  // namespace finance
