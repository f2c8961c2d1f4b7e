#include "finance/ui/InstallFinanceWindows.h"

#include "finance/ui/ucPayment.h"

namespace finance {

void installFinanceWindows() { registerPaymentsPanel(); }

}  // namespace finance
