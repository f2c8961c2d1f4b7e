/*
 * Checks how the target module of a copy is found. A value stored as a parameter of the source
 * module answers first; without one, the modules holding the document type for the recipient
 * decide: none gives 0, one is taken, and several are put to the chooser. A ticked choice is
 * written back under the key, so the next call finds it as a parameter. The fixture registers a
 * chooser that records its requests and returns the answer field, which tests change between
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CopierFixture.h"
#include "editor/GetCopyToModuleID.h"
#include "support/ServiceStandIns.h"

using editor::GetCopyToModuleID;
using editor::ModuleChoiceAnswer;
using editor::ModuleChoiceRequest;

namespace {

// Module 900 converts; modules 921 and 922 keep documents of type 92 for customers (1), 930 the
// only ones of type 94. The installation's own modules hold no document of these types.
class GetCopyToModuleIDTest : public CopierDb {
protected:
    void SetUp() override {
        CopierDb::SetUp();
        module(900, "Cotizaciones", 91, 1);
        module(921, "Ventas A", 92, 1);
        module(922, "Ventas B", 92, 1);
        module(930, "Pedidos", 94, 1);
        document::services().set<editor::ModuleChooserService>(
            std::make_shared<testsupport::ModuleChooserFn>([this](const ModuleChoiceRequest& r) {
                requests.push_back(r);
                return answer;
            }));
    }
    void TearDown() override {
        // The registered chooser captures this fixture, and the services are reached through a
        // global call, so it is taken out before the fixture goes.
        document::services().set<editor::ModuleChooserService>(nullptr);
        CopierDb::TearDown();
    }
    // Type 92 has two modules, 921 and 922, so a call without a stored parameter has to ask.
    std::int32_t sale(const std::string& key = "CopyToSaleModuleID") {
        return GetCopyToModuleID(900, key, "ID módulo (Copiar a venta)", 92, 1);
    }
    // Module 900's row of a key as "Section:Caption:Value" ("" when there is none).
    std::string stored(const std::string& key) {
        return rows(
            "SELECT Section, ParameterCaption, Value FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = '" +
                key + "'",
            900);
    }
    int parameterRows() { return count("SELECT COUNT(*) FROM engModuleParameter"); }

    std::vector<ModuleChoiceRequest> requests;
    // In order: cancelled, the chosen module, and the tick that makes it the default.
    ModuleChoiceAnswer answer{false, 922, true};
};

TEST_F(GetCopyToModuleIDTest, ParameterAnswersFirstAndIsTrusted) {
    parameter(900, "CopyToSaleModuleID", "37");
    // 37 is neither 921 nor 922, yet it comes back: a stored value is not compared with the
    // candidates.
    EXPECT_EQ(sale(), 37);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GetCopyToModuleIDTest, WithoutParameterTheCandidatesDecide) {
    parameter(900, "CopyToEmpty", "");
    parameter(900, "CopyToZero", "0");
    const int rowsBefore = parameterRows();
    // A missing row, an empty value and 0 all mean that nothing is stored.
    for (const char* key : {"CopyToMissing", "CopyToEmpty", "CopyToZero"}) {
        EXPECT_EQ(GetCopyToModuleID(900, key, "", 94, 1), 930) << key;  // one module
        EXPECT_EQ(GetCopyToModuleID(900, key, "", 99, 1), 0) << key;    // none
    }
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(parameterRows(), rowsBefore);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GetCopyToModuleIDTest, TickedChoiceIsStoredAndAnswersTheNextCall) {
    EXPECT_EQ(sale(), 922);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].DocumentTypeID, 92);
    EXPECT_EQ(requests[0].DocRecipientID, 1);
    EXPECT_EQ(requests[0].Caption, "");
    EXPECT_TRUE(requests[0].ShowUseAsDefaultValue);
    EXPECT_EQ(stored("CopyToSaleModuleID"), "Menu:ID módulo (Copiar a venta):922");

    // Were the chooser asked again, the result would now be 921.
    answer = {false, 921, true};
    EXPECT_EQ(sale(), 922);
    EXPECT_EQ(requests.size(), 1u);
}

// A new row gets the section Menu and the caption passed in; a row that exists keeps its own
// General and Destino.
TEST_F(GetCopyToModuleIDTest, ExistingRowWithZeroChangesOnlyItsValue) {
    parameter(900, "CopyToSaleModuleID", "0", "General", "Destino");
    EXPECT_EQ(sale(), 922);
    EXPECT_EQ(stored("CopyToSaleModuleID"), "General:Destino:922");
}

TEST_F(GetCopyToModuleIDTest, UntickedEmptyKeyOrCancelledChoiceWritesNothing) {
    const int rowsBefore = parameterRows();
    answer = {false, 921, false};
    EXPECT_EQ(sale(), 921);
    EXPECT_EQ(sale(), 921);
    EXPECT_EQ(requests.size(), 2u);

    answer = {false, 922, true};
    // Without a key there is nowhere to store a default, so the tick is not offered and the one in
    // the answer is ignored.
    EXPECT_EQ(GetCopyToModuleID(900, "", "Copiar a venta", 92, 1), 922);
    EXPECT_EQ(requests.back().Caption, "Copiar a venta");
    EXPECT_FALSE(requests.back().ShowUseAsDefaultValue);

    // Cancelling wins over the module and the tick that come with it.
    answer = {true, 922, true};
    EXPECT_EQ(sale(), 0);
    EXPECT_EQ(parameterRows(), rowsBefore);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(GetCopyToModuleIDTest, KeyWithAQuoteIsOnlyAKey) {
    parameter(900, "CopyToSaleModuleID", "37");
    const std::string key = "CopyToSaleModuleID' OR ''='";
    // Pasted into the SQL text, this key would also match the stored row and give 37; 922 shows
    // that it is compared as a plain value.
    EXPECT_EQ(sale(key), 922);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(rows("SELECT ParameterKey, Value FROM engModuleParameter WHERE ModuleID = ? AND Section = 'Menu'", 900),
              key + ":922");
    EXPECT_EQ(sale(key), 922);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(sale(), 37);
}

TEST_F(GetCopyToModuleIDTest, FailureIsShownAndGivesZero) {
    document::services().set<editor::ModuleChooserService>(nullptr);
    EXPECT_EQ(sale(), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "GetCopyToModuleID");

    // A stored choice that fails loses the choice.
    document::services().set<editor::ModuleChooserService>(
        std::make_shared<testsupport::ModuleChooserFn>([](const ModuleChoiceRequest&) {
            return ModuleChoiceAnswer{false, 922, true};
        }));
    // Module 900 has no row for the key, so storing the choice needs an insert, which this trigger
    // refuses.
    raw("CREATE TRIGGER refuse_parameter BEFORE INSERT ON engModuleParameter BEGIN SELECT RAISE(ABORT, 'sin permiso'); "
        "END");
    EXPECT_EQ(sale(), 0);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().title, "GetCopyToModuleID");
    EXPECT_NE(messages.last().text.find("sin permiso"), std::string::npos);
}

}  // namespace
