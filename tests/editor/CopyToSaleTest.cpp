/*
 * Runs the copy of a source document into a new sale or order against a test database and checks
 * what the user was shown, what was written and which window opened. Most tests walk a table of
 * cases: a fresh SetUp, SQL that arranges the situation, one call through run, then the checks and
 * TearDown. The fixture's services object carries the callbacks the conversion uses, and the
 * messages object holds the scripted answers. Arrangement has to come after SetUp and before run,
 * because each case depends on its own database state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "editor/CopyToSale.h"
#include "runtime/DateTime.h"
#include "support/VersionMoves.h"

using editor::ConversionSource;
using ui::MsgResult;

namespace saletest {

constexpr MsgResult Yes = MsgResult::Yes;
constexpr MsgResult No = MsgResult::No;

// Sales of customers go to module 158 and purchases to 30 (the installation's only ones); orders
// of customers to 960, added here, and purchase orders to 183.
class SaleConversion : public ConversionDb {
protected:
    // The two callbacks are assigned after stand has worked on the same services object, so these
    // versions are the ones in force. Both count the call before returning the configured result,
    // so a refused save still counts as one save.
    void SetUp() override {
        ConversionDb::SetUp();
        module(960, "Pedidos de clientes", 40, 1);
        stand(services);
        services.validPanels = [this] {
            ++validations;
            return panelsValid;
        };
        services.save = [this] {
            ++saves;
            return saved;
        };
    }
    // The answers are queued before the conversion starts because it asks its questions during the
    // call. The return value is the new document's ID, or 0 when none was made.
    std::int32_t run(bool order, const ConversionSource& s, const std::vector<MsgResult>& answers) {
        for (MsgResult a : answers) messages.queueAnswer(a);
        return order ? editor::CopyToOrder(s, services) : editor::CopyToSale(s, services);
    }

public:
    // Public because the arrange lambdas reach these members through a SaleConversion reference.
    // The test bodies are classes derived from it, and C++ denies them protected access through a
    // base-class reference.
    editor::SaleConversionServices services;
    bool panelsValid = true;
    bool saved = true;
    int validations = 0;
    int saves = 0;
};

using Sql = std::function<void(const std::string&)>;

// Expected messages are written as title, colon, space and text, with " | " between consecutive
// messages. An expectation starting with ":  | " therefore means that the first message had an
// empty title and an empty text, as in the transfer cases.
constexpr const char* kSaleQuestion = "Copiar a venta: ¿Está seguro de querer crear una nueva venta?";
constexpr const char* kOrderQuestion = "Copiar a Pedido: ¿Está seguro de querer crear un nuevo pedido?";

TEST_F(SaleConversion, RecipientsChecksAndRefusals) {
    // One row is one conversion: order picks CopyToOrder or CopyToSale, recipient goes into the
    // source, and arrange may change the database, the source or the fixture before the call.
    struct Case {
        const char* name;
        bool order;
        std::int32_t recipient;
        std::function<void(const Sql&, ConversionSource&, SaleConversion&)> arrange;
        std::vector<MsgResult> answers;
        std::string shown;
        std::int32_t module;  // of the new document; 0: none made
        // Expected calls of the save callback. It is 0 only when the user says No or a panel is
        // invalid; the credit, overdue, earlier copy, invoice and module refusals all expect 1, so
        // they come after the save.
        int saves;
    };
    const auto none = [](const Sql&, ConversionSource&, SaleConversion&) {};
    // Gives every customer a limit of 100 with a coefficient of 1, which the source document
    // exceeds. Validation 1 shows a warning and still makes the copy, 2 refuses it; a supplier
    // purchase is made even with 2.
    const auto credit = [](std::int32_t validation) {
        return [validation](const Sql& f, ConversionSource& s, SaleConversion&) {
            f("UPDATE orgCustomer SET CreditLimit = 100");
            s.VerifyCreditLimit = true;
            s.CreditLimitCoef = 1;
            s.CreditLimitValidationID = validation;
        };
    };
    // Arranges an unpaid invoice 50 in module 21 whose payment fell due in 2020. As with credit,
    // validation 1 warns and continues while 2 stops the copy.
    const auto overdue = [](std::int32_t validation) {
        return [validation](const Sql& f, ConversionSource& s, SaleConversion&) {
            f("UPDATE engModuleParameter SET Value = '1' WHERE ModuleID = 21 AND ParameterKey = "
              "'FinancialAffectation'");
            f("INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, DocumentTypeID, DocRecipientID, Total) "
              "VALUES (50, 21, 44, 5, 1, 10)");
            f("INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Total) VALUES (50, '2020-01-01 "
              "00:00:00', 10)");
            s.OverdueSalesValidation = validation;
        };
    };
    // Plants document 60 as a former copy of source 10 in the sales module. The extra text is
    // spliced in as the raw SQL values of CancelledOn and DeletedOn, so dates need their own
    // quotes and Null must have none. With allow 0 a live copy blocks a second one, but a
    // cancelled or deleted copy does not; with allow 1 even a live one is accepted.
    const auto earlier = [](const char* extra, double allow) {
        return [extra, allow](const Sql& f, ConversionSource& s, SaleConversion&) {
            f(std::string(
                  "INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, CancelledOn, DeletedOn) VALUES "
                  "(60, 158, 10, ") +
              extra + ")");
            s.AllowCopyToMultipleDocument = allow;
        };
    };
    // Plants document 70 as made from source 10. In module 21 it blocks both sales and orders, and
    // unlike an earlier copy it still blocks when cancelled; only deletion frees the source. The
    // same row in module 32 has no effect. The parameters are captured by value because the
    // returned lambda runs after this call has ended.
    const auto invoice = [](std::int32_t moduleID, const char* cancelled, const char* deleted) {
        return [=](const Sql& f, ConversionSource&, SaleConversion&) {
            f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, FolioPrefix, Folio, CancelledOn, "
              "DeletedOn) "
              "VALUES (70, " +
              std::to_string(moduleID) + ", 10, 'F', '3', " + cancelled + ", " + deleted + ")");
        };
    };
    // Compared character by character, including the two spaces before "porque". The order case
    // expects this same text, which speaks of a sale.
    const std::string refusedCredit =
        "Documento: No puede crear la venta  porque el cliente excedió el límite de crédito";
    const std::string madeInvoice = "Documento: Ya existe una factura asociada a este documento";
    const Case cases[] = {
        {"customer sale", false, 1, none, {Yes}, kSaleQuestion, 158, 1},
        {"company sale keeps recipient 0", false, 0, none, {Yes}, kSaleQuestion, 158, 1},
        {"supplier purchase",
         false,
         2,
         none,
         {Yes},
         "Copiar a compra: ¿Está seguro de querer crear una nueva orden de compra?",
         30,
         1},
        {"transfer sale finds no module",
         false,
         4,
         none,
         {Yes},
         ":  | Error: Se canceló la copia al documento de Compra. No se realizará ningun acción.",
         0,
         1},
        {"customer order", true, 1, none, {Yes}, kOrderQuestion, 960, 1},
        {"supplier purchase order",
         true,
         2,
         none,
         {Yes},
         "Copiar a Orden de compra: ¿Está seguro de querer crear una nueva orden de compra?",
         183,
         1},
        {"customer order without a module",
         true,
         1,
         [](const Sql& f, ConversionSource&, SaleConversion&) {
             // Module 960 itself stays; without its parameters the order no longer finds a target.
             // That is discovered after the confirmation and the save, hence two messages and one
             // save.
             f("DELETE FROM engModuleParameter WHERE ModuleID = 960");
         },
         {Yes},
         std::string(kOrderQuestion) +
             " | Error: Se canceló la copia al documento de Pedido. No se realizará ningun acción.",
         0,
         1},
        {"transfer order finds no module",
         true,
         4,
         none,
         {Yes},
         ":  | Error: Se canceló la copia al documento de Orden de Compra. No se realizará ningun acción.",
         0,
         1},
        {"No to the confirmation", false, 1, none, {No}, kSaleQuestion, 0, 0},
        {"an invalid panel",
         false,
         1,
         [](const Sql&, ConversionSource&, SaleConversion& t) { t.panelsValid = false; },
         {Yes},
         kSaleQuestion,
         0,
         0},
        {"a failed save",
         false,
         1,
         [](const Sql&, ConversionSource&, SaleConversion& t) { t.saved = false; },
         {Yes},
         kSaleQuestion,
         0,
         1},
        {"earlier copy, one to one",
         false,
         1,
         earlier("Null, Null", 0),
         {Yes},
         std::string(kSaleQuestion) +
             " | Documento: Ya se creó un documento y la configuración no permite copiar de uno a varios",
         0,
         1},
        {"earlier copy, one to many", false, 1, earlier("Null, Null", 1), {Yes}, kSaleQuestion, 158, 1},
        {"cancelled earlier copy", false, 1, earlier("'2024-01-01 00:00:00', Null", 0), {Yes}, kSaleQuestion, 158, 1},
        {"deleted earlier copy", false, 1, earlier("Null, '2024-01-01 00:00:00'", 0), {Yes}, kSaleQuestion, 158, 1},
        {"credit warning",
         false,
         1,
         credit(1),
         {Yes},
         std::string(kSaleQuestion) + " | Documento: El cliente rebasa el limite de crédito con este documento",
         158,
         1},
        {"credit refusal", false, 1, credit(2), {Yes}, std::string(kSaleQuestion) + " | " + refusedCredit, 0, 1},
        {"order credit refusal names the sale",
         true,
         1,
         credit(2),
         {Yes},
         std::string(kOrderQuestion) + " | " + refusedCredit,
         0,
         1},
        {"supplier skips credit",
         false,
         2,
         credit(2),
         {Yes},
         "Copiar a compra: ¿Está seguro de querer crear una nueva orden de compra?",
         30,
         1},
        {"overdue warning",
         false,
         1,
         overdue(1),
         {Yes},
         std::string(kSaleQuestion) + " | Documento: El cliente tiene facturas vencidas",
         158,
         1},
        {"overdue refusal",
         false,
         1,
         overdue(2),
         {Yes},
         std::string(kSaleQuestion) +
             " | Documento: No puede guardar el documento porque el cliente tiene facturas vencidas",
         0,
         1},
        {"live invoice",
         false,
         1,
         invoice(21, "Null", "Null"),
         {Yes},
         std::string(kSaleQuestion) + " | " + madeInvoice,
         0,
         1},
        {"cancelled invoice still blocks",
         true,
         1,
         invoice(21, "'2024-01-01 00:00:00'", "Null"),
         {Yes},
         std::string(kOrderQuestion) + " | " + madeInvoice,
         0,
         1},
        {"deleted invoice", false, 1, invoice(21, "Null", "'2024-01-01 00:00:00'"), {Yes}, kSaleQuestion, 158, 1},
        {"invoice of another module", false, 1, invoice(32, "Null", "Null"), {Yes}, kSaleQuestion, 158, 1},
    };
    // The table's rows share one fixture object, so SetUp and TearDown are called by hand around
    // each row to keep planted documents and changed limits out of the next one.
    for (const Case& c : cases) {
        SetUp();
        ConversionSource s = source(c.recipient);
        // The source is built first so that arrange can alter its fields, and the SQL runs now,
        // against the database this row's SetUp prepared.
        c.arrange([this](const std::string& sql) { exec(sql); }, s, *this);
        const std::int32_t id = run(c.order, s, c.answers);
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(saves, c.saves) << c.name;
        // A leftover answer would mean that an expected question was never asked.
        EXPECT_EQ(messages.unanswered(), 0U) << c.name;
        if (c.module == 0) {
            EXPECT_EQ(id, 0) << c.name;
            // This must be 0 even in rows that planted document 50, 60 or 70, so arranged
            // documents do not count as made.
            EXPECT_EQ(made(), 0) << c.name;
            EXPECT_TRUE(opened.empty()) << c.name;
        } else {
            ASSERT_GT(id, 0) << c.name;
            // An order gets document type 40, while sales and purchases get 2. A customer sale
            // thus reads "158:2:1" and a supplier purchase order "183:40:2".
            EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID FROM docDocument WHERE DocumentID = ?", id),
                      std::to_string(c.module) + ":" + (c.order ? "40" : "2") + ":" + std::to_string(c.recipient))
                << c.name;
            // Exactly one window must open, on the target module and the new document.
            EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{c.module, id}})) << c.name;
        }
        TearDown();
        // SetUp does not touch these members, so without the reset the save count would add up
        // across rows and a failed panel or save would spoil the rows after it.
        validations = saves = 0;
        panelsValid = saved = true;
    }
}

// Stock is checked line by line, not per product total. With 3 in stock, two lines of 3 pass
// although they add up to 6, while a line of 5 is refused wherever it stands in the document.
TEST_F(SaleConversion, EachLineIsComparedWithItsOwnStock) {
    struct Case {
        const char* name;
        bool order;
        double quantity;  // of the first line (product 7); the second (product 9) has stock enough
        std::function<void(const Sql&)> arrange;
        bool made;
    };
    const std::string refusal =
        "Documento: La cantidad solicitada 5 es mayor a la cantidad disponible 3 para el producto 'Producto'";
    // Takes the whole value tuple for product 7: ID, type and CanSaleNegative. Product 9 is always
    // type 1 and may not be sold short. The result is an arrange function, which is why the nested
    // cases call it twice in a row, first to build it and then to run it.
    const auto products = [](const char* seven) {
        return [seven](const Sql& f) {
            f(std::string("INSERT INTO orgProduct (ProductID, ProductTypeID, CanSaleNegative) VALUES ") + seven +
              ", (9, 1, 0)");
        };
    };
    const Case cases[] = {
        {"5 against 3", false, 5, products("(7, 1, 0)"), false},
        {"3 against 3", false, 3, products("(7, 1, 0)"), true},
        {"may be sold short", false, 5, products("(7, 1, -1)"), true},
        {"a service is still compared in a sale", false, 5, products("(7, 4, 0)"), false},
        {"a service is not compared in an order", true, 5, products("(7, 4, 0)"), true},
        {"a product of the order is compared", true, 5, products("(7, 1, 0)"), false},
        {"two lines of one product, each within", false, 3,
         [&](const Sql& f) {
             products("(7, 1, 0)")(f);
             f("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, Description) VALUES (10, 3, "
               "7, 3, "
               "'Producto')");
         },
         true},
        {"a later line of one product over", false, 3,
         [&](const Sql& f) {
             products("(7, 1, 0)")(f);
             f("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, Description) VALUES (10, 3, "
               "7, 5, "
               "'Producto')");
         },
         false},
        {"an order line without a product row", true, 5,
         [](const Sql& f) { f("INSERT INTO orgProduct (ProductID) VALUES (9)"); }, true},
    };
    for (const Case& c : cases) {
        SetUp();
        setDefault("BlockSaleProductNotAvailable", rt::Variant("1"));
        // Runs before arrange on purpose. It sets every existing line of product 7, so running it
        // later would turn the added line of 5 into 3 and the case of a later line over stock
        // would no longer be refused.
        exec("UPDATE docDocumentItem SET Quantity = ? WHERE ProductID = 7", {rt::Variant(c.quantity)});
        // Product 7 has 3 in two depots together: each line against what the document's depot holds.
        stock(7, 2, 0);
        stock(7, 1, 0);
        stock(9, 10, 0);
        c.arrange([this](const std::string& sql) { exec(sql); });
        run(c.order, source(), {Yes});
        EXPECT_EQ(made(), c.made ? 1 : 0) << c.name;
        if (!c.made) {
            EXPECT_EQ(messages.last().title + ": " + messages.last().text, refusal) << c.name;
        }
        TearDown();
    }
}

// The question arises when the source module keeps a depot per line and the target does not. In a
// sale, No abandons the copy and leaves the target's parameter alone, while Yes switches it on and
// makes the copy. An order goes ahead with its parameter still "0".
TEST_F(SaleConversion, TheDepotQuestionIsAskedOnceForASaleAndNeverForAnOrder) {
    const auto arrange = [this] {
        parameter(920, "ItemDepotID", "1");
        parameter(158, "ItemDepotID", "0");
        parameter(960, "ItemDepotID", "0");
        exec("UPDATE docDocumentItem SET DepotID = 3");
    };
    const auto itemDepot = [this](std::int32_t moduleID) {
        return text("SELECT Value FROM engModuleParameter WHERE ParameterKey = 'ItemDepotID' AND ModuleID = ?",
                    moduleID);
    };
    arrange();
    // Yes confirms the sale and No declines activating the depot column. Nothing is made, so the
    // next run can use the same database.
    run(false, source(), {Yes, No});
    EXPECT_EQ(made(), 0);
    EXPECT_EQ(itemDepot(158), "0");
    // Drops the first run's messages so that the count of 2 below covers the second run alone: the
    // confirmation and the depot question.
    messages.clear();
    run(false, source(), {Yes, Yes});
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(messages.count(), 2U);
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(
        messages.last().text,
        "La columna de almacén por partida tiene que estar activada en el documento destino para poder generar la "
        "venta. ¿Desea activarla?");
    EXPECT_EQ(itemDepot(158), "1");
    TearDown();

    // Starts over because the accepted sale has left a document and a changed parameter behind.
    SetUp();
    arrange();
    run(true, source(), {Yes});
    EXPECT_EQ(messages.count(), 1U);
    EXPECT_EQ(made(), 1);
    EXPECT_EQ(itemDepot(960), "0");
}

// The copy's header, lines, extra data and delivery marks move its version once, for a sale as
// for an order.
TEST_F(SaleConversion, TheCopyVersionMovesOnce) {
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    for (const bool order : {false, true}) {
        SCOPED_TRACE(order ? "order" : "sale");
        // Created before the conversion so that it sees every change, and inside the loop so that
        // each round counts from the start.
        testsupport::VersionMoves moves(*db);
        const std::int32_t id = run(order, source(), {Yes});
        ASSERT_GT(id, 10);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = ?", id), "2");
        EXPECT_EQ(moves.of(id), 1);
        // Both rounds use one database, so the sale is removed before the order is copied from the
        // same source.
        exec("DELETE FROM docDocument WHERE DocumentID = " + std::to_string(id));
    }
}

TEST_F(SaleConversion, TheNewHeaderLinesAndExtraData) {
    // A fixed clock makes DateDocument and CreatedOn exact values that can be compared.
    rt::setClock([] { return rt::DateSerial(2025, 6, 2) + rt::TimeSerial(9, 30, 0); });
    exec("INSERT INTO docDocumentExtra (DocumentID, ProductImportID) VALUES (10, 42)");
    exec(
        "UPDATE docDocument SET PrintedBy = 3, PrintedOn = '2024-01-01 00:00:00', ValidatedBy = 3, StatusDeliveryID = "
        "2, "
        "StatusExtraID = 4, MustBeSynchronized = 0, DiscountGlobalPerc = 0.2 WHERE DocumentID = 10");
    // The conversion has two inputs: these fields and the stored row. The discount given here,
    // 0.05, wins over the stored 0.2, while the empty title still results in "Obra". Print,
    // validation and status marks set on the row above must not reach the copy.
    ConversionSource s = source();
    s.Title = "";
    s.DiscountGlobalPerc = 0.05;
    const std::int32_t id = run(false, s, {Yes});
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise let
    // the fixed clock leak into later tests.
    rt::setClock({});
    ASSERT_GT(id, 10);
    EXPECT_EQ(
        rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, FolioPrefix, Folio, DateDocument, DateDocDelivery, "
             "Title, DiscountGlobalPerc, PrintedOn, PrintedBy, ValidatedBy, StatusDeliveryID, StatusExtraID, "
             "MustBeSynchronized, CreatedOn, CreatedBy, SourceDocumentID FROM docDocument WHERE DocumentID = ?",
             id),
        "158:2:1:A:125:2025-06-02 09:30:00:2024-03-01 10:00:00:Obra:0.05:null:0:0:0:0:True:2025-06-02 09:30:00:7:10");
    EXPECT_EQ(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id), eng->GetTotalLetter(123.45, 3));
    // The copied lines are marked for delivery although the source's lines are not; the last check
    // confirms that the source's own marks stay False.
    EXPECT_EQ(rows("SELECT LineNumber, ProductID, MustBeDelivered FROM docDocumentItem WHERE DocumentID = ? ORDER BY "
                   "LineNumber",
                   id),
              "1:7:True 2:9:True");
    EXPECT_EQ(rows("SELECT ProductImportID FROM docDocumentExtra WHERE DocumentID = ?", id), "42");
    // The source stays as it was.
    EXPECT_EQ(rows("SELECT ModuleID, StatusDeliveryID, MustBeSynchronized FROM docDocument WHERE DocumentID = ?", 10),
              "920:2:False");
    EXPECT_EQ(rows("SELECT MustBeDelivered FROM docDocumentItem WHERE DocumentID = ?", 10), "False False");
}

TEST_F(SaleConversion, TheDeliveryDateFollowsTheCalculator) {
    struct Case {
        bool order;
        const char* calculated;
        const char* stored;
    } cases[] = {
        {false, "", "null"},
        {true, "", "null"},
        {false, "2025-06-05 9:30", "2025-06-05 09:30:00"},
        // The data layer stores a date in its own form whichever way it was written.
        {true, "2025-06-05 9:30", "2025-06-05 09:30:00"},
    };
    for (const Case& c : cases) {
        SetUp();
        double asked = 0;
        // Installed after SetUp, which works on the same services object. It records the date it
        // is given, so the test can check that the calculation starts from the new document's date
        // and not the source's. An empty result is stored as null.
        services.deliveryDate = [&](double orderDate) {
            asked = orderDate;
            return std::string(c.calculated);
        };
        rt::setClock([] { return rt::DateSerial(2025, 6, 2) + rt::TimeSerial(9, 30, 0); });
        const std::int32_t id = run(c.order, source(), {Yes});
        rt::setClock({});
        EXPECT_EQ(rows("SELECT DateDocDelivery FROM docDocument WHERE DocumentID = ?", id), c.stored) << c.calculated;
        EXPECT_EQ(rt::isoDateTime(asked), "2025-06-02 09:30:00");
        TearDown();
    }
}

TEST_F(SaleConversion, FolioMandatoryTakesTheNextFolioOrWritesNothing) {
    // With mandatory "0" the copy keeps the source's folio, A:125, whatever the prefix. With "1"
    // it takes the next folio, so prefix B and 8 give B:8, and an empty prefix falls back to the
    // source's A, giving A:8. An empty or "0" next folio stops the copy.
    struct Case {
        const char* mandatory;
        const char* prefix;
        const char* next;
        const char* stored;  // "" : nothing made
    } cases[] = {
        {"0", "A", "", "A:125"}, {"0", "", "", "A:125"}, {"1", "B", "8", "B:8"},
        {"1", "", "8", "A:8"},   {"1", "B", "", ""},     {"1", "B", "0", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        parameter(158, "FolioMandatory", c.mandatory);
        exec("UPDATE docDocument SET FolioPrefix = 'A' WHERE DocumentID = 10");
        folioPrefix = c.prefix;
        nextFolio = c.next;
        // Taken after the arrangement, so a difference later can only come from the conversion.
        const int before = written();
        const std::int32_t id = run(false, source(), {Yes});
        if (*c.stored) {
            EXPECT_EQ(rows("SELECT FolioPrefix, Folio FROM docDocument WHERE DocumentID = ?", id), c.stored) << c.next;
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(written(), before);
            EXPECT_EQ(messages.count(), 1U);  // the confirmation only
            EXPECT_TRUE(opened.empty());
        }
        TearDown();
    }
}

// A failure after the copy takes it all back: no document, no line, no extra row, the folio
// free; the failure is shown under the command's name and no window opens.
TEST_F(SaleConversion, AFailureAfterTheCopyLeavesNothing) {
    // Sale and order are both broken at the same late point, the insert of the extra row, to show
    // that everything written earlier in the copy is undone.
    for (bool order : {false, true}) {
        SetUp();
        parameter(order ? 960 : 158, "FolioMandatory", "1");
        // Without this row on the source there would be no extra data to copy, and the trigger
        // below would never fire.
        exec("INSERT INTO docDocumentExtra (DocumentID, ProductImportID) VALUES (10, 42)");
        // Aborts the insert of an extra row for any document but the source, so the failure comes
        // from the database itself in the middle of the conversion.
        raw("CREATE TRIGGER refuse BEFORE INSERT ON docDocumentExtra WHEN NEW.DocumentID <> 10 BEGIN SELECT "
            "RAISE(ABORT, 'extra rechazado'); END");
        const int before = written();
        EXPECT_EQ(run(order, source(), {Yes}), 0);
        EXPECT_EQ(written(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE Folio = '8'"), 0);
        EXPECT_EQ(messages.last().title, order ? "CopyToOrder" : "CopyToSale");
        // Searches for the trigger's text instead of comparing the whole message, since the
        // database layer may add words around it.
        EXPECT_NE(messages.last().text.find("extra rechazado"), std::string::npos);
        EXPECT_TRUE(opened.empty());
        TearDown();
    }
}

}  // namespace saletest
