// The loaders seen from a financial operation (clsPaymentTransactions.LoadDocuments and
// LoadDocumentsOLD): the documents of the operation's party that it can pay, one row per
// document keyed "DocID" and the document id, each with what the operation already applies to it.
#pragma once

#include <cstdint>

namespace finance {

class clsPaymentTransactions;

// Empties the list, then lists the party's documents with an open balance (above 0.1 in size;
// for an employee, matched by contact, any balance but 0) of the list's recipient kind and sign
// whose authorization the module asks for is given, and every document that the list's
// FinancialOperationID already pays. Numbers read Null as 0.
void loadOperationDocuments(clsPaymentTransactions& list);
// Empties the list, then lists the company's documents of the party and recipient kind (an
// employee's by contact) that no other operation pays, ordered by date, prefix and folio, with
// what `operationID` already applies to each; a document whose module asks for authorization
// only when it carries one. Without a party the list stays empty.
void loadOperationDocumentsOld(clsPaymentTransactions& list, std::int32_t operationID);

}  // namespace finance
