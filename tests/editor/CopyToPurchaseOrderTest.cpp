#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "editor/CopyToPurchaseOrder.h"

using editor::PurchaseOrderSource;
using ui::MsgResult;

namespace purchaseordertest {

constexpr MsgResult Yes = MsgResult::Yes;
constexpr MsgResult No = MsgResult::No;

// Orders go to module 930. The company (0) has supplier 1 (entity 61, discount 10 %) and supplier 2
// (entity 62); supplier 3 (entity 63) belongs to company 99. Products 7 and 9 carry the tax type
// IVA 16 % (16), product 12 the tax type IEPS 8 % (7: IEPS 8 %, IVA 16 % over the base plus the IEPS).
class PurchaseOrder : public ConversionDb {
protected:
    void SetUp() override {
        ConversionDb::SetUp();
        parameter(920, "CopyToPurchaseOrderModuleID", "930");
        module(930, "Órdenes de compra", 40, 2);
        exec(
            "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, Discount) VALUES "
            "(1, 0, 61, 10), (2, 0, 62, 0), (3, 99, 63, 0)");
        exec(
            "INSERT INTO orgProduct (ProductID, TaxPerc, TaxTypeID, Unit) VALUES (7, 0.16, 16, 'PZA'), (9, 0.16, 16, "
            "'KG'), (12, 0.16, 7, 'PZA')");
        stand(services);
    }
    // Replaces the source's lines: product, quantity, price, comments, deleted, key, description,
    // tax type, line discount (a fraction) and whether the line takes the global discount (as the
    // window makes a line, unless told otherwise).
    struct SourceLine {
        std::int32_t product;
        double quantity;
        double price;
        const char* comments = "";
        bool deleted = false;
        const char* key = "";
        const char* description = "";
        std::int32_t taxType = 16;
        double discount = 0;
        bool takesGlobalDiscount = true;
    };
    void sourceLines(const std::vector<SourceLine>& lines) {
        exec("DELETE FROM docDocumentItem WHERE DocumentID = 10");
        std::int32_t number = 0;
        for (const SourceLine& l : lines)
            exec(
                "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, UnitPrice, Total, TaxPerc, "
                "Comments, DeletedOn, ProductKey, Description, TaxTypeID, DiscountPerc, ApplyGlobalDiscount) VALUES "
                "(10, ?, ?, ?, ?, ?, 0.16, ?, ?, ?, ?, ?, ?, ?)",
                {rt::Variant(++number * 10), rt::Variant(l.product), rt::Variant(l.quantity), rt::Variant(l.price),
                 rt::Variant(l.quantity * l.price), *l.comments ? rt::Variant(l.comments) : rt::Variant::null(),
                 l.deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null(), rt::Variant(l.key),
                 rt::Variant(l.description), rt::Variant(l.taxType), rt::Variant(l.discount),
                 rt::Variant(std::int32_t{l.takesGlobalDiscount ? -1 : 0})});
    }
    // Supplier links: supplier, product, cost (key "R<product>-<supplier>").
    void links(const std::vector<std::vector<double>>& rows) {
        for (const auto& r : rows)
            exec("INSERT INTO orgProductSupplier (SupplierID, ProductID, CostPrice, RefSupplier) VALUES (?, ?, ?, ?)",
                 {rt::Variant(static_cast<std::int32_t>(r[0])), rt::Variant(static_cast<std::int32_t>(r[1])),
                  rt::Variant(r[2]),
                  rt::Variant("R" + std::to_string(static_cast<int>(r[1])) + "-" +
                              std::to_string(static_cast<int>(r[0])))});
    }
    PurchaseOrderSource source(std::int32_t recipient = 1, std::int32_t type = 1) {
        PurchaseOrderSource s;
        s.DocumentID = 10;
        s.ModuleID = 920;
        s.DocRecipient = recipient;
        s.DocumentTypeID = type;
        s.CurrencyID = 3;
        s.BusinessEntityID = 44;
        s.SupplierID = 1;
        return s;
    }
    std::int32_t run(const PurchaseOrderSource& s, const std::vector<MsgResult>& answers) {
        for (MsgResult a : answers) messages.queueAnswer(a);
        return editor::CopyToPurchaseOrder(s, services);
    }
    void group(std::int32_t id) {
        engine::Session session = eng->session();
        session.GroupID = id;
        eng->setSession(session);
    }
    std::string header(std::int32_t id) {
        return rows(
            "SELECT ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, SourceDocumentID, Title, "
            "DiscountGlobalPerc, SubTotal, TotalDiscount, TotalTax, Total FROM docDocument WHERE DocumentID = ?",
            id);
    }

public:
    editor::ConversionServices services;
};

using Sql = std::function<void(const std::string&)>;

constexpr const char* kConfirm =
    ": ¿Está seguro de querer crear las ordenes de compra involucradas con este documento?";
constexpr const char* kDepotQuestion =
    "Validación: La columna de almacén por partida tiene que estar activada en el documento destino para poder generar "
    "la orden de compra. ¿Desea activarla?";

TEST_F(PurchaseOrder, ChecksAndQuestionsBeforeTheOrder) {
    struct Case {
        const char* name;
        std::int32_t group;
        std::int32_t recipient;
        std::function<void()> arrange;
        std::vector<MsgResult> answers;
        std::string shown;
        bool made;
    };
    const auto none = [] {};
    const auto supplied = [this] { links({{1, 7, 8}, {1, 9, 4}}); };
    const auto withRight = [this, supplied](const char* rows) {
        return [=, this] {
            supplied();
            exec(std::string("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES ") +
                 rows);
        };
    };
    const auto earlier = [this, supplied](const char* moduleID, const char* deleted) {
        return [=, this] {
            supplied();
            exec(std::string(
                     "INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, DeletedOn) VALUES (60, ") +
                 moduleID + ", 10, " + deleted + ")");
        };
    };
    const auto depots = [this, supplied](const char* destination) {
        return [=, this] {
            supplied();
            parameter(920, "ItemDepotID", "1");
            if (*destination) parameter(930, "ItemDepotID", destination);
            exec("UPDATE docDocumentItem SET DepotID = 3 WHERE LineNumber = 2");
        };
    };
    const std::string noProducts = "Copiar a Orden de compra: No hay productos en relación a este documento";
    const std::string missingSupplier =
        "Copiar a Orden de compra: No se puede generar la orden de compra hasta que todos los productos tengan por lo "
        "menos un proveedor asignado. Revise la lista de productos:\n";
    const Case cases[] = {
        {"cancelled module choice",
         1,
         1,
         [this] {
             exec(
                 "DELETE FROM engModuleParameter WHERE ParameterKey = 'CopyToPurchaseOrderModuleID' OR "
                 "(ParameterKey = 'DocumentTypeID' AND Value = '40')");
         },
         {},
         "Error: Se canceló la solicitud de copia a Orden de compra. No se realizará ningun acción.",
         false},
        {"group without the right",
         4,
         1,
         withRight("(0, 4, 930, 0)"),
         {},
         "Documento: El usuario no tiene permisos para crear una orden de compra",
         false},
        {"group 1 is never refused", 1, 1, withRight("(0, 1, 930, 0)"), {Yes}, kConfirm, true},
        {"no row lets the group through", 4, 1, withRight("(0, 4, 920, 0)"), {Yes}, kConfirm, true},
        {"a live order exists",
         1,
         1,
         earlier("930", "Null"),
         {},
         "Copiar a Orden de compra: Ya existe una o varias ordenes de compra en relación con este documento",
         false},
        {"a deleted order", 1, 1, earlier("930", "'2024-01-01 00:00:00'"), {Yes}, kConfirm, true},
        {"an order of another module", 1, 1, earlier("931", "Null"), {Yes}, kConfirm, true},
        {"only product-less or deleted lines",
         1,
         1,
         [this] {
             sourceLines({{0, 1, 5}, {7, 1, 5, "", true}});
         },
         {},
         noProducts,
         false},
        {"lines without a supplier, by description",
         1,
         1,
         [this] {
             links({{1, 7, 8}});
             sourceLines({{9, 1, 5, "", false, "K9", "Zapato"},
                          {7, 1, 5, "", false, "K7", "Martillo"},
                          {0, 1, 5, "", false, "", "Flete"},
                          {9, 1, 5, "", true, "K9", "Borrada"}});
         },
         {},
         missingSupplier + " - Flete\nK9 - Zapato\n",
         false},
        {"a supplier window skips the supplier check", 1, 2, none, {Yes}, kConfirm, true},
        {"depot question, No", 1, 1, depots("0"), {No}, kDepotQuestion, false},
        {"depot question, Yes", 1, 1, depots(""), {Yes, Yes}, std::string(kDepotQuestion) + " | " + kConfirm, true},
        {"destination with lines' depots", 1, 1, depots("1"), {Yes}, kConfirm, true},
        {"No to the confirmation", 1, 1, supplied, {No}, kConfirm, false},
    };
    for (const Case& c : cases) {
        SetUp();
        group(c.group);
        c.arrange();
        const int before = written();
        const std::int32_t id = run(source(c.recipient), c.answers);
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(messages.unanswered(), 0U) << c.name;
        if (c.made) {
            ASSERT_GT(id, 0) << c.name;
            EXPECT_EQ(made(), 1) << c.name;
            EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{930, id}})) << c.name;
        } else {
            EXPECT_EQ(id, 0) << c.name;
            EXPECT_EQ(written(), before) << c.name;
            EXPECT_TRUE(opened.empty()) << c.name;
        }
        TearDown();
    }
}

// The depot question's Yes switches the destination's lines' depots on (a missing row stays missing).
TEST_F(PurchaseOrder, YesToTheDepotQuestionSwitchesTheDestination) {
    links({{1, 7, 8}, {1, 9, 4}});
    parameter(920, "ItemDepotID", "1");
    parameter(930, "ItemDepotID", "0");
    exec("UPDATE docDocumentItem SET DepotID = 3 WHERE LineNumber = 1");
    ASSERT_GT(run(source(), {Yes, Yes}), 0);
    EXPECT_EQ(text("SELECT Value FROM engModuleParameter WHERE ParameterKey = 'ItemDepotID' AND ModuleID = ?", 930),
              "1");
}

// A source of type 49 is grouped: alike lines summed, the supplier's cost for a price of 0, its
// key and discount, the totals unrounded.
TEST_F(PurchaseOrder, GroupedLinesAndTotals) {
    links({{1, 7, 8}, {1, 9, 50}, {2, 11, 30}});
    sourceLines({{7, 1, 50, "a", false, "K7", "Martillo"},
                 {9, 1, 0, "", false, "K9", "Clavo"},
                 {7, 1, 50, "a", false, "K7", "Martillo"},
                 {7, 1, 50, "b", false, "K7", "Martillo"},
                 {11, 1, 0, "", false, "K11", "Tornillo"},
                 {7, 5, 50, "a", true, "K7", "Martillo"}});
    PurchaseOrderSource s = source(1, 49);
    s.Comments = "Urgente";
    s.Title = "No se usa";
    // The order's title names the sale by its folio (A 125), not its key.
    const std::int32_t id = run(s, {Yes});
    ASSERT_GT(id, 0);
    EXPECT_EQ(header(id), "930:40:2:44:10:Venta A125:0.1:200:20:28.8:208.8");
    EXPECT_EQ(rows("SELECT Comments, CurrencyID, Folio FROM docDocument WHERE DocumentID = ?", id), "Urgente:3:null");
    EXPECT_EQ(
        rows("SELECT LineNumber, ProductID, Quantity, UnitPrice, Total, ProductSupplierKey, TaxPerc, Unit, Comments "
             "FROM docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber",
             id),
        "1:7:2:50:100:R7-1:0.16:PZA:a 2:9:1:50:50:R9-1:0.16:KG:null 3:7:1:50:50:R7-1:0.16:PZA:b "
        "4:11:1:0:0:null:0:null:null");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM docDocumentItem WHERE MustBeDelivered = 0 AND DocumentID = " + std::to_string(id)),
        0);
    EXPECT_EQ(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id), eng->GetTotalLetter(208.8, 3));
}

// Three at 10.03 with the supplier's 10 % discount: the line 30.09, its net 27.081 and the
// discount 3.009, the tax 16 % of the net to 4 decimals as every line's tax (4.33296 is 4.333),
// the total 31.414; each stored as its decimal, not as a product's binary tail (3 x 10.03 is
// 30.089999999999996 in doubles).
TEST_F(PurchaseOrder, TheOrdersAmountsAreStoredAsTheirDecimals) {
    links({{1, 7, 8}});
    sourceLines({{7, 3, 10.03, "", false, "K7", "Martillo"}});
    const std::int32_t id = run(source(1, 49), {Yes});
    ASSERT_GT(id, 0);
    auto stored = [&](const std::string& sql) { return rt::CDbl(scalar(sql, {rt::Variant(id)})); };
    EXPECT_EQ(stored("SELECT Total FROM docDocumentItem WHERE DocumentID = ?"), 30.09);
    EXPECT_EQ(stored("SELECT SubTotal FROM docDocument WHERE DocumentID = ?"), 30.09);
    EXPECT_EQ(stored("SELECT TotalDiscount FROM docDocument WHERE DocumentID = ?"), 3.009);
    EXPECT_EQ(stored("SELECT TotalTax FROM docDocument WHERE DocumentID = ?"), 4.333);
    EXPECT_EQ(stored("SELECT Total FROM docDocument WHERE DocumentID = ?"), 31.414);
}

// The order's taxes are each line's tax type's taxes on the line's net amount (its own discount,
// then the order's global discount when the line takes it), as the window, the tax lines and the
// CFDi work them out; withholdings are stored and taken off the total. Worked by hand:
// - IEPS 8 %: 100 gives IEPS 8.00 and IVA 16 % of 108 = 17.28, tax 25.28 (a flat 16 % gives 16).
// - IEPS 8 % with a line discount of 10 % and the global 10 %: net 100 - 10 - 9 = 81, IEPS 6.48,
//   IVA 16 % of 87.48 = 13.9968, tax 20.4768; discount 19.
// - Honorarios (IVA 16 %, IVA withheld 10.6667 %, ISR withheld 10 %): 1000 gives IVA 160, withheld
//   106.667 + 100 = 206.667, total 1000 + 160 - 206.667 = 953.333.
// - IVA 16 % on a line that does not take the global 10 %: no discount, tax 16, total 116.
// - Grouped, product 12 (IEPS 8 %) two at 50 with the supplier's 10 %: net 90, IEPS 7.2, IVA 16 %
//   of 97.2 = 15.552, tax 22.752, discount 10, total 112.752.
TEST_F(PurchaseOrder, TheOrdersTaxesAreItsLinesTaxTypesOnTheirNetAmounts) {
    struct Case {
        const char* name;
        std::int32_t type;  // of the source document
        double discountGlobalPerc;
        SourceLine line;
        std::string totals;  // SubTotal:TotalDiscount:TotalTax:TotalRetention:Total
    };
    const Case cases[] = {
        {"IEPS 8 %", 1, 0, {.product = 12, .quantity = 1, .price = 100, .taxType = 7}, "100:0:25.28:0:125.28"},
        {"IEPS 8 %, line and global discounts",
         1,
         0.1,
         {.product = 12, .quantity = 1, .price = 100, .taxType = 7, .discount = 0.1},
         "100:19:20.4768:0:101.4768"},
        {"withholdings",
         1,
         0,
         {.product = 7, .quantity = 1, .price = 1000, .taxType = 5},
         "1000:0:160:206.667:953.333"},
        {"a line without the global discount",
         1,
         0.1,
         {.product = 7, .quantity = 1, .price = 100, .takesGlobalDiscount = false},
         "100:0:16:0:116"},
        {"grouped, IEPS 8 %",
         49,
         0,
         {.product = 12, .quantity = 2, .price = 50, .taxType = 0},
         "100:10:22.752:0:112.752"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        links({{1, 7, 8}, {1, 12, 8}, {2, 7, 8}, {2, 12, 8}});
        sourceLines({c.line});
        PurchaseOrderSource s = source(2, c.type);
        s.DiscountGlobalPerc = c.discountGlobalPerc;
        const std::int32_t id = run(s, {Yes});
        ASSERT_GT(id, 0);
        EXPECT_EQ(rows("SELECT SubTotal, TotalDiscount, TotalTax, TotalRetention, Total FROM docDocument WHERE "
                       "DocumentID = ?",
                       id),
                  c.totals);
        EXPECT_EQ(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id),
                  eng->GetTotalLetter(
                      rt::CDbl(scalar("SELECT Total FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})), 3));
        TearDown();
    }
}

// A customer document goes to the company's supplier of most live lines, at its costs (0 where it
// does not list the product); each line counts once per supplier; ties go to the lowest entity.
TEST_F(PurchaseOrder, TheSupplierOfMostLinesTakesACustomerOrder) {
    struct Case {
        const char* name;
        std::vector<std::vector<double>> links;
        std::vector<SourceLine> lines;
        std::string header;  // BusinessEntityID:Title
        std::string lines_;  // LineNumber:ProductID:UnitPrice:Total
    };
    const Case cases[] = {
        {"A three, B two",
         {{1, 7, 8}, {1, 9, 4}, {1, 12, 3}, {2, 13, 6}, {2, 14, 2}},
         {{7, 1, 50}, {9, 2, 50}, {12, 1, 50}, {13, 1, 50}, {14, 1, 50}},
         "61:Venta A125",
         "10:7:8:8 20:9:4:8 30:12:3:3 40:13:0:0 50:14:0:0"},
        {"deleted lines do not vote",
         {{1, 7, 8}, {2, 9, 4}, {2, 12, 3}},
         {{7, 1, 50}, {7, 1, 50, "", true}, {7, 1, 50, "", true}, {9, 1, 50}, {12, 1, 50}},
         "62:Venta A125",
         "10:7:0:0 40:9:4:4 50:12:3:3"},
        {"a duplicate link votes once",
         {{1, 7, 8}, {1, 7, 8}, {1, 7, 8}, {2, 9, 4}, {2, 12, 3}},
         {{7, 1, 50}, {9, 1, 50}, {12, 1, 50}},
         "62:Venta A125",
         "10:7:0:0 20:9:4:4 30:12:3:3"},
        {"a tie goes to the lowest entity",
         {{2, 9, 4}, {1, 7, 8}},
         {{9, 1, 50}, {7, 1, 50}},
         "61:Venta A125",
         "10:9:0:0 20:7:8:8"},
    };
    for (const Case& c : cases) {
        SetUp();
        links(c.links);
        sourceLines(c.lines);
        const std::int32_t id = run(source(1), {Yes});
        ASSERT_GT(id, 0) << c.name;
        EXPECT_EQ(rows("SELECT BusinessEntityID, Title FROM docDocument WHERE DocumentID = ?", id), c.header) << c.name;
        EXPECT_EQ(
            rows("SELECT LineNumber, ProductID, UnitPrice, Total FROM docDocumentItem WHERE DocumentID = ? ORDER BY "
                 "LineNumber",
                 id),
            c.lines_)
            << c.name;
        TearDown();
    }
}

// Suppliers of another company, or deleted ones, supply nothing: the check refuses the document.
TEST_F(PurchaseOrder, OnlyTheCompanysLiveSuppliersCount) {
    for (const char* supplier : {"3", "2"}) {
        SetUp();
        exec("UPDATE orgSupplier SET DeletedOn = '2024-01-01 00:00:00' WHERE SupplierID = 2");
        exec(std::string("INSERT INTO orgProductSupplier (SupplierID, ProductID, CostPrice) VALUES (") + supplier +
             ", 7, 5), (" + supplier + ", 9, 5)");
        sourceLines({{7, 1, 50, "", false, "K7", "Martillo"}, {9, 1, 50, "", false, "K9", "Clavo"}});
        const int before = written();
        EXPECT_EQ(run(source(1), {}), 0) << supplier;
        EXPECT_NE(shown().find("K9 - Clavo\nK7 - Martillo\n"), std::string::npos) << supplier;
        EXPECT_EQ(written(), before) << supplier;
        TearDown();
    }
}

// Other windows keep the party, the prices, the line numbers and the editor's title; the zone goes
// on the order's extra row; deleted lines stay behind.
TEST_F(PurchaseOrder, OtherWindowsCopyTheLinesAsTheyAre) {
    links({{2, 7, 8}, {2, 9, 4}});
    sourceLines({{7, 2, 50}, {9, 1, 30, "", true}, {9, 3, 20}});
    exec("UPDATE docDocumentItem SET DepotID = 4 WHERE LineNumber = 30");
    PurchaseOrderSource s = source(0);
    s.Title = "Reposición";
    s.DiscountGlobalPerc = 0.1;
    s.Zone = {8, true};
    s.Currency = {5, true};
    s.Campaign = {6, false};
    const std::int32_t id = run(s, {Yes});
    ASSERT_GT(id, 0);
    EXPECT_EQ(header(id), "930:40:2:44:10:Reposición:0.1:160:16:23.04:167.04");
    EXPECT_EQ(rows("SELECT CurrencyID, CampaignID, Comments FROM docDocument WHERE DocumentID = ?", id), "5:null:null");
    EXPECT_EQ(rows("SELECT LineNumber, ProductID, UnitPrice, Total, DepotID FROM docDocumentItem WHERE DocumentID = ? "
                   "ORDER BY LineNumber",
                   id),
              "10:7:50:100:null 30:9:20:60:4");
    EXPECT_EQ(text("SELECT ZoneID FROM docDocumentExtra WHERE DocumentID = ?", id), "8");
    s.Title.clear();
    exec("UPDATE docDocument SET DeletedOn = '2024-01-02 00:00:00' WHERE DocumentID = " + std::to_string(id));
    const std::int32_t second = run(s, {Yes});
    EXPECT_EQ(text("SELECT Title FROM docDocument WHERE DocumentID = ?", second), "NULL");
}

// A failure after the header leaves no order, says so under the command's title, and a later run
// is not blocked by a half-written one.
TEST_F(PurchaseOrder, AFailureAfterTheHeaderLeavesNoOrder) {
    links({{1, 7, 8}, {1, 9, 4}});
    raw("CREATE TRIGGER refuse BEFORE INSERT ON docDocumentItem BEGIN SELECT RAISE(ABORT, 'línea rechazada'); END");
    const int before = written();
    EXPECT_EQ(run(source(1), {Yes}), 0);
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(messages.last().title, "Copiar a Orden de compra");
    EXPECT_NE(messages.last().text.find("línea rechazada"), std::string::npos);
    raw("DROP TRIGGER refuse");
    EXPECT_GT(run(source(1), {Yes}), 0);
}

}  // namespace purchaseordertest
