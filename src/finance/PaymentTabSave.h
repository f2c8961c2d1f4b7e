// What the payments tab writes at the window's save besides the payment engine's own save: the
// operations the user removed, stamped deleted with their cheque, transfer, payment links and
// accounting vouchers, and the document's links to operations deleted or cancelled elsewhere.
// Everything runs inside the caller's transaction; the vouchers to remove from the outside
// accounting package are handed back, to be removed only once that transaction has committed.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

namespace finance {

class clsPaymentTransactions;

class PaymentTabSave {
public:
    // A voucher to remove from the outside accounting package.
    struct Voucher {
        rt::Variant PolizaID, Ejercicio, Periodo, Tipo, Num;
    };

    // Stamps each removed operation, its cheque and its transfer deleted, soft-deletes every link
    // of the operation ("Document.ucPayment.SaveData 1") and stamps its vouchers; then soft-deletes
    // the document's links to operations deleted or cancelled ("Document.ucPayment.SaveData 3").
    // Gives the vouchers stamped when the accounting defaults ask for the outside package's
    // removal (accounting active, synchronised with an outside package, synchronisation type 0);
    // otherwise none. The first failure raises.
    static std::vector<Voucher> writeRemovals(const clsPaymentTransactions& removed, std::int32_t documentID);

    // Removes each voucher from the outside accounting package ("Meridon.clsMain"). The package
    // cannot be rolled back, so this runs after the commit; a voucher the package refuses is
    // passed over and the others still go.
    static void removeOutsideVouchers(const std::vector<Voucher>& vouchers);
};

}  // namespace finance
