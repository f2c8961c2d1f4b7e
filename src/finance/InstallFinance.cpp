/*
 * Runs the finance area's installers one after another without catching anything, so an exception
 * from one leaves the later ones unrun and reaches whoever called installFinance.
 */
#include "finance/InstallFinance.h"

#include "finance/CashFlowProjection.h"
#include "finance/DeleteDocumentPayments.h"
#include "finance/ImportarSaldosIniciales.h"
#include "finance/PayEmployeeCommission.h"
#include "finance/PaymentReminders.h"
#include "finance/ReceivableSnapshots.h"
#include "finance/UpdateAllDocumentsPaidInfo.h"

namespace finance {

void installFinance() {
    installDeleteDocumentPayments();
    installUpdateAllDocumentsPaidInfo();
    installReceivableSnapshots();
    installCashFlowProjection();
    installPaymentReminders();
    installPayEmployeeCommission();
    installImportarSaldosIniciales();
}

}  // namespace finance
