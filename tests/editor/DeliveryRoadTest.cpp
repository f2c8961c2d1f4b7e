// The party routine's road of delivery documents on a small database: one pending order taken at
// once (title, pending lines, role ids, a supplier's currency and keys), several orders through a
// recording chooser (cancelled, chosen, none installed), the order the saved document comes from,
// no pending order, and typed text refused.
#include <gtest/gtest.h>

#include "editor/DeliveryRoad.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Convert.h"

namespace {

// Answers with a fixed choice and keeps what it was shown.
class RecordingChooser : public editor::DeliveryOrderChooser {
public:
    editor::DeliveryOrderChoice answer;
    std::vector<editor::DeliveryChooserInput> shown;
    editor::DeliveryOrderChoice choose(const editor::DeliveryChooserInput& input) override {
        shown.push_back(input);
        return answer;
    }
};

class DeliveryRoadDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (70, 'CEM-50', 'Cemento'), "
            "(71, 'VAR-38', 'Varilla'), (72, 'CAL-25', 'Cal')");
        exec(
            "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID) VALUES (31, 1, 5), (32, 9, "
            "5)");
        exec(
            "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID) VALUES "
            "(3, 1, 8, 2), (4, 9, 8, 5)");
        exec(
            "INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier) VALUES (70, 3, 'AT-CEM50'), (70, 4, "
            "'OTRO')");
        // Party 5 (customer): order 1, partly delivered by the delivery 4. Party 6: orders 2 and 3.
        // Party 8 (supplier): purchase order 5. Party 7 has nothing pending.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, Folio, DocumentTypeID, DocRecipientID, "
            "SourceDocumentID) VALUES (1, 20, 5, '101', 2, 1, NULL), (4, 158, 5, 'R1', 3, 1, 1), "
            "(2, 20, 6, '201', 2, 1, NULL), (3, 20, 6, '202', 40, 1, NULL), (5, 30, 8, 'OC5', 2, 2, NULL), "
            "(6, 20, 7, '301', 2, 1, NULL)");
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Description, Unit, Quantity, "
            "TaxTypeID, "
            "TaxPerc, MustBeDelivered) VALUES "
            "(1, 1, 70, 'Cemento gris', 'BTO', 10, 16, 0.16, -1), (2, 1, 71, 'Varilla', 'PZA', 2, 16, 0.16, -1), "
            "(3, 1, NULL, 'Flete', 'SRV', 1, 16, 0.16, -1), (10, 4, 70, 'Cemento gris', 'BTO', 4, 16, 0.16, -1), "
            "(11, 4, 71, 'Varilla', 'PZA', 2, 16, 0.16, -1), (20, 2, 71, 'Varilla', 'PZA', 3, 16, 0.16, -1), "
            "(21, 3, 72, 'Cal', 'BTO', 7, 16, 0.16, -1), (30, 5, 70, 'Cemento', 'BTO', 8, 16, 0.16, -1), "
            "(31, 5, 72, 'Cal', 'BTO', 1, 16, 0.16, -1), (40, 6, 70, 'Cemento', 'BTO', 1, 16, 0.16, 0)");
        state.OwnedBusinessEntityID = 1;
        state.UserID = 7;
        state.DocRecipient = 1;
        services.inform = [this](const std::string& text, const std::string& title) {
            told.push_back(title + ": " + text);
        };
        services.clearPartyText = [this] { ++cleared; };
        services.selectCurrency = [this](std::int32_t c) { currencies.push_back(c); };
        services.setTitle = [this](const std::string& t) { title = t; };
        services.reloadSupplierProducts = [this](std::int32_t s) { reloadedFor.push_back(s); };
        services.chooser = chooser.get();
    }
    editor::DeliveryRoadResult pick(std::int32_t party, bool selected = true) {
        return editor::deliveryRoad(*db, lines, removed, {"", selected, party}, state, services);
    }
    std::string text() {
        std::string out;
        for (const auto& l : lines)
            out += std::to_string(l->ProductID) + "|" + l->ProductSupplierKey + "|" + l->Description + "|" +
                   rt::CStr(rt::Variant(l->Quantity)) + "|" + std::to_string(l->DeliverDocumentItemID) + "|" +
                   std::to_string(l->DepotID) + "\n";
        return out;
    }
    void savedLine(std::int32_t id) {
        std::string key = "ID" + std::to_string(id);
        auto line = lines.Add(key);
        line->DocumentItemID = id;
        line->Description = "previa";
    }

    model::clsDocumentItems lines, removed;
    editor::DeliveryRoadState state;
    editor::DeliveryRoadServices services;
    std::shared_ptr<RecordingChooser> chooser = std::make_shared<RecordingChooser>();
    std::vector<std::string> told;
    int cleared = 0;
    std::vector<std::int32_t> currencies, reloadedFor;
    std::string title = "Obra";
};

TEST_F(DeliveryRoadDb, OnePendingOrderIsTakenAtOnce) {
    savedLine(50);
    state.DepotID = 2;
    EXPECT_EQ(pick(5), editor::DeliveryRoadResult::LinesReplaced);
    EXPECT_TRUE(chooser->shown.empty());
    EXPECT_EQ(title, "Entrega de Pedido No.101");
    // Pending quantities only (the varilla is delivered in full); the freight by its order line.
    EXPECT_EQ(text(), "0||Flete|1|3|2\n70||Cemento gris|6|0|2\n");
    EXPECT_EQ(state.CustomerID, 31);  // the company's own customer row, not another company's
    EXPECT_EQ(state.PartyBusinessEntityID, 5);
    EXPECT_EQ(state.SourceDocumentID, 1);
    EXPECT_TRUE(currencies.empty());
    EXPECT_TRUE(reloadedFor.empty());
    ASSERT_EQ(removed.Count(), 1);
    EXPECT_EQ(removed.Item(rt::Variant("ID50"))->DocumentItemID, 50);
    EXPECT_TRUE(told.empty());
}

TEST_F(DeliveryRoadDb, ASupplierDeliveryTakesTheSuppliersCurrencyAndKeys) {
    state.DocRecipient = 2;
    EXPECT_EQ(pick(8), editor::DeliveryRoadResult::LinesReplaced);
    EXPECT_EQ(title, "Entrega de Pedido No.OC5");
    EXPECT_EQ(state.SupplierID, 3);
    EXPECT_EQ(state.CurrencyID, 2);
    EXPECT_EQ(currencies, std::vector<std::int32_t>{2});
    // The cement has the supplier's own key, the lime has none; no header depot, no line depot.
    EXPECT_EQ(text(), "70|AT-CEM50|Cemento|8|0|0\n72||Cal|1|0|0\n");
    EXPECT_EQ(reloadedFor, std::vector<std::int32_t>{3});
}

TEST_F(DeliveryRoadDb, SeveralOrdersGoThroughTheChooser) {
    savedLine(50);
    // Cancelled: neither title nor lines change; the party counts as applied.
    EXPECT_EQ(pick(6), editor::DeliveryRoadResult::NoOrder);
    ASSERT_EQ(chooser->shown.size(), 1u);
    const editor::DeliveryChooserInput& input = chooser->shown.front();
    EXPECT_EQ(input.BusinessEntityID, 6);
    EXPECT_EQ(input.DocRecipient, 1);
    ASSERT_EQ(input.orders.size(), 2u);
    EXPECT_EQ(input.orders[0].DocumentNumber + input.orders[1].DocumentNumber, "201202");
    EXPECT_EQ(title, "Obra");
    EXPECT_EQ(text(), "0||previa|0|0|0\n");
    EXPECT_EQ(removed.Count(), 0);
    EXPECT_EQ(state.AppliedPartyID, 6);
    EXPECT_EQ(state.SourceDocumentID, 0);
    // Chosen: the chooser's order.
    chooser->answer = {false, 3, "202"};
    EXPECT_EQ(pick(6), editor::DeliveryRoadResult::LinesReplaced);
    EXPECT_EQ(title, "Entrega de Pedido No.202");
    EXPECT_EQ(text(), "72||Cal|7|0|0\n");
    EXPECT_EQ(state.SourceDocumentID, 3);
}

TEST_F(DeliveryRoadDb, WithoutAChooserSeveralOrdersTakeNothingAndSaySo) {
    services.chooser = nullptr;
    savedLine(50);
    EXPECT_EQ(pick(6), editor::DeliveryRoadResult::NoOrder);
    EXPECT_EQ(told, std::vector<std::string>{std::string("Documento: ") + editor::kNoOrderChooser});
    EXPECT_EQ(title, "Obra");
    EXPECT_EQ(lines.Count(), 1);
}

TEST_F(DeliveryRoadDb, TheOrderTheSavedDocumentComesFromKeepsItsLines) {
    state.DocumentID = 4;  // the saved delivery R1 of order 1, opened: its lines are in the editor
    savedLine(10);
    savedLine(11);
    chooser->answer = {false, 1, "101"};
    EXPECT_EQ(pick(5), editor::DeliveryRoadResult::LinesKept);
    EXPECT_EQ(title, "Entrega de Pedido No.101");
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(removed.Count(), 0);
    EXPECT_EQ(state.SourceDocumentID, 1);
}

TEST_F(DeliveryRoadDb, TypedTextAndPartiesWithoutOrders) {
    savedLine(50);
    // Typed text that names no listed party is refused.
    EXPECT_EQ(pick(0, false), editor::DeliveryRoadResult::Refused);
    EXPECT_EQ(told, std::vector<std::string>{"Documento: Tiene que seleccionar una empresa de la lista"});
    EXPECT_EQ(cleared, 1);
    // Nothing pending (party 7's only line needs no delivery; party 9 has nothing at all).
    for (std::int32_t party : {7, 9}) {
        EXPECT_EQ(pick(party), editor::DeliveryRoadResult::NoOrder);
        EXPECT_EQ(state.PartyBusinessEntityID, party);
    }
    EXPECT_TRUE(chooser->shown.empty());
    EXPECT_EQ(title, "Obra");
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_EQ(state.SourceDocumentID, 0);
}

}  // namespace
