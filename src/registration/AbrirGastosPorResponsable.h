// The command "AbrirGastosPorResponsable" of the SAT register's list: checks that the selected
// received CFDi are free (not linked to a document, not on anybody's verification list), lets
// the user record their payment, and opens the verification window when the payment was
// recorded. Without a selection it only opens the verification window.
#pragma once

namespace registration {

// Reads AllIDs of the module-wide state; sets MustRefreshList once every row passed, even when
// the payment is then cancelled.
void AbrirGastosPorResponsable();

// Registers "AbrirGastosPorResponsable" as a list tool; its errors are shown under the command's
// name.
void installAbrirGastosPorResponsable();

}  // namespace registration
