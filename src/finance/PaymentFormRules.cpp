/*
 * Works out what a payment dialog should offer, show and accept, using nothing but the arguments
 * passed in. The functions keep no state and touch no database: the list queries are returned as
 * text for the caller to run. Choices by recipient are made in switches with a fallback for
 * unknown kinds. Typed amounts pass through two layers, where readTypedAmount deals with the sign
 * and the currency symbol, then leaves the digits and separators to readTypedNumber.
 */
#include "finance/PaymentFormRules.h"

#include <cctype>
#include <cmath>

#include "model/DocumentKinds.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

constexpr PaymentFormRules::MovementType kRuleCollection{"Cobro", 1};
constexpr PaymentFormRules::MovementType kRulePayment{"Pago", -1};
// Both refunds carry the same text, so only the coefficient tells money going out (-1) from money
// coming in (1).
constexpr PaymentFormRules::MovementType kRuleRefundOut{"Devolución", -1};
constexpr PaymentFormRules::MovementType kRuleRefundIn{"Devolución", 1};

// Lowers byte by byte, which is enough for the plain ASCII words it is compared with. The cast to
// unsigned char is needed because std::tolower is undefined for negative values.
std::string rulesLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's text, not a copy, so it is valid only while that text lives.
std::string_view rulesTrimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// The second type reverses the direction of the first. Creditors and debtors depend on docCoef as
// well: a creditor pays first only at -1, a debtor collects first only at 1, and other values take
// the opposite pair.
PaymentFormRules::MovementTypes PaymentFormRules::movementTypes(std::int16_t docRecipient, std::int16_t docCoef) {
    switch (docRecipient) {
        case model::Recipient::Customer:
            return {kRuleCollection, kRuleRefundOut, "Cuenta Cliente"};
        case model::Recipient::Supplier:
            return {kRulePayment, kRuleRefundIn, "Cuenta Proveedor"};
        case model::Recipient::Employee:
            return {kRulePayment, kRuleRefundIn, "Cuenta Empleado"};
        case model::Recipient::Creditor:
            return docCoef == -1 ? MovementTypes{kRulePayment, kRuleRefundIn, nullptr}
                                 : MovementTypes{kRuleCollection, kRuleRefundOut, nullptr};
        case model::Recipient::Debtor:
            return docCoef == 1 ? MovementTypes{kRuleCollection, kRuleRefundOut, nullptr}
                                : MovementTypes{kRulePayment, kRuleRefundIn, nullptr};
        default:
            return {kRulePayment, kRuleRefundIn, nullptr};
    }
}

// A coef of 1 stays 1 for a customer and becomes -1 for a supplier.
int PaymentFormRules::movementSign(std::int16_t coef, std::int16_t docRecipient) {
    return (docRecipient == model::Recipient::Customer || docRecipient == model::Recipient::Debtor) ? coef : -coef;
}

// Joining '' to a Null owner gives an empty text that val reads as 0, so accounts without an owner
// are listed too. The id is an integer, so it can be joined into the text without quoting.
std::string PaymentFormRules::accountsQuery(std::int32_t ownedBusinessEntityID) {
    return "SELECT FinancialEntityID, orgFinancialEntity.FinancialEntityName & iif(FinancialEntityTypeID=7, ' "
           "(Deudor)', "
           "iif(FinancialEntityTypeID=1, ' (Cuenta)', iif(FinancialEntityTypeID=2, ' (Tarjeta)', "
           "iif(FinancialEntityTypeID=3, ' (Caja)', iif(FinancialEntityTypeID=6, ' (Acreedor)', '')))))  as "
           "FinancialEntityName  FROM orgFinancialEntity  WHERE DeletedOn Is Null AND (val(BusinessEntityID & '') =0 "
           "OR BusinessEntityID=" +
           std::to_string(ownedBusinessEntityID) + ")  ORDER BY FinancialEntityName";
}

std::string PaymentFormRules::paymentMethodsQuery(bool cfdi33, int sign) {
    // Under CFDi 3.3 a single list serves both directions, so the sign matters only below this
    // line.
    if (cfdi33) return "SELECT ID as ItemData, Value as ItemValue FROM vwcboAnexo20v33_FormaPago ORDER BY cboOrder";
    if (sign > 0)
        return "SELECT ItemData, ItemValue FROM EngRefCombo WHERE cboGroupName = 'CFDPaymentmethod' ORDER BY cboOrder";
    return "SELECT ItemData, ItemValue FROM EngRefCombo WHERE cboGroupName = 'FormOfPayment' ORDER BY cboOrder";
}

bool PaymentFormRules::isCard(std::int32_t methodID) {
    return methodID == 4 || methodID == 5 || methodID == 6 || methodID == 28 || methodID == 29;
}

// A method is recognised by its id or by its text, whatever the case. Cheques are settled first
// because they show two panels. Card and transfer methods leave beneficiary empty, which differs
// from false: empty means no change, false is an actual setting. Method 28, for example, gives the
// transfer panel without tracking or payment type.
PaymentFormRules::Panels PaymentFormRules::arrangePanels(std::int32_t methodID, std::string_view methodText, int sign,
                                                         bool cfdi33) {
    const std::string text = rulesLower(methodText);
    Panels p;
    if (methodID == 2 || text == "cheque") {
        p.cheque = true;
        p.transfer = true;
        p.transferBelowCheque = true;
        p.beneficiary = sign == -1;
        return p;
    }
    const bool transferText = methodID == 3 || text == "transferencia";
    if (transferText || isCard(methodID)) {
        p.transfer = true;
        p.tracking = transferText;
        p.paymentType = cfdi33 && transferText;
        return p;
    }
    p.beneficiary = sign == -1;
    return p;
}

// For loans the wording depends on coefRefund as well as on the sign. A creditor's loan with sign
// -1 reads "Reembolso de préstamo a " when coefRefund is 1 and "Préstamo recibido de " otherwise.
// Outside loans coefRefund has no effect.
std::optional<PaymentFormRules::Description> PaymentFormRules::description(int sign, std::int16_t docRecipient,
                                                                           std::int16_t documentTypeID,
                                                                           std::int16_t coefRefund) {
    const bool out = sign < 0;
    const bool plain = coefRefund == 1;
    switch (docRecipient) {
        case model::Recipient::Customer:
            return out ? Description{"Devolución a ", "Devolución"} : Description{"Cobro de ", "Cobro"};
        case model::Recipient::Supplier:
        case model::Recipient::Employee:
            return out ? Description{"Pago a ", "Pago"} : Description{"Devolución de ", "Devolución"};
        case model::Recipient::Creditor:
            if (documentTypeID == model::DocKind::LoanGranted) {
                if (out)
                    return plain ? Description{"Reembolso de préstamo a ", "Reembolso de préstamo"}
                                 : Description{"Préstamo recibido de ", "Préstamo recibido"};
                return plain ? Description{"Préstamo recibido de ", "Préstamo recibido"}
                             : Description{"Reembolso de préstamo a ", "Reembolso de préstamo"};
            }
            return out ? Description{"Pago a ", "Pago"} : Description{"Devolución de ", "Devolución"};
        case model::Recipient::Debtor:
            if (documentTypeID == model::DocKind::LoanReceived) {
                if (out)
                    return plain ? Description{"Préstamo otorgado a ", "Préstamo otorgado"}
                                 : Description{"Reembolso de préstamo otorgado de ", "Reembolso de préstamo"};
                return plain ? Description{"Reembolso de préstamo a ", "Reembolso de préstamo"}
                             : Description{"Préstamo recibido de ", "Préstamo recibido"};
            }
            return out ? Description{"Pago a ", "Devolución"} : Description{"Devolución de ", "Cobro"};
        default:
            return std::nullopt;
    }
}

std::int32_t PaymentFormRules::moduleDocumentType(std::int16_t docRecipient, std::int16_t documentTypeID) {
    // Tested before the recipient, so a loan keeps its own type whoever it is with.
    if (documentTypeID == model::DocKind::LoanGranted || documentTypeID == model::DocKind::LoanReceived)
        return documentTypeID;
    switch (docRecipient) {
        case model::Recipient::Customer:
            return 31;
        case model::Recipient::Supplier:
            return 32;
        case model::Recipient::Employee:
            return 42;
        case model::Recipient::Creditor:
            return 51;
        case model::Recipient::Debtor:
            return 52;
        default:
            return 0;
    }
}

bool PaymentFormRules::readTypedNumber(std::string_view text, double& out) {
    std::string plain;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) plain += c;
    // Blank text counts as a valid 0, so a caller that must tell empty from zero has to check
    // beforehand, as readTypedAmount does.
    if (plain.empty()) {
        out = 0;
        return true;
    }
    // Thousands separators: only between groups of three digits, before any decimal point.
    const std::size_t point = plain.find('.');
    // Without a decimal point find returns npos, and substr then takes the whole text.
    const std::string whole = plain.substr(0, point);
    std::size_t comma = whole.find(',');
    if (comma != std::string::npos) {
        // A leading sign is not part of the first group, which must have one to three digits:
        // "-1,234" passes and "1234,567" fails.
        std::size_t start = (whole[0] == '-' || whole[0] == '+') ? 1 : 0;
        if (comma == start || comma - start > 3) return false;
        while (comma != std::string::npos) {
            const std::size_t next = whole.find(',', comma + 1);
            const std::size_t end = next == std::string::npos ? whole.size() : next;
            // Each later group runs to the next comma or to the end. In "1,234,567" the commas sit
            // at 1 and 5, so both groups measure 3, while "1,23" measures 2 and is refused.
            if (end - comma - 1 != 3) return false;
            comma = next;
        }
        std::string joined;
        for (char c : plain)
            if (c != ',') joined += c;
        plain = joined;
    }
    // Limits the characters before parsing, so that forms such as "1e5" are refused.
    for (char c : plain)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+')) return false;
    return rt::parseNumber(plain, out) && std::isfinite(out);
}

PaymentFormRules::TypedAmount PaymentFormRules::readTypedAmount(std::string_view text, std::string_view symbol,
                                                                double& out) {
    out = 0;
    std::string plain;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) plain += c;
    if (plain.empty()) return TypedAmount::Empty;
    std::string sign;
    // The sign is set aside so the symbol can be matched at the front, then put back for reading:
    // "-$1,000" becomes "-1,000" and gives Negative.
    if (plain[0] == '-' || plain[0] == '+') {
        sign = plain.substr(0, 1);
        plain.erase(0, 1);
    }
    std::string bareSymbol;
    for (char c : symbol)
        if (!std::isspace(static_cast<unsigned char>(c))) bareSymbol += c;
    // The symbol is removed once at most, so "$$5" still holds a "$" and is not a number.
    if (!bareSymbol.empty() && plain.compare(0, bareSymbol.size(), bareSymbol) == 0) plain.erase(0, bareSymbol.size());
    // Refuses a symbol or sign standing alone, and a second sign as in "-$-5".
    if (plain.empty() || (!sign.empty() && (plain[0] == '-' || plain[0] == '+'))) return TypedAmount::NotANumber;
    double v = 0;
    if (!readTypedNumber(sign + plain, v)) return TypedAmount::NotANumber;
    out = v;
    // Less than half a cent either way counts as zero: -0.004 is Zero and 0.005 is Positive. The
    // value in out is not rounded.
    if (v <= -0.005) return TypedAmount::Negative;
    if (v < 0.005) return TypedAmount::Zero;
    return TypedAmount::Positive;
}

// Empty and Zero also give an empty text, so a caller that needs an amount above zero must test
// for those kinds itself.
std::string PaymentFormRules::typedAmountRefusal(TypedAmount kind, std::string_view text) {
    if (kind == TypedAmount::NotANumber) return "El importe «" + std::string(text) + "» no es un número.";
    if (kind == TypedAmount::Negative) return "El importe no puede ser negativo.";
    return {};
}

// Blanks inside the number are refused, as in "12 34". The result is numeric, so leading zeros are
// lost: "0012" gives 12.
bool PaymentFormRules::readChequeNumber(std::string_view text, double& out) {
    const std::string_view t = rulesTrimmed(text);
    if (t.empty()) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return rt::parseNumber(t, out) && std::isfinite(out);
}

double PaymentFormRules::normalRate(double rate) {
    // Zero is handled first, since the next line divides by the rate. A rate of 0.05 gives 20, and
    // 20 stays 20.
    if (rate == 0) return 1;
    if (rate < 1) return 1 / rate;
    return rate;
}

}  // namespace finance
