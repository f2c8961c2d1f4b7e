/*
 * Sorts an issued voucher by its type text, payroll flag and withholdings, then maps the resulting
 * kind to fixed document ids and a caption.
 */
#include "registration/IssuedCfdiKind.h"

#include <string>

#include "runtime/Text.h"

namespace registration {

IssuedKind classifyIssued(std::string_view TipoComprobante, bool Nomina, double ISRRetenido, double IVARetenido) {
    const std::string type = rt::LCase(rt::Trim(std::string(TipoComprobante)));
    // Both withholdings must be above zero: ISR 100 with IVA 0 still gives a customer invoice.
    if (type == "ingreso" || type == "i")
        return ISRRetenido > 0 && IVARetenido > 0 ? IssuedKind::FeeReceipt : IssuedKind::CustomerInvoice;
    const bool expense = type == "egreso" || type == "e";
    const bool payroll = type == "nomina" || type == "nómina" || type == "n";
    // Tested before the plain expense, since an "egreso" with payroll meets both conditions and
    // would otherwise become a credit note; "nomina" without the flag ends as None.
    if (Nomina && (expense || payroll)) return IssuedKind::PayrollReceipt;
    if (expense) return IssuedKind::CreditNote;
    return IssuedKind::None;
}

IssuedKindTarget targetOf(IssuedKind kind) {
    switch (kind) {
        case IssuedKind::FeeReceipt:
            return {8, 1, "Recibo de honorario"};
        case IssuedKind::CustomerInvoice:
            return {5, 1, "Factura Cliente"};
        case IssuedKind::PayrollReceipt:
            return {63, 7, "Recibo de Nómina"};
        case IssuedKind::CreditNote:
            return {6, 1, "Nota de Crédito"};
        case IssuedKind::None:
            break;
    }
    return {};
}

}  // namespace registration
