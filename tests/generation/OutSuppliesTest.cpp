// The supplies exit of a production order: its lines by lot (latest expiry first, "No disponible"
// for what no lot covers), plain lines less what already left, the explosion, the missing-lots
// check, the destination keys of the exit and of the finished-goods entrance, the default exit
// depot and a failure that stops the exit unsaved.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ProductionFixture.h"
#include "editor/GetCopyToModuleID.h"
#include "generation/ComponentBill.h"
#include "generation/CreateOutSupplies.h"
#include "generation/EndProduction.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace {

using rt::Variant;

// Follows the supplies exit of production order 5 from seeded products, components, lots and
// earlier exits to the saved document. AddSuppliesItemsWithLots is tested alone on lines in
// memory; CreateOutSupplies is then run whole, to see what it saves, opens or refuses. A test
// seeds the order before makeExit, which queues the answer the exit asks for. Lines are compared
// as one string, so their order counts as well as their content.
constexpr std::int32_t kOutSuppliesModule = 400;

// Raw materials: 60 cement by lots (BTO, cost 190), 61 screws (PZA, cost 2), 62 glue (PZA, cost 8);
// made products: 50 (2 of 61 and 0.5 of 62 per unit) and 51 (3 of 60 per unit).
class OutSupplies : public ProductionDb {
public:
    void SetUp() override {
        ProductionDb::SetUp();
        product(60, "Cemento", 190, "BTO", "BTO");
        product(61, "Tornillo", 2);
        product(62, "Pegamento", 8);
        product(50, "Mesa");
        product(51, "Losa");
        // Only cement works by lots. The screws and the glue get plain lines even when lots are
        // asked for, and are never reported as lacking them.
        exec("UPDATE orgProduct SET UseLot = -1 WHERE ProductID = 60");
        component(50, 61, 2);
        component(50, 62, 0.5);
        component(51, 60, 3);
    }
    void lot(std::int32_t productID, const char* name, const char* expiry, double quantity) {
        exec(
            "INSERT INTO docDocumentLot (DocumentID, ProductID, Lot, ExpirationDate, Quantity, DepotID) VALUES (0, "
            "?, ?, ?, ?, 1)",
            {L(productID), Variant(name), Variant(expiry), Variant(quantity)});
    }
    // A supplies exit of order 5 that already took `quantity` of the product.
    void alreadyOut(std::int32_t id, std::int32_t productID, double quantity) {
        document(id, kOutSuppliesModule, 1, 0, 5);
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity) VALUES (?, 1, ?, ?)",
             {L(id), L(productID), Variant(quantity)});
    }
    void moduleParameter(std::int32_t moduleID, const char* key, const char* value) {
        exec("INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (?, 'Menu', ?, ?)",
             {L(moduleID), Variant(key), Variant(value)});
    }
    void addModule(std::int32_t moduleID, std::int32_t type, std::int32_t recipient) {
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase) VALUES (?, 'Otro', 'Document', 0)",
             {L(moduleID)});
        moduleParameter(moduleID, "DocumentTypeID", std::to_string(type).c_str());
        moduleParameter(moduleID, "DocRecipient", std::to_string(recipient).c_str());
    }
    // The lines as "ProductID:Quantity:Unit:Lot:CostPrice".
    static std::string linesOf(const model::clsDocumentItems& items) {
        // The lines keep the order of the container, which is how the order of the lots is
        // checked. A line without a lot shows two colons together, as in 60:7:BTO::190.
        std::string out;
        for (const auto& item : items) {
            const model::clsDocumentItem& l = *item;
            out += (out.empty() ? "" : " ") + std::to_string(l.ProductID) + ":" + rt::CStr(Variant(l.Quantity)) + ":" +
                   l.Unit + ":" + l.Lot + ":" + rt::CStr(Variant(l.CostPrice));
        }
        return out;
    }
    std::string exitLines() {
        // Finds the exit by its type and its order, so the caller needs no id. DocumentItemID
        // settles the order of lines that share a LineNumber.
        return rows(
            "SELECT i.ProductID, i.Quantity, i.Unit, IFNULL(i.Lot, ''), i.CostPrice FROM docDocumentItem AS i "
            "INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID WHERE d.DocumentTypeID = 24 AND "
            "d.SourceDocumentID = 5 ORDER BY i.LineNumber, i.DocumentItemID");
    }
    // Order 5 of module 294 with one line.
    void order(std::int32_t productID, double quantity, const char* unit = "PZA") {
        // The id is fixed at 5 because alreadyOut, exitLines and makeExit all refer to that order.
        document(5, kOrders, 1);
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, Unit) VALUES (5, 1, ?, ?, ?)",
             {L(productID), Variant(quantity), Variant(unit)});
    }
    // The answer has to be queued before the call, which asks while it runs. Returns the id of the
    // exit, or 0 when none was made; with editorDepot 0 the depot is left to the default.
    std::int32_t makeExit(std::int32_t editorDepot = 0) {
        messages.queueAnswer(ui::MsgResult::Yes);
        return generation::CreateOutSupplies(5, kOrders, editorDepot, services);
    }
};

TEST_F(OutSupplies, LinesOfOneProduct) {
    struct Case {
        const char* name;
        std::function<void(OutSupplies&)> arrange;
        std::int32_t productID;
        double quantity;
        const char* unit;
        bool useLots;
        const char* lines;
        const char* missing;
    };
    // Lines taken from a lot cost 0, and what no lot covers carries the product's cost. A lot of 0
    // still gives its line. Two units of 51 need 2 x 3 = 6 of cement, so a lot of 4 leaves 2. When
    // more has left than is needed there is no line at all, not a negative one. Five units of 50
    // need 5 x 2 = 10 screws and 5 x 0.5 = 2.5 of glue.
    const std::vector<Case> cases = {
        {"a later lot of 6 and an earlier one of 9",
         [](OutSupplies& t) {
             // Expiry decides, not the order of insertion: TARDIO goes in second but gives its 6
             // first, and TEMPRANO gives 4 of its 9.
             t.lot(60, "TEMPRANO", "2026-01-10 00:00:00", 9);
             t.lot(60, "TARDIO", "2027-03-01 00:00:00", 6);
         },
         60, 10, "", true, "60:6:BTO:TARDIO:0 60:4:BTO:TEMPRANO:0", ""},
        {"lots of 6 and 3 for a need of 10",
         [](OutSupplies& t) {
             // The lots cover 6 + 3 = 9 of 10. The remaining 1 goes to "No disponible" at cost
             // 190, and the same 1.00 is the missing quantity reported.
             t.lot(60, "A", "2026-01-10 00:00:00", 3);
             t.lot(60, "B", "2027-03-01 00:00:00", 6);
         },
         60, 10, "", true, "60:6:BTO:B:0 60:3:BTO:A:0 60:1:BTO:No disponible:190", "1.00 BTO Cemento\r\n"},
        {"a lot listed with quantity 0", [](OutSupplies& t) { t.lot(60, "VACIO", "2027-03-01 00:00:00", 0); }, 60, 2,
         "", true, "60:0:BTO:VACIO:0 60:2:BTO:No disponible:190", "2.00 BTO Cemento\r\n"},
        {"raw material of a made product without enough lots, in the row's unit",
         [](OutSupplies& t) { t.lot(60, "A", "2026-01-10 00:00:00", 4); }, 51, 2, "SAC", true,
         "60:4:BTO:A:0 60:2:SAC:No disponible:190", ""},
        {"lots not asked: a plain line less what left",
         [](OutSupplies& t) {
             // The lot of 40 would cover everything, but lots are not asked for, so it is ignored:
             // 10 - 3 = 7 on one line without a lot.
             t.lot(60, "A", "2026-01-10 00:00:00", 40);
             t.alreadyOut(900, 60, 3);
         },
         60, 10, "", false, "60:7:BTO::190", ""},
        {"more left than needed", [](OutSupplies& t) { t.alreadyOut(900, 61, 12); }, 61, 10, "", false, "", ""},
        {"5 of a product of 2 A and 0.5 B", [](OutSupplies&) {}, 50, 5, "PZA", false, "61:10:PZA::2 62:2.5:PZA::8", ""},
        {"taken on the first level",
         [](OutSupplies& t) {
             // With this parameter on, the made product itself leaves, 5 of product 50, and its
             // components are not looked up.
             t.sql(
                 "UPDATE engParameter SET Value = '1' WHERE [Key] = "
                 "'ProductionRawMaterialOutOnFirstLevel'");
         },
         50, 5, "PZA", false, "50:5:PZA::0", ""},
        {"a unit without conversion costs 0", [](OutSupplies&) {}, 61, 4, "CAJ", false, "61:4:CAJ::0", ""},
        {"a unit with a conversion costs its share",
         [](OutSupplies& t) {
             // One CAJ holds 100 PZA at 2 each, so it costs 200. The case before has no such row
             // and costs 0.
             t.sql(
                 "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES (61, "
                 "'PZA', 100, 'CAJ', 1)");
         },
         61, 4, "CAJ", false, "61:4:CAJ::200", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentLot");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM orgProductUnitConversion");
        // An earlier case may have turned this on, and the tables emptied above do not include it;
        // left on, later made products would no longer be broken down.
        exec("UPDATE engParameter SET Value = '0' WHERE [Key] = 'ProductionRawMaterialOutOnFirstLevel'");
        c.arrange(*this);
        // Built anew after the case's data is in place, so nothing read for one case can reach the
        // next.
        generation::ComponentBill bill(*db);
        model::clsDocumentItems items;
        generation::AddSuppliesItemsWithLots(items, bill, 5, c.productID, c.quantity, c.unit, c.useLots);
        EXPECT_EQ(linesOf(items), c.lines);
        if (c.useLots) {
            EXPECT_EQ(generation::GetMissingLotsText(bill, c.productID, c.quantity), c.missing);
        }
    }
}

TEST_F(OutSupplies, ExitIsSavedWithItsKindAndOpened) {
    // This parameter of the exit's module is what makes the exit ask for lots.
    moduleParameter(kOutSuppliesModule, "ItemLot", "1");
    lot(60, "A", "2026-01-10 00:00:00", 9);
    lot(60, "B", "2027-03-01 00:00:00", 6);
    // Two units of 51 need 6 of cement. Lot B expires last and covers exactly that, so lot A does
    // not appear in the exit.
    order(51, 2, "BTO");
    exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, Unit) VALUES (5, 2, 61, 3, 'PZA')");
    // The field is named after the entrance, but here it holds the exit's module, and the exit is
    // expected in module 400.
    entranceModule = kOutSuppliesModule;
    const std::int32_t id = makeExit(2);
    ASSERT_GT(id, 0) << shown();
    // In order: module, document type, recipient, the depot passed to makeExit, the source order,
    // and no business entity.
    EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, DepotID, SourceDocumentID, BusinessEntityID FROM "
                   "docDocument WHERE DocumentID = ?",
                   {L(id)}),
              "400:24:3:2:5:0");
    EXPECT_EQ(exitLines(), "60:6:BTO:B:0 61:3:PZA::2");
    // Not booked: no stock movement.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID = ?", {L(id)}), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(kOutSuppliesModule, id));
}

TEST_F(OutSupplies, MissingLotsStopTheExit) {
    moduleParameter(kOutSuppliesModule, "ItemLot", "1");
    lot(60, "A", "2026-01-10 00:00:00", 3);
    lot(60, "B", "2027-03-01 00:00:00", 6);
    // The lots add up to 3 + 6 = 9, one short of the order. The whole exit is refused; it is not
    // saved with a "No disponible" line.
    order(60, 10, "BTO");
    entranceModule = kOutSuppliesModule;
    EXPECT_EQ(makeExit(1), 0);
    EXPECT_NE(shown().find("Salida de insumos: FALTAN LOTES PARA:\r\n\r\n1.00 BTO Cemento\r\n"), std::string::npos)
        << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 400"), 0);
}

TEST_F(OutSupplies, NothingLeftToMoveIsTold) {
    order(61, 3);
    // The earlier exit took all 3 screws ordered, so no line is left to write and the user is told
    // so.
    alreadyOut(900, 61, 3);
    EXPECT_EQ(makeExit(1), 0);
    EXPECT_NE(shown().find("Ya no hay insumos por deplazar"), std::string::npos) << shown();
}

// The demo's workbench: OP 1 makes 2 BAN-TRA (9), each a base BAS-BAN (8) and a box of screws
// TOR-112 (3); the base is a box of screws and a screwdriver DES-PH2 (2). Its exits hold those raw
// materials, never the workbench: the order has supplies to move while one of them has left less
// than 4 boxes of screws or 2 screwdrivers (or, taken on the first level, than 2 workbenches).
TEST_F(OutSupplies, AnOrderOfAMadeProductIsDoneWhenItsRawMaterialsHaveLeft) {
    product(2, "Desarmador de cruz PH2", 28);
    product(3, "Tornillo para madera (caja)", 70);
    product(8, "Base para banco de trabajo");
    product(9, "Banco de trabajo armado");
    // One workbench takes a box of screws through its base and another directly, so two
    // workbenches need 4 boxes and 2 screwdrivers.
    component(8, 3, 1);
    component(8, 2, 1);
    component(9, 8, 1);
    component(9, 3, 1);
    struct Case {
        const char* name;
        std::vector<std::pair<std::int32_t, double>> out;  // what an earlier exit took
        bool onFirstLevel;
        double toMove;
        const char* lines;  // of the exit made now; "" when none is made
    };
    // The screws show up twice because each branch of the product keeps its own line. Four boxes
    // already out cover both lines of 2, whether they left as one line or two, and 2 - 1 = 1
    // screwdriver is still to go. The quantity to move counts workbenches, so it stays at 2 while
    // even one screwdriver is missing.
    const std::vector<Case> cases = {
        {"nothing left yet", {}, false, 2, "3:2:PZA::70 2:2:PZA::28 3:2:PZA::70"},
        {"everything left", {{3, 2}, {2, 2}, {3, 2}}, false, 0, ""},
        {"one screwdriver short", {{3, 4}, {2, 1}}, false, 2, "2:1:PZA::28"},
        {"taken whole on the first level", {{9, 2}}, true, 0, ""},
        {"raw materials do not count on the first level", {{3, 4}, {2, 2}}, true, 2, "9:2:PZA::0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("UPDATE engParameter SET Value = ? WHERE [Key] = 'ProductionRawMaterialOutOnFirstLevel'",
             {Variant(c.onFirstLevel ? "1" : "0")});
        order(9, 2);
        // With nothing taken there is no earlier exit at all, not an exit without lines.
        if (!c.out.empty()) document(900, kOutSuppliesModule, 1, 0, 5);
        int n = 0;
        for (const auto& [productID, quantity] : c.out)
            exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity) VALUES (900, ?, ?, ?)",
                 {L(++n), L(productID), Variant(quantity)});
        // Read before makeExit, because a new exit would change what is left to move.
        EXPECT_EQ(rows("SELECT QuantityToMove FROM vwQTVDocProductionOUT WHERE DocumentID = 5"),
                  rt::CStr(Variant(c.toMove)));
        entranceModule = kOutSuppliesModule;
        // The final message is looked for anywhere in the log, so one left by an earlier case
        // would pass for this one.
        messages.clear();
        const std::int32_t id = makeExit(1);
        if (*c.lines == 0) {
            EXPECT_EQ(id, 0);
            EXPECT_NE(shown().find("Todos los insumos fueron tomados del almacén"), std::string::npos) << shown();
            continue;
        }
        ASSERT_GT(id, 0) << shown();
        EXPECT_EQ(rows("SELECT ProductID, Quantity, Unit, IFNULL(Lot, ''), CostPrice FROM docDocumentItem WHERE "
                       "DocumentID = ? ORDER BY LineNumber, DocumentItemID",
                       {L(id)}),
                  c.lines);
    }
}

TEST_F(OutSupplies, DefaultExitDepotIsTheCompanysOrShared) {
    struct Case {
        const char* name;
        const char* arrange;
        std::int32_t depot;
    };
    // A default depot of company 99 is used only when it is shared; otherwise the exit is still
    // saved, with depot 0. The reset gives the depots company 0, and the last case accepts such a
    // depot as its own.
    const std::vector<Case> cases = {
        {"another company's default only", "UPDATE orgDepot SET DefaultDepotOut = -1, BusinessEntityID = 99", 0},
        {"another company's shared default",
         "UPDATE orgDepot SET DefaultDepotOut = -1, BusinessEntityID = 99, "
         "DepotShared = -1 WHERE DepotID = 2",
         2},
        {"the company's own default", "UPDATE orgDepot SET DefaultDepotOut = -1 WHERE DepotID = 1", 1},
    };
    entranceModule = kOutSuppliesModule;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        // The first case changes all depots at once, so all of them are put back before each case.
        exec("UPDATE orgDepot SET DefaultDepotOut = 0, DepotShared = 0, BusinessEntityID = 0");
        exec(c.arrange);
        order(61, 3);
        // No depot comes from the editor, which leaves the default as the only source.
        const std::int32_t id = makeExit(0);
        ASSERT_GT(id, 0) << shown();
        // The helper returns the first value of the query, which here is the depot and not a
        // number of rows.
        EXPECT_EQ(count("SELECT DepotID FROM docDocument WHERE DocumentID = ?", {L(id)}), c.depot);
    }
}

TEST_F(OutSupplies, FailingComponentStopsTheExitUnsaved) {
    // 52 is made of 61 and of 53, which leads back to 52.
    product(52, "Ciclo");
    product(53, "Otro");
    // Product 61 is a sound component listed before the loop, so the failure can come after good
    // lines were already found.
    component(52, 61, 1);
    component(52, 53, 1);
    component(53, 52, 1);
    order(52, 1);
    // The second line has no fault of its own. It shows that one failing line stops the whole
    // exit, with no partial document left behind.
    exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, Unit) VALUES (5, 2, 62, 1, 'PZA')");
    entranceModule = kOutSuppliesModule;
    EXPECT_EQ(makeExit(1), 0);
    EXPECT_NE(shown().find("Documento: "), std::string::npos) << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 400"), 0);
    EXPECT_TRUE(opened.empty());
}

// The exit and the finished-goods entrance keep their destination modules under keys of their own.
TEST_F(OutSupplies, ExitAndEntranceKeepTheirOwnDestination) {
    struct Case {
        const char* name;
        std::function<void(OutSupplies&)> arrange;
        std::int32_t exitModule;
        std::int32_t entranceModule;
    };
    // Each case keeps one key only. The other document must then go to its usual module, which
    // shows that neither reads the other's key.
    const std::vector<Case> cases = {
        {"a default kept for the exit",
         [](OutSupplies& t) {
             t.addModule(401, 24, 3);
             t.moduleParameter(kOrders, "ProductionOUTModuleID", "401");
         },
         401, kEntrances},
        {"a default kept for the entrance",
         [](OutSupplies& t) {
             t.addModule(402, 25, 3);
             t.moduleParameter(kOrders, "ProductionINModuleID", "402");
         },
         kOutSuppliesModule, 402},
    };
    // The real lookup takes the place of the fixture's fixed answer, so the destination depends on
    // the stored keys.
    services.copyToModuleID = [](std::int32_t moduleID, const std::string& key, const std::string& caption,
                                 std::int32_t type, std::int32_t recipient) {
        return editor::GetCopyToModuleID(moduleID, key, caption, type, recipient);
    };
    // The entrance call receives no depot, so depot 1 is made the default for both directions.
    exec("UPDATE orgDepot SET DefaultDepotIn = -1, DefaultDepotOut = -1 WHERE DepotID = 1");
    product(70, "Banco");
    component(70, 61, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        // Removes the kept keys as well as the added modules, or the destination of one case would
        // still apply in the next.
        exec("DELETE FROM engModuleParameter WHERE ModuleID IN (401, 402) OR ParameterKey LIKE 'Production%ModuleID'");
        exec("DELETE FROM engModule WHERE ModuleID IN (401, 402)");
        c.arrange(*this);
        order(70, 1);
        const std::int32_t exitID = makeExit(1);
        ASSERT_GT(exitID, 0) << shown();
        EXPECT_EQ(count("SELECT ModuleID FROM docDocument WHERE DocumentID = ?", {L(exitID)}), c.exitModule);
        // makeExit queues the answer for the exit only; the entrance asks a question of its own.
        messages.queueAnswer(ui::MsgResult::Yes);
        ASSERT_EQ(generation::CreateStoreEntrance(5, services), generation::StoreEntranceOutcome::Entered) << shown();
        // The exit also hangs from order 5, so the document type is needed to pick out the
        // entrance.
        EXPECT_EQ(count("SELECT ModuleID FROM docDocument WHERE DocumentTypeID = 25 AND SourceDocumentID = 5"),
                  c.entranceModule);
    }
}

}  // namespace
