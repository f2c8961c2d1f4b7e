/*
 * Registers the finance library's new-operation window as the opener of financial operations.
 */
#include "app/OperationOpener.h"

#include "finance/ui/NewOperationWindow.h"
#include "platform/modules/FinancialOperationsLibrary.h"

namespace suite {

void installOperationOpener() { quelmar::setOperationOpener(finance::openNewOperationWindow); }

}  // namespace suite
