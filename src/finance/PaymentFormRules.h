// The rules of the new transaction dialog that depend only on its inputs: the movement types of
// a recipient, the movement sign, the statements of its lists, how its panels are arranged, the
// description of the movement, and how typed numbers are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace finance {

class PaymentFormRules {
public:
    struct MovementType {
        const char* text;
        std::int16_t coef;
    };
    struct MovementTypes {
        MovementType first, second;
        const char* bankLabel;  // caption of the counterpart-account label; nullptr leaves it
    };
    // The two movement types listed for a document's recipient kind and financial affectation.
    static MovementTypes movementTypes(std::int16_t docRecipient, std::int16_t docCoef);
    // +coef for customers and debtors (1, 10), -coef for every other recipient.
    static int movementSign(std::int16_t coef, std::int16_t docRecipient);

    // The company's accounts (not deleted, owned by nobody, 0 or the company), id and name with
    // its kind, by name.
    static std::string accountsQuery(std::int32_t ownedBusinessEntityID);
    // The payment methods (ItemData, ItemValue) by CFDi version and movement sign.
    static std::string paymentMethodsQuery(bool cfdi33, int sign);

    struct Panels {
        bool cheque = false;
        bool transfer = false;
        bool tracking = false;            // tracking and authorisation numbers
        bool paymentType = false;         // the payment-type row (CFDi 3.3)
        std::optional<bool> beneficiary;  // nothing: left as it is
        bool transferBelowCheque = false;
    };
    // The panels for the selected payment method (id and text) and the movement sign.
    static Panels arrangePanels(std::int32_t methodID, std::string_view methodText, int sign, bool cfdi33);
    // Card and electronic-money methods (4, 5, 6, 28, 29).
    static bool isCard(std::int32_t methodID);

    struct Description {
        const char* prefix;
        const char* transName;
    };
    // The description prefix and short movement name; nothing for recipients other than 1, 2, 7,
    // 9 and 10.
    static std::optional<Description> description(int sign, std::int16_t docRecipient, std::int16_t documentTypeID,
                                                  std::int16_t coefRefund);

    // The document type that names the operations' module for a recipient (0: none) — loans
    // (26, 33) by their own type.
    static std::int32_t moduleDocumentType(std::int16_t docRecipient, std::int16_t documentTypeID);

    // A number typed in an amount or rate field: blanks ignored, "," only as a thousands
    // separator between groups of three digits. False for anything else ("abc", "1,2,3").
    static bool readTypedNumber(std::string_view text, double& out);
    // What a typed amount of money is: a number as readTypedNumber reads it, the currency's own
    // symbol allowed in front ("$1,000" for a currency whose symbol is "$"); anything else in the
    // text ("1000 MXN", "abc") makes it no number. `out` is the number read (0 otherwise).
    enum class TypedAmount { Positive, Empty, Zero, Negative, NotANumber };
    static TypedAmount readTypedAmount(std::string_view text, std::string_view symbol, double& out);
    // The refusal of an amount that is not a number or is negative; empty for the others.
    static std::string typedAmountRefusal(TypedAmount kind, std::string_view text);

    // A cheque number: digits only (blanks around ignored); false otherwise.
    static bool readChequeNumber(std::string_view text, double& out);
    // A rate of 0 gives 1, one below 1 its inverse.
    static double normalRate(double rate);
};

}  // namespace finance
