// The customers' and suppliers' opening balances of the staged workbook, party by party:
//  - the part backed by CFDi (ConXML) is matched against the party's stamped documents dated up
//    to the balance date, newest first: those it covers keep their balance, the first it cannot
//    cover is paid down to what is left, older ones are paid off; what the documents do not
//    cover, and the part without CFDi (SinXML), become opening documents
//    (CreateSaldoInicialDocument.h);
//  - the sweep pays off every open document of a customer or supplier that no row claimed, one
//    operation per kind and RFC.
// Payments gather in "Saldos iniciales" operations of the modules' settings (customers' with
// the sign -1); an operation whose amount is 0 to the cent is not stored, nor are its payments.
// Each document is taken once, whatever number of CFDi rows it has. Amounts compare to the cent.
// Every write raises on failure: the phase runs inside the import's transaction.
#pragma once

#include "finance/OpeningBalanceModules.h"

namespace engine {
class Engine;
}

namespace finance {

void ApplyPartyOpeningBalances(engine::Engine& eng, const OpeningBalanceModules& modules);

}  // namespace finance
