// Ending production orders with their finished-goods entrances: each order ended in the
// transaction of its entrance, the real cost of its supplies spread over the finished goods
// (only what earlier entrances did not carry), purchase units, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProductionFixture.h"
#include "generation/EndProduction.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "runtime/Registry.h"

namespace {

using generation::StoreEntranceOutcome;
using rt::Variant;

// Only exits in this module count as supplies of an order; the cost test also has one in module 41
// to show that it is ignored.
constexpr std::int32_t kSupplies = 400;

// Made products: 50 (standard cost 30: one of 60), 51 (standard cost 10: one of 61) and 52, sold
// by the piece and bought in boxes of 12 (standard cost 1: one of 61 at 1).
class Entrance : public ProductionDb {
public:
    // Each made product takes one unit of a single component, so its standard cost is simply that
    // component's cost and the shares can be worked out by hand.
    void SetUp() override {
        ProductionDb::SetUp();
        product(60, "Madera", 30);
        product(61, "Clavo", 10);
        product(62, "Pija", 1);
        product(50, "Mesa");
        product(51, "Silla");
        product(52, "Taquete", 0, "PZA", "CAJ");
        component(50, 60, 1);
        component(51, 61, 1);
        component(52, 62, 1);
        // One box is 12 pieces, so 12 pieces on an order enter as 1 CAJ.
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES (52, 'CAJ', 1, "
            "'PZA', 12)");
        // Depot 1 is the default for entrances, so no depot has to be asked for unless a test
        // removes the mark.
        exec("UPDATE orgDepot SET DefaultDepotIn = -1 WHERE DepotID = 1");
    }
    // Status 2 is a started order, the state from which it can be ended; 3 is an ended one.
    void order(std::int32_t id, std::int32_t status = 2) { document(id, kOrders, 1, status); }
    // A supplies exit of the order worth `value`.
    void suppliesExit(std::int32_t id, std::int32_t orderID, double value, std::int32_t moduleID = kSupplies) {
        // The exit belongs to the order through its source document.
        document(id, moduleID, 1, 0, orderID);
        // A single unit at the given cost makes the worth of the exit equal to that value.
        line(id, 1, 60, 1, value);
    }
    std::string entranceLines(std::int32_t orderID) {
        // Rounding to six decimals keeps binary fractions out of the text. Ordering by document
        // puts an earlier entrance before a later one.
        return rows(
            "SELECT i.ProductID, i.Quantity, i.Unit, round(i.CostPrice, 6), round(i.TotalCost, 6) FROM "
            "docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID WHERE "
            "d.ModuleID = 43 AND d.SourceDocumentID = ? ORDER BY d.DocumentID, i.LineNumber",
            {L(orderID)});
    }
    StoreEntranceOutcome enter(std::int32_t orderID) {
        // The entrance asks for confirmation, so the answer has to be queued before the call.
        messages.queueAnswer(ui::MsgResult::Yes);
        return generation::CreateStoreEntrance(orderID, services);
    }
};

// The real cost of the exits is divided in proportion to the standard cost of each line, and the
// standard cost only sets the proportions.
TEST_F(Entrance, RealCostIsSpreadOverTheFinishedGoods) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, double>> lines;
        std::vector<std::pair<std::int32_t, double>> exits;  // module, value
        const char* entered;
    };
    // Standard costs of 30 and 10 split a real 100 as 100 x 30 / 40 = 75 and 25. Without exits
    // that count, the goods enter at 0 and not at their standard cost.
    const std::vector<Case> cases = {
        {"standard 30 and 10, real 100", {{50, 1}, {51, 1}}, {{kSupplies, 100}}, "50:1:PZA:75:75 51:1:PZA:25:25"},
        {"12 pieces at 5 in boxes of 12", {{52, 12}}, {{kSupplies, 60}}, "52:1:CAJ:60:60"},
        {"no exits", {{50, 2}}, {}, "50:2:PZA:0:0"},
        {"only exits of other modules", {{50, 2}}, {{41, 500}}, "50:2:PZA:0:0"},
    };
    std::int32_t next = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        order(5);
        int n = 0;
        for (auto [productID, qty] : c.lines) line(5, ++n, productID, qty);
        for (auto [moduleID, value] : c.exits) suppliesExit(next++, 5, value, moduleID);
        messages.clear();
        ASSERT_EQ(enter(5), StoreEntranceOutcome::Entered) << shown();
        EXPECT_EQ(entranceLines(5), c.entered);
        // A single expected row also shows that only one entrance was made.
        EXPECT_EQ(rows("SELECT DocumentTypeID, DocRecipientID, DepotID, DepotIDFrom FROM docDocument WHERE ModuleID = "
                       "43"),
                  "25:3:1:1");
        // Run from the window, the order's status stays as it was.
        EXPECT_EQ(rows("SELECT StatusExtraID FROM docDocument WHERE DocumentID = 5"), "2");
    }
}

// Each finished good's share of the real cost is its standard cost by the line arithmetic: its
// quantity times its cost at the cost decimals. Worked by hand, supplies of 8 over a table made
// of one part at 1.004 and a chair of one at 2.996: at six decimals 8 x 1.004 / 4 = 2.008 and
// 8 x 2.996 / 4 = 5.992; at two the costs read 1.00 and 3.00, giving 2 and 6.
TEST_F(Entrance, EachShareIsTheStandardCostAtTheCostDecimals) {
    // The two products are given new components so that their standard costs have decimals that
    // are lost at two places.
    exec("UPDATE orgProductComponent SET ComponentProductID = 63 WHERE ProductID = 50");
    exec("UPDATE orgProductComponent SET ComponentProductID = 64 WHERE ProductID = 51");
    product(63, "Tabla", 1.004);
    product(64, "Respaldo", 2.996);
    struct Case {
        const char* decimals;
        const char* entered;
    };
    // 1.004 + 2.996 is 4 and so is 1.00 + 3.00, so the divisor is the same in both cases and only
    // the shares move.
    const Case cases[] = {{"6", "50:1:PZA:2.008:2.008 51:1:PZA:5.992:5.992"}, {"2", "50:1:PZA:2:2 51:1:PZA:6:6"}};
    std::int32_t next = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("decimals ") + c.decimals);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        // The setting is saved before the entrance is made, since the costs are read at these
        // decimals.
        eng->SaveDefaultValue("DecimalsOtherAmount", Variant(std::string(c.decimals)));
        order(5);
        line(5, 1, 50, 1);
        line(5, 2, 51, 1);
        suppliesExit(next++, 5, 8);
        messages.clear();
        ASSERT_EQ(enter(5), StoreEntranceOutcome::Entered) << shown();
        EXPECT_EQ(entranceLines(5), c.entered);
    }
}

// The first entrance takes 2 pieces and the exit of 60, 30 each. By the second the exits add up to
// 100, of which 60 has been carried, so the new piece enters at 40.
TEST_F(Entrance, LaterEntranceCarriesOnlyTheNewerSupplies) {
    order(5);
    line(5, 1, 50, 2);
    suppliesExit(1000, 5, 60);
    ASSERT_EQ(enter(5), StoreEntranceOutcome::Entered) << shown();
    // The order grows after its first entrance, which leaves exactly one piece to enter.
    line(5, 2, 50, 1);
    suppliesExit(2000, 5, 40);
    ASSERT_EQ(enter(5), StoreEntranceOutcome::Entered) << shown();
    EXPECT_EQ(entranceLines(5), "50:2:PZA:30:60 50:1:PZA:40:40");
    // Each entrance also moves the stock, by its own quantity and into depot 1.
    EXPECT_EQ(rows("SELECT k.ProductID, k.DepotID, k.Quantity FROM orgProductKardex AS k INNER JOIN docDocument AS d "
                   "ON d.DocumentID = k.DocumentID WHERE d.ModuleID = 43 ORDER BY d.DocumentID"),
              "50:1:2 50:1:1");
    EXPECT_EQ(opened.size(), 2u);

    // Nothing left: told, nothing made.
    messages.clear();
    // Called directly and not through enter, because no question is asked when nothing is left and
    // a queued answer would stay unused.
    EXPECT_EQ(generation::CreateStoreEntrance(5, services), StoreEntranceOutcome::NothingLeft);
    EXPECT_NE(shown().find("ya se entrego completamente"), std::string::npos) << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 43"), 2);
}

// Adds the command that ends several orders at once. It goes through the same entrances, so it
// uses the same products and costs.
class End : public Entrance {
public:
    std::int32_t end(const std::string& ids) { return generation::EndProduction(ids, kOrders, services); }
    std::string statuses() {
        // Gives pairs such as 5:3 6:3 7:2, the order and its status.
        return rows("SELECT DocumentID, StatusExtraID FROM docDocument WHERE ModuleID = 294 ORDER BY DocumentID");
    }
    int entrances() { return count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 43"); }
};

TEST_F(End, EachOrderEndsWithItsEntrance) {
    // Each case changes a common starting state through arrange, queues its answers and names the
    // last message, the statuses and the number of entrances expected.
    struct Case {
        const char* name;
        std::function<void(End&)> arrange;
        std::string ids;
        std::vector<ui::MsgResult> answers;
        std::int32_t ended;
        const char* lastMessage;
        const char* statuses;
        int entrances;
    };
    const auto threeOrders = [](End& t) {
        for (int id : {5, 6, 7}) {
            t.order(id);
            t.line(id, 1, 50, 1);
        }
    };
    using ui::MsgResult;
    // A refused or cancelled entrance leaves only its own order open, as when the third of three
    // is declined and the first two remain ended. An order not yet started or an id that is no
    // number stops the whole selection before anything is asked, which is why those cases queue no
    // answers.
    const std::vector<Case> cases = {
        {"three started, the last declined",
         threeOrders,
         "5,6,7",
         {MsgResult::Yes, MsgResult::Yes, MsgResult::No},
         2,
         "2 ordenes terminadas",
         "5:3 6:3 7:2",
         2},
        {"one not started",
         [&](End& t) {
             threeOrders(t);
             t.sql("UPDATE docDocument SET StatusExtraID = 1 WHERE DocumentID = 6");
         },
         "5,6,7",
         {},
         0,
         "Algunas de las ordenes que seleccionó no se pueden terminar, revise el estatus",
         "5:2 6:1 7:2",
         0},
        {"module choice cancelled",
         [](End& t) {
             t.order(5);
             t.line(5, 1, 50, 1);
             // Module 0 stands for a choice that was cancelled.
             t.entranceModule = 0;
         },
         "5",
         {MsgResult::Yes},
         0,
         "Ninguna orden terminada",
         "5:2",
         0},
        {"depot dialog cancelled",
         [](End& t) {
             t.order(5);
             t.line(5, 1, 50, 1);
             // Without a default depot the dialog comes up, and with no answer set for it that
             // counts as cancelled.
             t.sql("UPDATE orgDepot SET DefaultDepotIn = 0");
         },
         "5",
         {MsgResult::Yes},
         0,
         "Ninguna orden terminada",
         "5:2",
         0},
        {"depot chosen",
         [](End& t) {
             t.order(5);
             t.line(5, 1, 50, 1);
             t.sql("UPDATE orgDepot SET DefaultDepotIn = 0");
             // The same missing default, but now the dialog returns depot 2 and the order can end.
             t.depotAnswer = 2;
         },
         "5",
         {MsgResult::Yes},
         1,
         "Una orden terminada",
         "5:3",
         1},
        {"nothing left to enter ends alone", [](End& t) { t.order(5); }, "5", {}, 1, "Una orden terminada", "5:3", 0},
        {"an id without a row", [](End&) {}, "99", {}, 0, "Ninguna orden terminada", "", 0},
        {"a selection with text",
         threeOrders,
         "5,x",
         {},
         0,
         "El identificador \"x\" de la lista no es un número.",
         "5:2 6:2 7:2",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        // Puts back the default depot, the module and the dialog answer that an earlier case may
        // have changed. This has to come before arrange, which changes them again.
        exec("UPDATE orgDepot SET DefaultDepotIn = CASE DepotID WHEN 1 THEN -1 ELSE 0 END");
        entranceModule = kEntrances;
        depotAnswer.reset();
        document::moduleState().MustRefreshList = 0;
        c.arrange(*this);
        messages.clear();
        // Queued only after the messages are cleared.
        for (MsgResult answer : c.answers) messages.queueAnswer(answer);
        EXPECT_EQ(end(c.ids), c.ended);
        EXPECT_EQ(messages.count() ? messages.last().text : "", c.lastMessage) << shown();
        EXPECT_EQ(statuses(), c.statuses);
        EXPECT_EQ(entrances(), c.entrances);
        // No answer may be left over and no question may go without one, so the number of
        // questions is checked as well.
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        EXPECT_EQ(messages.unanswered(), 0u);
    }
}

// What the end-of-production plug-in was handed.
std::string& endPluginCalls() {
    // A function static, so the plug-in's members, which capture nothing, and the test reach the
    // same text.
    static std::string calls;
    return calls;
}

// When the parameter names a plug-in, the command hands it the ids and does nothing more itself:
// no order ends, no message is shown and the return is 0.
TEST_F(End, PluginTakesTheWholeCommand) {
    // The class is registered under the library's name with clsMain. The parameter below gives the
    // same library followed by the function to run.
    rt::registerClass("EndLib.clsMain", [] {
        class Plugin : public rt::Object {
        public:
            std::string className() const override { return "clsMain"; }
            const rt::MemberTable& memberTable() const override {
                static const rt::MemberTable table{
                    rt::Member{"BaltrumLib", rt::CallKind::Set, [](rt::Object&, rt::Args&) { return Variant(); }},
                    rt::Member{"AllIDs", rt::CallKind::Let,
                               [](rt::Object&, rt::Args& a) {
                                   // This assignment starts the text and ExecuteFunction adds to
                                   // it, so the result AllIDs=5;Cerrar also proves that the ids
                                   // were set before the function ran.
                                   endPluginCalls() = "AllIDs=" + rt::CStr(a.back());
                                   return Variant();
                               }},
                    rt::Member{"ExecuteFunction", rt::CallKind::Method,
                               [](rt::Object&, rt::Args& a) {
                                   endPluginCalls() += ";" + rt::CStr(a.at(0));
                                   return Variant();
                               }},
                };
                return table;
            }
        };
        return std::make_shared<Plugin>();
    });
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (294, 'FunctionToEndProduction', "
        "'EndLib.Cerrar')");
    order(5);
    line(5, 1, 50, 1);
    endPluginCalls().clear();
    EXPECT_EQ(end("5"), 0);
    EXPECT_EQ(endPluginCalls(), "AllIDs=5;Cerrar");
    EXPECT_EQ(messages.count(), 0u) << shown();
    // The order keeps its started status, since ending it is now up to the plug-in.
    EXPECT_EQ(statuses(), "5:2");
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

}  // namespace
