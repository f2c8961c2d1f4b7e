// Production orders made from a sales order: only what has not gone to production yet, spread
// over the product's lines in line order, live lines only, with the per-line depot question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProductionFixture.h"
#include "generation/CreateProductionOrder.h"

namespace {

using rt::Variant;

// The module of the sales orders: document 100 is created in it, and the generator is told it as
// the source module.
constexpr std::int32_t kSalesOrders = 158;

// Every test starts from sales order 100 without lines and adds the ones it needs, so what is owed
// to production is visible in the test itself.
class ProductionOrder : public ProductionDb {
public:
    void SetUp() override {
        ProductionDb::SetUp();
        product(10, "Mesa");
        product(11, "Silla");
        // This product is set up as a service, which the generator must leave out.
        product(12, "Servicio de armado", 0, "PZA", "PZA", 4);
        document(100, kSalesOrders);
    }
    // A production order already made from the sales order.
    void produced(std::int32_t id, std::int32_t productID, double quantity) {
        // The link to sales order 100 as source is what makes this quantity count as already
        // produced.
        document(id, kOrders, 0, 0, 100);
        line(id, 1, productID, quantity);
    }
    std::int32_t make() { return generation::CreateProductionOrder(100, kSalesOrders, services); }
    std::string madeLines(std::int32_t id) {
        // The description names the sales line it came from, such as linea 2, so the text also
        // shows which line was taken.
        return rows(
            "SELECT ProductID, Quantity, Description FROM docDocumentItem WHERE DocumentID = ? ORDER BY "
            "LineNumber",
            {L(id)});
    }
};

// What is already produced is summed per product and used up over its lines in order; each line
// then gives what is left of it.
TEST_F(ProductionOrder, TakesWhatIsNotInProductionYet) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, double>> sale;  // lines: product, quantity
        std::vector<std::pair<std::int32_t, double>> alreadyProduced;
        const char* lines;  // "" when no order is made
    };
    const std::vector<Case> cases = {
        {"10 ordered, 4 produced", {{10, 10}}, {{10, 4}}, "10:6:linea 1"},
        {"one product on two lines", {{10, 5}, {10, 5}}, {{10, 7}}, "10:3:linea 2"},
        {"untouched lines come whole", {{10, 2}, {11, 3}}, {{10, 2}}, "11:3:linea 2"},
        {"services are not produced", {{12, 4}, {11, 1}}, {}, "11:1:linea 2"},
        {"produced beyond the order", {{10, 2}, {11, 1}}, {{10, 5}}, "11:1:linea 2"},
        {"all produced", {{10, 5}, {11, 1}}, {{10, 5}, {11, 1}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sales order itself is kept and only its lines are replaced, while the orders made by
        // the case before are removed.
        exec("DELETE FROM docDocument WHERE DocumentID <> 100");
        exec("DELETE FROM docDocumentItem");
        int n = 0;
        for (auto [productID, qty] : c.sale) line(100, ++n, productID, qty);
        std::int32_t id = 200;
        for (auto [productID, qty] : c.alreadyProduced) produced(id++, productID, qty);
        messages.clear();
        opened.clear();
        const std::int32_t made = make();
        // An empty expectation means a refusal: a return of 0, the message and nothing opened.
        if (std::string(c.lines).empty()) {
            EXPECT_EQ(made, 0);
            EXPECT_EQ(shown(), "Documento: Todos los productos han sido enviados a producción");
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_GT(made, 0) << shown();
        EXPECT_EQ(madeLines(made), c.lines);
        // The order takes neither a customer nor a depot from the sale, and starts with extra
        // status 0.
        EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, SourceDocumentID, BusinessEntityID, DepotID, StatusExtraID "
                       "FROM docDocument WHERE DocumentID = ?",
                       {L(made)}),
                  "294:47:100:0:0:0");
        EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{kOrders, made}}));
    }
}

TEST_F(ProductionOrder, DeletedLinesNeverComeOver) {
    line(100, 1, 10, 4, 0, "2024-01-01 00:00:00");
    line(100, 2, 11, 2);
    const std::int32_t made = make();
    ASSERT_GT(made, 0) << shown();
    EXPECT_EQ(madeLines(made), "11:2:linea 2");
    // The deleted line does not count as owed either: a second run finds nothing left.
    messages.clear();
    EXPECT_EQ(make(), 0);
    EXPECT_EQ(shown(), "Documento: Todos los productos han sido enviados a producción");
}

TEST_F(ProductionOrder, PerLineDepotMustBeSwitchedOnInTheProductionModule) {
    // The switch is on for the sales orders and off for production, the one combination this test
    // is about.
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (158, 'ItemDepotID', '1'), (294, "
        "'ItemDepotID', '0')");
    line(100, 1, 10, 4);
    exec("UPDATE docDocumentItem SET DepotID = 2 WHERE DocumentID = 100");
    const auto itemDepot = [this] {
        return rows("SELECT Value FROM engModuleParameter WHERE ModuleID = 294 AND ParameterKey = 'ItemDepotID'");
    };

    // Answering No gives up the whole order and leaves the parameter as it was.
    messages.queueAnswer(ui::MsgResult::No);
    EXPECT_EQ(make(), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 294"), 0);
    EXPECT_EQ(itemDepot(), "0");

    // Answering Yes turns the parameter on for module 294, and the line then keeps its depot 2.
    messages.queueAnswer(ui::MsgResult::Yes);
    const std::int32_t made = make();
    ASSERT_GT(made, 0) << shown();
    EXPECT_EQ(itemDepot(), "1");
    EXPECT_EQ(rows("SELECT DepotID FROM docDocumentItem WHERE DocumentID = ?", {L(made)}), "2");
    EXPECT_EQ(messages.unanswered(), 0u);
}

TEST_F(ProductionOrder, WithoutAProductionModuleNothingIsWritten) {
    // The production module is found by its document type 47, so changing that value leaves none
    // to be found.
    exec("UPDATE engModuleParameter SET Value = '0' WHERE ParameterKey = 'DocumentTypeID' AND Value = '47'");
    line(100, 1, 10, 4);
    EXPECT_EQ(make(), 0);
    EXPECT_NE(shown().find("No existe un módulo de órdenes de producción"), std::string::npos) << shown();
    // The one document left is the sales order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 1);
}

TEST_F(ProductionOrder, TakesTheModulesFolioWhenMandatory) {
    // The parameter is set on module 294, where the order is created, and not on the module of the
    // sales order.
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (294, 'FolioMandatory', '1')");
    line(100, 1, 10, 4);
    const std::int32_t made = make();
    ASSERT_GT(made, 0) << shown();
    EXPECT_EQ(rows("SELECT FolioPrefix, Folio FROM docDocument WHERE DocumentID = ?", {L(made)}), "S:9");
}

}  // namespace
