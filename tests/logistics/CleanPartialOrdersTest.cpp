// Closing the undelivered rest of orders: a negative copy per pending product's first line, in
// the line's own units, the line's live schedule retired, orders not delivered at all left as
// they are; the list tool keeps the host's selection.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "logistics/CleanPartialOrders.h"
#include "logistics/InstallDeliveries.h"
#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace {

// Closes partly delivered orders in a test database and compares the result as text. order()
// stores order 500 with numbered lines plus delivery 501 linked to it, clean() answers the
// confirmation and returns the last message shown, and orderLines() reads back the live lines, the
// closing one included. The ids are fixed, so a test that stores more than one order has to empty
// the document tables first. The last test reaches the same operation through the tool registry,
// where the orders come from the shared module state instead of an argument.
struct StoredLine {
    std::int32_t product;
    double quantity;
};

class CleanOrdersDb : public LogisticsDb {
protected:
    // The base SetUp runs first because exec needs the database it prepares. Kit 60 takes two
    // units of product 61, which is why deliveries of 61 count against ordered kits.
    void SetUp() override {
        LogisticsDb::SetUp();
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (60, 'KIT', 'Kit', 3)");
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (61, 'C', 'C', 1)");
        exec("INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (60, 61, 2)");
        // Each string is split at the bar, so "DocumentTypeID|2" becomes key DocumentTypeID with
        // value 2. The rows belong to module 900, the one order() stores its order under.
        for (const char* p : {"DocumentTypeID|2", "DocRecipient|1"}) {
            const std::string s(p);
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (900, ?, ?)",
                 {rt::Variant(s.substr(0, s.find('|'))), rt::Variant(s.substr(s.find('|') + 1))});
        }
    }
    // Order 500 with its lines (ids 1, 2 ...) at `price`, and delivery 501 of it.
    void order(const std::vector<StoredLine>& ordered, const std::vector<StoredLine>& delivered, int status = 2,
               double price = 3) {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, StatusDeliveryID) VALUES "
            "(500, 900, 2, 1, ?)",
            {rt::Variant(status)});
        // The line counter gives DocumentItemID and LineNumber the same value, starting at 1.
        // Braced lists evaluate from left to right, so the later use of n sees the value ++n has
        // just set; as plain function arguments that order would not be guaranteed.
        int n = 0;
        for (const StoredLine& l : ordered)
            exec(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, UnitPrice, Total, "
                "MustBeDelivered, LineNumber) VALUES (?, 500, ?, ?, ?, ?, -1, ?)",
                {rt::Variant(++n), rt::Variant(l.product), rt::Variant(l.quantity), rt::Variant(price),
                 rt::Variant(price * l.quantity), rt::Variant(n)});
        // The delivery header is stored even when the delivered list is empty, so the case of
        // nothing delivered still has a delivery, just one without lines.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, SourceDocumentID) VALUES (501, 3, 3, 500)");
        for (const StoredLine& l : delivered)
            exec("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity) VALUES (501, ?, ?)",
                 {rt::Variant(l.product), rt::Variant(l.quantity)});
    }
    // Inserts a row and never updates one, so a caller that switches the setting has to delete the
    // earlier row first.
    void mustBeDelivered(bool on) {
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (900, 'ItemMustBeDelivered', ?)",
             {rt::Variant(on ? "1" : "0")});
    }
    // "product x quantity = total" per live line of the order, in line order.
    std::string orderLines() {
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT ProductID, Quantity, Total FROM docDocumentItem WHERE DocumentID=500 AND "
            "DeletedOn Is Null ORDER BY LineNumber");
        // Sorting by LineNumber puts the closing line after the ordered ones, as the expected
        // strings show: "10x10=30 10x-4=-12".
        for (; !rs->eof(); rs->MoveNext())
            out += (out.empty() ? "" : " ") + rt::CStr(rs->value("ProductID")) + "x" +
                   number(engine::toNumber(rs->value("Quantity"))) + "=" + number(engine::toNumber(rs->value("Total")));
        return out;
    }
    // The Yes has to be queued before the call, since the question comes up while it runs.
    // Messages pile up over several calls, so the last entry is the one that belongs to this run;
    // an empty result means nothing was shown.
    std::string clean() {
        messages.queueAnswer(ui::MsgResult::Yes);
        logistics::CleanPartialOrders("500");
        return messages.entries().empty() ? "" : messages.entries().back().text;
    }
};

TEST_F(CleanOrdersDb, TheRestIsClosed) {
    struct Case {
        const char* name;
        std::vector<StoredLine> ordered, delivered;
        int status;
        std::string lines, told;
    };
    // At price 3, 10 less 6 leaves 4, closed as -4 and -12. Two lines of 10 and 5 are taken
    // together: 15 less 6 gives one copy of -9. Three kits need 6 components; with 2 delivered, 4
    // are left, which is 2 kits, so the copy says -2 and not -4. Delivering 12 of 10 leaves
    // nothing to close.
    const Case cases[] = {
        {"10 ordered, 6 delivered", {{10, 10}}, {{10, 6}}, 2, "10x10=30 10x-4=-12", "1 registro actualizado"},
        {"two lines of one product",
         {{10, 10}, {10, 5}},
         {{10, 6}},
         2,
         "10x10=30 10x5=15 10x-9=-27",
         "1 registro actualizado"},
        {"a kit in kits", {{60, 3}}, {{61, 2}}, 2, "60x3=9 60x-2=-6", "1 registro actualizado"},
        {"over-delivered", {{10, 10}}, {{10, 12}}, 4, "10x10=30", "Ningún registro actualizado"},
        {"not delivered at all", {{10, 10}}, {}, 3, "10x10=30", "Ningún registro actualizado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // order() uses ids 500 and 501 and line ids from 1 again, so rows of the previous case
        // would clash with the new ones.
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        order(c.ordered, c.delivered, c.status);
        EXPECT_EQ(clean(), c.told);
        EXPECT_EQ(orderLines(), c.lines);
    }
}

// The closing line's amount is the one the live totals give it: with customer prices to 2
// decimals, 10.005 is 10.01 and the 3 left close at -30.03 (not -30.015).
TEST_F(CleanOrdersDb, TheClosingLinesAmountIsTheLineArithmetics) {
    eng->SaveDefaultValue("DocSalesUnitPriceDecimals", rt::Variant("2"));
    order({{10, 10}}, {{10, 7}}, 2, 10.005);
    EXPECT_EQ(clean(), "1 registro actualizado");
    // Quantity < 0 picks out the closing line, as the ordered line stays positive. The comparison
    // is exact, so the amount has to be stored already rounded.
    EXPECT_EQ(engine::toNumber(scalar("SELECT Total FROM docDocumentItem WHERE DocumentID=500 AND Quantity < 0")),
              -30.03);
}

TEST_F(CleanOrdersDb, ScheduleRetiredAndWhatStaysToDeliver) {
    for (const bool must : {true, false}) {
        SCOPED_TRACE(must);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentDeliveryAgenda");
        // Without this, the second pass would leave two rows for the same parameter.
        exec("DELETE FROM engModuleParameter WHERE ParameterKey='ItemMustBeDelivered'");
        mustBeDelivered(must);
        order({{10, 10}}, {{10, 6}});
        exec("INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, Quantity) VALUES (500, 1, 4)");
        exec(
            "INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, Quantity, DeletedOn, DeletedBy) "
            "VALUES (500, 1, 2, '2024-01-01 00:00:00', 3)");
        EXPECT_EQ(clean(), "1 registro actualizado");
        // Only the live row may be stamped with user 7; a count of 2 would mean the earlier
        // retirement was overwritten.
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentDeliveryAgenda WHERE DeletedBy=7")), 1);
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentDeliveryAgenda WHERE DeletedBy=3 AND DeletedOn "
                                  "LIKE '2024-01-01%'")),
                  1);
        // Lines are loaded after closing so that the -4 line takes part: 10 less 4 leaves 6 to
        // deliver, and 6 are delivered. With the parameter at 0 the list is expected to be empty,
        // although order() stores its lines with MustBeDelivered at -1.
        model::clsDocumentItems lines;
        lines.Load(500);
        logistics::clsDeliverItems items;
        logistics::RefreshDeliveryItems(500, lines, items);
        EXPECT_EQ(listed(items,
                         [](const logistics::clsDeliverItem& i) {
                             return number(i.Quantity) + "/" + number(i.QtyDelivered);
                         }),
                  must ? "P10=6/6" : "");
    }
}

TEST_F(CleanOrdersDb, TheToolKeepsTheSelection) {
    // Comes before runTool, which looks the tool up by name.
    logistics::installDeliveries();
    order({{10, 10}}, {{10, 6}});
    document::moduleState().AllIDs = "500";
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_TRUE(document::commands::runTool("CleanPartialOrders"));
    EXPECT_EQ(document::moduleState().AllIDs, "500");
    EXPECT_EQ(orderLines(), "10x10=30 10x-4=-12");

    // A wrong entry: refused by name, nothing written.
    document::moduleState().AllIDs = "500,x";
    // The call returns true even though the entry is refused, so its result does not tell whether
    // an order was closed; the message does.
    EXPECT_TRUE(document::commands::runTool("CleanPartialOrders"));
    EXPECT_NE(messages.entries().back().text.find("x"), std::string::npos);
    EXPECT_EQ(messages.entries().back().title, "CleanPartialOrders");
    EXPECT_EQ(orderLines(), "10x10=30 10x-4=-12");
    // The selection is shared state that outlives the fixture, so it is emptied for the tests that
    // follow.
    document::moduleState().AllIDs.clear();
}

}  // namespace
