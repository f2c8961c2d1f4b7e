/*
 * Forwards two expense actions to whichever ExpenseVerificationService is registered, and tells
 * the user when there is none.
 */
#include "model/services/ExpenseVerificationService.h"

#include "host/HostHooks.h"
#include "model/Services.h"

namespace registration {

void showGastosPorResponsable() {
    if (auto* windows = document::services().get<ExpenseVerificationService>())
        windows->ShowGastosPorResponsable();
    else
        document::tellNotAvailable();
}

bool payGastoPorComprobar(const std::string& AllIDs) {
    auto* windows = document::services().get<ExpenseVerificationService>();
    if (!windows) {
        document::tellNotAvailable();
        // With no service the user is told and the result is true, so false can come only from the
        // service itself.
        return true;
    }
    return windows->PayGastoPorComprobar(AllIDs);
}

}  // namespace registration
