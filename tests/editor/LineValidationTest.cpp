// The checks on the lines: lots and availability, serial numbers, the authorised discount, the
// price below cost, stock (packages, matrix cells, transfers, the block switch), expense types,
// customs entries, matrix values and the CFDi 3.3 defaults; and the available quantity that
// live customer orders hold back.
#include <gtest/gtest.h>

#include "ValidationFixture.h"
#include "editor/LineValidation.h"
#include "editor/ValidationWrites.h"
#include "logistics/clsLot.h"
#include "logistics/clsSerialNumber.h"

namespace {

using ui::MsgResult;
using validationtest::FakeView;

// Each test seeds an in-test database with stock and parameters, fills a fake view with one
// document and its lines, queues the answers to expected questions, then runs the validation and
// compares its result and messages. Outgoing documents come from outgoing(); live orders that tie
// up stock come from order(). Answers must be queued before valid() runs, since the questions are
// put during that call. Table-driven cases build a new view on each pass, while rows written to
// the database and defaults saved through eng carry on from one pass to the next within a test.
class LineValidation : public validationtest::ValidationDb {
protected:
    void SetUp() override {
        ValidationDb::SetUp();
        // Module 21 is set up as an outgoing customer document: type 5, recipient 1, affectation
        // -1. REPLACE lets these values win over rows that already exist under the same key.
        exec(
            "INSERT OR REPLACE INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'DocumentTypeID', "
            "'5'), "
            "(21, 'DocRecipient', '1'), (21, 'StockAffectation', '-1')");
    }
    // A customer invoice that takes stock out of depot 1.
    FakeView& outgoing() {
        FakeView& v = fresh();
        // The sign carries the direction: -1 takes stock out. The expense type test sets 0
        // afterwards so that its document moves none.
        v.parameters["StockAffectation"] = "-1";
        return v;
    }
    // A live customer order of `quantity` of a product from depot 1; its id.
    std::int32_t order(std::int32_t product, double quantity) {
        exec(
            "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, DepotID, BusinessEntityID) "
            "VALUES (20, 2, 1, 1, 10)");
        // Reads back the id of the header just inserted. This relies on ids growing, so it has to
        // run before another document is added.
        const std::int32_t id = rt::CLng(scalar("SELECT MAX(DocumentID) FROM docDocument"));
        // MustBeDelivered is -1 (true), so the quantity still counts as owed and is taken off the
        // available stock.
        exec(
            "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, MustBeDelivered, Description) "
            "VALUES (?, ?, ?, -1, 'Pedido')",
            {rt::Variant(id), rt::Variant(product), rt::Variant(quantity)});
        return id;
    }
    // Joins title and text for each message in the order shown, so one comparison covers wording,
    // title and sequence.
    std::vector<std::string> said() const {
        std::vector<std::string> s;
        for (const auto& e : messages.entries()) s.push_back(e.title + ": " + e.text);
        return s;
    }
};

// Checks the same rule twice, in the view and through availableQuantity. In depot 1, 10 present
// less 4 on the live order gives 6; depot 2 keeps its full 30, because orders only hold back stock
// in their own depot.
TEST_F(LineValidation, AvailableQuantityIsPresentStockLessWhatLiveOrdersStillDeliver) {
    stock(501, 1, 10);
    stock(501, 2, 30);
    const std::int32_t live = order(501, 4);
    const std::int32_t cancelled = order(501, 3);
    // A cancellation date is enough to release the order's quantity. If the cancelled 3 still
    // counted, the result would be 10 - 4 - 3 = 3 instead of 6.
    exec("UPDATE docDocument SET CancelledOn = '2026-01-01' WHERE DocumentID = ?", {rt::Variant(cancelled)});
    EXPECT_EQ(count("SELECT QtyAvailable FROM vwQTVProductQuantityList WHERE ProductID = 501 AND DepotID = 1"), 6);
    EXPECT_EQ(count("SELECT QtyPresent FROM vwQTVProductQuantityList WHERE ProductID = 501 AND DepotID = 1"), 10);
    EXPECT_EQ(count("SELECT QtyAvailable FROM vwQTVProductQuantityList WHERE ProductID = 501 AND DepotID = 2"), 30);
    FakeView& v = outgoing();
    {
        editor::ValidationWrites writes;
        editor::LineValidation checks(v, *eng, writes);
        EXPECT_DOUBLE_EQ(checks.availableQuantity(501, 1, "", "", 0), 6);
        // The last argument names an order whose own quantity is left out of the deduction.
        // Without it, delivering the order would be held back by the very 4 units it reserved.
        EXPECT_DOUBLE_EQ(checks.availableQuantity(501, 1, "", "", live), 10);  // the delivery of that order
        // Depot 3 has no stock row for the product, which must come out as 0 and not as an error.
        EXPECT_DOUBLE_EQ(checks.availableQuantity(501, 3, "", "", 0), 0);
    }
}

// The lot-controlled product has 10 units, but in depot 2, so a sale from depot 1 finds 0. The
// same line passes once the document has an id, because this check applies to unsaved documents
// only.
TEST_F(LineValidation, LotsAndAvailabilityOfACustomerDocument) {
    eng->SaveDefaultValue("UseLotAutomatic", rt::Variant("1"));
    stock(501, 2, 10);  // only in another depot
    stock(500, 1, 10);
    order(500, 12);  // more ordered than present: shows as 0
    struct Case {
        const char* what;
        std::int32_t product;
        double quantity;
        std::int32_t id;
        const char* message;
    };
    const Case cases[] = {
        {"availability only in another depot", 501, 3, 0,
         "Validación de disponibilidad: La cantidad disponible para el producto 'Vacuna' es 0. No puede vender este "
         "producto hasta tener existencia suficiente."},
        {"a saved document is not checked for availability", 501, 3, 9, ""},
        {"a product without lots is not checked", 500, 3, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeView& v = outgoing();
        v.win.UseLot = true;
        v.win.ID = c.id;
        v.line(c.product, c.quantity, c.product == 501 ? "Vacuna" : "Tornillo");
        // With the block off, a plain shortage is put as a question, and the queued Yes lets it
        // through. The refusal in the first case therefore comes from the lot availability check,
        // which a Yes does not override.
        eng->SaveDefaultValue("BlockSaleProductNotAvailable", rt::Variant("0"));
        messages.queueAnswer(MsgResult::Yes);
        const bool ok = valid();
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(ok);
        } else {
            EXPECT_FALSE(ok);
            // Only the first message is compared; later ones in the same run would not fail the
            // case.
            EXPECT_EQ(said().front(), c.message);
        }
    }
}

TEST_F(LineValidation, LotRowsOfTheLines) {
    struct Case {
        const char* what;
        std::int32_t recipient;
        std::int32_t lotProduct;
        double lotQuantity;
        bool mustBeDelivered;
        const char* message;
    };
    // The line asks for 3 units throughout. A lot row must name the same product and the lot
    // quantities must add up to the line's; having no lot row is accepted only when the line is to
    // be delivered later.
    const Case cases[] = {
        {"a lot of another product, customer", 1, 500, 3, false,
         "Validación de lotes y caducidad: El producto 'Vacuna' ha sido cambiado y no corresponde con la información "
         "de lote"},
        {"no lot for a product that needs one", 1, 0, 0, false,
         "Validación de lotes y caducidad: El producto 'Vacuna' debería de tener información de lote y no se ha "
         "especificado"},
        {"no lot, but to be delivered later", 1, 0, 0, true, ""},
        {"lots for a different quantity", 1, 501, 2, false,
         "Validación de lotes y caducidad: La cantidad especificada para el producto 'Vacuna' no corresponde a la "
         "cantidad de lotes especificada"},
        {"lots for the quantity", 1, 501, 3, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeView& v = outgoing();
        v.win.UseLot = true;
        // A non-zero id marks the document as saved, which skips the availability check for new
        // documents and leaves the lot rows as the thing under test.
        v.win.ID = 9;
        auto line = v.line(501, 3, "Vacuna");
        line->MustBeDelivered = c.mustBeDelivered;
        // Equal to the line's quantity, so the line has not grown. No stock is seeded here, and
        // any growth would raise a shortage.
        line->QuantityInit = 3;
        v.lotRows = std::make_shared<logistics::clsLots>();
        // A lotProduct of 0 stands for no lot row at all: the collection exists but stays empty.
        if (c.lotProduct) {
            std::string key = "IDNew";
            auto lot = v.lotRows->Add(key);
            // The lot row is tied to its line through DocumentItemID.
            lot->DocumentItemID = line->DocumentItemID;
            lot->ProductID = c.lotProduct;
            lot->Quantity = c.lotQuantity;
            lot->Coef = 1;
        }
        EXPECT_EQ(valid(), std::string(c.message).empty());
        EXPECT_EQ(told(), c.message);
    }
}

// Three units need three serial rows. Two rows give the mismatch message, while none at all gives
// a different message under a different title.
TEST_F(LineValidation, SerialNumbersOfAStockOutLine) {
    struct Case {
        int serials;
        const char* message;
    };
    const Case cases[] = {
        {2,
         "Validación de número de serie: La cantidad especificada para el producto 'Motor' no corresponde a la "
         "cantidad de números de serie especificada"},
        {3, ""},
        {0, "Validación: El producto 'Motor' debería de tener información de serie pero no se especificó"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serials);
        FakeView& v = outgoing();
        v.win.UseSerialNumber = true;
        v.win.ID = 9;
        auto line = v.line(503, 3, "Motor");
        line->QuantityInit = 3;
        v.serialRows = std::make_shared<logistics::clsSerialNumbers>();
        for (int i = 0; i < c.serials; ++i) {
            std::string key = "IDNew";
            auto s = v.serialRows->Add(key);
            s->DocumentItemID = line->DocumentItemID;
            // Three rows of -1 add up to -3 and must still match a line quantity of 3, so the
            // comparison cannot depend on the sign.
            s->Quantity = -1;  // rows of a document that takes stock out
        }
        EXPECT_EQ(valid(), std::string(c.message).empty());
        EXPECT_EQ(told(), c.message);
    }
}

// First a discount of 0.15 against an authorised 0.1, which is refused outright with the limit
// shown as 10%. Then the cost warning, which is a question and has to be switched on by a default.
TEST_F(LineValidation, DiscountAndPriceBelowCost) {
    {
        FakeView& v = outgoing();
        auto line = v.line(0, 1, "Servicio");
        line->DiscountSalePrice = 0.1;
        line->DiscountPerc = 0.15;
        EXPECT_FALSE(valid());
        EXPECT_EQ(told(), "Documento: La línea Servicio tiene un porcentaje mayor al autorizado de 10%");
    }
    eng->SaveDefaultValue("DocSalesWarnCost<UnitPrice", rt::Variant("1"));
    // Plenty of stock, so that a shortage message cannot mix with the cost question.
    stock(500, 1, 100);
    struct Case {
        double price;  // discounted unit price, in dollars
        bool asked;
    };
    // The cost is 12 in the document's currency, so 10 is below it and 15 is not. At the rate of
    // 20 the price of 10 is worth 200, which would pass if the converted amount were compared with
    // 12.
    for (const Case c : {Case{10, true}, Case{15, false}}) {
        SCOPED_TRACE(c.price);
        FakeView& v = outgoing();
        v.win.CurrencyID = 2;
        v.controls["txtCurrencyRate"].text = "20";
        auto line = v.line(500, 1, "Tornillo");
        line->CostPrice = 12;  // in the document's currency
        v.prices[line->Key] = c.price;
        // In the second case this No stays unused: had the question been asked, valid() would
        // return false.
        messages.queueAnswer(MsgResult::No);
        EXPECT_EQ(valid(), !c.asked);
        if (c.asked) {
            // The discounted price appears twice: 10 x 20 = 200 formatted for currency 3, then the
            // 10 in the document's currency in brackets.
            EXPECT_EQ(
                messages.last().text,
                "El producto Tornillo tiene un precio unitario inferior al costo.\r\nPrecio Unitario con descuento: " +
                    eng->FormatCurrency(200, 3) + " (" + eng->FormatCurrency(10, 2) +
                    ")\r\nPrecio costo: " + eng->FormatCurrency(12, 3) + "\r\n\r\n¿Desea continuar?");
        } else {
            EXPECT_EQ(messages.count(), 0u);
        }
    }
}

// What counts is the growth, quantity less QuantityInit, against the stock in the depot. A line
// going from 9 to 12 needs 3 more and 3 are there, so it passes, although 12 alone would be far
// too much.
TEST_F(LineValidation, StockOfWhatGrewSinceTheLastSave) {
    stock(500, 1, 3);
    stock(504, 1, 5, "O'Neil");
    struct Case {
        const char* what;
        std::int32_t documentType;
        std::int32_t product;
        double quantity, quantityInit;
        const char* key1;
        const char* block;
        std::vector<MsgResult> answers;
        bool valid;
        std::vector<std::string> said;
    };
    // Each kit uses two Tornillo, so 2 kits ask for 4 against 3. Document type 17 words the
    // shortage as present quantity, while a sale speaks of available quantity and adds the matrix
    // value. The apostrophe in O'Neil shows that the key reaches the stock lookup intact.
    const Case cases[] = {
        {"a package's component short: No",
         5,
         502,
         2,
         0,
         "",
         "0",
         {MsgResult::No},
         false,
         {"Documento: La cantidad solicitada 4 es mayor a la cantidad disponible 3 para el producto 'Tornillo' del "
          "paquete 'Kit'. ¿Desea continuar?"}},
        {"a package's component short: Yes",
         5,
         502,
         2,
         0,
         "",
         "0",
         {MsgResult::Yes},
         true,
         {"Documento: La cantidad solicitada 4 es mayor a la cantidad disponible 3 para el producto 'Tornillo' del "
          "paquete 'Kit'. ¿Desea continuar?"}},
        {"block on refuses",
         5,
         500,
         4,
         0,
         "",
         "1",
         {},
         false,
         {"Documento: La cantidad solicitada 4 es mayor a la cantidad disponible 3 para el producto 'Tornillo'"}},
        {"block off asks",
         5,
         500,
         4,
         0,
         "",
         "0",
         {MsgResult::Yes},
         true,
         {"Documento: La cantidad solicitada 4 es mayor a la cantidad disponible 3 para el producto 'Tornillo'. ¿Desea "
          "continuar?"}},
        {"a saved line that did not grow", 5, 500, 9, 9, "", "1", {}, true, {}},
        {"a saved line that grew by what is there", 5, 500, 12, 9, "", "1", {}, true, {}},
        {"a matrix cell with an apostrophe, enough", 17, 504, 5, 0, "O'Neil", "1", {}, true, {}},
        {"a matrix cell with an apostrophe, short",
         17,
         504,
         6,
         0,
         "O'Neil",
         "1",
         {},
         false,
         {"Documento: La cantidad solicitada 6 es mayor a la cantidad presente 5 para el producto 'Camisa'"}},
        {"a matrix cell of a sale, short",
         5,
         504,
         6,
         0,
         "O'Neil",
         "1",
         {},
         false,
         {"Documento: La cantidad solicitada 6 es mayor a la cantidad disponible 5 para el producto 'Camisa' O'Neil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeView& v = outgoing();
        v.win.DocumentTypeID = c.documentType;
        // Type 17 draws from the depot chosen as its source, so the view needs that depot selected
        // for the stock in depot 1 to be found.
        if (c.documentType == 17) {
            v.win.DocRecipient = 3;
            v.select("cboDepotFrom", 0);
            v.st.DepotIDFrom = 1;
        }
        eng->SaveDefaultValue("BlockSaleProductNotAvailable", rt::Variant(c.block));
        auto line = v.line(c.product, c.quantity, c.product == 502 ? "Kit" : c.product == 504 ? "Camisa" : "Tornillo");
        line->QuantityInit = c.quantityInit;
        line->MatrixKey1 = c.key1;
        for (MsgResult a : c.answers) messages.queueAnswer(a);
        EXPECT_EQ(valid(), c.valid);
        // Compares the whole list, so an extra question fails the case just as a lost one does.
        EXPECT_EQ(said(), c.said);
    }
}

// Answering Yes means the user wants to assign the type first, so validation returns false and the
// save stops.
TEST_F(LineValidation, TheExpenseTypeSwitchRowIsCreatedAtTheExit) {
    FakeView& v = outgoing();
    v.parameters["StockAffectation"] = "0";
    v.win.DocumentTypeID = 9;
    v.line(0, 1, "Gasolina");
    messages.queueAnswer(MsgResult::Yes);
    EXPECT_FALSE(valid());
    EXPECT_EQ(told(), "Asignación de tipo de gasto: ¿Desea asignar el tipo de gasto antes de guardar el documento?");
    // The switch row is written with value 1 even though this validation ended in false.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM engParameter WHERE [Key] = 'AskIfTypeOfExpenseNotAssigned' AND [Value] = '1'"), 1);
    // Switched off: no question.
    exec("UPDATE engParameter SET [Value] = '0' WHERE [Key] = 'AskIfTypeOfExpenseNotAssigned'");
    FakeView& w = outgoing();
    w.parameters["StockAffectation"] = "0";
    w.win.DocumentTypeID = 9;
    w.line(0, 1, "Gasolina");
    EXPECT_TRUE(valid());
    EXPECT_EQ(messages.count(), 0u);
}

// The entry picked in the header combo fills only lines that have none: the first line takes 77,
// the second keeps its 5. With no entry to take, the line is refused, and so is a matrix product
// without its value.
TEST_F(LineValidation, PedimentosAndMatrixValues) {
    exec(
        "INSERT INTO orgProduct (ProductID, ProductName, ProductTypeID, UseProductImport) VALUES (530, 'Importado', 1, "
        "-1)");
    {
        FakeView& v = fresh();
        v.win.DocRecipient = 2;
        v.win.DocumentTypeID = 4;
        v.win.UseProductImport = true;
        v.st.SupplierID = 1;
        v.controls["cboProductImport"].visible = true;
        v.list("cboProductImport", {{"PED-1", 77}}, 0);
        auto first = v.line(530, 1, "Importado");
        auto second = v.line(530, 1, "Importado");
        second->ProductImportID = 5;
        EXPECT_TRUE(valid());
        EXPECT_EQ(first->ProductImportID, 77);
        EXPECT_EQ(second->ProductImportID, 5);
    }
    {
        FakeView& v = fresh();
        v.win.DocRecipient = 2;
        v.win.DocumentTypeID = 4;
        v.win.UseProductImport = true;
        v.st.SupplierID = 1;
        v.line(530, 1, "Importado");
        EXPECT_FALSE(valid());
        EXPECT_EQ(told(), "Validación: Tiene que asignar un pedimento al producto 'Importado'");
    }
    {
        FakeView& v = fresh();
        v.line(504, 1, "Camisa");
        EXPECT_FALSE(valid());
        EXPECT_EQ(told(), "Validación: Tiene que asignar el valor matricial 'Color' para el producto 'Camisa'");
    }
}

// Entity 30 has no customer row yet. Two Yes answers lead to a new orgCustomer row holding the
// code P01, and the combo, which started with nothing selected, ends on id 22.
TEST_F(LineValidation, Cfdi33DefaultsOfANewRoleRow) {
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (30, 'NUEVO CLIENTE')");
    FakeView& v = fresh();
    v.win.CFDIAnexo20 = "3.3";
    v.list("cboBusinessEntity", {{"NUEVO CLIENTE", 30}}, 0);
    v.win.BusinessEntityID = 30;
    v.controls["cboUsoCFDIReceptor"].visible = true;
    v.list("cboUsoCFDIReceptor", {{"G03 - Gastos en general", 3}, {"P01 - Por definir", 22}}, -1);
    messages.queueAnswer(MsgResult::Yes);  // F1
    messages.queueAnswer(MsgResult::Yes);  // F2
    EXPECT_TRUE(valid());
    // ASSERT stops the test here if the count differs, because the next line reads the second
    // entry.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.entries()[1].title, "CFDI 3.3");
    EXPECT_EQ(v.selectedID("cboUsoCFDIReceptor"), 22);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = 30 AND ReceptorUsoCFDI = 'P01'"), 1);
}

// Both passes fill the view alike and queue a No. Id 0 is asked once and refused; document 9,
// which has a stamped row in docDocumentCFD, passes without a question, leaving the No unused.
TEST_F(LineValidation, PueWith99WarnsUnlessStamped) {
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) "
        "VALUES (9, 3, '5F2A1C3E-0000-4000-8000-000000000009', '/cfdi/9.xml', 'sello-sat')");
    for (const std::int32_t id : {0, 9}) {
        SCOPED_TRACE(id);
        FakeView& v = fresh();
        v.win.CFDIAnexo20 = "3.3";
        v.win.ID = id;
        v.controls["cboFormaDePago"].visible = true;
        v.controls["cboPaymentCondition"].visible = true;
        messages.queueAnswer(MsgResult::No);
        EXPECT_EQ(valid(), id == 9);
        EXPECT_EQ(messages.count(), id == 9 ? 0u : 1u);
    }
}

}  // namespace
