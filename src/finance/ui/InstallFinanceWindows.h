// The finance windows' part of the library's load: the payments tab of the document window and
// the list tools that show a finance dialog (massive and unidentified collections, the customer
// of unidentified collections).
#pragma once

namespace finance {

// Registers "MassivePayment", "NotIdentifiedPayment" and "AssignCustomer".
void installMassivePaymentTools();

void installFinanceWindows();

}  // namespace finance
