// The save seen from a financial operation (clsPaymentTransactions.SaveDocuments).
#pragma once

namespace finance {

class clsPaymentTransactions;

// Writes, in list order, the link of the list's FinancialOperationID to each row's document: the
// live link is rewritten (its date stays), or a new one dated now is added when the row applies
// something; a row that applies nothing and has no link is passed over. Amount is what the row
// applies in the document's own currency (the applied amount divided by the row's conversion
// factor), AmountPaidCurrency the applied amount in the operation's currency, both to the cent,
// and Rate the row's rate. Each document written has its paid information brought up to date.
// One transaction (a savepoint inside the caller's): the first failure rolls it all back and
// raises; a row whose rate cannot convert raises 11. Links are never deleted here.
void saveOperationDocuments(clsPaymentTransactions& list);

}  // namespace finance
