// The window the financial-operations library opens for a new operation handed over by a list
// tool: the new transaction dialog, prefilled with the module, sign, amount and party, shown
// without blocking its caller. Accepting it saves the operation; closing it leaves nothing.
#pragma once

#include "platform/modules/FinancialOperationsLibrary.h"

namespace finance {

// Opens the window for `request` (an operation id above 0 is loaded instead of prefilled).
void openNewOperationWindow(const quelmar::OperationRequest& request);

}  // namespace finance
