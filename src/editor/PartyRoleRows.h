// The role row that ties a chosen party to the company as customer, supplier, employee, creditor
// or debtor: found, reactivated after the user's Yes, or created; then the defaults of its kind
// (employee and zone of a customer, sales rep, party defaults, credit and black-list warnings,
// the default account's forms of payment, the default tax of new lines, the supplier's products).
// The panel supplies what touches its controls through PartyRoleEditor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace editor {

// The editor state the role-row step writes.
struct PartyRoleState {
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t EmployeeID = 0;
    std::int32_t FinancialEntityID = 0;
    std::int32_t DefaultTaxTypeID = 0;
    std::int32_t PartyBusinessEntityID = 0;
    std::string FormOfPaymentCodes;
    // Index: form-of-payment code 0 to 99; value: the account's FinancialEntityID as text.
    std::array<std::string, 100> BankAccountByFormOfPayment;
};

// The window values the step reads.
struct PartyRoleWindow {
    std::int32_t ID = 0;
    std::int32_t ModuleID = 0;
    bool VerifyCreditLimit = false;
    std::int16_t CreditLimitCoef = 0;
    std::int32_t CreditLimitValidationID = 0;
};

// What the step asks of the panel. Missing functions do nothing (ask answers No).
struct PartyRoleEditor {
    std::function<bool(const std::string& question)> ask;
    std::function<void(const std::string& text, const std::string& title)> inform;
    std::function<void()> clearPartyText;        // the user declined a reactivation
    std::function<void()> removePartySelection;  // a blocked customer
    std::function<void(std::int32_t)> selectZone;
    std::function<void(std::int32_t)> selectSalesRep;
    std::function<void()> loadBusinessEntityDefaults;
    std::function<bool()> cfdiTabShown;
    std::function<void()> applyFormsOfPayment;                  // the lists follow FormOfPaymentCodes
    std::function<void(std::int32_t taxTypeID)> setDefaultTax;  // grid defaults of new lines
    std::function<void(std::int32_t supplierID)> reloadSupplierProducts;
};

enum class RoleRowOutcome { Found, Reactivated, Created, Declined };
struct RoleRow {
    RoleRowOutcome outcome = RoleRowOutcome::Declined;
    std::int32_t id = 0;
};

class PartyRoleRows {
public:
    PartyRoleRows(engine::Engine& eng, PartyRoleState& state, PartyRoleEditor editor)
        : eng_(eng), state_(state), editor_(std::move(editor)) {}

    // True for the recipients that have a role row: 1, 2, 7, 9 and 10.
    static bool hasRoleRow(std::int32_t docRecipient);

    // The whole step for the party (the entry's item data) and the combo's text. False when the
    // user declined a reactivation: the run ends without its closing steps.
    bool apply(std::int32_t docRecipient, std::int32_t party, const std::string& partyName,
               const PartyRoleWindow& window);

    // Finds, reactivates (after the kind's question) or creates the kind's row.
    RoleRow roleRow(std::int32_t docRecipient, std::int32_t party, const std::string& partyName);

    // The default tax of new lines: the type it gives, and the grid's defaults when it changed.
    std::int32_t applyTaxDefault(std::int32_t roleTaxTypeID, bool customer);

    // The default account's forms of payment into FormOfPaymentCodes and BankAccountByFormOfPayment.
    void loadFormsOfPayment();

private:
    bool applyCustomer(std::int32_t party, const std::string& partyName, const PartyRoleWindow& window);
    void applySupplier(std::int32_t party, const std::string& partyName);
    std::int32_t createRow(std::int32_t docRecipient, std::int32_t party, const std::string& partyName);

    engine::Engine& eng_;
    PartyRoleState& state_;
    PartyRoleEditor editor_;
};

// The codes of a PaymentMethod text ("3,28,150" gives 3 and 28): parts below 100 in order, each
// set in `accounts` to accountID; parts that are empty, not whole numbers, or 100 and above are
// skipped. Returns the codes as two digits joined by "," ("03,28").
std::string formOfPaymentCodes(std::string_view paymentMethod, const std::string& accountID,
                               std::array<std::string, 100>& accounts);

}  // namespace editor
