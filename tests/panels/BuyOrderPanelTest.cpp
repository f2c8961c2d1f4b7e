// The buy order panel on a window over a small database: the components of an order still to
// buy, their suppliers picked in the grid, and the purchase documents its button writes (one per
// supplier, one agenda row per line, the stock effect) in one unit.
#include <QPushButton>

#include "PanelWindowFixture.h"
#include "host/ModuleState.h"
#include "host/PanelProtocol.h"
#include "panels/BuyOrderGenerator.h"
#include "panels/ui/ucBuyOrder.h"
#include "platform/folio/FolioService.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using panelstest::PanelWindowFixture;

class BuyOrderWindow : public panelstest::TestWindow, public document::PanelHost {
public:
    rt::ObjectRef panelNamed(std::string_view name) const override {
        for (ui::PanelBase* p : widget.findChildren<ui::PanelBase*>())
            if (p->objectName().toStdString() == name) return p->object();
        return {};
    }
};

// Suppliers A (business entity 60, no currency of its own) and B (70, dollars); a kit of three
// components (101 bought from A at 5, 102 from B at 7, 103 without supplier); an order of 10
// kits with 3 of component 101 in stock. The buy orders are made in module 30.
constexpr std::int32_t kSupplierA = 60, kSupplierB = 70;

class BuyOrderPanel : public PanelWindowFixture {
protected:
    panels::ucBuyOrder* panel = nullptr;
    std::int32_t order = 0;

    void SetUp() override {
        window = std::make_shared<BuyOrderWindow>();
        PanelWindowFixture::SetUp();
        qtv::registerFolioService();
        document::moduleState().QTVMain = {};
        db->ExecuteNonQuery(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (60, 'ACEROS A'), "
            "(70, 'BRONCES B'), (80, 'CERRADO C')");
        // Every supplier here was created by the system (CreatedOn set); C is deleted.
        db->ExecuteNonQuery(
            "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, CreatedOn, "
            "DeletedOn) VALUES (1, 1, 60, NULL, '2024-01-01 00:00:00', NULL), (2, 1, 70, 1, '2024-01-01 00:00:00', "
            "NULL), (3, 1, 80, 3, '2024-01-01 00:00:00', '2024-02-01 00:00:00')");
        db->ExecuteNonQuery(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, TaxTypeID) VALUES (100, 'KIT', 'Kit', 16), "
            "(101, 'C-101', 'Martillo', 16), (102, 'C-102', 'Desarmador', 3), (103, 'C-103', NULL, 16)");
        db->ExecuteNonQuery(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (100, 101, 1), "
            "(100, 102, 2), (100, 103, 1)");
        db->ExecuteNonQuery(
            "INSERT INTO orgProductSupplier (ProductID, SupplierID, CostPrice) VALUES (101, 1, 5), (102, 2, 7)");
        order = addDocument("pedido de kits");
        db->ExecuteNonQuery("UPDATE docDocument SET OwnedBusinessEntityID = 1 WHERE DocumentID = ?",
                            {rt::Variant(order)});
        db->ExecuteNonQuery("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity) VALUES (?, 100, 10)",
                            {rt::Variant(order)});
        db->ExecuteNonQuery(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, Cancelled) VALUES (0, 101, 1, 3, "
            "0)");
        // Purchases bring stock in here, so that their stock effect shows.
        db->ExecuteNonQuery(
            "UPDATE engModuleParameter SET Value = '1' WHERE ModuleID = 30 AND ParameterKey = 'StockAffectation'");
        window->ID = order;
        panel = place(new panels::ucBuyOrder);
        show("ucBuyOrder");
    }
    void TearDown() override {
        document::moduleState().QTVMain = {};
        PanelWindowFixture::TearDown();
    }
    ui::UnboundGrid& grid() { return *panel->jgdItems; }
    // Picks a supplier for a row as the user does: the row's cell, then the row left.
    void supplierOf(int row, std::int32_t supplier) {
        grid().setRow(row);
        grid().setValue(6, rt::Variant(supplier));
    }
    std::string purchases() {
        return value(
            "SELECT GROUP_CONCAT(x, ' ') FROM (SELECT d.BusinessEntityID || ':' || GROUP_CONCAT(i.LineNumber || '=' || "
            "i.ProductID || 'x' || i.Quantity || '@' || i.UnitPrice, ',') AS x FROM docDocument AS d INNER JOIN "
            "docDocumentItem AS i ON i.DocumentID = d.DocumentID WHERE d.ModuleID = 30 GROUP BY d.DocumentID ORDER BY "
            "d.DocumentID)");
    }
    int written(const char* table) {
        return count(std::string("SELECT COUNT(*) FROM ") + table +
                     " WHERE DocumentID IN (SELECT DocumentID FROM docDocument WHERE ModuleID = 30)");
    }
};

TEST_F(BuyOrderPanel, ShowsTheComponentsStillToBuyWithTheirSuppliers) {
    ASSERT_EQ(grid().ItemCount(), 3);
    struct Row {
        int row;
        const char* product;
        const char* description;
        const char* required;
        const char* existence;
        const char* supplier;
        const char* balance;
    };
    const Row rows[] = {
        {1, "101", "Martillo", "10", "3", "60", "7"},
        {2, "102", "Desarmador", "20", "0", "70", "20"},
        {3, "103", "Null", "10", "0", "0", "10"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        auto cell = [&](int col) {
            const rt::Variant v = grid().value(r.row, col);
            return v.isNull() ? std::string("Null") : rt::CStr(v);
        };
        EXPECT_EQ(cell(1), r.product);
        EXPECT_EQ(cell(2), r.description);
        EXPECT_EQ(cell(3), r.required);
        EXPECT_EQ(cell(4), r.existence);
        EXPECT_EQ(cell(5), "0");
        EXPECT_EQ(cell(6), r.supplier);
        EXPECT_EQ(cell(7), r.balance);
    }
    EXPECT_FALSE(grid().column(1).Visible());
    EXPECT_EQ(grid().formattedValue(2, 6), "BRONCES B");
    EXPECT_EQ(grid().columnCaption(7), "Solicitar");
}

TEST_F(BuyOrderPanel, OneDocumentPerSupplierWithItsAgendaAndStock) {
    // A, B, A: the third row's supplier is picked in the grid (it has none proposed).
    supplierOf(3, kSupplierA);
    messages.clear();
    panel->cmdGenerateOrders->click();
    EXPECT_EQ(messages.last().text, "Se generaron 2 ordenes de compra");
    EXPECT_EQ(messages.last().title, "Documento");
    // A's document first, with rows 1 and 3 as lines 1 and 2; the one without cost at price 0.
    EXPECT_EQ(purchases(), "60:1=101x7.0@5.0,2=103x10.0@0.0 70:1=102x20.0@7.0");
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DocumentTypeID || '/' || DocRecipientID || '/' || CurrencyID || '/' || Rate "
                    "|| '/' || SourceDocumentID, ' ') FROM docDocument WHERE ModuleID = 30"),
              "2/2/3/1.0/" + std::to_string(order) + " 2/2/1/17.0/" + std::to_string(order));
    // One agenda row per line, for the line's product and quantity, nothing delivered.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda AS a INNER JOIN docDocumentItem AS i ON "
                    "i.DocumentItemID = a.DocumentItemID AND i.DocumentID = a.DocumentID AND i.ProductID = a.ProductID "
                    "AND i.Quantity = a.Quantity WHERE a.QtyDelivered = 0 AND a.CreatedBy = 1"),
              3);
    EXPECT_EQ(written("docDocumentDeliveryAgenda"), 3);
    // The stock effect of each document: its lines came in.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(n, ',') FROM (SELECT COUNT(*) AS n FROM orgProductKardex WHERE DocumentID IN "
                    "(SELECT DocumentID FROM docDocument WHERE ModuleID = 30) GROUP BY DocumentID ORDER BY "
                    "DocumentID)"),
              "2,1");
    // What was bought is no longer to buy: the rows are read again.
    EXPECT_EQ(grid().ItemCount(), 0);
    EXPECT_EQ(panel->GeneratedOrders->Count(), 2);
}

// A line's amount is the line arithmetic's, the one the purchase's window gives it: a cost of
// 10.0333334 is a price of 10.033333 to 6 decimals, and the 7 to buy come to 70.233331 (not
// 70.2333338 stored as 70.233334).
TEST_F(BuyOrderPanel, ALinesAmountIsTheLineArithmetics) {
    db->ExecuteNonQuery("UPDATE orgProductSupplier SET CostPrice = 10.0333334 WHERE ProductID = 101");
    grid().setRow(1);
    panel->cmdGenerateOrders->click();
    EXPECT_EQ(rt::CDbl(db->ExecuteScalar("SELECT i.Total FROM docDocumentItem AS i INNER JOIN docDocument AS d ON "
                                         "d.DocumentID = i.DocumentID WHERE d.ModuleID = 30 AND i.ProductID = 101")),
              70.233331);
}

TEST_F(BuyOrderPanel, OneSupplierGivesOneDocumentAndTheSingularMessage) {
    supplierOf(2, kSupplierA);
    supplierOf(3, kSupplierA);
    grid().setRow(1);
    panel->cmdGenerateOrders->click();
    EXPECT_EQ(messages.last().text, "Se generó una orden de compra");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 30"), 1);
    EXPECT_EQ(written("docDocumentItem"), 3);
}

TEST_F(BuyOrderPanel, WithoutAPurchasesModuleNothingIsWritten) {
    db->ExecuteNonQuery(
        "UPDATE engModuleParameter SET Value = '40' WHERE ModuleID = 30 AND ParameterKey = "
        "'DocumentTypeID'");
    panel->cmdGenerateOrders->click();
    EXPECT_EQ(messages.last().text, panels::kBuyOrderNoPurchasesModule);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE DocumentID <> ?", {rt::Variant(order)}), 0);
    EXPECT_EQ(grid().ItemCount(), 3);
}

TEST_F(BuyOrderPanel, AFailureAtTheSecondDocumentLeavesNothingWritten) {
    db->ExecuteNonQuery(
        "CREATE TRIGGER buyOrderSecondFails BEFORE INSERT ON docDocument WHEN "
        "(SELECT COUNT(*) FROM docDocument WHERE ModuleID = 30) >= 1 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (30, "
        "'Parámetro', 'FolioMandatory', '1')");
    db->ExecuteNonQuery(
        "INSERT INTO engDocumentFolio (Serie, DepotID, ModuleID, OwnedBusinessEntityID) VALUES "
        "('CO', 0, 30, 1)");
    messages.clear();
    panel->cmdGenerateOrders->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("disco lleno"), std::string::npos);
    EXPECT_EQ(messages.last().title, "Generar ordenes de compra");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE DocumentID <> ?", {rt::Variant(order)}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID <> ?", {rt::Variant(order)}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID > 0"), 0);
    EXPECT_EQ(panel->GeneratedOrders->Count(), 0);
    EXPECT_EQ(grid().ItemCount(), 3);
    // Once the fault is gone the run writes them all, numbered from the first folio of the series;
    // the row without a supplier goes into a document of its own, with no party.
    db->ExecuteNonQuery("DROP TRIGGER buyOrderSecondFails");
    panel->cmdGenerateOrders->click();
    EXPECT_EQ(value("SELECT GROUP_CONCAT(FolioPrefix || Folio || ':' || BusinessEntityID, ',') FROM (SELECT "
                    "FolioPrefix, Folio, BusinessEntityID FROM docDocument WHERE ModuleID = 30 ORDER BY DocumentID)"),
              "CO1:60,CO2:70,CO3:0");
}

TEST_F(BuyOrderPanel, TheSupplierListHoldsTheLiveSuppliersOnceAfterTwoLoads) {
    panel->LoadData();
    const ui::GridColumn& suppliers = grid().column(6);
    ASSERT_EQ(suppliers.valueListCount(), 2);
    EXPECT_EQ(suppliers.valueListText(0), "ACEROS A");
    EXPECT_EQ(rt::CLng(suppliers.valueListValue(0)), kSupplierA);
    EXPECT_EQ(suppliers.valueListText(1), "BRONCES B");
    EXPECT_EQ(grid().ItemCount(), 3);
}

TEST_F(BuyOrderPanel, TheWindowsSaveStoresNothingAndTheEditorDecidesTheValidation) {
    supplierOf(1, kSupplierB);
    grid().setRow(2);
    EXPECT_EQ(panel->cadena(), "");
    EXPECT_FALSE(panel->DataHasChanged());
    EXPECT_FALSE(window->DataHasChanged);
    const int before = count("SELECT COUNT(*) FROM docDocument");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BuyOrderProduct"), 0);
    EXPECT_TRUE(panel->ValidData());

    // An editor that refuses the document refuses it for this panel too.
    class RefusingEditor : public ui::PanelBase {
    public:
        RefusingEditor() : ui::PanelBase(QStringLiteral("ucGeneral"), QStringLiteral("1")) {}
        bool ValidData() override { return false; }
    };
    delete general;
    general = nullptr;
    place(new RefusingEditor);
    EXPECT_FALSE(panel->ValidData());
}

TEST_F(BuyOrderPanel, ANewOrReadOnlyDocument) {
    // A document not saved yet shows nothing, and generating writes nothing and says nothing.
    window->ID = 0;
    panel->LoadData();
    EXPECT_EQ(grid().ItemCount(), 0);
    EXPECT_TRUE(panel->cmdGenerateOrders->isEnabled());
    messages.clear();
    panel->cmdGenerateOrders->click();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 30"), 0);
    // An existing document in a read-only window is locked, until the copy unlocks it.
    window->ID = order;
    window->AllowEdit = false;
    panel->LoadData();
    EXPECT_EQ(grid().ItemCount(), 3);
    EXPECT_FALSE(grid().AllowEdit());
    EXPECT_FALSE(panel->cmdGenerateOrders->isEnabled());
    panel->UnlockFields();
    EXPECT_TRUE(grid().AllowEdit());
    EXPECT_TRUE(panel->cmdGenerateOrders->isEnabled());
}

}  // namespace
