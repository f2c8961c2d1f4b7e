#include "finance/InstallFinance.h"

#include "finance/DeleteDocumentPayments.h"
#include "finance/PayEmployeeCommission.h"
#include "finance/UpdateAllDocumentsPaidInfo.h"

namespace finance {

void installFinance() {
    installDeleteDocumentPayments();
    installUpdateAllDocumentsPaidInfo();
    installPayEmployeeCommission();
}

}  // namespace finance
