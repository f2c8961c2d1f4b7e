/*
 * Turns raw column values into the numbers, dates, names and converted balances of a payment row,
 * without keeping any state.
 */
#include "finance/PaymentRowFill.h"

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace finance {

double paymentNumber(const rt::Variant& v) { return rt::CDbl(engine::getValue(v)); }

double paymentDate(const rt::Variant& v) { return rt::CDate(engine::getValue(v)); }

std::string documentRowName(const rt::Variant& moduleName, const rt::Variant& docRecipient,
                            const rt::Variant& folioPrefix, const rt::Variant& folio) {
    return engine::textOf(moduleName) + " " +
           (paymentNumber(docRecipient) == engine::docRecipient::kCustomer ? "Cliente" : "Proveedor") + " No." +
           engine::textOf(folioPrefix) + engine::textOf(folio);
}

// With balance 100 and rate 20, a rateCoef of -1 gives 5, while 0 or 1 gives 2000.
double balanceInListCurrency(double balance, double rate, std::int16_t rateCoef) {
    if (rateCoef < 0) return rate == 0 ? 0 : balance / rate;
    return balance * rate;
}

}  // namespace finance
