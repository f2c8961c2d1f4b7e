// A chosen party's role row: found, reactivated after Yes, left deleted after No, or created with
// the columns of its kind; then the customer's extras and the default tax of new lines.
#include <gtest/gtest.h>

#include "PartyFixture.h"
#include "editor/PartyRoleRows.h"

namespace {

// Describes one kind of role as data: the recipient number, the table and columns of its row, the
// state member that receives the row's id, and the question asked before a deleted row is
// reactivated. The first test builds its SQL from these names and runs the same steps for each
// kind. The later tests cover what follows once the row is settled: customer and supplier
// defaults, the tax of new lines, the blacklist, the credit limit and the forms of payment.
struct RoleKindCase {
    std::int32_t recipient;
    const char* table;
    const char* key;
    const char* partyColumn;
    const char* companyColumn;
    // A pointer to member, so the test can set and read the id of whichever kind is running
    // through state.*k.id.
    std::int32_t editor::PartyRoleState::*id;
    const char* question;
};

// BusinessEntityID changes its meaning with the table: it is the party for customers and
// suppliers, but the company for employees and financial entities. Kinds 9 and 10 share a table, a
// key and a state member and differ in their question.
const RoleKindCase kRoleKinds[] = {
    {1, "orgCustomer", "CustomerID", "BusinessEntityID", "OwnedBusinessEntityID", &editor::PartyRoleState::CustomerID,
     "Esta empresa ya existe como cliente en la base de datos pero ha sido borrado. Desea reactivarlo?"},
    {2, "orgSupplier", "SupplierID", "BusinessEntityID", "OwnedBusinessEntityID", &editor::PartyRoleState::SupplierID,
     "Esta empresa ya existe como proveedor en la base de datos pero ha sido borrado. Desea reactivarlo?"},
    {7, "orgEmployee", "EmployeeID", "ContactID", "BusinessEntityID", &editor::PartyRoleState::EmployeeID,
     "Este empleado ya existe en la base de datos pero ha sido borrado. Desea reactivarlo?"},
    {9, "orgFinancialEntity", "FinancialEntityID", "FinancialBusinessEntityID", "BusinessEntityID",
     &editor::PartyRoleState::FinancialEntityID,
     "Esta empresa ya existe como acreedor en la base de datos pero ha sido borrado. Desea reactivarla?"},
    {10, "orgFinancialEntity", "FinancialEntityID", "FinancialBusinessEntityID", "BusinessEntityID",
     &editor::PartyRoleState::FinancialEntityID,
     "Esta empresa ya existe como deudor en la base de datos pero ha sido borrado. Desea reactivarla?"},
};

// The state of the role row before the call; the two deleted states differ in the answer given to
// the question.
enum class Existing { Active, DeletedNo, DeletedYes, Missing };

// Holds the state that the role code fills and records what it asks of the editor. apply() builds
// a new PartyRoleRows for each call, so what carries over from one party to the next lives in
// state and in the database. Tests that need further hooks take hooks(), add their own and build
// the object themselves.
class PartyRoleRowsTest : public PartyDb {
protected:
    editor::PartyRoleState state;
    std::vector<std::string> asked;
    std::vector<std::string> told;  // "title: text"
    bool answer = false;
    int cleared = 0, removed = 0, defaultsLoaded = 0;
    std::vector<std::int32_t> taxes;
    std::string forms;

    // The hooks capture this fixture and must not outlive it. The zone, sales rep and supplier
    // product hooks are left unset here; the tests that check them add them.
    editor::PartyRoleEditor hooks() {
        editor::PartyRoleEditor e;
        e.ask = [this](const std::string& q) {
            asked.push_back(q);
            return answer;
        };
        e.inform = [this](const std::string& t, const std::string& title) { told.push_back(title + ": " + t); };
        e.clearPartyText = [this] { ++cleared; };
        e.removePartySelection = [this] { ++removed; };
        e.loadBusinessEntityDefaults = [this] { ++defaultsLoaded; };
        e.setDefaultTax = [this](std::int32_t t) { taxes.push_back(t); };
        e.cfdiTabShown = [] { return true; };
        // Copies the codes at the moment of the call, so the state has to be filled before this
        // hook runs.
        e.applyFormsOfPayment = [this] { forms = state.FormOfPaymentCodes; };
        return e;
    }
    bool apply(std::int32_t recipient, std::int32_t party, const editor::PartyRoleWindow& window = {}) {
        editor::PartyRoleRows rows(*eng, state, hooks());
        return rows.apply(recipient, party, "NACIONAL", window);
    }
    // Adds a customer of company 1. The extra column names start with ", " and the values follow
    // in the same order, one mark for each: with one value the list becomes VALUES (?, 1, ?, ?).
    void customer(std::int32_t id, std::int32_t party, const std::string& extra = "",
                  const engine::Params& values = {}) {
        engine::Params p{rt::Variant(id), rt::Variant(party)};
        p.insert(p.end(), values.begin(), values.end());
        std::string marks;
        for (std::size_t i = 0; i < values.size(); ++i) marks += ", ?";
        exec("INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID" + extra +
                 ") VALUES (?, 1, ?" + marks + ")",
             p);
    }
};

}  // namespace

// Crosses the five kinds with the four states of the row, 20 runs in all, and checks the returned
// flag, the id in the state and the rows left in the table.
TEST_F(PartyRoleRowsTest, EachKindFindsReactivatesLeavesOrCreatesItsRow) {
    for (const RoleKindCase& k : kRoleKinds) {
        for (Existing existing : {Existing::Active, Existing::DeletedNo, Existing::DeletedYes, Existing::Missing}) {
            SCOPED_TRACE(std::string(k.table) + " recipient " + std::to_string(k.recipient) + " case " +
                         std::to_string(static_cast<int>(existing)));
            // All four tables are emptied each time, because key 50 is used again in every run
            // that has a row, and kinds 9 and 10 write to the same table.
            exec("DELETE FROM orgCustomer");
            exec("DELETE FROM orgSupplier");
            exec("DELETE FROM orgEmployee");
            exec("DELETE FROM orgFinancialEntity");
            state = {};
            asked.clear();
            cleared = 0;
            const std::string table = k.table;
            if (existing != Existing::Missing)
                exec("INSERT INTO " + table + " (" + k.key + ", " + k.companyColumn + ", " + k.partyColumn +
                         ", DeletedOn, DeletedBy) VALUES (50, 1, 10, ?, ?)",
                     existing == Existing::Active ? engine::Params{rt::Variant::null(), rt::Variant::null()}
                                                  : engine::Params{rt::Variant("2024-01-01 00:00:00"), rt::Variant(3)});
            // No is also set where no question is expected; the active and the missing row must
            // succeed without it.
            answer = existing == Existing::DeletedYes;
            state.*k.id = 99;  // what an earlier party left
            const bool go = apply(k.recipient, kDomestic);
            // Counts the rows of party 10 in company 1 that are not deleted. After any successful
            // run there must be exactly one.
            const std::string live = "SELECT COUNT(*) FROM " + table + " WHERE DeletedOn Is Null AND " + k.partyColumn +
                                     " = 10 AND " + k.companyColumn + " = 1";
            switch (existing) {
                case Existing::Active:
                    EXPECT_TRUE(go);
                    EXPECT_EQ(state.*k.id, 50);
                    EXPECT_TRUE(asked.empty());
                    break;
                case Existing::DeletedNo:
                    EXPECT_FALSE(go);
                    // Declining also drops the 99 of the earlier party; otherwise the document
                    // would keep a role that belongs to someone else.
                    EXPECT_EQ(state.*k.id, 0);
                    EXPECT_EQ(cleared, 1);
                    ASSERT_EQ(asked.size(), 1u);
                    EXPECT_EQ(asked[0], k.question);
                    EXPECT_EQ(count(live), 0);
                    // The deleted row is still there, and no second one was added beside it.
                    EXPECT_EQ(count("SELECT COUNT(*) FROM " + table), 1);
                    break;
                case Existing::DeletedYes:
                    EXPECT_TRUE(go);
                    EXPECT_EQ(state.*k.id, 50);
                    EXPECT_EQ(count(live), 1);
                    // Reactivation undoes both marks of the deletion: DeletedOn becomes NULL, and
                    // DeletedBy goes from 3 to 0.
                    EXPECT_EQ(text("SELECT DeletedBy FROM " + table + " WHERE " + k.key + " = 50"), "0");
                    break;
                case Existing::Missing:
                    EXPECT_TRUE(go);
                    EXPECT_GT(state.*k.id, 0);
                    EXPECT_NE(state.*k.id, 99);
                    EXPECT_EQ(count(live), 1);
                    EXPECT_EQ(
                        text("SELECT CreatedBy FROM " + table + " WHERE " + k.key + " = ?", {rt::Variant(state.*k.id)}),
                        "7");
                    // The table was empty before, so its single key can be read without a
                    // condition, and it must be the id that the state received.
                    EXPECT_EQ(text("SELECT " + std::string(k.key) + " FROM " + table), std::to_string(state.*k.id));
                    break;
            }
            if (go) {
                // An employee is chosen by contact, so no party business entity is set for
                // recipient 7.
                EXPECT_EQ(state.PartyBusinessEntityID, k.recipient == 7 ? 0 : kDomestic);
            }
        }
    }
}

TEST_F(PartyRoleRowsTest, NewRowsCarryTheColumnsOfTheirKind) {
    // Currency 3 is the installation's default, and the name is the one passed to apply(). The
    // creditor row gets type 6 with period type 1; the debtor row below gets type 7 and no period
    // type.
    ASSERT_TRUE(apply(9, kDomestic));
    EXPECT_EQ(text("SELECT FinancialEntityTypeID || ':' || AcreedorPeriodTypeID || ':' || CurrencyID || ':' || "
                   "FinancialEntityName FROM orgFinancialEntity WHERE FinancialEntityID = ?",
                   {rt::Variant(state.FinancialEntityID)}),
              "6:1:3:NACIONAL");
    ASSERT_TRUE(apply(10, kForeign));
    EXPECT_EQ(
        text("SELECT FinancialEntityTypeID || ':' || IFNULL(AcreedorPeriodTypeID, 'null') FROM orgFinancialEntity "
             "WHERE FinancialEntityID = ?",
             {rt::Variant(state.FinancialEntityID)}),
        "7:null");

    struct NewCustomer {
        std::int32_t party;
        const char* expected;  // CustomerTypeID:CurrencyID:TaxTypeID
    };
    // The foreign party takes currency 1 from its country and the exempt tax 3. The party whose
    // country has no currency row falls back to the installation's currency 3 and the national tax
    // 16.
    for (const NewCustomer& c :
         {NewCustomer{kDomestic, "1:3:16"}, NewCustomer{kForeign, "1:1:3"}, NewCustomer{kNoCurrency, "1:3:16"}}) {
        SCOPED_TRACE(c.party);
        ASSERT_TRUE(apply(1, c.party));
        EXPECT_EQ(text("SELECT CustomerTypeID || ':' || CurrencyID || ':' || TaxTypeID FROM orgCustomer WHERE "
                       "CustomerID = ?",
                       {rt::Variant(state.CustomerID)}),
                  c.expected);
    }
}

TEST_F(PartyRoleRowsTest, DecliningAReactivationSkipsTheCustomersDefaults) {
    customer(50, kDomestic, ", DeletedOn", {rt::Variant("2024-01-01 00:00:00")});
    answer = false;
    EXPECT_FALSE(apply(1, kDomestic));
    // A refusal ends the call before the customer's extras: no defaults, no tax and no message may
    // follow it.
    EXPECT_EQ(defaultsLoaded, 0);
    EXPECT_TRUE(taxes.empty());
    EXPECT_TRUE(told.empty());
}

TEST_F(PartyRoleRowsTest, TheDefaultTaxFollowsThePartysCountry) {
    struct Case {
        const char* what;
        std::int32_t party;
        std::int32_t recipient;
        rt::Variant ownTax;
        std::int32_t expected;
    };
    // A domestic customer gets the national tax 16 even with a tax of its own, here 5. Elsewhere
    // the party's own tax counts. Without one a customer falls back to the foreigner tax 1, also
    // when it has no country, while a supplier ends with 0.
    const std::vector<Case> cases = {
        {"domestic customer with a tax of its own", kDomestic, 1, rt::Variant(kOwnTax), kNationalTax},
        {"foreign customer with its own tax", kForeign, 1, rt::Variant(kOwnTax), kOwnTax},
        {"foreign customer without one", kForeign, 1, rt::Variant::null(), kForeignerTax},
        {"customer without a country", kNoCountry, 1, rt::Variant::null(), kForeignerTax},
        {"foreign supplier without one: no fallback", kForeign, 2, rt::Variant::null(), 0},
        {"foreign supplier with its own tax", kForeign, 2, rt::Variant(kOwnTax), kOwnTax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM orgCustomer");
        exec("DELETE FROM orgSupplier");
        exec(std::string("INSERT INTO ") + (c.recipient == 1 ? "orgCustomer (CustomerID" : "orgSupplier (SupplierID") +
                 ", OwnedBusinessEntityID, BusinessEntityID, TaxTypeID) VALUES (50, 1, ?, ?)",
             {rt::Variant(c.party), c.ownTax});
        state = {};
        // -5 equals none of the expected taxes, so each case is a change and must call the hook
        // once, even where the result is 0.
        state.DefaultTaxTypeID = -5;
        taxes.clear();
        ASSERT_TRUE(apply(c.recipient, c.party));
        EXPECT_EQ(state.DefaultTaxTypeID, c.expected);
        EXPECT_EQ(taxes, std::vector<std::int32_t>{c.expected});
    }
    // The same tax again leaves the grid's defaults alone.
    taxes.clear();
    // The state still holds tax 5 from the last case, and the same supplier gives 5 again. With no
    // change the hook must stay silent.
    ASSERT_TRUE(apply(2, kForeign));
    EXPECT_TRUE(taxes.empty());
}

TEST_F(PartyRoleRowsTest, ANewSupplierRowGetsNoDefaultsUntilItIsChosenAgain) {
    int reloaded = 0;
    editor::PartyRoleEditor e = hooks();
    e.reloadSupplierProducts = [&](std::int32_t id) { reloaded = id; };
    editor::PartyRoleRows rows(*eng, state, e);
    // The first call creates the supplier row: the products are reloaded with the new id, but
    // neither the defaults nor the tax are applied.
    ASSERT_TRUE(rows.apply(2, kForeign, "EXTRANJERO", {}));
    EXPECT_EQ(defaultsLoaded, 0);
    EXPECT_TRUE(taxes.empty());
    EXPECT_EQ(reloaded, state.SupplierID);
    // Now the row exists and is found, so the same call loads the defaults.
    ASSERT_TRUE(rows.apply(2, kForeign, "EXTRANJERO", {}));
    EXPECT_EQ(defaultsLoaded, 1);
}

TEST_F(PartyRoleRowsTest, BlackListedCustomersAreReportedOnNewDocumentsOnly) {
    struct Case {
        int status;
        std::int32_t documentID;
        const char* message;  // "" for none
        bool blocked;
    };
    // Status 2 warns and status 3 blocks, both for document 0, a new one. On stored document 6 the
    // same two statuses pass without a message.
    const Case cases[] = {
        {2, 0, "Aviso: Este cliente está en lista negra", false},
        {3, 0, "Bloqueo: Este cliente está en lista negra y está bloqueado", true},
        {2, 6, "", false},
        {3, 6, "", false},
        {0, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " on document " + std::to_string(c.documentID));
        exec("DELETE FROM orgCustomer");
        customer(50, kDomestic, ", BlackListStatusID", {rt::Variant(c.status)});
        state = {};
        told.clear();
        removed = 0;
        editor::PartyRoleWindow w;
        w.ID = c.documentID;
        // A blocked customer does not make the call fail. The block shows in the removed selection
        // and in the two ids set to 0.
        ASSERT_TRUE(apply(1, kDomestic, w));
        EXPECT_EQ(told, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(removed, c.blocked ? 1 : 0);
        EXPECT_EQ(state.CustomerID, c.blocked ? 0 : 50);
        EXPECT_EQ(state.PartyBusinessEntityID, c.blocked ? 0 : kDomestic);
    }
}

TEST_F(PartyRoleRowsTest, ACustomerOverItsLimitIsToldByTheValidationKind) {
    customer(50, kDomestic, ", CreditLimit", {rt::Variant(100.0)});
    // The balance of 250 exceeds the limit of 100, so the cases differ merely in whether the
    // window checks it and in the validation kind.
    openBalance(kDomestic, 250);
    struct Case {
        bool verify;
        std::int32_t validation;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, 1, {"Documento: El cliente ha excedido el límite de crédito"}},
        {true, 2, {"Documento: No puede crear el documento porque el cliente ha excedido el límite de crédito"}},
        {false, 2, {}},
    };
    for (const Case& c : cases) {
        told.clear();
        editor::PartyRoleWindow w;
        w.ID = 6;
        w.ModuleID = 21;
        w.VerifyCreditLimit = c.verify;
        w.CreditLimitCoef = 1;
        w.CreditLimitValidationID = c.validation;
        // Exceeding the limit produces a message but does not fail the call, even for kind 2,
        // whose text says the document cannot be created.
        ASSERT_TRUE(apply(1, kDomestic, w));
        EXPECT_EQ(told, c.expected);
    }
}

TEST_F(PartyRoleRowsTest, TheCustomersEmployeeZoneAndSalesRepAreTaken) {
    customer(50, kDomestic, ", ZoneID, SalesRepContactID", {rt::Variant(4), rt::Variant(8)});
    // The party has two employee rows, and 30 is deleted, so 31 must be taken although it comes
    // later.
    exec(
        "INSERT INTO orgEmployee (EmployeeID, BusinessEntityID, DeletedOn) VALUES (30, 10, '2024-01-01'), (31, 10, "
        "NULL)");
    std::int32_t zone = 0, rep = 0;
    // The hooks for zone and sales rep are added to the copy e before the object is built from it.
    editor::PartyRoleEditor e = hooks();
    e.selectZone = [&](std::int32_t z) { zone = z; };
    e.selectSalesRep = [&](std::int32_t r) { rep = r; };
    editor::PartyRoleRows rows(*eng, state, e);
    ASSERT_TRUE(rows.apply(1, kDomestic, "NACIONAL", {}));
    EXPECT_EQ(state.EmployeeID, 31);
    EXPECT_EQ(zone, 4);
    EXPECT_EQ(rep, 8);
    EXPECT_EQ(defaultsLoaded, 1);
}

TEST(FormOfPaymentCodes, PartsBelowOneHundredBecomeTwoDigitCodes) {
    struct Case {
        const char* paymentMethod;
        const char* codes;
        std::vector<int> set;
    };
    // For "3,28,150" the 3 becomes "03", 28 stays and 150 is dropped for being above 99. In the
    // third case blanks are trimmed and "x1" is dropped as not a number; 99 is the last code kept,
    // and 100 falls out. Empty parts between commas are skipped.
    const Case cases[] = {
        {"3,28,150", "03,28", {3, 28}},
        {"3,,28,", "03,28", {3, 28}},
        {" 4 , x1, 99,100", "04,99", {4, 99}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paymentMethod);
        // Indexed by the code itself, 0 to 99, which is why codes from 100 upwards have no place
        // here.
        std::array<std::string, 100> accounts;
        EXPECT_EQ(editor::formOfPaymentCodes(c.paymentMethod, "77", accounts), c.codes);
        std::vector<int> set;
        // Collects the filled places in ascending order, so an account written under a wrong code
        // fails as surely as one left out.
        for (int i = 0; i < 100; ++i)
            if (!accounts[static_cast<std::size_t>(i)].empty()) {
                set.push_back(i);
                EXPECT_EQ(accounts[static_cast<std::size_t>(i)], "77");
            }
        EXPECT_EQ(set, c.set);
    }
}

TEST_F(PartyRoleRowsTest, TheDefaultAccountsFormsOfPaymentReplaceTheEarlierOnes) {
    customer(50, kDomestic);
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, IsDefault, PaymentMethod) VALUES "
        "(60, 10, 0, '1'), (61, 10, -1, '3,,28,')");
    // Left from an earlier party under code 5, which the new account does not list; it has to be
    // emptied and not just overlaid.
    state.BankAccountByFormOfPayment[5] = "12";
    ASSERT_TRUE(apply(1, kDomestic));
    EXPECT_EQ(forms, "03,28");
    // The value is the id of the default account, 61. Account 60 is not the default, so its code 1
    // does not appear among the forms.
    EXPECT_EQ(state.BankAccountByFormOfPayment[3], "61");
    EXPECT_EQ(state.BankAccountByFormOfPayment[28], "61");
    EXPECT_EQ(state.BankAccountByFormOfPayment[5], "");

    // Without a default account the codes and the accounts filled a moment ago must both be
    // emptied, although the customer is the same.
    exec("UPDATE orgFinancialEntity SET IsDefault = 0");
    ASSERT_TRUE(apply(1, kDomestic));
    EXPECT_EQ(forms, "");
    EXPECT_EQ(state.BankAccountByFormOfPayment[3], "");
}
