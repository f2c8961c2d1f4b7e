// The expense verification windows the register's commands open: the verification list of the
// responsible people ("Comprobación de gastos") and the payment of received CFDi waiting for
// verification ("Gasto de tercero - Pago"). Installed by the area that provides them; while none
// is installed, the calls below tell the user that the function is not available yet.
#pragma once

#include <string>

namespace registration {

class ExpenseVerificationService {
public:
    virtual ~ExpenseVerificationService() = default;
    // Shows the verification window modally.
    virtual void ShowGastosPorResponsable() = 0;
    // Shows the payment dialog for the register rows AllIDs modally; true when the user cancelled.
    virtual bool PayGastoPorComprobar(const std::string& AllIDs) = 0;
};

// The installed window, or the "not available yet" message.
void showGastosPorResponsable();
// The installed dialog; without one, the message, and the payment counts as cancelled.
bool payGastoPorComprobar(const std::string& AllIDs);

}  // namespace registration
