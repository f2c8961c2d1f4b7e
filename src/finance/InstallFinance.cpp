#include "InstallFinance.h"

#include "DeleteDocumentPayments.h"

namespace finance {

void installFinance() { installDeleteDocumentPayments(); }

}  // namespace finance
