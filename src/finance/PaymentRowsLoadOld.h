// The earlier loader of a document's payments (clsPaymentTransactions.LoadOLD).
#pragma once

namespace finance {

class clsPaymentTransactions;

// Appends, for the list's DocumentID, first the party's documents of the counterpart types of the
// served module's document type (invoices against credit notes and lease receipts) that can pay it or
// already pay it, then the company's operations that have money left for the party or already
// pay the document. The list is not emptied; a key already held raises 457 at that record and the
// rows added before it stay. Without a party nothing is added.
void loadPaymentRowsOld(clsPaymentTransactions& list);

}  // namespace finance
