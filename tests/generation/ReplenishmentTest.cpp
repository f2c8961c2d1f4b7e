// Product requests from the reorder proposals, and purchase and production orders from the
// proposals of the open requests: documents of the modules' kind, numbered lines, the purchase
// totals, one transaction per document (a failure leaves earlier ones whole and the requests
// unmarked), the marking of the requests and the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProductionFixture.h"
#include "generation/GenerateOCyOP.h"
#include "generation/GenerateProductRequest.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"

namespace {

using rt::Variant;

class Replenishment : public ProductionDb {
public:
    // The base set-up has to run first: the views dropped here and the depot row updated below
    // must already exist, since a DROP VIEW without IF EXISTS fails on a missing view.
    void SetUp() override {
        ProductionDb::SetUp();
        // The proposal views become tables the cases fill.
        exec("DROP VIEW vwPXQProductReorder");
        // reorder() inserts without naming columns, so the order of the columns here has to stay
        // the one of its values.
        exec(
            "CREATE TABLE vwPXQProductReorder (DepotID INTEGER, ProductID INTEGER, ProductKey TEXT, ProductName TEXT, "
            "Unit TEXT, NewRequest REAL)");
        exec("DROP VIEW vwPXQGenerateOC");
        // Filled by position as well, by buy(). The rows carry a supplier because purchase orders
        // are grouped by it: one document for each SupplierID.
        exec(
            "CREATE TABLE vwPXQGenerateOC (SupplierID INTEGER, ProductID INTEGER, ProductKey TEXT, Description TEXT, "
            "Unit TEXT, Quantity REAL, CostPrice REAL)");
        exec("DROP VIEW vwPXQGenerateOP");
        exec(
            "CREATE TABLE vwPXQGenerateOP (ProductID INTEGER, ProductKey TEXT, Description TEXT, Unit TEXT, Quantity "
            "REAL)");
        // Supplier 1 leads to entity 11. Supplier 2 is deleted in the next statement, so a
        // proposal for it still becomes an order, but with BusinessEntityID 0 instead of 12.
        exec("INSERT INTO orgSupplier (SupplierID, BusinessEntityID) VALUES (1, 11), (2, 12)");
        exec("UPDATE orgSupplier SET DeletedOn = '2024-01-01 00:00:00' WHERE SupplierID = 2");
        // The production orders are expected in this depot: their proposals name none, and the
        // header checks below read 2 as the DepotID of module 294's documents.
        exec("UPDATE orgDepot SET DefaultDepotIn = -1 WHERE DepotID = 2");
        // Each call is noted as "module/prefix" and answered with the number of calls so far, so
        // the first document gets folio "1" and the second "2". A folio asked for twice, or for
        // the wrong module, shows up in the list.
        services.folio.nextFolio = [this](std::int32_t moduleID, const std::string& prefix, std::int32_t,
                                          std::int32_t) {
            folios.push_back(std::to_string(moduleID) + "/" + prefix);
            return std::to_string(folios.size());
        };
    }
    // Key and name are built from the id: product 7 becomes P7 and "Producto 7", which lets a test
    // see that the texts of the proposal reach the document line.
    void reorder(std::int32_t depot, std::int32_t productID, double quantity) {
        exec("INSERT INTO vwPXQProductReorder VALUES (?, ?, ?, ?, 'PZA', ?)",
             {L(depot), L(productID), Variant("P" + std::to_string(productID)),
              Variant("Producto " + std::to_string(productID)), Variant(quantity)});
    }
    // The cost given here becomes the UnitPrice of the purchase line. The description and unit are
    // the same for all rows, as no test compares them.
    void buy(std::int32_t supplier, std::int32_t productID, double quantity, double cost) {
        exec("INSERT INTO vwPXQGenerateOC VALUES (?, ?, ?, 'Compra', 'PZA', ?, ?)",
             {L(supplier), L(productID), Variant("P" + std::to_string(productID)), Variant(quantity), Variant(cost)});
    }
    // A production proposal has neither supplier nor cost, so the lines made from it are expected
    // with price, total and tax at 0.
    void produce(std::int32_t productID, double quantity) {
        exec("INSERT INTO vwPXQGenerateOP VALUES (?, ?, 'Hacer', 'PZA', ?)",
             {L(productID), Variant("P" + std::to_string(productID)), Variant(quantity)});
    }
    // The headers of the module as "DocumentTypeID:DocRecipientID:BusinessEntityID:DepotID:SubTotal:TotalTax:Total".
    std::string headers(std::int32_t moduleID) {
        // IFNULL keeps a missing depot or entity apart from a stored 0. The amounts are rounded to
        // cents, so this text can't tell 30.09 from a binary neighbour; the test of the decimals
        // reads the columns themselves.
        return rows(
            "SELECT DocumentTypeID, DocRecipientID, IFNULL(BusinessEntityID, 'null'), IFNULL(DepotID, 'null'), "
            "round(SubTotal, 2), round(TotalTax, 2), round(Total, 2) FROM docDocument WHERE ModuleID = ? ORDER "
            "BY DocumentID",
            {L(moduleID)});
    }
    // The lines of the module as "LineNumber:ProductID:Quantity:UnitPrice:Total:TaxTypeID:TaxPerc", one "|" per
    // document.
    std::string lines(std::int32_t moduleID) {
        return rows(
            "SELECT CASE WHEN i.LineNumber = 1 AND d.DocumentID > (SELECT MIN(DocumentID) FROM docDocument "
            "WHERE ModuleID = ?) THEN '| ' ELSE '' END || i.LineNumber, i.ProductID, i.Quantity, i.UnitPrice, "
            "i.Total, i.TaxTypeID, i.TaxPerc FROM docDocumentItem AS i INNER JOIN docDocument AS d ON "
            "d.DocumentID = i.DocumentID WHERE d.ModuleID = ? ORDER BY d.DocumentID, i.LineNumber",
            {L(moduleID), L(moduleID)});
    }
    // Open requests: a live one, a deleted one and one already processed.
    void requests() {
        // StatusExtraID 0 is a request still open and 1 one already processed. Of these three only
        // 100 may change, from 0 to 1, when orders are made.
        exec("INSERT INTO docDocument (DocumentID, ModuleID, StatusExtraID) VALUES (100, 1131, 0), (101, 1131, 1)");
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, StatusExtraID, DeletedOn) VALUES (102, 1131, 0, "
            "'2024-01-01 00:00:00')");
    }
    // A marked run reads "100:1 101:1 102:0" and an unmarked one "100:0 101:1 102:0". The deleted
    // 102 stays at 0 in both.
    std::string requestStatus() {
        return rows(
            "SELECT DocumentID, StatusExtraID FROM docDocument WHERE DocumentID IN (100, 101, 102) ORDER BY "
            "DocumentID");
    }
    std::vector<std::string> folios;
};

// The rows go in out of order, depot 2 before 1 and product 9 before 5, so the sorted result can't
// come from the order of insertion. Quantities of 0 and below are dropped: product 6 gets no line,
// and depot 3, with only a -1, gets no document, which leaves two.
TEST_F(Replenishment, RequestsOnePerDepot) {
    reorder(2, 7, 4);
    reorder(1, 9, 3);
    reorder(1, 5, 2);
    reorder(1, 6, 0);
    reorder(3, 8, -1);
    // Set to 0 first, so that the -1 checked at the end can only come from this run.
    document::moduleState().MustRefreshList = 0;
    EXPECT_EQ(generation::GenerateProductRequest(services.folio), 2);
    EXPECT_EQ(shown(), ": 2 documentos creados.");
    EXPECT_EQ(
        rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, DepotID, IFNULL(FolioPrefix, 'null'), Folio, "
             "LanguageID, CurrencyID, Rate, Total, StatusExtraID, CreatedBy FROM docDocument ORDER BY DocumentID"),
        "1131:120:3:1:null:1:3:3:1:0:0:7 1131:120:3:2:null:2:3:3:1:0:0:7");
    EXPECT_EQ(lines(1131), "1:5:2:0:0:0:0 2:9:3:0:0:0:0 | 1:7:4:0:0:0:0");
    EXPECT_EQ(rows("SELECT Description, Unit, ProductKey FROM docDocumentItem WHERE ProductID = 7"),
              "Producto 7:PZA:P7");
    // One folio is asked for per document. The prefix is handed over as empty text, while the
    // header keeps a null FolioPrefix.
    EXPECT_EQ(folios, (std::vector<std::string>{"1131/", "1131/"}));
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// The view does have a row here, but its quantity is 0: the message depends on quantities above
// zero, not on the view being empty.
TEST_F(Replenishment, NothingToReorder) {
    reorder(1, 5, 0);
    EXPECT_EQ(generation::GenerateProductRequest(services.folio), 0);
    EXPECT_EQ(shown(), "Generar solicitud de productos: No hay nada que reordenar");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
}

TEST_F(Replenishment, RequestsWithoutTheirModuleWriteNothing) {
    reorder(1, 5, 2);
    // Without this row the generator can't find the module it writes to, and it has to say so
    // before any header is inserted.
    exec("DELETE FROM engModule WHERE ModuleID = 1131");
    EXPECT_EQ(generation::GenerateProductRequest(services.folio), 0);
    EXPECT_NE(shown().find("Generar solicitud de productos: No existe el módulo 1131"), std::string::npos) << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
}

// Depot 1 is complete before depot 2 begins. Depot 2 then fails at its second line, when its
// header and the line of product 6 are already written, and both must disappear with it.
TEST_F(Replenishment, FailingRequestLeavesTheEarlierOnesWhole) {
    reorder(1, 5, 2);
    reorder(2, 6, 1);
    reorder(2, 7, 1);
    // RAISE(ABORT) by itself undoes only the insert that failed. That the depot 2 header is gone
    // too therefore shows the rollback of the document's transaction.
    exec(
        "CREATE TRIGGER failSecondLine BEFORE INSERT ON docDocumentItem WHEN NEW.ProductID = 7 BEGIN "
        "SELECT RAISE(ABORT, 'disco lleno'); END");
    document::moduleState().MustRefreshList = 0;
    EXPECT_EQ(generation::GenerateProductRequest(services.folio), 1);
    EXPECT_NE(shown().find("Generar solicitud de productos: disco lleno"), std::string::npos) << shown();
    EXPECT_EQ(rows("SELECT DepotID FROM docDocument"), "1");
    EXPECT_EQ(lines(1131), "1:5:2:0:0:0:0");
    // Although one request was created, a run that ends in a failure does not ask for the list to
    // be refreshed.
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(Replenishment, PurchaseAndProductionOrders) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> buys;      // supplier, product, quantity, cost
        std::vector<std::vector<double>> produces;  // product, quantity
        std::int32_t created;
        const char* shown;
        const char* purchases;
        const char* purchaseLines;
        const char* productions;
        const char* productionLines;
        const char* requests;
    };
    // The amounts follow from the rows: 10 at 5 is 50, with 16 % tax 8 and total 58; supplier 1
    // with 50 and 2 x 25 has 100, 16 and 116. Two production rows of one product stay two
    // documents. Request 100 is marked in the cases that have production rows and stays at 0 where
    // there are only purchases or nothing.
    const std::vector<Case> cases = {
        {"two production rows of one product",
         {},
         {{9, 3}, {9, 1}},
         2,
         "Generar solicitud de productos: No hay nada que comprar | : 2 documentos creados.",
         "",
         "",
         "47:0:null:2:0:0:0 47:0:null:2:0:0:0",
         "1:9:3:0:0:0:0 | 1:9:1:0:0:0:0",
         "100:1 101:1 102:0"},
        {"nothing to produce",
         {{1, 5, 10, 5}},
         {},
         1,
         "Generar solicitud de productos: No hay nada que que producir",
         "40:2:11:null:50:8:58",
         "1:5:10:5:50:16:0.16",
         "",
         "",
         "100:0 101:1 102:0"},
        {"both empty",
         {},
         {},
         0,
         "Generar solicitud de productos: No hay nada que comprar | Generar solicitud de productos: No hay nada que "
         "que "
         "producir",
         "",
         "",
         "",
         "",
         "100:0 101:1 102:0"},
        {"two suppliers, one without a live row",
         {{1, 5, 10, 5}, {1, 6, 2, 25}, {2, 7, 1, 100}},
         {{9, 3}},
         3,
         ": 3 documentos creados.",
         "40:2:11:null:100:16:116 40:2:0:null:100:16:116",
         "1:5:10:5:50:16:0.16 2:6:2:25:50:16:0.16 | 1:7:1:100:100:16:0.16",
         "47:0:null:2:0:0:0",
         "1:9:3:0:0:0:0",
         "100:1 101:1 102:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The documents of the previous case must go before requests() runs, because it inserts
        // the fixed ids 100 to 102 again. Clearing the messages keeps shown() to this case alone.
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM vwPXQGenerateOC");
        exec("DELETE FROM vwPXQGenerateOP");
        messages.clear();
        requests();
        // The table holds plain doubles, so the ids are cast back to integers here while quantity
        // and cost pass as they are.
        for (const auto& b : c.buys) buy(static_cast<std::int32_t>(b[0]), static_cast<std::int32_t>(b[1]), b[2], b[3]);
        for (const auto& p : c.produces) produce(static_cast<std::int32_t>(p[0]), p[1]);
        EXPECT_EQ(generation::GenerateOCyOP(services.folio), c.created);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(headers(183), c.purchases);
        EXPECT_EQ(lines(183), c.purchaseLines);
        EXPECT_EQ(headers(294), c.productions);
        EXPECT_EQ(lines(294), c.productionLines);
        EXPECT_EQ(requestStatus(), c.requests);
    }
    // The last case's purchase lines are to be delivered (True stored as -1).
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = "
                    "i.DocumentID WHERE d.ModuleID = 183 AND i.MustBeDelivered = -1"),
              3);
}

// Three at 10.03 make a purchase line of 30.09, a tax of 16 % of it (4.8144) and a total of
// 34.9044, each stored as its decimal, not as a product's binary tail (30.089999999999996).
TEST_F(Replenishment, APurchaseOrderStoresItsAmountsAsTheirDecimals) {
    requests();
    buy(1, 5, 3, 10.03);
    EXPECT_EQ(generation::GenerateOCyOP(services.folio), 1);
    // Returns the column unrounded, and EXPECT_EQ compares doubles exactly. A stored
    // 30.089999999999996 would fail here although headers() would show it as 30.09.
    auto stored = [&](const char* sql) { return scalar(sql).toDouble(); };
    EXPECT_EQ(stored("SELECT i.Total FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = "
                     "i.DocumentID WHERE d.ModuleID = 183"),
              30.09);
    EXPECT_EQ(stored("SELECT SubTotal FROM docDocument WHERE ModuleID = 183"), 30.09);
    EXPECT_EQ(stored("SELECT TotalTax FROM docDocument WHERE ModuleID = 183"), 4.8144);
    EXPECT_EQ(stored("SELECT Total FROM docDocument WHERE ModuleID = 183"), 34.9044);
}

// A purchase order's tax is what its lines' tax type (16) comes to in the company's catalogue by
// the line arithmetic, not 16 % of the line: a type 16 that also charges IEPS 8 % (IVA over the
// base plus the IEPS) or withholds IVA 4 %. Worked by hand on a line of 10 at 10: IEPS 8.00 and
// IVA 16 % of 108 = 17.28, tax 25.28; IVA 16.00 less 4.00 withheld, total 112. The lines keep the
// type 16 at 0.16.
TEST_F(Replenishment, APurchaseOrdersTaxesAreItsTaxTypesInTheCatalogue) {
    struct Case {
        const char* name;
        std::int32_t addedItem;  // a catalogue item the company adds to its tax type 16
        double addedPerc;
        const char* totals;  // SubTotal:TotalTax:TotalRetention:Total
    };
    const Case cases[] = {
        {"IEPS 8 % under the IVA", 7, 8, "100:25.28:0:125.28"},
        {"IVA withheld 4 %", 4, 4, "100:16:4:112"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM vwPXQGenerateOC");
        // Item 1 stays as the base of the tax type; what the previous case added is removed,
        // otherwise the second case would charge the IEPS as well.
        exec("DELETE FROM engTaxTypeItem WHERE TaxTypeID = 16 AND TaxItemID <> 1");
        // The catalogue holds percentages as whole numbers, 8 for 8 %, whereas the document line
        // stores its rate as a fraction, 0.16.
        exec("INSERT INTO engTaxTypeItem (TaxTypeID, TaxItemID, TaxPerc) VALUES (16, ?, ?)",
             {L(c.addedItem), Variant(c.addedPerc)});
        requests();
        buy(1, 5, 10, 10);
        EXPECT_EQ(generation::GenerateOCyOP(services.folio), 1);
        EXPECT_EQ(rows("SELECT SubTotal, TotalTax, TotalRetention, Total FROM docDocument WHERE ModuleID = 183"),
                  c.totals);
        EXPECT_EQ(lines(183), "1:5:10:10:100:16:0.16");
    }
}

// Supplier 1's order is complete when supplier 2's fails on product 8, after product 7 has gone
// in. The purchase orders come first, so the production order for product 9 is never reached, and
// request 100 stays open.
TEST_F(Replenishment, FailureAtTheSecondPurchaseOrderLeavesTheFirstWhole) {
    requests();
    buy(1, 5, 10, 5);
    buy(1, 6, 2, 25);
    buy(2, 7, 1, 100);
    buy(2, 8, 1, 100);
    produce(9, 3);
    exec(
        "CREATE TRIGGER failSecondOrder BEFORE INSERT ON docDocumentItem WHEN NEW.ProductID = 8 BEGIN "
        "SELECT RAISE(ABORT, 'disco lleno'); END");
    EXPECT_EQ(generation::GenerateOCyOP(services.folio), 1);
    EXPECT_NE(shown().find("Generación de OC y OP: disco lleno"), std::string::npos) << shown();
    // 10 x 5 plus 2 x 25 is 100, with 16 of tax: the surviving header has its final totals, not
    // those of a document half written.
    EXPECT_EQ(headers(183), "40:2:11:null:100:16:116");
    EXPECT_EQ(lines(183), "1:5:10:5:50:16:0.16 2:6:2:25:50:16:0.16");
    EXPECT_EQ(headers(294), "");
    EXPECT_EQ(requestStatus(), "100:0 101:1 102:0");
}

TEST_F(Replenishment, OrdersWithoutTheirModuleWriteNothing) {
    requests();
    buy(1, 5, 10, 5);
    produce(9, 3);
    // Only the production module is missing, yet the purchase order must not appear either: both
    // modules have to be found before the first document is written.
    exec("DELETE FROM engModule WHERE ModuleID = 294");
    EXPECT_EQ(generation::GenerateOCyOP(services.folio), 0);
    EXPECT_NE(shown().find("Generación de OC y OP: No existe el módulo 294"), std::string::npos) << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID IN (183, 294)"), 0);
    EXPECT_EQ(requestStatus(), "100:0 101:1 102:0");
}

// The three commands are the library's own tools: none answers "not available" any more.
TEST_F(Replenishment, CommandsRunAsTools) {
    // Has to come before the first runTool, which finds the commands by their names.
    generation::installProduction();
    for (const char* name : {"GenerateProductRequest", "GenerateOCyOP", "CreateOutSupplies"}) {
        SCOPED_TRACE(name);
        messages.clear();
        EXPECT_TRUE(document::commands::runTool(name));
        EXPECT_EQ(shown().find("todavía no está disponible"), std::string::npos) << shown();
        // Even with nothing to process a command tells the user something, so an empty list would
        // mean that it never ran.
        EXPECT_FALSE(shown().empty());
    }
    messages.clear();
    document::commands::runTool("GenerateProductRequest");
    // The generator's own message, which shows that the name leads to the real function and not
    // just to some tool that answers.
    EXPECT_EQ(shown(), "Generar solicitud de productos: No hay nada que reordenar");
}

// The reorder view: products below their minimum in a depot, up to the maximum, less what open
// requests already ask for; the proposals split the open requests into buying and making.
class ReorderViews : public ProductionDb {};

TEST_F(ReorderViews, MinimumsBecomeRequestsAndProposals) {
    product(5, "Clavo", 10);
    product(6, "Lija", 3);
    product(9, "Caja");
    // Product 9 has a component, so its demand goes to the production proposals; 5 and 6 have none
    // and go to the purchase proposals.
    component(9, 5, 4);
    exec("INSERT INTO orgSupplier (SupplierID, BusinessEntityID) VALUES (1, 11), (2, 12)");
    // The purchase proposal is expected to name supplier 1 but to carry cost 10, the one given to
    // product() above, not the 8 or 9 of these rows.
    exec("INSERT INTO orgProductSupplier (ProductID, SupplierID, CostPrice) VALUES (5, 2, 9), (5, 1, 8)");
    // In depot 1, product 5 has 4 against a minimum of 10 and is filled to 20: 16. Product 6 has
    // none and a maximum of 0, so it is filled to its minimum, 5. Product 5 in depot 2 has exactly
    // its minimum of 2 and gives no row.
    exec(
        "INSERT INTO orgProductStockMinimum (ProductID, DepotID, MinimumStock, MaximumStock) VALUES (5, 1, 10, 20), "
        "(6, 1, 5, 0), (5, 2, 2, 3), (9, 1, 1, 2)");
    stock(5, 1, 4);
    stock(5, 2, 2);
    // This open request already asks for the 2 that product 9 needs to reach its maximum, so the
    // view shows it with 0.
    exec("INSERT INTO docDocument (DocumentID, ModuleID, DepotID, StatusExtraID) VALUES (100, 1131, 1, 0)");
    exec("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity) VALUES (100, 9, 2)");
    EXPECT_EQ(rows("SELECT DepotID, ProductID, NewRequest FROM vwPXQProductReorder ORDER BY DepotID, ProductID"),
              "1:5:16 1:6:5 1:9:0");

    // One document, for depot 1, with products 5 and 6; product 9 at 0 gets no line.
    EXPECT_EQ(generation::GenerateProductRequest(services.folio), 1);
    EXPECT_EQ(rows("SELECT DepotID, ProductID, NewRequest FROM vwPXQProductReorder ORDER BY DepotID, ProductID"),
              "1:5:0 1:6:0 1:9:0")
        << "what open requests ask for is not asked again";
    // Product 6 has no supplier and is proposed under supplier 0, with its own cost of 3.
    EXPECT_EQ(rows("SELECT SupplierID, ProductID, Quantity, CostPrice FROM vwPXQGenerateOC ORDER BY ProductID"),
              "1:5:16:10 0:6:5:3");
    EXPECT_EQ(rows("SELECT ProductID, Quantity FROM vwPXQGenerateOP"), "9:2");

    // Three documents: a purchase order for supplier 1, one for supplier 0 and the production
    // order for product 9.
    EXPECT_EQ(generation::GenerateOCyOP(services.folio), 3);
    // The requests are marked by now, and since the proposals read only open ones, a second run
    // would find nothing to order twice.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM vwPXQGenerateOC"), "0");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM vwPXQGenerateOP"), "0");
}

}  // namespace
