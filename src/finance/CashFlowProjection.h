// The current user's cash-flow projection in docCashFlowTemp: the company's bank balances, then
// every pending instalment less what its document already has paid, in the base currency, with a
// running balance per owned business entity.
#pragma once

namespace finance {

// Replaces the rows of the current user (and of user 0) in one transaction: a failure is shown
// under "Generación de flujo" and the previous projection stays. Due dates are stored as
// "YYYY-MM-DD HH:MM:SS" text; within an owned entity rows run by due date (bank rows first),
// money coming in before money going out on one date; TransactionOrderNumber numbers all of the
// user's rows 1 to n in that order.
void GenerateCashFlow();

// Registers the tool under "GenerateCashFlow".
void installCashFlowProjection();

}  // namespace finance
