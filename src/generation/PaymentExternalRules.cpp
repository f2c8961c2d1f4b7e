/*
 * The dialog's rules as stateless functions, with only FormsOfPayment going to the database. Check
 * converts the typed text through Amount itself, so a caller that also reads the field through
 * Amount works with the same number that was validated.
 */
#include "generation/PaymentExternalRules.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace generation {

std::string PaymentExternalRules::Caption(std::int16_t paymentTypeID) { return paymentTypeID == 1 ? "Cobro" : "Pago"; }

std::string PaymentExternalRules::AmountText(double total) { return rt::CStr(rt::Variant(total)); }

std::vector<PaymentFormEntry> PaymentExternalRules::FormsOfPayment() {
    engine::DataLayer& db = model::dataLayer();
    std::vector<PaymentFormEntry> entries;
    const auto rs = db.GetRecordset(
        "SELECT ItemData, ItemValue FROM EngRefCombo WHERE cboGroupName = 'FormOfPayment' ORDER BY cboOrder");
    for (; !rs->eof(); rs->MoveNext())
        entries.push_back({engine::toId(rs->value("ItemData")), engine::textOf(rs->value("ItemValue"))});
    db.Dispose(rs);
    return entries;
}

double PaymentExternalRules::Amount(std::string_view text) { return engine::toNumber(rt::Variant(std::string(text))); }

std::optional<std::string> PaymentExternalRules::Check(bool methodSelected, std::string_view amountText, double total) {
    if (!methodSelected) return std::string("Tiene que seleccionar una forma de pago");
    const double amount = Amount(amountText);
    // Text that is not a number has already become 0 in Amount, so it gets the same message as a
    // typed zero. The test after it leaves half a cent of tolerance for floating point: with a
    // total of 100, 100.004 passes and 100.01 is refused.
    if (amount == 0) return std::string("Tiene que asignar un monto");
    // Money is compared to the cent.
    if (amount - total >= 0.005)
        return "El monto no puede ser superior a " + rt::Format(rt::Variant(total), "Standard");
    return std::nullopt;
}

}  // namespace generation
