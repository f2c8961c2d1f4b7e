// The finance windows' part of the library's load: the payments tab of the document window and
// the list tools that show a finance dialog (massive and unidentified collections, the customer
// of unidentified collections, the account statements).
#pragma once

namespace finance {

// Registers "MassivePayment", "NotIdentifiedPayment" and "AssignCustomer".
void installMassivePaymentTools();
// Registers "ExportEstadoDeCuentaCliente" and "ExportEstadoDeCuentaProveedor".
void installStatementTools();

void installFinanceWindows();

}  // namespace finance
