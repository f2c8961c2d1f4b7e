// Saving a captured recipe on a small database with a supply contract: the recipe document
// booked in stock, the sale priced from the contract in the module of its client, the recipe
// rows, the invoice on request and the payments, all in one unit; and the amount the patient is
// asked for, priced as the sale.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "SaleInvoicingFixture.h"
#include "generation/NuevoSusceptible.h"
#include "generation/RecipeModules.h"
#include "generation/pxqReceta.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"

namespace {

using generation::pxqReceta;
using rt::Variant;

// The number also stands as a literal 900 in the SQL of recipeRows; change both together, or the
// contract will be counted as something the save wrote.
constexpr std::int32_t kRecipeContract = 900;
constexpr std::int32_t kRecipeCustomer = 44;
constexpr std::int32_t kRecipeProject = 5;
// Catalogue products: two supplies and two billable preparations.
constexpr std::int32_t kRecipeAlcohol = 510;
constexpr std::int32_t kRecipeGlicerina = 511;
constexpr std::int32_t kRecipePreparado = 520;
constexpr std::int32_t kRecipeFrasco = 521;

// Every test starts from one contract, four catalogue products and one depot. recipe() builds an
// unsaved recipe against them, and the helpers find the saved documents again through the stored
// pxqReceta row.
class RecipeSave : public SaleInvoicingDb {
protected:
    void SetUp() override {
        // Must come first: the inserts below need the database that the base class prepares.
        SaleInvoicingDb::SetUp();
        // The one depot added here. The recipe document, its kardex rows and its lots are all
        // expected in depot 3, though no test names a depot on the recipe.
        exec("INSERT INTO orgDepot (DepotID, DepotName, DefaultDepotOut) VALUES (3, 'Farmacia', -1)");
        // The percentage also picks the tax type: 16 gives type 1 and 0 gives type 2. The
        // catalogue holds 16, while a sale line is expected to store the fraction 0.16.
        for (const auto& [id, name, tax] :
             std::vector<std::tuple<int, const char*, int>>{{kRecipeAlcohol, "Alcohol etílico", 16},
                                                            {kRecipeGlicerina, "Glicerina", 0},
                                                            {kRecipePreparado, "Preparado magistral", 16},
                                                            {kRecipeFrasco, "Frasco gotero", 0}})
            exec("INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID, TaxPerc) VALUES (?, ?, ?, ?)",
                 {Variant(id), Variant(name), Variant(tax == 16 ? 1 : 2), Variant(tax)});
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, ProjectID, FolioPrefix, Folio) VALUES "
            "(?, 1083, ?, ?, 'CS', '1')",
            {Variant(kRecipeContract), Variant(kRecipeCustomer), Variant(kRecipeProject)});
        contractLine(1, kRecipePreparado, 100, "Preparado");
        // Three decimals on purpose: rounding to cents would change this price, which the totals
        // test relies on.
        contractLine(2, kRecipeFrasco, 50.005, "Frasco");
        // Module 1101 takes the sales of public clients and 1087 those of contract clients. The
        // defaults differ, so a test can tell which sequence gave the folio.
        folios = {{1101, "41"}, {1087, "57"}};
        // Stands in for the folio sequence: it notes who asked and answers from the map at the
        // time of the call, so a test may change folios up to its Save. A module missing from the
        // map gets an empty folio.
        services.nextFolio = [this](std::int32_t moduleID, const std::string& prefix, std::int32_t, std::int32_t) {
            folioAsks.push_back(std::to_string(moduleID) + ":" + prefix);
            return folios[moduleID];
        };
    }
    // Quantity is fixed at 1, so the price also serves as the line total. The alias is what a
    // billed line's description is matched with, and the line number decides which line comes
    // first when no alias fits.
    void contractLine(std::int32_t number, std::int32_t product, double price, const std::string& alias) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, UnitPrice, Total, Alias) "
            "VALUES (?, ?, ?, 1, ?, ?, ?)",
            {Variant(kRecipeContract), Variant(number), Variant(product), Variant(price), Variant(price),
             Variant(alias)});
    }
    // A recipe of one product with two ingredients (the second without expiry) billed as one
    // preparation.
    std::shared_ptr<pxqReceta> recipe(bool publicClient = false) {
        // Nothing is written here; the caller may still change the record before Save. The
        // contract, customer and project match the contract row from SetUp.
        auto r = std::make_shared<pxqReceta>();
        r->ContratoNo = "Contrato 7";
        r->RecetaNo = "R-100";
        r->Paciente = "Ana Ruiz";
        r->Medico = "Dr. Gil";
        r->FechaReceta = Variant("2024-05-02 00:00:00");
        r->ProjectID = kRecipeProject;
        r->ContractDocumentID = kRecipeContract;
        r->BusinessEntityID = kRecipeCustomer;
        // Decides the module of the sale: 1101 when true, 1087 when false.
        r->ClientIsPublic = publicClient;
        std::string key = "IDNew";
        auto product = r->pxqRecetaProductos()->Add(key);
        product->Envase = "Frasco";
        // Add has replaced the text with the product's key, so it is reset before each further
        // Add.
        key = "IDNew";
        auto a = product->pxqRecetaProductoInsumos()->Add(key);
        a->Cantidad = 2;
        a->Unidad = "ML";
        a->ProductID = kRecipeAlcohol;
        a->Lote = "L-1";
        a->Caducidad = Variant("2026-03-31");
        key = "IDNew";
        // This ingredient has no unit and a blank expiry; both must be stored as NULL, and its
        // quantity is taken as being in the product's own unit.
        auto b = product->pxqRecetaProductoInsumos()->Add(key);
        b->Cantidad = 3;
        b->ProductID = kRecipeGlicerina;
        b->Lote = "L-2";
        b->Caducidad = Variant("");
        billed(*r, kRecipePreparado, 1, "Preparado");
        return r;
    }
    // The line goes under the recipe's first product, which must therefore exist. Each call adds
    // one more line, so calling it on a recipe from recipe() bills a second item.
    void billed(pxqReceta& r, std::int32_t product, double quantity, const std::string& description) {
        std::string key = "IDNew";
        auto line = r.pxqRecetaProductos()->Item(Variant(1))->pxqRecetaProductoRecetas()->Add(key);
        line->ProductID = product;
        line->Cantidad = quantity;
        line->Unidad = "PZA";
        line->Description = description;
    }
    // Read from the table because the record does not offer this column: Value("VentaDocumentID")
    // gives Empty. It needs a saved recipe, whose RecetaID is set.
    std::int32_t saleOf(const pxqReceta& r) {
        return rt::CLng(scalar("SELECT VentaDocumentID FROM pxqReceta WHERE RecetaID = ?", {Variant(r.RecetaID)}));
    }
    // Also read from the table: after Save the record's own RecetaDocumentID is still 0.
    std::int32_t recipeDocumentOf(const pxqReceta& r) {
        return rt::CLng(scalar("SELECT RecetaDocumentID FROM pxqReceta WHERE RecetaID = ?", {Variant(r.RecetaID)}));
    }
    // Rows of every table a recipe's save writes.
    int recipeRows() {
        // Ten counts added up. None can be negative, so a sum of 0 proves that each table is empty
        // apart from the contract, which SetUp writes itself.
        return count(
            "SELECT (SELECT COUNT(*) FROM docDocument WHERE DocumentID <> 900) + (SELECT COUNT(*) FROM docDocumentItem "
            "WHERE DocumentID <> 900) + (SELECT COUNT(*) FROM pxqReceta) + (SELECT COUNT(*) FROM pxqRecetaProducto) + "
            "(SELECT COUNT(*) FROM pxqRecetaProductoInsumo) + (SELECT COUNT(*) FROM pxqRecetaProductoReceta) + (SELECT "
            "COUNT(*) FROM orgProductKardex) + (SELECT COUNT(*) FROM docDocumentLot) + (SELECT COUNT(*) FROM "
            "docFinancialOperation) + (SELECT COUNT(*) FROM "
            "docDocumentPayment)");
    }
    // Only adds the payment to the record; it reaches the tables with the recipe's Save. At a rate
    // of 1 both amounts are the same.
    void pay(pxqReceta& r, double amount) {
        std::string key = "IDNew";
        auto p = r.DocumentPayments()->Add(key);
        p->Amount = amount;
        p->AmountPaidCurrency = amount;
        p->CurrencyID = 3;
        p->Rate = 1;
        p->DebitCreditCoef = 1;
        p->PaymentMethodID = 1;
        p->DateOperation = Variant("2024-05-02 10:00:00");
    }

    // What the folio service answers, by module; tests replace it before saving.
    std::map<std::int32_t, std::string> folios;
    // Each request as "module:prefix" in the order made; an empty prefix leaves "1101:".
    std::vector<std::string> folioAsks;
};

// Follows one save through every table it fills: recipe row, two documents with their lines,
// product, ingredients, billed line and kardex.
TEST_F(RecipeSave, WritesTheRecipeDocumentTheSaleAndTheRows) {
    auto r = recipe();
    r->Save(services);
    // Fatal on purpose, as the queries below look everything up by this key.
    ASSERT_GT(r->RecetaID, 0);
    const std::int32_t sale = saleOf(*r);
    const std::int32_t doc = recipeDocumentOf(*r);
    EXPECT_EQ(r->RecetaDocumentID, 0);  // the record's other fields stay as they were

    // InsumosDocumentID was left at 0 in the record and must be stored as NULL.
    EXPECT_EQ(rows("SELECT ContratoNo, RecetaNo, Paciente, Medico, InsumosDocumentID FROM pxqReceta WHERE RecetaID = ?",
                   r->RecetaID),
              "Contrato 7:R-100:Ana Ruiz:Dr. Gil:null");
    // Both documents of their module's kind, the recipe folio the recipe number, the sale folio
    // the next of the shared sequence; patient and doctor in the custom columns.
    EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, Folio, PaymentRefCustomer, DepotID, ProjectID, "
                   "BusinessEntityID, Custom2, Custom3, DateDocument, Title FROM docDocument WHERE DocumentID = ?",
                   doc),
              "1084:102:1:R-100:null:3:5:44:Ana Ruiz:Dr. Gil:2024-05-02:Receta");
    // The sale has its own folio, 57, the greater of 41 and 57, and carries the recipe number
    // R-100 as the customer's reference.
    EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, Folio, PaymentRefCustomer FROM docDocument WHERE "
                   "DocumentID = ?",
                   sale),
              "1087:103:1:57:R-100");
    // Both sequences are asked, once each and 1101 first, although this sale goes to 1087; the
    // folio is chosen between the two answers.
    EXPECT_EQ(folioAsks, (std::vector<std::string>{"1101:", "1087:"}));

    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProducto WHERE RecetaID = " + std::to_string(r->RecetaID)), 1);
    // Save has put the new key into the product record still held by the recipe, so it can be used
    // to find the child rows.
    const std::int32_t product = r->pxqRecetaProductos()->Item(Variant(1))->RecetaProductoID;
    // rows separates records with a space, so this is two ingredients: the second has neither unit
    // nor expiry.
    EXPECT_EQ(rows("SELECT Cantidad, Unidad, ProductID, Lote, Caducidad FROM pxqRecetaProductoInsumo WHERE "
                   "RecetaProductoID = ? ORDER BY RecetaProductoInsumoID",
                   product),
              "2:ML:510:L-1:2026-03-31 3:null:511:L-2:null");
    EXPECT_EQ(rows("SELECT Cantidad, ProductID, Description FROM pxqRecetaProductoReceta WHERE RecetaProductoID = ?",
                   product),
              "1:520:Preparado");
    // The recipe's lines are the ingredients with lot and expiry (none for a blank expiry).
    EXPECT_EQ(rows("SELECT Quantity, ProductID, Description, Lot, ExpirationDate, UnitPrice FROM docDocumentItem WHERE "
                   "DocumentID = ? ORDER BY LineNumber",
                   doc),
              "2:510:Alcohol etílico:L-1:2026-03-31:0 3:511:Glicerina:L-2:null:0");
    // The price of 100 comes from the contract line for product 520; nothing in the recipe states
    // a price.
    EXPECT_EQ(rows("SELECT Quantity, ProductID, Description, UnitPrice, Total, TaxTypeID, TaxPerc FROM docDocumentItem "
                   "WHERE DocumentID = ?",
                   sale),
              "1:520:Preparado:100:100:1:0.16");
    // The recipe document moves stock but charges nothing: its lines have a unit price of 0, so
    // its totals are 0 too.
    EXPECT_EQ(rows("SELECT SubTotal, TotalTax, Total FROM docDocument WHERE DocumentID = ?", doc), "0:0:0");
    // The ingredients left stock with the recipe document; nothing else moved.
    EXPECT_EQ(rows("SELECT DocumentID, ProductID, Quantity, DepotID FROM orgProductKardex WHERE DocumentID > ? ORDER "
                   "BY ProductID",
                   0),
              std::to_string(doc) + ":510:-2:3 " + std::to_string(doc) + ":511:-3:3");
    EXPECT_TRUE(stamped.empty());
}

// The lots a reception left in the pharmacy: 10 L of alcohol (lot L-1, taken in millilitres) and 5
// of glycerine (lot L-2, no expiry). A saved recipe takes its ingredients out of those lots, in
// each product's own unit, so that the lots offer only what remains.
TEST_F(RecipeSave, TheLotsGiveWhatTheIngredientsTake) {
    exec("UPDATE orgProduct SET Unit = 'L' WHERE ProductID = ?", {Variant(kRecipeAlcohol)});
    exec("UPDATE orgProduct SET Unit = 'KG' WHERE ProductID = ?", {Variant(kRecipeGlicerina)});
    // One L is 1000 ML, so the recipe's 2 ML of alcohol become 2 / 1000 = 0.002 L. The glycerine
    // has no unit in the recipe and needs no conversion.
    exec(
        "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES (?, 'L', 1, 'ML', "
        "1000)",
        {Variant(kRecipeAlcohol)});
    exec(
        "INSERT INTO docDocumentLot (DocumentID, ProductID, Lot, ExpirationDate, Quantity, DepotID) VALUES (800, ?, "
        "'L-1', '2026-03-31 00:00:00', 10, 3), (800, ?, 'L-2', Null, 5, 3)",
        {Variant(kRecipeAlcohol), Variant(kRecipeGlicerina)});
    auto r = recipe();
    r->Save(services);
    ASSERT_GT(r->RecetaID, 0);
    // Alcohol: 10 - 0.002 = 9.998. Glycerine: 5 - 3 = 2. Taking the 2 ML as litres would leave 8.
    EXPECT_EQ(rows("SELECT ProductID, Lot, Quantity FROM vwQTVProductLotTotal WHERE DepotID = ? ORDER BY ProductID", 3),
              "510:L-1:9.998 511:L-2:2");
    // The withdrawals are negative lot rows tied to the line that took them, so the join must find
    // one row for each ingredient line of the recipe document.
    EXPECT_EQ(rows("SELECT i.ProductID, l.Quantity FROM docDocumentLot AS l INNER JOIN docDocumentItem AS i ON "
                   "i.DocumentItemID = l.DocumentItemID WHERE l.DocumentID = ? ORDER BY i.LineNumber",
                   recipeDocumentOf(*r)),
              "510:-0.002 511:-3");
}

// The client decides the module, but the folio is the greater of both sequences whichever module
// is used. They are compared as numbers, since as text "9" would come after "10".
TEST_F(RecipeSave, TheSaleGoesToTheModuleOfItsClientWithTheGreaterFolioAsANumber) {
    struct Case {
        const char* name;
        bool publicClient;
        std::string publicFolio, contractFolio;
        std::string expected;  // module:folio of the sale
    };
    const std::vector<Case> cases = {
        {"contract client", false, "41", "57", "1087:57"},
        {"public client", true, "41", "57", "1101:57"},
        {"ten beats nine", false, "10", "9", "1087:10"},
        {"ten beats nine, the other way", true, "9", "10", "1101:10"},
        {"the same folio", false, "12", "12", "1087:12"},
    };
    // The database is not reset between cases: five recipes with the same number are stored side
    // by side, and saleOf tells them apart by RecetaID.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folios = {{1101, c.publicFolio}, {1087, c.contractFolio}};
        auto r = recipe(c.publicClient);
        r->Save(services);
        EXPECT_EQ(rows("SELECT ModuleID, Folio FROM docDocument WHERE DocumentID = ?", saleOf(*r)), c.expected);
    }
}

// 100 + 50.005 = 150.005. Tax falls on the first line alone, 16 % of 100 = 16, as the bottle has a
// rate of 0; the total is 166.005. Rounding to cents would lose the last digit.
TEST_F(RecipeSave, TheSaleTotalsAreRoundedToFourDecimals) {
    auto r = recipe();
    billed(*r, kRecipeFrasco, 1, "Frasco");
    r->Save(services);
    EXPECT_EQ(rows("SELECT SubTotal, TotalTax, Total FROM docDocument WHERE DocumentID = ?", saleOf(*r)),
              "150.005:16:166.005");
    // The amount in words is checked just for being there; its wording is left open.
    EXPECT_FALSE(
        rt::CStr(scalar("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", {Variant(saleOf(*r))})).empty());
}

TEST_F(RecipeSave, TheInvoiceIsMadeAndStampedAndThePaymentsGoToTheSale) {
    auto r = recipe();
    r->CreateInvoice = true;
    // 60 + 56 = 116, which is the sale's total of 100 plus 16 % tax, so the sale ends fully paid.
    pay(*r, 60);
    pay(*r, 56);
    r->Save(services);
    const std::int32_t sale = saleOf(*r);
    // The link runs both ways: the sale's DestinationDocumentID leads to the invoice, and the
    // invoice's SourceDocumentID leads back to the sale.
    const std::int32_t invoice =
        rt::CLng(scalar("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = ?", {Variant(sale)}));
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, SourceDocumentID FROM docDocument WHERE DocumentID = ?", invoice),
              "21:5:" + std::to_string(sale));
    EXPECT_EQ(stamped, (std::vector<std::string>{"5:" + std::to_string(invoice)}));
    // Only the recipe's ingredient lines are in the kardex.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID <> " + std::to_string(recipeDocumentOf(*r))), 0);
    // Two rows, one for each ingredient: neither the sale nor the invoice takes stock a second
    // time.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex"), 2);
    EXPECT_EQ(
        rows("SELECT o.ModuleID, o.Amount, p.DocumentID FROM docFinancialOperation AS o INNER JOIN "
             "docDocumentPayment AS p ON p.FinancialOperationID = o.FinancialOperationID WHERE o.BusinessEntityID "
             "= ? ORDER BY o.FinancialOperationID",
             kRecipeCustomer),
        "248:60:" + std::to_string(sale) + " 248:56:" + std::to_string(sale));
    // 100 + 16 % IVA: the sale is paid by the two payments; the invoice, which has none of its
    // own, owes its total. Both as the paid-status rebuild computes them, which then changes nothing.
    const char* paid = "SELECT Total, TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = ?";
    EXPECT_EQ(rows(paid, sale), "116:116:0:1");
    EXPECT_EQ(rows(paid, invoice), "116:0:116:3");
    for (const std::int32_t id : {sale, invoice}) model::currentEngine().UpdateDocumentPaidInfo(id);
    EXPECT_EQ(rows(paid, sale), "116:116:0:1");
    EXPECT_EQ(rows(paid, invoice), "116:0:116:3");
}

// A payment of 30 against a total of 116 is accepted: Save does not require the sale to be paid in
// full, nor an invoice for the payment to hang on.
TEST_F(RecipeSave, WithoutInvoiceNothingIsStampedAndThePaymentsAreSavedStill) {
    auto r = recipe();
    pay(*r, 30);
    r->Save(services);
    // IFNULL makes NULL and 0 read alike, so either counts as no invoice.
    EXPECT_EQ(text("SELECT IFNULL(DestinationDocumentID, 0) FROM docDocument WHERE DocumentID = ?", saleOf(*r)), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 21"), 0);
    EXPECT_TRUE(stamped.empty());
    EXPECT_EQ(text("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = ?", saleOf(*r)), "1");
}

// Each case makes Save throw at a different stage. Whatever was written before that point has to
// be undone, in the tables and in the keys of the records alike.
TEST_F(RecipeSave, RefusalsAndFailuresWriteNothing) {
    struct Case {
        const char* name;
        std::function<void(pxqReceta&)> prepare;
        std::string error;  // part of the error's text
    };
    // The first two stop at the catalogue lookup and must name the product and its ID. The
    // triggers break the save midway. The last shows that a recipe with a RecetaID is refused, so
    // Save stores a recipe once and never updates it.
    const std::vector<Case> cases = {
        {"billed product without a catalogue row", [this](pxqReceta& r) { billed(r, 777, 1, "Pomada especial"); },
         "\"Pomada especial\" (ID 777)"},
        {"billed product deleted from the catalogue",
         [this](pxqReceta&) {
             exec("UPDATE orgProduct SET DeletedOn = '2024-01-01 00:00:00' WHERE ProductID = ?",
                  {Variant(kRecipePreparado)});
         },
         "\"Preparado\" (ID 520)"},
        {"a failure after the sale",
         [this](pxqReceta&) {
             // SQLite's RAISE(ABORT) refuses the insert with the given text, which the test then
             // looks for in the exception. The recipe row stores the keys of both documents, so
             // those are already written when it fails.
             raw("CREATE TRIGGER failRecipe BEFORE INSERT ON pxqReceta BEGIN SELECT RAISE(ABORT, 'sin espacio'); "
                 "END");
         },
         "sin espacio"},
        {"a failure in the payments",
         [this](pxqReceta& r) {
             // With an invoice requested as well, the failure comes in the payments; the empty
             // stamped list then proves that stamping waits until they are stored.
             r.CreateInvoice = true;
             pay(r, 10);
             raw("CREATE TRIGGER failPayment BEFORE INSERT ON docDocumentPayment BEGIN SELECT RAISE(ABORT, 'pago "
                 "rechazado'); END");
         },
         "pago rechazado"},
        {"a recipe already stored", [](pxqReceta& r) { r.RecetaID = 12; }, "ya está guardada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the database, so that a trigger or a deleted product from one case cannot reach
        // the next. TearDown goes first because gtest has already run SetUp, and will run the
        // final TearDown itself.
        TearDown();
        SetUp();
        auto r = recipe();
        c.prepare(*r);
        // Kept for comparison, because the expected key after the failure is not always 0: the
        // last case starts with 12.
        const std::int32_t id = r->RecetaID;
        try {
            r->Save(services);
            // Reached only if Save did not throw. It does not end the test, so the remaining
            // checks and cases still run.
            ADD_FAILURE() << "saved";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(recipeRows(), 0);
        EXPECT_TRUE(stamped.empty());
        // No record keeps the key of a row rolled back.
        EXPECT_EQ(r->RecetaID, id);
        // The product gets its key during the save, so a failure must put it back to 0; otherwise
        // a retry would update a row that no longer exists.
        EXPECT_EQ(r->pxqRecetaProductos()->Item(Variant(1))->RecetaProductoID, 0);
    }
}

TEST_F(RecipeSave, ApostrophesAreStoredAndMatchedAsTyped) {
    // A second contract line for the same product, told apart by its alias alone.
    contractLine(3, kRecipePreparado, 80, "Crema d'Olivo");
    auto r = recipe();
    r->RecetaNo = "R'7";
    r->Paciente = "Ana O'Neil";
    r->pxqRecetaProductos()->Item(Variant(1))->pxqRecetaProductoRecetas()->Item(Variant(1))->Description =
        "Crema d'Olivo";
    // 80 x 1.16 = 92.8. If the apostrophe spoiled the alias match, the first line's price would
    // apply and give 116.
    EXPECT_DOUBLE_EQ(r->GetTotalToPay(), 92.8);
    r->Save(services);
    EXPECT_EQ(rows("SELECT RecetaNo, Paciente FROM pxqReceta WHERE RecetaID = ?", r->RecetaID), "R'7:Ana O'Neil");
    // The recipe number is also the folio of the recipe document, and the patient its Custom2, so
    // both texts must survive in a second table.
    EXPECT_EQ(rows("SELECT Folio, Custom2 FROM docDocument WHERE DocumentID = ?", recipeDocumentOf(*r)),
              "R'7:Ana O'Neil");
    EXPECT_EQ(rows("SELECT UnitPrice, Description FROM docDocumentItem WHERE DocumentID = ?", saleOf(*r)),
              "80:Crema d'Olivo");
}

// GetTotalToPay and Save must reach the same figure: each case asks for the amount first, then
// saves and compares it with the sale's stored total.
TEST_F(RecipeSave, ThePatientPaysWhatTheSaleTotals) {
    struct Case {
        const char* name;
        std::function<void(pxqReceta&)> prepare;
        double expected;
    };
    // First case: 2 x 10.12345 = 20.2469, tax 3.239504, together 23.486404, rounded to 23.4864.
    // With no products the amount is 0, and Save must still store a sale.
    const std::vector<Case> cases = {
        {"2 x 10.12345 at 16 %",
         [this](pxqReceta& r) {
             exec("UPDATE docDocumentItem SET UnitPrice = 10.12345 WHERE DocumentID = ? AND ProductID = ?",
                  {Variant(kRecipeContract), Variant(kRecipePreparado)});
             r.pxqRecetaProductos()->Item(Variant(1))->pxqRecetaProductoRecetas()->Item(Variant(1))->Cantidad = 2;
         },
         23.4864},
        {"billed as the second alias of the product",
         [this](pxqReceta& r) {
             exec("UPDATE docDocumentItem SET UnitPrice = 10, Alias = 'A' WHERE DocumentID = ? AND ProductID = ?",
                  {Variant(kRecipeContract), Variant(kRecipePreparado)});
             contractLine(3, kRecipePreparado, 12, "B");
             r.pxqRecetaProductos()->Item(Variant(1))->pxqRecetaProductoRecetas()->Item(Variant(1))->Description = "B";
         },
         13.92},
        {"an alias the contract lacks: the product's first line",
         [](pxqReceta& r) {
             // No alias matches "Z", so the price falls back to the product's first contract line:
             // 100 x 1.16 = 116.
             r.pxqRecetaProductos()->Item(Variant(1))->pxqRecetaProductoRecetas()->Item(Variant(1))->Description = "Z";
         },
         116},
        {"no products", [](pxqReceta& r) { r.pxqRecetaProductos()->Clear(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change contract prices and aliases, so each needs the contract written afresh.
        TearDown();
        SetUp();
        auto r = recipe();
        c.prepare(*r);
        const double asked = r->GetTotalToPay();
        // The tolerance is far below the fourth decimal, so an amount left unrounded, such as
        // 23.486404, fails.
        EXPECT_NEAR(asked, c.expected, 1e-9);
        r->Save(services);
        EXPECT_NEAR(
            engine::toNumber(scalar("SELECT Total FROM docDocument WHERE DocumentID = ?", {Variant(saleOf(*r))})),
            asked, 1e-9);
    }
}

// The contract-sale setting is the one value the recipes write and the susceptible check reads.
TEST_F(RecipeSave, TheSusceptibleCheckGathersTheInvoicesOfTheRecipeSales) {
    // The check has services of its own, separate from the recipe's: a fixed folio, and an
    // openDocument that does nothing.
    generation::SusceptibleServices susceptible;
    susceptible.nextFolio = [](std::int32_t, const std::string&, std::int32_t) { return std::string("S1"); };
    susceptible.openDocument = [](std::int32_t, std::int32_t) {};
    // Saves a fresh recipe with an invoice and returns the invoice's key, read from the sale's
    // DestinationDocumentID.
    auto invoiced = [&]() {
        auto r = recipe();
        r->CreateInvoice = true;
        r->Save(services);
        return rt::CLng(
            scalar("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = ?", {Variant(saleOf(*r))}));
    };
    const std::int32_t first = invoiced();
    ASSERT_GT(first, 0);
    // The check takes the invoice key as text and returns the key of the document it made; the
    // invoice's own DestinationDocumentID must then point to it.
    const std::int32_t gathered = generation::NuevoSusceptible(std::to_string(first), susceptible);
    EXPECT_GT(gathered, 0) << shown();
    EXPECT_EQ(text("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = ?", first),
              std::to_string(gathered));

    // Moved to another module, the setting moves both the next recipe's sale and the check.
    module(1200, "Ventas de contrato nuevas", 103, 1);
    // Set after the first round, which ran on the original module. From here a module number fixed
    // in either the recipe save or the check would make one of the last two expectations fail.
    setDefault(generation::kRecipeSaleModuleSetting, Variant("1200"));
    const std::int32_t second = invoiced();
    // Finds the sale from the invoice's side, by the link it holds to it; the module must now be
    // 1200 and no longer 1087.
    EXPECT_EQ(text("SELECT ModuleID FROM docDocument WHERE DestinationDocumentID = ?", second), "1200");
    EXPECT_GT(generation::NuevoSusceptible(std::to_string(second), susceptible), 0) << shown();
}

}  // namespace
