// A customer's or supplier's defaults copied into the header, the credit-limit warning and the
// default payment term.
#include <gtest/gtest.h>

#include <map>

#include "PartyFixture.h"
#include "editor/PartyDefaults.h"

namespace {

// Stands in for the editor's header: target() hands out callbacks that write into plain members,
// load() runs the defaults for party 10, and the tests read the members afterwards. A test writes
// the role row first, because load() reads the database at once. The starting values differ from
// the expected results, so a member that was left alone can be told from one that was set to 0.
class PartyDefaultsTest : public PartyDb {
protected:
    std::int32_t windowCurrency = 77;
    std::map<std::string, std::int32_t> selected;
    double discount = 0.3;  // typed by the user before the party was chosen
    int totals = 0;
    std::int16_t windowCoef = 99;
    std::vector<std::string> told;

    // The callbacks capture this fixture, so the target must not outlive it. setCurrency and
    // currency share windowCurrency, so code that sets the currency and reads it back sees the new
    // value.
    editor::PartyDefaultsTarget target() {
        editor::PartyDefaultsTarget t;
        t.setCurrency = [this](std::int32_t c) { windowCurrency = c; };
        t.currency = [this] { return windowCurrency; };
        t.select = [this](const char* combo, std::int32_t v) { selected[combo] = v; };
        t.setDiscount = [this](double d) { discount = d; };
        t.updateTotal = [this] { ++totals; };
        t.setCreditLimitCoef = [this](std::int16_t c) { windowCoef = c; };
        t.inform = [this](const std::string& text) { told.push_back(text); };
        return t;
    }
    // Customer and supplier both get id 50, which leaves the recipient alone to decide which role
    // table is read. A coefficient of 0 means no credit check.
    void load(std::int32_t recipient, std::int16_t coef = 0) {
        editor::PartyDefaultIds ids;
        ids.DocRecipient = recipient;
        ids.CustomerID = 50;
        ids.SupplierID = 50;
        ids.BusinessEntityID = kDomestic;
        editor::loadBusinessEntityDefaults(*eng, ids, coef, target());
    }
};

}  // namespace

TEST_F(PartyDefaultsTest, TheCustomersDefaultsReachTheHeader) {
    exec("UPDATE orgBusinessEntity SET LanguageID = 2 WHERE BusinessEntityID = 10");
    exec(
        "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, PaymentTermID, "
        "SalesRepContactID, Discount) VALUES (50, 1, 10, 1, 4, 8, 12.5)");
    load(1, 3);
    EXPECT_EQ(windowCurrency, 1);
    // The whole map is compared, so a selection in any further combo fails too. Language 2 comes
    // from the party's own row; 8, 1 and 4 come from the customer row.
    EXPECT_EQ(selected, (std::map<std::string, std::int32_t>{
                            {"cboSalesRep", 8}, {"cboLanguage", 2}, {"cboCurrency", 1}, {"cboPaymentTerms", 4}}));
    // The row stores a percentage and the window takes a fraction: 12.5 / 100 = 0.125. The 0.3
    // typed earlier is overwritten.
    EXPECT_DOUBLE_EQ(discount, 0.125);
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(windowCoef, 3);
}

TEST_F(PartyDefaultsTest, MissingValuesReadAsZeroAndLeaveTheCombos) {
    exec("UPDATE orgBusinessEntity SET LanguageID = NULL WHERE BusinessEntityID = 10");
    exec(
        "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, Discount) VALUES (50, 1, 10, "
        "NULL)");
    exec(
        "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, Discount, SalesRepContactID) "
        "VALUES (50, 1, 10, NULL, 8)");
    // Both role rows exist with id 50, so the recipient is all that differs between the passes.
    // The members are put back first, or the second pass could succeed on what the first one left.
    for (std::int32_t recipient : {1, 2}) {
        SCOPED_TRACE(recipient);
        selected.clear();
        windowCurrency = 77;
        discount = 0.3;
        load(recipient);
        EXPECT_EQ(windowCurrency, 0);  // the closing steps put the base currency in
        EXPECT_DOUBLE_EQ(discount, 0);
        // A supplier leaves the sales rep alone; no other combo is touched.
        const std::map<std::string, std::int32_t> expected =
            recipient == 1 ? std::map<std::string, std::int32_t>{{"cboSalesRep", 8}}
                           : std::map<std::string, std::int32_t>{};
        EXPECT_EQ(selected, expected);
    }
    // Without a row nothing changes.
    totals = 0;
    // The load below passes coefficient 1, so a 99 that survives shows that nothing was copied
    // once the customer row was gone.
    windowCoef = 99;
    exec("DELETE FROM orgCustomer");
    load(1, 1);
    EXPECT_EQ(totals, 0);
    EXPECT_EQ(windowCoef, 99);
}

TEST_F(PartyDefaultsTest, TheCreditWarningComparesTheBalanceWithTheLimit) {
    struct Case {
        const char* what;
        double limit;
        double balance;
        std::int16_t coef;
        bool warned;
    };
    const Case cases[] = {
        {"no limit", 0, 500, 1, false},
        {"balance equal to the limit", 100, 100, 1, false},
        {"a cent above", 100, 100.01, 1, true},
        {"a negative coefficient still checks", 100, 100.01, -1, true},
        {"coefficient 0 or missing: no check", 100, 500, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM orgCustomer");
        // The documents of earlier cases have to go: the 500 of the first case would otherwise
        // still stand against the party when the second expects a balance of exactly 100.
        exec("DELETE FROM docDocument");
        // The document's currency plays no part: the excess is shown in the installation's.
        exec(
            "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, CreditLimit) "
            "VALUES (50, 1, 10, 1, ?)",
            {rt::Variant(c.limit)});
        openBalance(kDomestic, c.balance);
        told.clear();
        load(1, c.coef);
        EXPECT_EQ(windowCoef, c.coef);
        // Both warned cases exceed the limit by the same amount, 100.01 - 100 = 0.01. It is
        // formatted in currency 3, although the customer row carries currency 1.
        const std::vector<std::string> expected =
            c.warned ? std::vector<std::string>{"Límite de crédito rebazado por: " + eng->FormatCurrency(0.01, 3)}
                     : std::vector<std::string>{};
        EXPECT_EQ(told, expected);
    }
    // The expected text above is built with FormatCurrency itself, so its result is pinned here
    // once as a literal.
    EXPECT_EQ(eng->FormatCurrency(0.01, 3), "$0.01");
}

TEST_F(PartyDefaultsTest, TheDefaultPaymentTermIsTheRoleRowsTerm) {
    exec(
        "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, PaymentTermID) VALUES (50, 1, "
        "10, "
        "4), (51, 1, 11, NULL)");
    exec(
        "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, PaymentTermID) VALUES (50, 1, "
        "10, "
        "6)");
    struct Case {
        std::int32_t recipient, customer, supplier, expected;
    };
    // Customer 50 and supplier 50 have different terms, 4 and 6, so reading the wrong table shows.
    // A NULL term reads as 0 (customer 51), and so does recipient 7, even with both ids given.
    for (const Case& c : {Case{1, 50, 0, 4}, Case{1, 51, 0, 0}, Case{2, 0, 50, 6}, Case{7, 50, 50, 0}}) {
        editor::PartyDefaultIds ids;
        ids.DocRecipient = c.recipient;
        ids.CustomerID = c.customer;
        ids.SupplierID = c.supplier;
        EXPECT_EQ(editor::defaultPaymentTerm(*eng, ids), c.expected) << c.recipient << " " << c.customer;
    }
}
