// The cell-edit rules of the items grid on a plain row over a small database: each column's rule,
// whether the totals and the delivery status follow, the questions before supplier costs and
// price associations are stored, and the product columns (description, key, supplier key) with
// the catalogue limit, new products and supplier relations.
#include <gtest/gtest.h>

#include <functional>

#include "PlainLineRow.h"
#include "editor/ItemCellEdit.h"
#include "editor/ProductLineFill.h"
#include "model/ModelFixture.h"
#include "model/clsProducts.h"

namespace {

using editor::ItemCellDocument;
using editor::ItemCellEdit;
using editor::ItemCellServices;
using editor::ItemCellState;
using linetest::PlainRow;

// Drives ItemCellEdit::ColumnUpdated on a PlainRow and compares the row, the messages, the service
// counters and the database with what the edit should leave. Apart from the last test, which
// builds its row by hand, edits go through ItemCellDb::edit: it makes a row from the given cells,
// wires the services to the fixture's counters and returns the edited row. The fixture's state and
// database live through a whole test, so later steps see what earlier ones left, and the order of
// steps counts. Answers to questions have to be queued before the edit that asks them.
std::set<std::string> cellColumns() {
    return {"Description",
            "ProductID",
            "ProductKey",
            "ProductSupplierKey",
            "Quantity",
            "Unit",
            "UnitPrice",
            "Rate",
            "Total",
            "DiscountPerc",
            "CostPrice",
            "TotalCost",
            "IEPSPerc",
            "IEPSAmount",
            "IVABase",
            "Lot",
            "ExpirationDate",
            "ExpenseName",
            "ExpenseTypeID",
            "ProductStock",
            "CoefUnit",
            "TaxTypeID",
            "TaxPerc",
            "MatrixKey1",
            "MatrixKey2",
            "DepotID",
            "ApplyGlobalDiscount",
            "Cuota",
            "CuotaIVAsIEPS",
            "DiscountSalePrice"};
}

// Products: 1 "Martillo" (MAR, by the piece, 1 box = 12 pieces, price 100, cost 60), 2 priced by
// quantity (10 from 0, 8 from 10), 3 "Broca" (barcode 750999) forbidding line discounts, 4 "Llave 'L'" not for
// sale with barcode 750123, 5 "Pinza" left out by the module's filter (Category1 'X'), 6 deleted
// with key DEL. Supplier 1 (party 6) refers to product 1 as "AT-1", supplier 2 to product 3 as
// "OT-3". Expense 1 "Servicios - Luz", 2 "Renta - Local d'Ana".
class ItemCellDb : public ModelDb {
protected:
    // The base SetUp has to come first, because the calls below work on the eng and exec that the
    // base class supplies. The tables are filled anew for each test, so a test may change rows
    // freely.
    void SetUp() override {
        ModelDb::SetUp();
        eng->SaveDefaultValue("CurrencyID", rt::Variant("3"));
        // Flags are stored as -1 for true and 0 for false. Product 3 carries -1 in
        // DiscountPerLineNotAllowed, which is why its typed "10%" ends as 0, and product 4 carries
        // 0 in AvailableForSale. SalePriceTypeID is 1 for product 2 alone, the one whose price
        // follows the quantity.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, PriceList, CurrencyID, CostPrice, Unit, "
            "UnitSale, "
            "UnitBuy, UnitFiscal, SalePriceTypeID, DiscountPerLineNotAllowed, AvailableForSale, Barcode, Category1, "
            "DeletedOn) VALUES "
            "(1, 'MAR', 'Martillo', 100, 3, 60, 'PZA', 'PZA', 'PZA', 'PZA', 9, 0, -1, NULL, 'A', NULL), "
            "(2, 'TOR', 'Tornillo', 10, 3, 5, 'PZA', 'PZA', 'PZA', 'PZA', 1, 0, -1, NULL, 'A', NULL), "
            "(3, 'BRO', 'Broca', 30, 3, 20, 'PZA', 'PZA', 'PZA', 'PZA', 9, -1, -1, '750999', 'A', NULL), "
            "(4, 'LLA', 'Llave ''L''', 40, 3, 25, 'PZA', 'PZA', 'PZA', 'PZA', 9, 0, 0, '750123', 'A', NULL), "
            "(5, 'PIN', 'Pinza', 50, 3, 30, 'PZA', 'PZA', 'PZA', 'PZA', 9, 0, -1, NULL, 'X', NULL), "
            "(6, 'DEL', 'Borrado', 1, 3, 1, 'PZA', 'PZA', 'PZA', 'PZA', 9, 0, -1, NULL, 'A', '2025-01-01 00:00:00')");
        // One CAJ is 12 PZA: a change from PZA to CAJ multiplies price and cost by 12 and divides
        // the stock by 12. No other conversion exists, so any other unit serves as the case
        // without a row.
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES "
            "(1, 'CAJ', 1, 'PZA', 12)");
        // A quantity takes the highest tier it reaches: 12 pieces pass the 10 mark and cost 8
        // each, not 10.
        exec(
            "INSERT INTO orgPriceListItem (PriceListID, ProductID, FromQuantity, Price) VALUES (0, 2, 0, 10), (0, 2, "
            "10, 8)");
        exec(
            "INSERT INTO orgSupplier (SupplierID, BusinessEntityID, OwnedBusinessEntityID) VALUES (1, 6, 0), (2, 7, "
            "0)");
        // The stored cost of 55 differs from the product's own 60, so a comparison made against
        // the wrong one of the two would show up in the supplier cost test.
        exec(
            "INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier, CostPrice, CurrencyID) VALUES "
            "(1, 1, 'AT-1', 55, 3), (3, 2, 'OT-3', 18, 3)");
        // The ExpenseName cell holds both columns joined by " - ", so "Renta - Local d'Ana"
        // resolves to 2. "Renta - Bodega" has a known category but no such item and is refused.
        // The apostrophe checks that the name survives the lookup.
        exec(
            "INSERT INTO engRefExpense (ExpenseID, CategoryName, ItemName) VALUES (1, 'Servicios', 'Luz'), "
            "(2, 'Renta', 'Local d''Ana')");
    }

    // A recipient of 1 makes a customer document and 2 a supplier document. The default type 5
    // expects no delivery status update, which keeps that effect out of tests that are not about
    // it.
    ItemCellDocument document(std::int16_t recipient = 1, std::int16_t type = 5) const {
        ItemCellDocument d;
        d.DocRecipient = recipient;
        d.DocumentTypeID = type;
        // Both currencies are the same and the rate is 1, so no conversion enters the expected
        // figures.
        d.CurrencyID = 3;
        d.WindowCurrencyID = 3;
        d.CurrencyRate = 1;
        d.CustomerID = 2;
        // Party 6 is the one SetUp ties to supplier 1, so a supplier document agrees with a
        // state.SupplierID of 1.
        d.BusinessEntityID = recipient == 2 ? 6 : 3;
        d.StockAffectation = -1;
        d.ItemDescription = 1;
        d.ItemProductKey = 1;
        // The Is Null part is needed because in SQL a NULL category compared with <> is not true,
        // and products without a category would drop out along with Pinza.
        d.DescriptionFilter = "(Category1 Is Null OR Category1 <> 'X')";
        d.LineUnit = "PZA";
        return d;
    }

    // Edits `key` of a row holding `cells`; the product steps put a product in for real.
    PlainRow edit(const char* key, std::map<std::string, rt::Variant> cells, const ItemCellDocument& doc) {
        // The row knows every column of cellColumns, but only the cells passed in hold a value. A
        // rule can therefore write a column the case never mentioned, such as Total.
        PlainRow row(cellColumns());
        row.cells = std::move(cells);
        // The supplier comes from state rather than from doc, and the currency and rate are fixed
        // to the values document() uses. A test that changes the currency of doc has to change
        // them here as well.
        editor::ProductLineDocument lineDoc;
        lineDoc.AllowEdit = true;
        lineDoc.DocRecipient = doc.DocRecipient;
        lineDoc.DocumentTypeID = doc.DocumentTypeID;
        lineDoc.CustomerID = doc.CustomerID;
        lineDoc.SupplierID = state.SupplierID;
        lineDoc.CurrencyID = 3;
        lineDoc.CurrencyRate = 1;
        ItemCellServices s;
        // The id is recorded before the fill, so a call with 0 is visible too. The lambda refers
        // to the local row and lineDoc, which works because the ItemCellEdit below is a temporary
        // that ends before this function returns.
        s.FillItemFromProduct = [&](std::int32_t id) {
            fills.push_back(id);
            editor::ProductLineState lineState;
            editor::ProductLineFill(*eng, row, lineDoc, lineState).FillItemFromProduct(id);
        };
        // Only counts the call. A Total found in the row afterwards was therefore written by the
        // edited column's rule or by a product fill, not by this service.
        s.UpdateTotal = [this] { ++totals; };
        s.SetStatusDelivered = [this] { ++delivered; };
        s.CheckQuantityPresent = [this](std::int32_t product, std::int32_t) { checked.push_back(product); };
        // state is passed as the fixture's own member, so the flags and product lists an edit
        // leaves in it can be examined afterwards.
        ItemCellEdit(*eng, row, doc, state, s).ColumnUpdated(key);
        return row;
    }
    // Joins title and text in the order shown. Comparing the whole vector also catches a message
    // too many or in the wrong order.
    std::vector<std::string> told() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries()) out.push_back(e.title + ": " + e.text);
        return out;
    }
    // Leaves state and the database alone. A test that needs the product lists built again has to
    // drop them itself, as the product entry test does.
    void reset() {
        totals = delivered = 0;
        fills.clear();
        checked.clear();
        messages.clear();
    }

    // SupplierID has to be set here by tests on supplier relations, since document() does not
    // carry it. GoogleTest makes a new fixture per test, so nothing set here reaches the next one.
    ItemCellState state;
    // UpdateTotal calls since the last reset, so 1 also means that the totals were not worked out
    // twice.
    int totals = 0;
    // SetStatusDelivered calls since the last reset.
    int delivered = 0;
    std::vector<std::int32_t> fills;  // the products FillItemFromProduct was given
    std::vector<std::int32_t> checked;
};

using Cells = std::map<std::string, rt::Variant>;
// Numbers are stored as doubles, ids included, while t stores text. The choice decides what the
// rule meets: a typed string such as "10%" or a number such as 0.1.
rt::Variant n(double v) { return rt::Variant(v); }
rt::Variant t(const char* v) { return rt::Variant(v); }

// Each case edits one cell of a customer document line. Types 2, 3 and 40 expect one
// SetStatusDelivered call, types 5 and 25 none, whichever column is edited. The lot, expense and
// Cuota cases expect no UpdateTotal, the others exactly one.
TEST_F(ItemCellDb, TheRuleOfEachColumnAndWhetherTheTotalsFollow) {
    using Check = std::function<void(const PlainRow&)>;
    struct Case {
        const char* what;
        // The column reported as edited. Its new value already stands in cells, because
        // ColumnUpdated is told after the value is in the row.
        const char* key;
        Cells cells;
        std::int16_t type;
        // The complete list expected, so an empty one means the edit must stay silent.
        std::vector<std::string> messages;
        int totals;
        int delivered;
        // May be empty when there is nothing in the row to look at, as in the Cuota case.
        Check check;
    };
    // The common line: 2 pieces of product 1 at 100, worth 200 unless a case changes something.
    const Cells line = {{"ProductID", n(1)}, {"Quantity", n(2)}, {"UnitPrice", n(100)}};
    // Copies the common line and lets the extras replace cells of the same name, so a Quantity of
    // 3 gives 3 x 100 rather than a second entry.
    auto with = [&line](Cells extra) {
        Cells c = line;
        for (auto& [k, v] : extra) c[k] = v;
        return c;
    };
    // Figures behind the one-line checks: with rate 0 taken as 1, 3 x 100 = 300; a cost of 60 for
    // 2 pieces totals 120, and 61 totals 122. Type 25 works the other way round, 100 / 4 = 25, and
    // with quantity 0 there is nothing to divide by, so the cost stays 7. An IEPS of 8 is read as
    // a percentage and becomes 0.08, while 0.08 is already a fraction and stays.
    const std::vector<Case> cases = {
        {"rate 0 counts as 1",
         "Quantity",
         with({{"Rate", n(0)}, {"Quantity", n(3)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("Total"), 300); }},
        {"rate -2 becomes 1",
         "Rate",
         {{"Quantity", n(2)}, {"UnitPrice", n(100)}, {"Rate", n(-2)}},
         5,
         {},
         1,
         0,
         [](const PlainRow& r) {
             // The row has no ProductID, so no price association is offered and the message list
             // stays empty; with a product, the same edit asks. The total is 2 x 100 with the rate
             // brought to 1.
             EXPECT_DOUBLE_EQ(r.number("Rate"), 1);
             EXPECT_DOUBLE_EQ(r.number("Total"), 200);
         }},
        {"quantity prices a product priced by quantity",
         "Quantity",
         {{"ProductID", n(2)}, {"Quantity", n(12)}, {"UnitPrice", n(10)}},
         5,
         {},
         1,
         0,
         [](const PlainRow& r) {
             // The 12 pieces reach the tier that starts at 10, so the 8 replaces the 10 already in
             // the row, and 12 x 8 = 96.
             EXPECT_DOUBLE_EQ(r.number("UnitPrice"), 8);
             EXPECT_DOUBLE_EQ(r.number("Total"), 96);
         }},
        {"quantity keeps the cost's total",
         "Quantity",
         with({{"CostPrice", n(60)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("TotalCost"), 120); }},
        {"type 25: the unit cost from the line's cost",
         "Quantity",
         with({{"Quantity", n(4)}, {"TotalCost", n(100)}}),
         25,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("CostPrice"), 25); }},
        {"type 25 with quantity 0 keeps the cost price",
         "Quantity",
         with({{"Quantity", n(0)}, {"TotalCost", n(100)}, {"CostPrice", n(7)}}),
         25,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("CostPrice"), 7); }},
        {"IEPS typed as 8",
         "IEPSPerc",
         with({{"IEPSPerc", n(8)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("IEPSPerc"), 0.08); }},
        {"IEPS typed as 0.08",
         "IEPSPerc",
         with({{"IEPSPerc", n(0.08)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("IEPSPerc"), 0.08); }},
        {"lot with its expiry",
         "Lot",
         with({{"Lot", t("L-17 (01/03/2026)")}}),
         2,
         {},
         0,
         1,
         [](const PlainRow& r) {
             // The date in parentheses is cut off the lot and moved to ExpirationDate in the form
             // it was typed.
             EXPECT_EQ(r.text("Lot"), "L-17");
             EXPECT_EQ(r.text("ExpirationDate"), "01/03/2026");
         }},
        {"lot alone",
         "Lot",
         with({{"Lot", t("L-17")}, {"ExpirationDate", t("2027-01-01")}}),
         5,
         {},
         0,
         0,
         [](const PlainRow& r) {
             // A lot without parentheses says nothing about the expiry, so the date already in the
             // row must survive.
             EXPECT_EQ(r.text("Lot"), "L-17");
             EXPECT_EQ(r.text("ExpirationDate"), "2027-01-01");
         }},
        {"unit with a conversion row",
         "Unit",
         with({{"Unit", t("CAJ")}, {"CostPrice", n(60)}, {"ProductStock", n(24)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) {
             // With 12 pieces to the box, the price is 100 x 12 = 1200 and 2 boxes make 2400. The
             // cost is 60 x 12 = 720, or 1440 for the line, and a stock of 24 pieces is 2 boxes.
             EXPECT_DOUBLE_EQ(r.number("UnitPrice"), 1200);
             EXPECT_DOUBLE_EQ(r.number("Total"), 2400);
             EXPECT_DOUBLE_EQ(r.number("CostPrice"), 720);
             EXPECT_DOUBLE_EQ(r.number("TotalCost"), 1440);
             EXPECT_DOUBLE_EQ(r.number("ProductStock"), 2);
         }},
        {"unit without a conversion row",
         "Unit",
         with({{"Unit", t("KG")}, {"ProductStock", n(24)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) {
             // Without a conversion the figures keep their values, though the totals are still
             // worked out once.
             EXPECT_DOUBLE_EQ(r.number("UnitPrice"), 100);
             EXPECT_DOUBLE_EQ(r.number("ProductStock"), 24);
         }},
        {"a discount the product forbids",
         "DiscountPerc",
         {{"ProductID", n(3)}, {"DiscountPerc", t("10%")}},
         5,
         {"Validación: Este producto no permite descuento"},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("DiscountPerc"), 0); }},
        {"a discount the product allows",
         "DiscountPerc",
         with({{"DiscountPerc", n(0.1)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("DiscountPerc"), 0.1); }},
        // Told as typed and kept, so the clerk sees what the save will refuse.
        {"a discount above 100 %",
         "DiscountPerc",
         with({{"DiscountPerc", t("150%")}}),
         5,
         {"Validación: El descuento de 150 % no se puede guardar: el descuento de una línea va de 0 a 100 %."},
         1,
         0,
         [](const PlainRow& r) { EXPECT_EQ(r.text("DiscountPerc"), "150%"); }},
        {"a discount below 0",
         "DiscountPerc",
         with({{"DiscountPerc", n(-0.2)}}),
         5,
         {"Validación: El descuento de -20 % no se puede guardar: el descuento de una línea va de 0 a 100 %."},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("DiscountPerc"), -0.2); }},
        {"the whole line off",
         "DiscountPerc",
         with({{"DiscountPerc", n(1)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("DiscountPerc"), 1); }},
        {"no expense",
         "ExpenseName",
         with({{"ExpenseName", t("(NO ESPECIFICADO)")}}),
         3,
         {},
         0,
         1,
         [](const PlainRow& r) { EXPECT_EQ(r.number("ExpenseTypeID"), 0); }},
        {"an unknown expense",
         "ExpenseName",
         with({{"ExpenseName", t("Renta - Bodega")}}),
         40,
         {"Validación: El tipo de gasto no esta en la lista"},
         0,
         1,
         [](const PlainRow& r) {
             // Name and id are emptied together, so the row does not keep a name that no
             // ExpenseTypeID stands for.
             EXPECT_EQ(r.text("ExpenseName"), "");
             EXPECT_EQ(r.number("ExpenseTypeID"), 0);
         }},
        {"an expense with an apostrophe",
         "ExpenseName",
         with({{"ExpenseName", t("Renta - Local d'Ana")}}),
         5,
         {},
         0,
         0,
         [](const PlainRow& r) { EXPECT_EQ(r.number("ExpenseTypeID"), 2); }},
        {"cost price",
         "CostPrice",
         with({{"CostPrice", n(61)}}),
         5,
         {},
         1,
         0,
         [](const PlainRow& r) { EXPECT_DOUBLE_EQ(r.number("TotalCost"), 122); }},
        {"a column of no rule", "Cuota", with({}), 2, {}, 0, 1, {}},
    };
    for (const Case& c : cases) {
        // The cases share the expectations below, so a failure needs the case's name to be
        // traceable.
        SCOPED_TRACE(c.what);
        // Makes the counters and messages those of this one edit.
        reset();
        const PlainRow row = edit(c.key, c.cells, document(1, c.type));
        EXPECT_EQ(told(), c.messages);
        EXPECT_EQ(totals, c.totals);
        EXPECT_EQ(delivered, c.delivered);
        // Calling an empty std::function would throw, hence the test before the call.
        if (c.check) c.check(row);
    }
}

// The table is read after each answer, which catches a write made before the question or in spite
// of a No. The steps build on one another: the stored cost goes from 55 to 57, is set to 0 by SQL,
// and ends at 50.
TEST_F(ItemCellDb, SupplierCostsAndPriceAssociationsAreStoredOnlyAfterYes) {
    // Reads the cost stored for supplier 1, straight from the table, so the test does not depend
    // on what the row shows.
    auto supplierCost = [this](std::int32_t product) {
        return rt::CDbl(db->ExecuteScalar("SELECT CostPrice FROM orgProductSupplier WHERE ProductID=? AND SupplierID=1",
                                          {rt::Variant(product)}));
    };
    // The relation is keyed by SupplierID, while the document carries the party id 6, so the
    // supplier has to be named here.
    state.SupplierID = 1;
    const ItemCellDocument supplierDoc = document(2);
    // An equal price asks nothing; No keeps the cost; Yes stores it with the row's reference.
    reset();
    edit("UnitPrice", {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(55)}}, supplierDoc);
    EXPECT_EQ(messages.count(), 0u);
    // The question is asked inside ColumnUpdated, so its answer must be waiting before the edit
    // starts.
    messages.queueAnswer(ui::MsgResult::No);
    edit("UnitPrice", {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(57)}}, supplierDoc);
    // A single entry is expected although two edits have run, because the first, with the stored
    // price of 55, asked nothing.
    EXPECT_EQ(told(),
              std::vector<std::string>{"Actualizar precio costo: ¿Desea actualizar el precio de este producto en "
                                       "relación con este proveedor?"});
    EXPECT_DOUBLE_EQ(supplierCost(1), 55);
    messages.queueAnswer(ui::MsgResult::Yes);
    // The No above left 55 in the table, so the same price of 57 differs again and asks again.
    // This time the key AT-1B travels along and replaces the stored AT-1.
    edit("UnitPrice",
         {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(57)}, {"ProductSupplierKey", t("AT-1B")}},
         supplierDoc);
    EXPECT_DOUBLE_EQ(supplierCost(1), 57);
    EXPECT_EQ(
        rt::CStr(db->ExecuteScalar("SELECT RefSupplier FROM orgProductSupplier WHERE ProductID=1 AND SupplierID=1")),
        "AT-1B");
    // A stored cost of 0 takes the price without a question; a price of 0 touches nothing.
    exec("UPDATE orgProductSupplier SET CostPrice = 0 WHERE ProductID = 1 AND SupplierID = 1");
    reset();
    edit("UnitPrice", {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(50)}}, supplierDoc);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_DOUBLE_EQ(supplierCost(1), 50);
    edit("UnitPrice", {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(0)}}, supplierDoc);
    EXPECT_DOUBLE_EQ(supplierCost(1), 50);

    // The rate edit offers the price to the customer: No writes nothing, Yes one row.
    auto customerPrices = [this] {
        // Counts the whole table, so a row written for another customer or product would be
        // noticed as well.
        return rt::CLng(db->ExecuteScalar("SELECT COUNT(*) FROM orgProductCustomerSalePrice"));
    };
    reset();
    messages.queueAnswer(ui::MsgResult::No);
    // The customer offered the price is the CustomerID 2 of document(), which the query for the
    // stored price below relies on.
    edit("Rate", {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(90)}, {"Rate", n(1)}}, document(1));
    EXPECT_EQ(told(), std::vector<std::string>{"Documento: Desea asociar este precio a este cliente?"});
    EXPECT_EQ(customerPrices(), 0);
    messages.queueAnswer(ui::MsgResult::Yes);
    edit("Rate", {{"ProductID", n(1)}, {"Quantity", n(1)}, {"UnitPrice", n(90)}, {"Rate", n(1)}}, document(1));
    EXPECT_EQ(rt::CDbl(db->ExecuteScalar("SELECT SalePrice FROM orgProductCustomerSalePrice WHERE ProductID=1 AND "
                                         "CustomerID=2")),
              90);
    // One row in all proves that the declined attempt left nothing behind.
    EXPECT_EQ(customerPrices(), 1);
}

// The fill runs for real, so the ProductID and Description checked here come from the database and
// not from the typed text. An entry that names no product is expected to leave ProductID at 0,
// even where the row held one before.
TEST_F(ItemCellDb, ProductEntryByDescriptionKeyAndSupplierKey) {
    using Check = std::function<void(const PlainRow&)>;
    struct Case {
        const char* what;
        const char* key;
        Cells cells;
        // The supplier key cases need 2, a supplier document; the others run as a customer
        // document.
        std::int16_t recipient;
        std::vector<std::string> messages;
        Check check;
    };
    // One character over the limit of 255. The text is cut to fit and reported, not refused.
    const std::string longText(256, 'a');
    // The description cases show two lookups. The list offers product 4 by name although it is not
    // for sale, while a barcode is sought in the database, which yields only products for sale. So
    // "Llave 'L'" gives 4, its barcode 750123 gives 0, and 750999 of the sellable product 3 gives
    // 3.
    const std::vector<Case> cases = {
        {"255 characters",
         "Description",
         {{"Description", t(std::string(255, 'a').c_str())}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.text("Description").size(), 255u); }},
        {"256 characters",
         "Description",
         {{"Description", t(longText.c_str())}},
         1,
         {"Documento: Este campo está limitado a 255 caracteres. Puede utilizar el campo de comentario o segmentar el "
          "texto en varias líneas."},
         [](const PlainRow& r) { EXPECT_EQ(r.text("Description").size(), 255u); }},
        {"a name",
         "Description",
         {{"Description", t("Martillo")}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 1); }},
        {"a barcode",
         "Description",
         {{"Description", t("750999")}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 3); }},
        {"not for sale, in the list",
         "Description",
         {{"Description", t("Llave 'L'")}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 4); }},
        {"not for sale, only in the database",
         "Description",
         {{"Description", t("750123")}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 0); }},
        {"a key",
         "ProductKey",
         {{"ProductKey", t("BRO")}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.text("Description"), "Broca"); }},
        {"a deleted product's key takes nothing",
         "ProductKey",
         {{"ProductKey", t("DEL")}, {"ProductID", n(1)}, {"Description", t("Martillo")}},
         1,
         {},
         [this](const PlainRow& r) {
             // The rule does not skip the fill for a key it cannot use: it asks once for product
             // 0, and that empties the row of product 1.
             EXPECT_EQ(fills, std::vector<std::int32_t>{0});
             EXPECT_EQ(r.number("ProductID"), 0);
         }},
        {"an unknown key takes the product off the row",
         "ProductKey",
         {{"ProductKey", t("NADA")}, {"ProductID", n(1)}},
         1,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 0); }},
        {"the supplier's reference",
         "ProductSupplierKey",
         {{"ProductSupplierKey", t("AT-1")}},
         2,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 1); }},
        {"another supplier's reference names nothing",
         "ProductSupplierKey",
         {{"ProductSupplierKey", t("OT-3")}, {"ProductID", n(1)}},
         2,
         {},
         [](const PlainRow& r) { EXPECT_EQ(r.number("ProductID"), 0); }},
    };
    // Makes AT-1 a reference of the current supplier and OT-3, which belongs to supplier 2, a
    // foreign one.
    state.SupplierID = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // A list left by the previous case was built for that case's document, so both are dropped
        // and each case starts without one.
        state.DescriptionProducts.reset();
        state.CustomerKeyProducts.reset();
        const PlainRow row = edit(c.key, c.cells, document(c.recipient));
        EXPECT_EQ(told(), c.messages);
        if (c.check) c.check(row);
    }
    // The row's own product typed again is left as it is; without the description list a
    // description stays free text.
    reset();
    state.DescriptionProducts.reset();
    // The name resolves to the product already in the row. A fill would be recorded in fills and
    // could replace the price of 77 typed by hand.
    const PlainRow same =
        edit("Description", {{"Description", t("Martillo")}, {"ProductID", n(1)}, {"UnitPrice", n(77)}}, document(1));
    EXPECT_TRUE(fills.empty());
    EXPECT_DOUBLE_EQ(same.number("UnitPrice"), 77);
    // With ItemDescription at 0 the catalogue limit is switched on as well, to show that it does
    // not reach free text: no message appears and the text stays.
    ItemCellDocument freeText = document(1);
    freeText.ItemDescription = 0;
    freeText.LimitProductsToCatalog = "1";
    state.DescriptionProducts.reset();
    reset();
    const PlainRow free = edit("Description", {{"Description", t("Martillo")}}, freeText);
    EXPECT_TRUE(fills.empty());
    EXPECT_TRUE(told().empty());
    EXPECT_EQ(free.text("Description"), "Martillo");
    // In this mode the product list is not even built.
    EXPECT_FALSE(state.DescriptionProducts);
    // "INTEREST" exactly raises the interest flag.
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, AvailableForSale) VALUES (9, 'INTEREST', "
        "'Interés', "
        "-1)");
    // The lower-case key goes first, while the flag is still down. Nothing in the test lowers it
    // again, so the reverse order could not show that case matters.
    edit("ProductKey", {{"ProductKey", t("interest")}}, document(1));
    EXPECT_FALSE(state.UseInterest);
    edit("ProductKey", {{"ProductKey", t("INTEREST")}}, document(1));
    EXPECT_TRUE(state.UseInterest);
}

// The steps share one database, and Serrucho has to remain unknown until the last of them adds it,
// so the accepted addition must stay at the end.
TEST_F(ItemCellDb, DescriptionsThatNameNoProduct) {
    // Counts every row, deleted and filtered products included, so any insert shows as a
    // difference.
    auto products = [this] { return rt::CLng(db->ExecuteScalar("SELECT COUNT(*) FROM orgProduct")); };
    const int before = products();
    // The catalogue limit refuses a text, not an emptied cell.
    ItemCellDocument limited = document(1);
    limited.LimitProductsToCatalog = "1";
    reset();
    // The refused text is removed from the cell, not merely reported.
    EXPECT_EQ(edit("Description", {{"Description", t("Serrucho")}}, limited).text("Description"), "");
    EXPECT_EQ(told(), std::vector<std::string>{"Documento: Los productos están limitados al catálogo de productos"});
    reset();
    edit("Description", {{"Description", t("")}}, limited);
    EXPECT_TRUE(told().empty());

    ItemCellDocument creating = document(2);
    creating.CreateNewProduct = 1;
    state.SupplierID = 1;
    // Without the right: "Seguridad", nothing added.
    engine::Session s = eng->session();
    // Group 3 meets the refusal and group 1 gets as far as the question. Only the group changes;
    // the rest of the session stays as copied.
    s.GroupID = 3;
    // s is a copy, so the new group counts only once it is handed back to the engine.
    eng->setSession(s);
    reset();
    edit("Description", {{"Description", t("Serrucho")}}, creating);
    EXPECT_EQ(told(),
              std::vector<std::string>{"Seguridad: No está autorizado en añadir nuevos productos en el catálogo"});
    EXPECT_EQ(products(), before);
    // Declined, then accepted: the row takes the new id, the supplier a relation.
    s.GroupID = 1;
    eng->setSession(s);
    reset();
    messages.queueAnswer(ui::MsgResult::No);
    edit("Description", {{"Description", t("Serrucho")}}, creating);
    EXPECT_EQ(products(), before);
    messages.queueAnswer(ui::MsgResult::Yes);
    // The price of 70 becomes the CostPrice of the new supplier relation and AT-9 its RefSupplier,
    // as the two queries below confirm.
    const PlainRow added =
        edit("Description", {{"Description", t("Serrucho")}, {"UnitPrice", n(70)}, {"ProductSupplierKey", t("AT-9")}},
             creating);
    EXPECT_EQ(products(), before + 1);
    // The new id is looked up by name instead of being assumed. The name is unique here, because
    // the count rose by exactly one.
    const rt::Variant id = db->ExecuteScalar("SELECT ProductID FROM orgProduct WHERE ProductName='Serrucho'");
    EXPECT_EQ(added.number("ProductID"), rt::CLng(id));
    EXPECT_EQ(rt::CStr(db->ExecuteScalar(
                  "SELECT RefSupplier FROM orgProductSupplier WHERE ProductID=? AND SupplierID=1", {id})),
              "AT-9");
    EXPECT_EQ(rt::CDbl(db->ExecuteScalar("SELECT CostPrice FROM orgProductSupplier WHERE ProductID=? AND SupplierID=1",
                                         {id})),
              70);
    // The list rebuilt after the addition keeps the module's filter: Pinza (filtered out) is still
    // not offered, so a customer line finds it only as an available product through the database.
    ASSERT_TRUE(state.DescriptionProducts);
    EXPECT_FALSE(state.DescriptionProducts->GetProductName("Pinza"));
    // Serrucho was added during the last edit, so finding it proves that the list is not the one
    // built before the insert.
    EXPECT_TRUE(state.DescriptionProducts->GetProductName("Serrucho"));
}

}  // namespace

// Wherever a rule recomputes the row's total it gives the figure the totals keep: the price
// multiplied by its extra fields' coefficient, brought to the customer's price decimals (here 2),
// times the quantity. 3 x 10.005 with a coefficient of 1.5: 3 x 15.01 = 45.03. The row's rate is
// no factor: a line keeps no exchange rate, and the totals work its amount out without one.
TEST_F(ItemCellDb, TheRecomputedTotalIsTheOneTheTotalsKeep) {
    // The rounding falls on the price, before the quantity: 10.005 x 1.5 = 15.0075 becomes 15.01.
    // Rounding only the product would give 45.0225 and then 45.02, so the expected figure tells
    // the two orders apart.
    eng->SaveDefaultValue("DocSalesUnitPriceDecimals", rt::Variant("2"));
    struct Case {
        const char* what;
        const char* key;
        // A rate of 2 taken as a factor would double the total to 90.06.
        double rate;
        double total;
    };
    const Case cases[] = {
        {"quantity", "Quantity", 1, 45.03},
        {"unit price", "UnitPrice", 1, 45.03},
        {"a rate of 2", "Rate", 2, 45.03},
        {"a rate of 2 and the quantity", "Quantity", 2, 45.03},
        {"the multiplying column", "Largo", 2, 45.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Largo is not one of the usual columns, so the row needs it added before it can hold the
        // coefficient.
        std::set<std::string> columns = cellColumns();
        columns.insert("Largo");
        PlainRow row(columns);
        row.cells = {
            {"ProductID", n(1)}, {"Quantity", n(3)}, {"UnitPrice", n(10.005)}, {"Rate", n(c.rate)}, {"Largo", n(1.5)}};
        ItemCellDocument doc = document();
        // Naming Largo here is what makes an edit of that column recompute the total.
        doc.MultiplyingFields = {"Largo"};
        ItemCellServices s;
        // Reads the cell at the time of the call, so the coefficient is whatever the row then
        // holds, 1.5 here. The other services stay unset, and ColumnUpdated has to get by without
        // them.
        s.GetExtraFieldsCoefficient = [&row] { return row.number("Largo"); };
        if (std::string(c.key) == "Rate") messages.queueAnswer(ui::MsgResult::No);  // no price association
        ItemCellEdit(*eng, row, doc, state, s).ColumnUpdated(c.key);
        // Neither 10.005 nor 45.03 is exact in binary, so the comparison allows a tiny difference.
        EXPECT_NEAR(row.number("Total"), c.total, 1e-9);
        messages.clear();
    }
}
