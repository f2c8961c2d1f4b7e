// The model's in-memory database with what a party's application reads: the company (1) in
// Mexico, the installation's currencies and tax types, and parties of Mexico, the United States,
// a country without a currency row and no country.
#pragma once

#include <sqlite3.h>

#include "model/ModelFixture.h"
#include "runtime/Convert.h"

class PartyDb : public ModelDb {
protected:
    static constexpr std::int32_t kDomestic = 10;    // Mexico
    static constexpr std::int32_t kForeign = 11;     // United States
    static constexpr std::int32_t kNoCurrency = 12;  // a country without a currency row
    static constexpr std::int32_t kNoCountry = 13;
    static constexpr std::int32_t kNationalTax = 16, kExempt = 3, kForeignerTax = 1, kOwnTax = 5;

    void SetUp() override {
        ModelDb::SetUp();
        engine::Session s = eng->session();
        s.OwnedBusinessEntityID = 1;
        eng->setSession(s);
        eng->SaveDefaultValue("CurrencyID", rt::Variant("3"));
        eng->SaveDefaultValue("CountryID", rt::Variant("412"));
        // The installation's catalogues: Mexico 412 (MXN, currency 3), the United States 840 (USD,
        // currency 1); IVA 16% (16) is the national default, IVA 0% (1) the foreigner default.
        exec(
            "INSERT INTO engRefCountry (CountryID, CountryName, ISO3, CountryCurrency) VALUES (999, 'Ninguno', 'XXX', "
            "'XXX')");
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CountryID) VALUES (10, 'NACIONAL', 412), "
            "(11, 'EXTRANJERO', 840), (12, 'SIN DIVISA', 999), (13, 'SIN PAIS', 0)");
        exec("INSERT INTO orgCustomerType (CustomerTypeID, CustomerTypeName) VALUES (1, 'General')");
    }

    std::string text(const std::string& sql, const engine::Params& params = {}) {
        const rt::Variant v = scalar(sql, params);
        return v.isNull() ? std::string("NULL") : rt::CStr(v);
    }
    int count(const std::string& sql, const engine::Params& params = {}) { return rt::CLng(scalar(sql, params)); }

    // Runs DDL on the raw connection (tables the schema does not carry).
    void raw(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db->nativeHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // A customer document of module 21 whose open balance is `balance`.
    void openBalance(std::int32_t party, double balance) {
        if (count("SELECT COUNT(*) FROM engModuleParameter WHERE ModuleID = 21") == 0)
            exec(
                "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'DocRecipient', '1'), "
                "(21, 'FinancialAffectation', '1')");
        exec("INSERT INTO docDocument (ModuleID, BusinessEntityID, Total, TotalPaid, Rate) VALUES (21, ?, ?, 0, 1)",
             {rt::Variant(party), rt::Variant(balance)});
    }
};
