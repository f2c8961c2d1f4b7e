// The reads and writes of the bank account dialog: a counterpart's bank account (an
// orgFinancialEntity row of type 1), the bank's business entity and its RFC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace finance {

class SupplierBankAccountStore {
public:
    // The account's currency, or 3 (national) for a new account or one without currency.
    static std::int32_t defaultCurrency(std::int32_t financialEntityID);

    struct Shown {
        std::string name, clabe, number, rfc;
        std::int32_t bankCode = 0;
        std::int32_t bankEntityID = 0;
    };
    // Repairs the stored account first (a Null BankCode from its BankName, an empty RFCBank
    // from the bank entity's RFC; both written at once), then returns what the dialog shows.
    // Nothing when the row does not exist.
    static std::optional<Shown> loadWithRepairs(std::int32_t financialEntityID);

    // The legal-name list for a bank: the live business entities that the party's accounts at
    // that bank name as their bank entity (BusinessEntityID, OfficialName), by name.
    static std::string legalNamesQuery();
    // The RFC of a business entity ("" when it has none).
    static std::string officialNumber(std::int32_t businessEntityID);

    struct Values {
        std::int32_t financialEntityID = 0;  // 0: a new account
        std::int32_t businessEntityID = 0;   // the party
        std::int32_t contactID = 0;
        std::string name;
        std::int32_t bankCode = 0;
        std::string bankName;
        std::string legalName;
        std::int32_t legalNameEntityID = 0;  // the entry chosen, 0 when typed
        std::string rfc, number, clabe;
        std::int32_t currencyID = 0;
    };
    // In one transaction: the bank's business entity (the chosen one, else the live bank of that
    // name, else a new one) made a bank with that name, its RFC when given, and the account row.
    // Returns the account's id. A failure rolls everything back and raises.
    static std::int32_t save(const Values& values);
};

}  // namespace finance
