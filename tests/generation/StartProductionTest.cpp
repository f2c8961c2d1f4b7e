// Starting production orders: the bill exploded to its raw materials and checked against the
// depot's stock, the selection's checks, the depot choice, the warehouse exit with its stock
// movements and the start recorded on the order, written whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProductionFixture.h"
#include "generation/ComponentBill.h"
#include "generation/StartProduction.h"
#include "runtime/Registry.h"

namespace {

using generation::ComponentBill;
using rt::Variant;

// Bills used by the tables: 10 is made of 3 of 11, which is made of 4 of the raw material 12;
// 20 is made of 21 and 22 (raw); 30 is made of 31 and 32, and 31 again of 32; 40 and 41 are made
// of each other.
class Explosion : public ProductionDb {
public:
    void SetUp() override {
        ProductionDb::SetUp();
        // The names matter to the tests: the stock messages and the cycle error name the product,
        // not its id.
        for (auto [id, name] :
             {std::pair{10, "Mesa"}, std::pair{11, "Pata"}, std::pair{12, "Tornillo"}, std::pair{20, "Silla"},
              std::pair{21, "Asiento"}, std::pair{22, "Respaldo"}, std::pair{30, "Banco"}, std::pair{31, "Marco"},
              std::pair{32, "Tabla"}, std::pair{40, "Rueda"}, std::pair{41, "Eje"}})
            product(id, name);
        // The arguments are the product made, its component and the quantity for one unit.
        // Quantities multiply on the way down, so one of 10 takes 3 x 4 = 12 of product 12.
        component(10, 11, 3);
        component(11, 12, 4);
        component(20, 21, 1);
        component(20, 22, 2);
        component(30, 31, 1);
        component(30, 32, 2);
        component(31, 32, 5);
        // These two rows close a loop that has no raw material at its end; a walk without a check
        // for it would never finish.
        component(40, 41, 1);
        component(41, 40, 1);
    }
    // Writes the raw materials in the order the bill gives them, as in "21x1 22x2". Intermediate
    // products such as 11 don't appear, only what has no components itself.
    std::string leaves(std::int32_t productID, double quantity) {
        ComponentBill bill(*db);
        std::string out;
        for (const auto& leaf : bill.explode(productID, quantity))
            out += (out.empty() ? "" : " ") + std::to_string(leaf.ProductID) + "x" + rt::CStr(Variant(leaf.Quantity));
        return out;
    }
};

TEST_F(Explosion, LeavesAndStockChecksFollowEveryPath) {
    // The stock is given as pairs of product and quantity. The short names are listed in the order
    // of the leaves, because the messages are compared one by one.
    struct Case {
        const char* name;
        std::int32_t product;
        double quantity;
        std::vector<std::pair<std::int32_t, double>> stock;  // in depot 1
        const char* leaves;
        bool enough;
        std::vector<std::string> shortNames;
    };
    // Two of product 10 take 2 x 3 x 4 = 24 of product 12, so a stock of 24 passes and 23.5 does
    // not. One of product 30 takes 5 of 32 by way of 31 and 2 directly, kept as two lines. Product
    // 12 has no bill and counts as its own leaf.
    const std::vector<Case> cases = {
        {"two levels multiply", 10, 2, {{12, 30}}, "12x24", true, {}},
        {"equal stock passes", 10, 2, {{12, 24}}, "12x24", true, {}},
        {"just short", 10, 2, {{12, 23.5}}, "12x24", false, {"Tornillo"}},
        {"one short component of two", 20, 1, {{21, 0}, {22, 5}}, "21x1 22x2", false, {"Asiento"}},
        {"each short leaf told", 20, 3, {}, "21x3 22x6", false, {"Asiento", "Respaldo"}},
        {"a leaf on two paths stays two lines", 30, 1, {{32, 5}}, "32x5 32x2", true, {}},
        {"a raw material stands for itself", 12, 7, {{12, 7}}, "12x7", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stock is what the kardex rows add up to, so the rows of the previous case have to go
        // first.
        exec("DELETE FROM orgProductKardex");
        for (auto [id, qty] : c.stock) stock(id, 1, qty);
        stock(12, 2, 1000);  // another depot's stock never counts
        messages.clear();
        EXPECT_EQ(leaves(c.product, c.quantity), c.leaves);
        ComponentBill bill(*db);
        // New for each case, so no stock seen in an earlier case is carried into this one.
        generation::DepotStock seen;
        EXPECT_EQ(generation::CheckComponentsStock(bill, c.product, 1, c.quantity, seen), c.enough);
        // An ASSERT, because the loop below indexes the messages by the expected count and would
        // read past the end if there were fewer.
        ASSERT_EQ(messages.count(), c.shortNames.size()) << shown();
        for (std::size_t i = 0; i < c.shortNames.size(); ++i) {
            EXPECT_NE(messages.entries()[i].text.find("el producto " + c.shortNames[i] + " no tienen existencia"),
                      std::string::npos)
                << messages.entries()[i].text;
            EXPECT_EQ(messages.entries()[i].title, "Orden de producción");
        }
    }
}

TEST_F(Explosion, BillLeadingBackToItselfIsRefusedNamingTheProduct) {
    // The same bill is used again after the exception, so the call for product 30 also shows that
    // a walk broken off halfway leaves nothing behind that looks like a cycle.
    ComponentBill bill(*db);
    try {
        // The walk goes from 40 to 41 and back to 40. The exception carries the id of the product
        // met again and has its name in the text.
        bill.explode(40, 1);
        FAIL() << "the cycle was not found";
    } catch (const ComponentBill::Cycle& cycle) {
        EXPECT_EQ(cycle.ProductID, 40);
        EXPECT_NE(std::string(cycle.what()).find("Rueda"), std::string::npos) << cycle.what();
    }
    // A product that appears twice on different paths is not a cycle.
    EXPECT_NO_THROW(bill.explode(30, 1));
}

// A production-start plug-in that writes down what it was handed.
class RecordingProductionPlugin : public rt::Object {
public:
    // Kept outside the objects, because the registry creates the plug-in and the test never holds
    // the instance. The list outlives a test, so SetUp has to clear it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    std::string className() const override { return "clsMain"; }
    const rt::MemberTable& memberTable() const override {
        using rt::CallKind;
        // Built once, on the first call, and shared by all instances. Each handler only notes its
        // name and argument; a property takes its new value from the last argument, a method from
        // the first.
        static const rt::MemberTable table{
            rt::Member{"BaltrumLib", CallKind::Set,
                       [](rt::Object&, rt::Args&) {
                           // What is set here is an object, so only the name is noted, without a
                           // value.
                           calls().push_back("BaltrumLib");
                           return Variant();
                       }},
            rt::Member{"AllIDs", CallKind::Let,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("AllIDs=" + rt::CStr(a.back()));
                           return Variant();
                       }},
            rt::Member{"ModuleID", CallKind::Let,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("ModuleID=" + rt::CStr(a.back()));
                           return Variant();
                       }},
            rt::Member{"ExecuteFunction", CallKind::Method,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("ExecuteFunction(" + rt::CStr(a.at(0)) + ")");
                           return Variant();
                       }},
            rt::Member{"AllProductsHaveExistence", CallKind::Method,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("AllProductsHaveExistence(" + rt::CStr(a.at(0)) + ")");
                           // Refuses order 5 and accepts any other id, which lets a test tell this
                           // answer from that of the depot's real stock.
                           return Variant(rt::CLng(a.at(0)) != 5);
                       }},
        };
        return table;
    }
};

// Orders of module 294, each for 2 of product 10 (3 of 11, each of 4 of the raw material 12): 24
// of 12 per order.
class Start : public Explosion {
public:
    void SetUp() override {
        Explosion::SetUp();
        // The start looks the plug-in up under the library's name followed by ".clsMain", so a
        // parameter that names ProdLib finds this class.
        rt::registerClass("ProdLib.clsMain", [] { return std::make_shared<RecordingProductionPlugin>(); });
        RecordingProductionPlugin::calls().clear();
    }
    // Unless told otherwise, the order is in depot 1 and has status 0, one that may start. Depot 0
    // stands for an order without a depot.
    void order(std::int32_t id, std::int32_t depot = 1, std::int32_t status = 0) {
        document(id, kOrders, depot, status);
        line(id, 1, 10, 2);
    }
    std::int32_t start(const std::string& ids) { return generation::StartProduction(ids, kOrders, services); }
    // Module 41 is the warehouse exit, so this counts how many starts took out their supplies.
    int exits() { return count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 41"); }
    std::string statuses() {
        return rows("SELECT DocumentID, StatusExtraID FROM docDocument WHERE ModuleID = 294 ORDER BY DocumentID");
    }
};

TEST_F(Start, SelectionsStartWhatMayStartAndTellTheRest) {
    struct Case {
        const char* name;
        std::function<void(Start&)> arrange;
        std::string ids;
        // The answer of the depot dialog; an empty optional is a cancelled dialog. The number
        // asked, at the end, is how often the dialog came up.
        std::optional<std::int32_t> depot;
        std::int32_t started;
        const char* lastMessage;  // "" for none
        int exits;
        int asked;
    };
    // The order's own depot is checked before the dialog, so "order depot short" never asks. The
    // chosen depot is then checked again, and a cancelled dialog falls back on the order's depot.
    // A selection without ids ends without any message.
    const std::vector<Case> cases = {
        {"empty selection", [](Start&) {}, " , ", 3, 0, "", 0, 0},
        {"cancelled and deleted",
         [](Start& t) {
             // Both marks are set at once, and the message is expected to speak of the
             // cancellation.
             t.order(5);
             t.sql("UPDATE docDocument SET CancelledBy = 1, DeletedBy = 1 WHERE DocumentID = 5");
         },
         "5", 1, 0, "El documento OP5 está cancelado", 0, 0},
        {"cancelled, without a folio",
         [](Start& t) {
             // Without prefix and folio there is no "OP5" to show, so the message falls back on
             // the id.
             t.order(5);
             t.sql("UPDATE docDocument SET CancelledBy = 1, FolioPrefix = Null, Folio = Null WHERE DocumentID = 5");
         },
         "5", 1, 0, "El documento ID: 5 está cancelado", 0, 0},
        {"second order already ended",
         [](Start& t) {
             // Order 5 could start, but the ended order 6 stops the whole selection: statuses are
             // checked for all orders before the first is started.
             t.order(5);
             t.order(6, 1, 3);
         },
         "5,6", 1, 0, "No se puede continuar, revise el estatus del documento OP6", 0, 0},
        {"already started", [](Start& t) { t.order(5, 1, 2); }, "5", 1, 0,
         "No se puede continuar, revise el estatus del documento OP5", 0, 0},
        {"dialog cancelled, the order's depot", [](Start& t) { t.order(5); }, "5", std::nullopt, 1,
         "Una orden iniciada", 1, 1},
        {"dialog cancelled, no depot anywhere", [](Start& t) { t.order(5, 0); }, "5", std::nullopt, 0,
         "Ninguna orden iniciada", 0, 1},
        {"chosen depot short", [](Start& t) { t.order(5); }, "5", 2, 0, "Ninguna orden iniciada", 0, 1},
        {"chosen depot stocked",
         [](Start& t) {
             // Depot 2 gets exactly the 24 that the order takes, in addition to the 100 the loop
             // puts in depot 1.
             t.order(5);
             t.stock(12, 2, 24);
         },
         "5", 2, 1, "Una orden iniciada", 1, 1},
        {"order depot short", [](Start& t) { t.order(5, 2); }, "5", 1, 0, "Ninguna orden iniciada", 0, 0},
        {"three orders",
         [](Start& t) {
             // Three times 24 is 72, which the 100 in depot 1 covers. The dialog comes up once per
             // order, not once for the selection.
             for (int id : {5, 6, 7}) t.order(id);
         },
         "5,6,7", 1, 3, "3 ordenes iniciadas", 3, 3},
        {"an order whose bill never ends",
         [](Start& t) {
             // Product 40 leads back to itself, so its order can't be exploded. Unlike a wrong
             // status, this drops only that order, and order 6 still starts.
             t.document(5, kOrders, 1);
             t.line(5, 1, 40, 1);
             t.order(6);
         },
         "5,6", 1, 1, "Una orden iniciada", 1, 1},
        {"an id without a row", [](Start& t) { t.order(5); }, "99,5", 1, 1, "Una orden iniciada", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM orgProductKardex");
        stock(12, 1, 100);
        c.arrange(*this);
        messages.clear();
        depotAnswer = c.depot;
        depotAsked = 0;
        // Counted after the case has added its own stock, so that a difference can only come from
        // the start.
        const int kardexBefore = count("SELECT COUNT(*) FROM orgProductKardex");
        EXPECT_EQ(start(c.ids), c.started);
        // With no message there is no last one to read, so this case checks the count instead.
        if (std::string(c.lastMessage).empty())
            EXPECT_EQ(messages.count(), 0u) << shown();
        else
            EXPECT_EQ(messages.count() ? messages.last().text : "", c.lastMessage) << shown();
        EXPECT_EQ(exits(), c.exits);
        EXPECT_EQ(depotAsked, c.asked);
        // The "already started" case puts in an order that has status 2 beforehand, hence the one
        // added to those started by the call.
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 294 AND StatusExtraID = 2"),
                  c.started + (std::string(c.name) == "already started" ? 1 : 0));
        // No exit document, no stock movement: a refused order must not leave kardex rows behind.
        if (c.exits == 0) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex"), kardexBefore);
        }
    }
    // The plug-in is registered in all these tests, but no parameter names it here, so it must not
    // have been called.
    EXPECT_TRUE(RecordingProductionPlugin::calls().empty());
}

TEST_F(Start, StartedOrderHasOneExitOfItsKindWithStockMovements) {
    order(5);
    // One of product 30 needs 5 + 2 = 7 of product 32, exactly the stock given below.
    line(5, 2, 30, 1);
    line(5, 3, 12, 1, 0, "2024-01-01 00:00:00");  // deleted: neither checked nor taken out
    stock(12, 1, 24);
    stock(32, 1, 7);
    depotAnswer = 1;
    ASSERT_EQ(start("5"), 1) << shown();
    EXPECT_EQ(rows("SELECT DocumentTypeID, DocRecipientID, DepotID, SourceDocumentID, Title FROM docDocument WHERE "
                   "ModuleID = 41"),
              "17:3:1:5:Salida para la orden de producción OP5");
    // The exit lists the raw materials, not the products ordered, and product 32 keeps one line
    // for each path, 5 and 2.
    EXPECT_EQ(rows("SELECT i.ProductID, i.Quantity, i.Description, i.ProductKey FROM docDocumentItem AS i INNER JOIN "
                   "docDocument AS d ON d.DocumentID = i.DocumentID WHERE d.ModuleID = 41 ORDER BY i.LineNumber"),
              "12:24:Tornillo:KTornillo 32:5:Tabla:KTabla 32:2:Tabla:KTabla");
    // One movement per exit line, in the exit's depot and negative, since the goods leave it.
    EXPECT_EQ(rows("SELECT k.ProductID, k.DepotID, k.Quantity FROM orgProductKardex AS k INNER JOIN docDocument AS d "
                   "ON d.DocumentID = k.DocumentID WHERE d.ModuleID = 41 ORDER BY k.DocumentItemID"),
              "12:1:-24 32:1:-5 32:1:-2");
    // The start is recorded twice: as status 2 on the order itself, and as a row of its status
    // history with the user, 7.
    EXPECT_EQ(rows("SELECT StatusExtraID FROM docDocument WHERE DocumentID = 5"), "2");
    EXPECT_EQ(rows("SELECT DocumentID, StatusExtraID, UserID FROM docDocumentStatus"), "5:2:7");
    EXPECT_TRUE(printed.empty());

    // Started once, the order is refused: its supplies are not taken out twice.
    messages.clear();
    EXPECT_EQ(start("5"), 0);
    EXPECT_EQ(exits(), 1);
}

TEST_F(Start, PrintsTheOrderAfterItsStartWhenTheModuleAsks) {
    // Printing depends on this parameter of the order's module; the test before this one has no
    // such row and expects nothing printed.
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (294, 'PrintProductionOrderOnStart', "
        "'1')");
    order(5);
    stock(12, 1, 24);
    depotAnswer = 1;
    ASSERT_EQ(start("5"), 1) << shown();
    EXPECT_EQ(printed, std::vector<std::string>{"294:5:1"});
}

TEST_F(Start, WithoutAnExitModuleNothingIsWritten) {
    // The exit module is recognised by its DocumentTypeID parameter; with 0 there, none qualifies.
    exec("UPDATE engModuleParameter SET Value = '0' WHERE ModuleID = 41 AND ParameterKey = 'DocumentTypeID'");
    order(5);
    stock(12, 1, 100);
    depotAnswer = 1;
    EXPECT_EQ(start("5"), 0);
    EXPECT_NE(shown().find("no existe un módulo de salidas de almacén"), std::string::npos) << shown();
    // The missing module is found before the user is asked for a depot, so nobody answers a dialog
    // for a start that can't happen.
    EXPECT_EQ(depotAsked, 0);
    // Counts by source document and not by module, so an exit written under any module would be
    // noticed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE SourceDocumentID = 5"), 0);
    EXPECT_EQ(statuses(), "5:0");
}

TEST_F(Start, PluginsTakeTheCommandOrTheStockCheck) {
    order(5);
    order(6);
    stock(12, 1, 100);
    depotAnswer = 1;
    // The text up to the first point, ProdLib, names the library. The rest, "Fn.Sub", is handed to
    // ExecuteFunction as it is.
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (294, 'FunctionToStartProduction', "
        "'ProdLib.Fn.Sub')");
    // The ids reach the plug-in without the blank, as "5,6". It takes over the whole command: the
    // result is 0, with no message and no exit, although the stock would cover both orders.
    EXPECT_EQ(start("5, 6"), 0);
    EXPECT_EQ(RecordingProductionPlugin::calls(),
              (std::vector<std::string>{"BaltrumLib", "AllIDs=5,6", "ExecuteFunction(Fn.Sub)"}));
    EXPECT_EQ(messages.count(), 0u) << shown();
    EXPECT_EQ(exits(), 0);

    // A library that is not installed is told and nothing runs.
    RecordingProductionPlugin::calls().clear();
    exec("UPDATE engModuleParameter SET Value = 'Nadie.Fn' WHERE ParameterKey = 'FunctionToStartProduction'");
    EXPECT_EQ(start("5"), 0);
    EXPECT_NE(shown().find("\"Nadie\" no está instalada"), std::string::npos) << shown();
    EXPECT_EQ(exits(), 0);

    // The stock-validation plug-in decides instead of the own check: it refuses order 5.
    messages.clear();
    // This parameter has to go first: as long as it is there, the command is handed over before
    // any stock check.
    exec("DELETE FROM engModuleParameter WHERE ParameterKey = 'FunctionToStartProduction'");
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (294, 'LibraryValidExistence', "
        "'ProdLib')");
    // The 100 in depot 1 would cover both orders, at 24 each, so order 5 is held back by the
    // plug-in's answer alone.
    EXPECT_EQ(start("5,6"), 1) << shown();
    // The plug-in is prepared anew for each order: library and module are set again before each
    // question.
    EXPECT_EQ(RecordingProductionPlugin::calls(),
              (std::vector<std::string>{"BaltrumLib", "ModuleID=294", "AllProductsHaveExistence(5)", "BaltrumLib",
                                        "ModuleID=294", "AllProductsHaveExistence(6)"}));
    EXPECT_EQ(statuses(), "5:0 6:2");
}

}  // namespace
