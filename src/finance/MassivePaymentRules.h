// The rules of the massive payment dialog that depend only on its inputs: the mode by payment
// type, which panel a payment method shows and where the rows below it go, when the rate row
// shows, what the three amount fields compute while the user types in them, the statements of
// its lists and the checks of OK and Save and new.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace finance {

class MassivePaymentRules {
public:
    // The dialog's mode: 0 an unidentified collection, 1 a collection, -1 a payment.
    struct Mode {
        const char* caption;
        bool saveAndNew;     // "Guardar y &Nuevo" shown
        bool beneficiary;    // the beneficiary and RFC row shown
        bool transferPanel;  // the transfer panel may show
    };
    static Mode mode(std::int16_t PaymentTypeID);

    enum class Panel { None, Cheque, Transfer };
    // The panel for the selected method's text (empty: nothing selected): "cheque" and, for a
    // payment, "transferencia", in any letter case and nothing around them.
    static Panel panelFor(std::string_view methodText, std::int16_t PaymentTypeID);

    // Where the rows below the payment method go (twips): field top and label top of each row.
    struct Layout {
        int beneficiaryTop, beneficiaryLabelTop;
        int referenceTop, referenceLabelTop;
        int commentsLabelTop;
        int commentsTop, commentsHeight;
    };
    static Layout layout(Panel panel, std::int16_t PaymentTypeID);
    // Both panels sit here (twips).
    static constexpr int kPanelLeft = 210;
    static constexpr int kPanelTop = 1680;

    // The rate row shows when the amount's currency and the account's are both given and differ.
    static bool rateRowVisible(std::int32_t CurrencyID, std::int32_t accountCurrencyID);

    // A field's number as the typing handlers read it: blanks ignored, "," as a thousands
    // separator; false for an empty or non-numeric text.
    static bool numberOf(std::string_view text, double& out);
    // An amount as getValue reads a field: a number, else 0 (empty and "abc" included).
    static double amountOf(std::string_view text);
    // Typing in the amount: the base amount ("Standard"), "0.00" when a field is not a number.
    static std::string baseFromAmount(std::string_view amount, std::string_view rate);
    // Typing in the rate: the base amount ("Standard"); a field that is not a number counts as 0.
    static std::string baseFromRate(std::string_view rate, std::string_view amount);
    // Typing in the base amount: the rate, unrounded, as a plain number; "1.00" when a field is
    // not a number or the amount is 0.
    static std::string rateFromBase(std::string_view base, std::string_view amount);
    // The base amount for a rate read from the catalogue: amount (2 decimals) times rate, 4
    // decimals, "Standard".
    static std::string baseForRate(std::string_view amount, double rate);
    // A number in the "Standard" format.
    static std::string standard(double value);

    // The company's accounts (id, name): live, owned by nobody or by the company, by name. The
    // company is the only parameter.
    static const char* accountsQuery();
    // The payment methods (ItemData, ItemValue) in their order.
    static const char* paymentMethodsQuery();
    // The bank accounts (type 1) of a business entity or of a contact; the owner is the parameter.
    static const char* bankAccountsQuery(bool ofContact);

    // OK and Save and new: the first failing check's message, or nullptr when both pass.
    static const char* validate(bool methodSelected, std::string_view amountText);
    static constexpr const char* kValidationTitle = "Validación";
    static constexpr const char* kNoMethodText = "Tiene que seleccionar una forma de pago";
    static constexpr const char* kNoAmountText = "Tiene que asignar un monto";
};

}  // namespace finance
