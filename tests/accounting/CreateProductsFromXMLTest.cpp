// Products for the lines of a customer invoice read from a CFDi: keys trimmed and cut, look-ups by
// key (live products only) or by name (any product), units added to "ProductUnits" once, one
// product per key, and lines left without product.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/CreateProductsFromXML.h"
#include "accounting/OpeningBalanceFixture.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"

namespace {

// One invoice line as a case spells it. A productID other than 0 stands for a line that already
// has its product, as the TOR-2 case does with 7.
struct Line {
    std::string key;
    std::string description;
    std::string unit;
    std::int32_t productID = 0;
};

class ProductsFromXML : public OpeningBalanceDb {
protected:
    // One product is soft-deleted and one is live, so a look-up that skips deleted rows and one
    // that takes any row give different answers. Both are inserted before a case reads
    // lastProduct(), which keeps them out of added().
    void SetUp() override {
        OpeningBalanceDb::SetUp();
        exec(
            "INSERT INTO orgProduct (ProductKey, ProductName, DeletedOn) VALUES ('OLD-1', 'Pala vieja', "
            "'2024-01-01 00:00:00')");
        exec("INSERT INTO orgProduct (ProductKey, ProductName) VALUES ('LIVE-1', 'Martillo')");
    }
    // The defaults, type 5 and recipient 1, make the customer invoice that creation acts on; the
    // first case passes recipient 2 to fall outside it.
    static model::clsDocument invoice(const std::vector<Line>& lines, std::int16_t type = 5,
                                      std::int16_t recipient = 1) {
        model::clsDocument doc;
        doc.DocumentTypeID = type;
        doc.DocRecipientID = recipient;
        doc.CurrencyID = 2;
        for (const Line& l : lines) {
            // A fresh variable for each line, so every Add starts from the same "IDNew" text
            // whatever it does to its argument.
            std::string key = "IDNew";
            auto line = doc.DocumentItems()->Add(key);
            line->ProductKey = l.key;
            line->Description = l.description;
            line->Unit = l.unit;
            line->ProductID = l.productID;
            line->TaxTypeID = 1;
            line->TaxPerc = 0.16;
            line->UnitPrice = 12.5;
        }
        return doc;
    }
    // "key|name|unit" of the products added by the case, in order.
    std::string added(std::int32_t after) {
        std::string out;
        // Ids grow with each insert, so the rows above the highest id taken beforehand are the
        // ones the case added, in the order they were added.
        auto rs = db->GetRecordset(
            "SELECT ProductKey, ProductName, Unit FROM orgProduct WHERE ProductID > ? ORDER BY ProductID",
            {rt::Variant(after)});
        // Null is spelled out for key and unit, because an empty key or unit must be stored as
        // Null and not as empty text.
        for (; !rs->eof(); rs->MoveNext())
            out += (rs->value(0).isNull() ? std::string("<null>") : engine::textOf(rs->value(0))) + "|" +
                   engine::textOf(rs->value(1)) + "|" +
                   (rs->value(2).isNull() ? std::string("<null>") : engine::textOf(rs->value(2))) + ";";
        db->Dispose(rs);
        return out;
    }
    std::int32_t lastProduct() { return engine::toId(scalar("SELECT IFNULL(MAX(ProductID), 0) FROM orgProduct")); }
    std::int32_t units() {
        return engine::toId(scalar("SELECT COUNT(*) FROM engRefCombo WHERE CboGroupName='ProductUnits'"));
    }
    // Read from the document in memory. The ProductID beside each key shows that a created product
    // is not written back to its line, which keeps its 0.
    static std::string keys(model::clsDocument& doc) {
        std::string out;
        for (const auto& l : *doc.DocumentItems()) out += "[" + l->ProductKey + "]" + std::to_string(l->ProductID);
        return out;
    }
};

// The cases share one database and run in order, so a product or unit added by one is still there
// for the next. "Pieza" counts as new only in the keyless "Brocha" case, since the two earlier
// lines that carry it create nothing. A new case needs keys, names and units that no earlier one
// has stored.
TEST_F(ProductsFromXML, AddsWhatTheCatalogueLacks) {
    const std::string longKey(60, 'K');
    const std::string longName(300, 'n');
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool useKey;
        std::int16_t type, recipient;
        // Null marks the case whose expected text is too long for a literal; the loop then builds
        // that text itself and does not look at lineKeys.
        const char* added;
        const char* lineKeys;
        int unitsAdded;
    } const cases[] = {
        {"not a customer invoice: keys still trimmed",
         {{"  TOR-1 ", "Tornillo", "Pieza"}},
         true,
         5,
         2,
         "",
         "[TOR-1]0",
         0},
        {"a line with a product is skipped", {{"TOR-2", "Tuerca", "Pieza", 7}}, true, 5, 1, "", "[TOR-2]7", 0},
        {"a key with blanks", {{" TOR-3  ", "Taquete", ""}}, true, 5, 1, "TOR-3|Taquete|<null>;", "[TOR-3]0", 0},
        {"a key only on a soft-deleted product",
         {{"OLD-1", "Pala", ""}},
         true,
         5,
         1,
         "OLD-1|Pala|<null>;",
         "[OLD-1]0",
         0},
        {"a live key", {{"LIVE-1", "Otro nombre", ""}}, true, 5, 1, "", "[LIVE-1]0", 0},
        {"a name only on a soft-deleted product, without the key flag",
         {{"X", "Pala vieja", ""}},
         false,
         5,
         1,
         "",
         "[X]0",
         0},
        {"an empty key looks for a keyless product by name",
         {{"", "Brocha", "Pieza"}, {"", "Brocha", "Pieza"}},
         true,
         5,
         1,
         "<null>|Brocha|Pieza;",
         "[]0[]0",
         1},
        {"a new unit added once for two lines",
         {{"U-1", "Lija", "Pliego"}, {"U-2", "Lija fina", "Pliego"}},
         true,
         5,
         1,
         "U-1|Lija|Pliego;U-2|Lija fina|Pliego;",
         "[U-1]0[U-2]0",
         1},
        {"one key on two lines gives one product",
         {{"DUP-1", "Clavo", ""}, {"DUP-1", "Clavo 2", ""}},
         true,
         5,
         1,
         "DUP-1|Clavo|<null>;",
         "[DUP-1]0[DUP-1]0",
         0},
        {"a key with an apostrophe is stored and found",
         {{"AB'12", "Cinta", ""}, {"AB'12", "Cinta", ""}},
         true,
         5,
         1,
         "AB'12|Cinta|<null>;",
         "[AB'12]0[AB'12]0",
         0},
        {"long keys and names are cut", {{longKey, longName, ""}}, true, 5, 1, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both baselines are taken before the call, because the catalogue and the unit list keep
        // growing from case to case.
        const std::int32_t before = lastProduct();
        const std::int32_t unitsBefore = units();
        model::clsDocument doc = invoice(c.lines, c.type, c.recipient);
        accounting::CreateProductsFromXML(doc, c.useKey);
        if (c.added) {
            EXPECT_EQ(added(before), c.added);
            EXPECT_EQ(keys(doc), c.lineKeys);
        } else {
            // The 60 letters of the key are cut to 50 and the 300 of the name to 255, and the
            // product is still created.
            EXPECT_EQ(added(before), std::string(50, 'K') + "|" + std::string(255, 'n') + "|<null>;");
        }
        EXPECT_EQ(units() - unitsBefore, c.unitsAdded);
    }
}

// Checks the columns that added() leaves out. Type, tax and price are compared with what invoice()
// puts on each line, the currency with the document's.
TEST_F(ProductsFromXML, WritesTheLinesValuesAndTheDocumentsCurrency) {
    model::clsDocument doc = invoice({{"VAL-1", "Escalera", "Pieza"}});
    accounting::CreateProductsFromXML(doc, true);
    auto rs = db->GetRecordset("SELECT * FROM orgProduct WHERE ProductKey='VAL-1'");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(engine::toId(rs->value("ProductTypeID")), 1);
    EXPECT_EQ(engine::toId(rs->value("TaxTypeID")), 1);
    EXPECT_DOUBLE_EQ(engine::toNumber(rs->value("TaxPerc")), 0.16);
    // A line has no currency of its own here, so the 2 can only come from the document.
    EXPECT_EQ(engine::toId(rs->value("CurrencyID")), 2);
    // The flag is expected as -1, not 1; a comparison with 1 would miss these rows.
    EXPECT_EQ(engine::toId(rs->value("AvailableForSale")), -1);
    EXPECT_DOUBLE_EQ(engine::toNumber(rs->value("PriceList")), 12.5);
    EXPECT_EQ(engine::toId(rs->value("CreatedBy")), 7);
    EXPECT_FALSE(rs->value("CreatedOn").isNull());
    db->Dispose(rs);
}

}  // namespace
