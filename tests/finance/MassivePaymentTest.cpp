// The massive collection or payment handed to a recording financial-operations library: the kind
// by the module's recipient, the balances of the selection in pesos by party, and what the
// library is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/MassivePayment.h"
#include "host/ModuleState.h"
#include "platform/modules/FinancialOperationsLibrary.h"

namespace {

// Runs MassivePayment with an operation opener that records each request in handed instead of
// opening a form. The engine reference, the refresh mark, the opener and the recorded calls live
// outside the fixture, so SetUp sets them before each test and TearDown puts back the opener and
// clears the module state.
class MassivePaymentTool : public FinanceDb {
protected:
    void SetUp() override {
        // The base goes first: eng and the database that exec writes to come from it.
        FinanceDb::SetUp();
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        document::moduleState().MustRefreshList = 0;
        quelmar::clearRecordedCalls();
        // The lambda holds this fixture's address, so the former opener is kept and must be put
        // back before the fixture is gone.
        previous = quelmar::setOperationOpener([this](const quelmar::OperationRequest& r) { handed.push_back(r); });
        // The expected amounts below count on this rate: a balance of 10 in currency 1 is worth
        // 170.
        exec("UPDATE engRefCurrency SET Rate = 17 WHERE CurrencyID = 1");
    }
    void TearDown() override {
        quelmar::setOperationOpener(previous);
        // The reference to the engine is dropped before the base takes its part down.
        document::moduleState().EngineObject = rt::Variant();
        document::moduleState().MustRefreshList = 0;
        FinanceDb::TearDown();
    }
    // A document of a party with its open balance and currency.
    std::int32_t invoice(std::int32_t party, double balance, std::int32_t currency, std::int32_t contact = 0) {
        exec("INSERT INTO docDocument (BusinessEntityID, ContactID, Balance, CurrencyID) VALUES (?, ?, ?, ?)",
             {rt::Variant(party), rt::Variant(contact), rt::Variant(balance), rt::Variant(currency)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Joins the ids with commas in the order given and keeps repeated ones, so a case can hand
    // over the same id twice. No ids give an empty text.
    static std::string list(const std::vector<std::int32_t>& ids) {
        std::string out;
        for (auto id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    }
    quelmar::OperationOpener previous;
    std::vector<quelmar::OperationRequest> handed;
};

TEST_F(MassivePaymentTool, PartiesAndAmountsHandedOver) {
    struct Case {
        const char* what;
        std::int32_t module;  // 21 invoices (customers), 44 commission payments (employees, recipient 7)
        std::vector<std::int32_t> ids;
        double amount;
        std::int32_t businessEntity, contact;
        std::int16_t coef;
    };
    const std::int32_t a1 = invoice(50, 100, 3), a2 = invoice(50, 10, 1), b1 = invoice(51, 250.5, 3);
    // These two have no business entity, just contact 8, which is how the commission case comes to
    // hand over a contact.
    const std::int32_t c1 = invoice(0, 40, 3, 8), c2 = invoice(0, 2, 1, 8);
    // Currency 3 counts at 1 and currency 1 at 17. So 100 + 250.5 = 350.5 for two customers, 100 +
    // 10 x 17 = 270 for one, and 40 + 2 x 17 = 74 for the contact. An id given twice counts once,
    // 250.5 and not 501. With more than one party, no party is named and both ids are 0.
    const Case cases[] = {
        {"two customers: the sum, no party", 21, {a1, b1}, 350.5, 0, 0, 1},
        {"one customer in pesos and dollars", 21, {a1, a2}, 270, 50, 0, 1},
        {"one customer, the same id twice", 21, {b1, b1}, 250.5, 51, 0, 1},
        {"one contact", 44, {c1, c2}, 74, 0, 8, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handed.clear();
        document::moduleState().MustRefreshList = 0;
        finance::MassivePayment(c.module, list(c.ids));
        // Stops the test unless exactly one request came, since handed[0] is read next. On failure
        // the last message shown to the user tells why.
        ASSERT_EQ(handed.size(), 1u) << (messages.count() == 0 ? std::string() : messages.last().text);
        EXPECT_NEAR(handed[0].Amount, c.amount, 0.005);
        EXPECT_EQ(handed[0].BusinessEntityID, c.businessEntity);
        EXPECT_EQ(handed[0].ContactID, c.contact);
        EXPECT_EQ(handed[0].DebitCreditCoef, c.coef);
        // The id text is passed on as it was given: the repeated id is still there twice although
        // its balance was counted once.
        EXPECT_EQ(handed[0].AllDocumentIDs, list(c.ids));
        EXPECT_EQ(handed[0].FinancialOperationID, 0);
        EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    }
}

TEST_F(MassivePaymentTool, ACollectionGoesToTheCollectionsModuleInOrder) {
    const std::int32_t a = invoice(50, 100, 3);
    // The blanks and the trailing comma are accepted around a real id, and the expected calls show
    // them reaching the library unchanged.
    finance::MassivePayment(21, " " + std::to_string(a) + " ,");
    // The order matters as well as the values: the module comes first and the form is opened last,
    // once each property has been set.
    EXPECT_EQ(quelmar::recordedCalls(),
              (std::vector<std::string>{"BaltrumLib", "ModuleID = 248", "DebitCreditCoef = 1", "Amount = 100",
                                        "DocRecipient = 1", "BusinessEntityID = 50", "ContactID = 0",
                                        "AllDocumentIDs =  " + std::to_string(a) + " ,", "OpenForm(0)"}));
    EXPECT_EQ(finance::massiveOperationTitle(), "Cobro Masivo");
    // The empty-selection warning now carries that title.
    finance::MassivePayment(21, "");
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar por lo menos un registro");
    EXPECT_EQ(messages.last().title, "Cobro Masivo");
}

TEST_F(MassivePaymentTool, NothingHandedOver) {
    const std::int32_t a = invoice(50, 100, 3);
    struct Case {
        const char* what;
        std::int32_t module;
        std::string ids;
        const char* message;  // nullptr: none
        const char* title;
    };
    // The selection can fail in three ways: a recipient the tool does not serve, ids that match no
    // document, which ends without a message, and an entry that is not a number, which is quoted
    // in the message even though a good id stands before it.
    const Case cases[] = {
        {"recipient 3", 41, std::to_string(a), "Esta herramienta solo funciona con cliente y proveedor", ""},
        {"ids of no document", 21, "9001,9002", nullptr, nullptr},
        {"an entry that is not an id", 21, std::to_string(a) + ",x", "\"x\"", "Pago masivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        handed.clear();
        quelmar::clearRecordedCalls();
        document::moduleState().MustRefreshList = 0;
        finance::MassivePayment(c.module, c.ids);
        EXPECT_TRUE(handed.empty());
        EXPECT_TRUE(quelmar::recordedCalls().empty());
        // The list is not marked for refresh when no operation was opened; a successful run sets
        // -1.
        EXPECT_EQ(document::moduleState().MustRefreshList, 0);
        if (!c.message) {
            EXPECT_EQ(messages.count(), 0u);
            continue;
        }
        ASSERT_GT(messages.count(), 0u);
        // The case gives just a part of the text, such as the quoted entry, so the rest of the
        // wording may change.
        EXPECT_NE(messages.last().text.find(c.message), std::string::npos) << messages.last().text;
        EXPECT_EQ(messages.last().title, c.title);
    }
}

TEST_F(MassivePaymentTool, BalancesGroupedByParty) {
    const std::int32_t a = invoice(50, 100, 3), b = invoice(50, 1, 1), c = invoice(52, 3, 2);
    // Rates are read when the balances are summed, so setting this one after the invoices were
    // inserted still counts.
    exec("UPDATE engRefCurrency SET Rate = 20 WHERE CurrencyID = 2");
    const finance::MassiveBalance one = finance::massiveBalances(*db, {a, b}, false);
    EXPECT_EQ(one.parties, 1u);
    // 100 in pesos plus 1 at the rate of 17.
    EXPECT_NEAR(one.amount, 117, 0.005);
    EXPECT_EQ(one.partyID, 50);
    const finance::MassiveBalance two = finance::massiveBalances(*db, {a, b, c}, false);
    EXPECT_EQ(two.parties, 2u);
    // The 117 from before plus 3 at the rate of 20. A second party is now in the selection, so
    // partyID falls to 0.
    EXPECT_NEAR(two.amount, 177, 0.005);
    EXPECT_EQ(two.partyID, 0);
    EXPECT_EQ(finance::massiveBalances(*db, {}, false).parties, 0u);
}

}  // namespace
