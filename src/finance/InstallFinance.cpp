#include "finance/InstallFinance.h"

#include "finance/DeleteDocumentPayments.h"

namespace finance {

void installFinance() { installDeleteDocumentPayments(); }

}  // namespace finance
