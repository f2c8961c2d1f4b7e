/*
 * Holds the dialog's decisions as static functions without state, so each answer depends on the
 * arguments alone. The mode feeds the choice of panel, and the panel together with the payment
 * type picks the layout. The amount functions take the texts as typed and return text ready for
 * the other field, all reading numbers through numberOf. The queries come back as fixed text with
 * "?" where the owner's id is bound.
 */
#include "finance/MassivePaymentRules.h"

#include "finance/PaymentFormRules.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "runtime/Variant.h"

namespace finance {

MassivePaymentRules::Mode MassivePaymentRules::mode(std::int16_t PaymentTypeID) {
    switch (PaymentTypeID) {
        case 0:
            return {"Cobro por identificar", true, false, false};
        case 1:
            return {"Cobro", false, false, false};
        case -1:
            return {"Pago", false, true, true};
        default:
            return {"Pago", false, false, false};
    }
}

// A cheque gets its panel in every mode, but a transfer depends on the mode's transferPanel:
// "transferencia" gives Transfer for type -1 and None for type 1.
MassivePaymentRules::Panel MassivePaymentRules::panelFor(std::string_view methodText, std::int16_t PaymentTypeID) {
    if (rt::iequals(methodText, "cheque")) return Panel::Cheque;
    if (rt::iequals(methodText, "transferencia") && mode(PaymentTypeID).transferPanel) return Panel::Transfer;
    return Panel::None;
}

// In each set a field's label sits 60 twips below the field's top, and the comments label 210
// above its box. With a panel showing, the comments box ends at 4245 (3060 + 1185, 2670 + 1575,
// 3450 + 795), so a moved top needs a matching height.
MassivePaymentRules::Layout MassivePaymentRules::layout(Panel panel, std::int16_t PaymentTypeID) {
    const bool payment = PaymentTypeID == -1;
    switch (panel) {
        case Panel::Cheque:
            return payment ? Layout{2060, 2120, 2440, 2500, 2850, 3060, 1185}
                           : Layout{1670, 1730, 2050, 2110, 2460, 2670, 1575};
        case Panel::Transfer:
            // No split by payment type here, since panelFor yields Transfer only for type -1.
            return {2450, 2510, 2830, 2890, 3240, 3450, 795};
        case Panel::None:
            break;
    }
    return payment ? Layout{1670, 1730, 2060, 2120, 2480, 2690, 1455}
                   : Layout{1610, 1670, 1670, 1730, 2060, 2270, 1975};
}

bool MassivePaymentRules::rateRowVisible(std::int32_t CurrencyID, std::int32_t accountCurrencyID) {
    return CurrencyID > 0 && accountCurrencyID > 0 && CurrencyID != accountCurrencyID;
}

// Text of nothing but spaces and tabs is turned away before the shared reader sees it, and `out`
// then keeps its old value.
bool MassivePaymentRules::numberOf(std::string_view text, double& out) {
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t') blank = false;
    if (blank) return false;
    return PaymentFormRules::readTypedNumber(text, out);
}

double MassivePaymentRules::amountOf(std::string_view text) {
    double v = 0;
    return numberOf(text, v) ? v : 0;
}

std::string MassivePaymentRules::standard(double value) { return rt::Format(rt::Variant(value), "Standard"); }

std::string MassivePaymentRules::baseFromAmount(std::string_view amount, std::string_view rate) {
    double a = 0, r = 0;
    if (!numberOf(amount, a) || !numberOf(rate, r)) return "0.00";
    return standard(a * r);
}

std::string MassivePaymentRules::baseFromRate(std::string_view rate, std::string_view amount) {
    return standard(amountOf(rate) * amountOf(amount));
}

// The zero test guards the division. A base of "1,000" and an amount of "50" give "20".
std::string MassivePaymentRules::rateFromBase(std::string_view base, std::string_view amount) {
    double b = 0, a = 0;
    if (!numberOf(base, b) || !numberOf(amount, a) || a == 0) return "1.00";
    return rt::CStr(rt::Variant(b / a));
}

// The amount is rounded before it is multiplied: "10.006" at rate 20 becomes 10.01 and gives
// "200.20", where the unrounded product would be 200.12.
std::string MassivePaymentRules::baseForRate(std::string_view amount, double rate) {
    const double rounded = engine::getValue(rt::Variant(amountOf(amount)), 2);
    return standard(engine::getValue(rt::Variant(rounded * rate), 4));
}

// Joining '' to the owner turns Null into empty text, so val gives 0 and accounts with a Null,
// empty or 0 owner all count as owned by nobody.
const char* MassivePaymentRules::accountsQuery() {
    return "SELECT FinancialEntityID, FinancialEntityName FROM orgFinancialEntity WHERE DeletedOn is Null AND "
           "(val(BusinessEntityID & '') = 0 OR BusinessEntityID=?) ORDER BY FinancialEntityName";
}

const char* MassivePaymentRules::paymentMethodsQuery() {
    return "SELECT ItemData, ItemValue FROM EngRefCombo WHERE cboGroupName = 'FormOfPayment' ORDER BY cboOrder";
}

// Both statements return the same columns in the same order and differ only in the owner column,
// so the caller can read either result alike.
const char* MassivePaymentRules::bankAccountsQuery(bool ofContact) {
    return ofContact ? "SELECT FinancialEntityID, FinancialEntityName, FinancialEntityNumber FROM orgFinancialEntity "
                       "WHERE DeletedOn is Null AND FinancialEntityTypeID=1 AND ContactID=? ORDER BY "
                       "FinancialEntityName"
                     : "SELECT FinancialEntityID, FinancialEntityName, FinancialEntityNumber FROM orgFinancialEntity "
                       "WHERE DeletedOn is Null AND FinancialEntityTypeID=1 AND BusinessEntityID=? ORDER BY "
                       "FinancialEntityName";
}

// The method is checked first, so with both missing the user hears about the method. An unreadable
// amount counts as 0 and fails like an empty one.
const char* MassivePaymentRules::validate(bool methodSelected, std::string_view amountText) {
    if (!methodSelected) return kNoMethodText;
    if (amountOf(amountText) == 0) return kNoAmountText;
    return nullptr;
}

}  // namespace finance
