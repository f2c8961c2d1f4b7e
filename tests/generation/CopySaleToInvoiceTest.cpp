// A sale made into its invoice: whole, or one partiality of its payment agenda per run, each
// invoice written whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "SaleInvoicingFixture.h"
#include "generation/CopySaleToInvoice.h"
#include "model/EngineAccess.h"
#include "runtime/Error.h"

namespace {

using generation::CopySaleToInvoice;
using rt::Variant;
using ui::MsgResult;

// The tests set up rows through the base fixture, run CopySaleToInvoice and compare what the
// database then holds as text. In that text the columns of a row are joined by colons and the rows
// by spaces, so one literal checks several columns at once.
class SaleInvoice : public SaleInvoicingDb {
protected:
    // "Title|PartialityNumber|Total|TotalPaid|Balance|Legend" of an invoice.
    std::string header(std::int32_t id) {
        // After Legend come the module, the document type, the source document and the folio, so
        // an expected header ends like 21:5:100:F:2.
        return rows(
            "SELECT Title, PartialityNumber, Total, TotalPaid, Balance, Legend, ModuleID, DocumentTypeID, "
            "SourceDocumentID, FolioPrefix, Folio FROM docDocument WHERE DocumentID = ?",
            id);
    }
    // The invoice's lines as "number:unit price:total:description".
    std::string invoiceLines(std::int32_t id) {
        // A missing description reads as the word null, which keeps it apart from an empty one.
        // The order by line number makes the joined text repeatable.
        return rows(
            "SELECT LineNumber, UnitPrice, Total, IFNULL(Description, 'null') FROM docDocumentItem "
            "WHERE DocumentID = ? AND DeletedOn IS NULL ORDER BY LineNumber",
            id);
    }
};

// The runs depend on one another: each takes up the agenda where the invoices already written left
// it, so the loop must go through them in order on the same sale.
TEST_F(SaleInvoice, EachAgendaRunInvoicesTheNextPartialityAtItsShare) {
    sale(100);
    agenda(100, {100, 200, 300});
    // With a mandatory folio the invoices carry F:77. The tests that leave this parameter out
    // expect F:2, with the number of the sale's own folio R2.
    parameter(21, "FolioMandatory", "1");
    struct Run {
        const char* header;
        const char* lines;
    };
    // The first row asks 100 of 600, a sixth. The unit prices 150 and 300 become 25 and 50, and
    // with quantities 2 and 1 each line totals 50, which adds up to the 100 of the header.
    const Run runs[] = {
        {"Obra (Parcialidad 1 de 3):1:100:0:100:PAGO EN UNA SOLA EXHIBICION:21:5:100:F:77",
         "1:25:50:Producto 2:50:50:Producto 3:0:0:null 4:0:0:Parcialidad 1 de 3 de la venta No.R2 del 05-mar-24 por "
         "un total de $600.00 5:0:0:Pago límite el 01-abr-24"},
        {"Obra (Parcialidad 2 de 3):2:200:0:200:PAGO EN UNA SOLA EXHIBICION:21:5:100:F:77", ""},
        {"Obra (Parcialidad 3 de 3):3:300:0:300:PAGO EN UNA SOLA EXHIBICION:21:5:100:F:77", ""},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.header);
        // The second argument asks for the next partiality instead of the whole sale, the third
        // for the new invoice to be opened.
        const std::int32_t id = CopySaleToInvoice(100, true, true, services);
        ASSERT_GT(id, 0);
        EXPECT_EQ(header(id), run.header);
        // An empty text means the lines are not compared for that run, not that the invoice has
        // none.
        if (*run.lines) {
            EXPECT_EQ(invoiceLines(id), run.lines);
        }
        // Three copied-and-renumbered lines after the two of the sale, numbered by this invoice alone.
        EXPECT_EQ(rows("SELECT GROUP_CONCAT(LineNumber) FROM docDocumentItem WHERE DocumentID = ?", id), "1,2,3,4,5");
        // One live agenda row of 100 % for its own total; the copied rows are retired.
        EXPECT_EQ(rows("SELECT TotalPerc, Amount, Total, PartialityNumber FROM docDocumentPaymentAgenda WHERE "
                       "DocumentID = ? AND DeletedOn IS NULL",
                       id),
                  rows("SELECT 100, Total, Total, 1 FROM docDocument WHERE DocumentID = ?", id));
        // The sale has a single link to its invoice, so each run moves it to the newest one.
        EXPECT_EQ(text("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = ?", 100), std::to_string(id));
        // The list of opened documents grows over the runs, so only its last entry belongs to this
        // one.
        EXPECT_EQ(opened.back(), std::make_pair(21, id));
    }
    // A fourth run: nothing is left to invoice.
    messages.clear();
    // 100 + 200 + 300 already make up the 600 of the sale. The count taken here must be the same
    // after the call, which shows that the refusal wrote nothing.
    const int before = written();
    EXPECT_EQ(CopySaleToInvoice(100, true, true, services), 0);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(shown(),
              "Documento: Todas las parcialidades de la venta R2 ya están facturadas. No se generó la "
              "factura.");
}

// A third of 10 x 235 and 100 x 6.50: the scaled prices are kept at the decimals the sales prices
// are read with again, so the invoice's lines give back its stored totals wherever they are read.
TEST_F(SaleInvoice, APartialitysPricesHaveTheSalesPriceDecimals) {
    struct Case {
        const char* decimals;
        const char* lines;
        const char* totals;
    };
    // The totals follow the rounded lines and not the agenda row: at two decimals 783.30 + 217.00
    // gives 1000.30 although the row asks for 1000, while at six 783.33 + 216.67 gives exactly
    // 1000.
    const Case cases[] = {
        // 78.3333 x 10 and 2.1667 x 100 read at two decimals: 783.30 and 217.00.
        {"2", "1:78.33:783.3 2:2.17:217", "1000.3:1000.3"},
        // At six decimals the scaled prices keep four, as a price can hold.
        {"6", "1:78.3333:783.33 2:2.1667:216.67", "1000:1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        // Each case builds document 100 afresh, so the rows of the case before have to go first.
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocumentPaymentAgenda");
        exec("DELETE FROM docDocument");
        // The decimals must be in place before the copy, because they decide how the scaled prices
        // are read.
        setDefault("DocSalesUnitPriceDecimals", Variant(c.decimals));
        // Written by hand because this test needs a sale of 3000, where the fixture's sale is one
        // of 600.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio, Title, DateDocument, Total, SubTotal, CurrencyID) VALUES (100, 22, 3, 1, 44, 'R', "
            "'2', 'Obra', '2024-03-05 10:00:00', 3000, 3000, 3)");
        // 2350 here and 650 on the next line make the 3000 of the header, so the shares of the
        // agenda rows agree with the lines.
        line(100, 1, {.quantity = 10, .price = 235, .total = 2350, .taxType = 0});
        line(100, 2, {.quantity = 100, .price = 6.5, .total = 650, .taxType = 0});
        // Three equal rows make the first share 1000 / 3000, a third that no decimal price can
        // hold exactly. That is what brings the rounding out.
        agenda(100, {1000, 1000, 1000});
        const std::int32_t id = CopySaleToInvoice(100, true, false, services);
        ASSERT_GT(id, 0);
        EXPECT_EQ(rows("SELECT LineNumber, UnitPrice, Total FROM docDocumentItem WHERE DocumentID = ? AND LineNumber "
                       "< 3 ORDER BY LineNumber",
                       id),
                  c.lines);
        EXPECT_EQ(rows("SELECT SubTotal, Total FROM docDocument WHERE DocumentID = ?", id), c.totals);
    }
}

// A partiality's line total is its quantity (to six decimals) times its scaled price, as the
// window and the CFDi work it out. Worked by hand, a third of a sale of 32,115: a third of a piece
// at 90,000 scaled to 30,000 gives 0.333333 x 30,000 = 9,999.99; ten at 235 with 10 % off scaled
// to 78.3333 give 783.33, 78.33 off. Subtotal 10,783.32, total 10,783.32 - 78.33 = 10,704.99.
TEST_F(SaleInvoice, APartialitysLineTotalIsItsQuantityTimesItsPriceByTheLineArithmetic) {
    // Six decimals keep the price at 78.3333, so the differences checked below come from the
    // quantity and the line arithmetic and not from a price cut to two decimals.
    setDefault("DocSalesUnitPriceDecimals", Variant("6"));
    // The header agrees with its lines: 30000 + 2350 = 32350, less the discount of 235 gives
    // 32115.
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
        "FolioPrefix, Folio, Title, DateDocument, Total, SubTotal, TotalDiscount, CurrencyID) VALUES (100, 22, 3, 1, "
        "44, 'R', '2', 'Obra', '2024-03-05 10:00:00', 32115, 32350, 235, 3)");
    // The quantity is stored as a third in full double precision. Only when it is taken at six
    // decimals, 0.333333, does the line come to 9,999.99 instead of 10,000.
    line(100, 1, {.quantity = 1.0 / 3, .price = 90000, .total = 30000, .taxType = 0});
    line(100, 2, {.quantity = 10, .price = 235, .total = 2350, .taxType = 0});
    // The discount is held as a fraction: 0.1 of the second line's 2350 is the 235 in the header.
    exec("UPDATE docDocumentItem SET DiscountPerc = 0.1 WHERE DocumentID = 100 AND LineNumber = 2");
    // 3 x 10705 = 32115, so each row is exactly a third of the sale.
    agenda(100, {10705, 10705, 10705});
    const std::int32_t id = CopySaleToInvoice(100, true, false, services);
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows("SELECT LineNumber, UnitPrice, Total FROM docDocumentItem WHERE DocumentID = ? AND LineNumber < 3 "
                   "ORDER BY LineNumber",
                   id),
              "1:30000:9999.99 2:78.3333:783.33");
    // The total ends one cent under the 10705 of its agenda row, because it is worked out from the
    // lines and not copied from the row.
    EXPECT_EQ(rows("SELECT SubTotal, TotalDiscount, Total FROM docDocument WHERE DocumentID = ?", id),
              "10783.32:78.33:10704.99");
}

// Money invoiced without a partiality number is set against the agenda rows in order. The 150 of
// invoice 500 covers the 100 of the first row and 50 of the second, so the next invoice is number
// 2 for the remaining 200 - 50 = 150.
TEST_F(SaleInvoice, AnEarlierUnnumberedInvoiceLeavesTheRestOfItsRow) {
    sale(100);
    agenda(100, {100, 200, 300});
    invoice(500, 100, 150);
    const std::int32_t id = CopySaleToInvoice(100, true, false, services);
    ASSERT_GT(id, 0);
    EXPECT_EQ(header(id), "Obra (Parcialidad 2 de 3):2:150:0:150:PAGO EN UNA SOLA EXHIBICION:21:5:100:F:2");
    // The invoice points at the agenda row of the sale that it takes up, not at the row in its own
    // agenda.
    EXPECT_EQ(text("SELECT DocumentPaymentAgendaID FROM docDocument WHERE DocumentID = ?", id),
              text("SELECT DocumentPaymentAgendaID FROM docDocumentPaymentAgenda WHERE DocumentID = ? AND "
                   "PartialityNumber = 2",
                   100));
    // The third argument was false, so the invoice is made without being opened.
    EXPECT_TRUE(opened.empty());
}

// A single row for the full 600 is the whole sale: the title gets no suffix, the partiality number
// stays 0, the prices are not scaled and no lines of text are added.
TEST_F(SaleInvoice, ASingleWholeRowMakesNoPartiality) {
    sale(100);
    agenda(100, {600});
    const std::int32_t id = CopySaleToInvoice(100, true, false, services);
    ASSERT_GT(id, 0);
    EXPECT_EQ(header(id), "Obra:0:600:0:600:PAGO EN UNA SOLA EXHIBICION:21:5:100:F:2");
    EXPECT_EQ(invoiceLines(id), "1:150:300:Producto 2:300:300:Producto");
    // The highest DocumentID is the invoice just made. It still has one live agenda row of its
    // own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentID = (SELECT MAX(DocumentID) FROM "
                    "docDocument) AND DeletedOn IS NULL"),
              1);
}

// Either condition alone is enough for the refusal, so each case breaks just one: the first has a
// total but no agenda, the second an agenda but a total of 0, of which no share can be taken.
TEST_F(SaleInvoice, AgendaModeWithoutAnAgendaOrTotalIsRefusedAndWritesNothing) {
    struct Case {
        const char* name;
        bool withAgenda;
        double total;
    };
    const Case cases[] = {{"no agenda rows", false, 600}, {"a total of 0", true, 0}};
    std::int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a sale with a new id, so nothing has to be deleted between them.
        sale(++id);
        // Sets the total after the sale is built, since the fixture gives it one of 600.
        exec("UPDATE docDocument SET Total = ? WHERE DocumentID = ?", {Variant(c.total), Variant(id)});
        if (c.withAgenda) agenda(id, {100, 500});
        messages.clear();
        const int before = written();
        EXPECT_EQ(CopySaleToInvoice(id, true, true, services), 0);
        EXPECT_EQ(written(), before);
        EXPECT_EQ(shown(), std::string("Documento: La venta R2") +
                               " no tiene agenda de pagos o su total es 0: no se puede facturar por parcialidades.");
    }
}

// The whole sale is copied with what hangs from it. The agenda of two rows does not split it: the
// partiality number is 0 and the total remains 600.
TEST_F(SaleInvoice, TheWholeSaleCarriesItsAgendaPaymentsAndCFDiRow) {
    sale(100);
    agenda(100, {300, 300});
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, Amount) VALUES (8, 50)");
    exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (100, 8, 50)");
    // This row belongs to the sale itself and not to one of its payments, hence the operation 0.
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, MetodoPago, CFDStatusID) VALUES (100, 0, "
        "'PPD', 0)");
    const std::int32_t id = CopySaleToInvoice(100, false, true, services);
    ASSERT_GT(id, 0);
    // The payment of 50 counts as paid on the invoice, so the balance is 600 - 50 = 550 and the
    // legend speaks of partialities.
    EXPECT_EQ(header(id), "Obra:0:600:50:550:LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES:21:5:100:F:2");
    // The invoice is tied to the same operation 8 as the sale; the payment is not entered as a new
    // operation.
    EXPECT_EQ(rows("SELECT FinancialOperationID, Amount FROM docDocumentPayment WHERE DocumentID = ?", id), "8:50");
    // Paid in part by the payment it carries, as the paid-status rebuild computes it.
    EXPECT_EQ(rows("SELECT StatusPaidID FROM docDocument WHERE DocumentID = ?", id), "2");
    EXPECT_EQ(rows("SELECT MetodoPago FROM docDocumentCFD WHERE DocumentID = ?", id), "PPD");
    // The CFDi row is copied and not moved: the sale still has its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID = 100"), 1);
    EXPECT_EQ(text("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = ?", 100), std::to_string(id));
    EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{21, id}}));
}

// With a live invoice nothing new is made in any of these cases. The parameter decides between a
// plain notice and an offer to open the invoice there is, and the answer only decides whether it
// opens.
TEST_F(SaleInvoice, ALiveInvoiceStopsTheWholeSale) {
    struct Case {
        const char* allow;
        MsgResult answer;
        const char* shown;
        bool opens;
    };
    // The message text is shown after its title and a colon. This question has no title, so the
    // expected text starts with the colon.
    const char* question = ": Ya existe una factura en relación con el documento R2. ¿Desea abrirla?";
    const Case cases[] = {
        {"0", MsgResult::Ok,
         "Documento: Ya se creó una factura y la configuración no permite copiar de uno a varios (Factura ID 500)",
         false},
        {"1", MsgResult::Yes, question, true},
        {"1", MsgResult::No, question, false},
    };
    // Built once outside the loop, because no case may add a document. The count below stays at 2,
    // the sale and invoice 500.
    sale(100);
    invoice(500, 100, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.allow) + " " + std::to_string(static_cast<int>(c.answer)));
        // The parameter is removed first so that each case has a single row for it. It belongs to
        // module 22, the sale's, and not to module 21, the invoice's.
        exec("DELETE FROM engModuleParameter WHERE ParameterKey = 'AllowCopyToMultipleDocument'");
        parameter(22, "AllowCopyToMultipleDocument", c.allow);
        messages.clear();
        opened.clear();
        messages.queueAnswer(c.answer);
        EXPECT_EQ(CopySaleToInvoice(100, false, true, services), 0);
        EXPECT_EQ(documents(), 2);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            // What opens is the existing invoice 500, although the call itself returns 0.
            EXPECT_EQ(opened.front(), std::make_pair(21, 500));
        }
    }
}

// Remisión 100 was made from order 90. When the order has a live invoice, neither the whole sale
// nor a partiality is invoiced again; a cancelled invoice of the order, or another remisión of
// it invoiced on its own, leaves the sale to invoice.
TEST_F(SaleInvoice, AnInvoiceOfTheSalesSourceStopsItInBothForms) {
    struct Case {
        const char* name;
        const char* cancelledOn;
        std::int32_t invoicedFrom;
        bool made;
    };
    // The second case differs from the first only in the cancellation date, the third only in the
    // document invoice 500 was made from.
    const Case cases[] = {
        {"the order invoiced", nullptr, 90, false},
        {"the order's invoice cancelled", "2024-03-06 00:00:00", 90, true},
        {"another remisión of the order invoiced", nullptr, 91, true},
    };
    for (const Case& c : cases) {
        for (const bool byAgenda : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byAgenda ? ", a partiality" : ", the whole sale"));
            exec("DELETE FROM docDocument");
            exec("DELETE FROM docDocumentItem");
            exec("DELETE FROM docDocumentPaymentAgenda");
            messages.clear();
            exec(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (90, 158, 2, "
                "1)");
            // Remisión 91 is there in all cases as a sister of sale 100. Only in the last one is
            // it the source of the invoice.
            exec(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID) "
                "VALUES (91, 22, 3, 1, 90)");
            sale(100);
            agenda(100, {300, 300});
            exec("UPDATE docDocument SET SourceDocumentID = 90 WHERE DocumentID = 100");
            // A null cancellation date leaves the invoice live.
            invoice(500, c.invoicedFrom, 600, c.cancelledOn);
            // The refusal names the invoice by prefix and folio, so 500 needs them to read as F12.
            exec("UPDATE docDocument SET FolioPrefix = 'F', Folio = '12' WHERE DocumentID = 500");
            const int before = written();
            if (byAgenda) messages.queueAnswer(MsgResult::Yes);
            const std::int32_t id = CopySaleToInvoice(100, byAgenda, !byAgenda, services);
            if (c.made) {
                EXPECT_GT(id, 0);
                // Where the sale may be invoiced, it is enough that an invoice came out; its
                // content is checked by other tests.
                continue;
            }
            EXPECT_EQ(id, 0);
            EXPECT_EQ(written(), before);
            // The name of the invoice's document type is read from the view the database offers,
            // so the expected message does not depend on a name written here.
            const std::string name =
                text("SELECT IFNULL(DocumentTypeName, '') FROM vwQTVModuleDocumentTypeName WHERE ModuleID = ?", 21);
            EXPECT_EQ(shown(),
                      "Documento: No se puede crear la factura de Entrega R2 porque el documento de "
                      "origen ya se copió a " +
                          name + " F12 anteriormente.");
        }
    }
}

// Cancelled and deleted are separate marks, and each must be enough to take an invoice out of the
// count. The 3 documents are these two and the new one, and the empty message text shows that no
// question was asked.
TEST_F(SaleInvoice, ACancelledOrDeletedInvoiceDoesNotCount) {
    sale(100);
    invoice(500, 100, 600, "2024-03-06 00:00:00");
    invoice(501, 100, 600);
    // Invoice 501 is written live and then marked, so it has a deletion date but no cancellation
    // date.
    exec("UPDATE docDocument SET DeletedOn = '2024-03-07 00:00:00' WHERE DocumentID = 501");
    EXPECT_GT(CopySaleToInvoice(100, false, false, services), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 21"), 3);
    EXPECT_EQ(shown(), "");
}

// The failure is placed on the link from the sale to its invoice, which can only be written once
// the invoice has an id. By then rows have been copied, so an unchanged count proves that they
// were rolled back.
TEST_F(SaleInvoice, AFailureAfterTheCopyLeavesNoRow) {
    sale(100);
    agenda(100, {100, 500});
    // The trigger stays for both forms and aborts any update that sets DestinationDocumentID.
    raw("CREATE TRIGGER brokenLink BEFORE UPDATE OF DestinationDocumentID ON docDocument BEGIN SELECT RAISE(ABORT, "
        "'enlace roto'); END");
    for (const bool byAgenda : {false, true}) {
        SCOPED_TRACE(byAgenda);
        const int before = written();
        try {
            CopySaleToInvoice(100, byAgenda, true, services);
            // Reached only if the call did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no failure";
        } catch (const rt::Error& e) {
            // The error names the operation as its source and still carries the text of the
            // database failure.
            EXPECT_EQ(e.source(), "CopySaleToInvoice");
            EXPECT_NE(std::string(e.what()).find("enlace roto"), std::string::npos) << e.what();
        }
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(SaleInvoice, WhetherTheCompanyIssuesCFDiIsReadWhenItRuns) {
    sale(100);
    // A second sale is needed because sale 100 has a live invoice after the first call, and that
    // would stop another whole copy.
    sale(101, "3");
    // The company's own entity of the session has a CFDi set-up: nothing opens.
    exec("INSERT OR REPLACE INTO orgBusinessEntityCFD (BusinessEntityID, CFDIBusinessEntityID) VALUES (?, 9)",
         {Variant(eng->OwnedBusinessEntityID())});
    EXPECT_TRUE(generation::CompanyIssuesCFDi());
    EXPECT_GT(CopySaleToInvoice(100, false, true, services), 0);
    EXPECT_TRUE(opened.empty());
    // The row stays but its CFDi entity is 0, which counts as no set-up. Nothing is restarted
    // between the two calls, so the answer cannot have been kept from the first.
    exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 0");
    EXPECT_FALSE(generation::CompanyIssuesCFDi());
    EXPECT_GT(CopySaleToInvoice(101, false, true, services), 0);
    // The single entry comes from the second call, as the list was empty after the first.
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace

namespace {

// The whole sale's invoice takes the method its balance calls for, whatever the sale's CFDi row
// said: owing part of its 600 at issue, PPD with form 99; paid in full by the payments it carries,
// PUE with the customer's form (03). The use is the sale's own (G01).
TEST_F(SaleInvoice, TheWholeSalesInvoiceTakesTheMethodItsBalanceCallsFor) {
    struct Case {
        const char* what;
        double paid;
        const char* stored;  // use, method, form
    };
    // 600 - 50 leaves 550 owing in the first case; 600 - 600 leaves nothing in the second.
    const Case cases[] = {
        {"owing 550", 50, "G01:PPD:99"},
        {"paid in full", 600, "G01:PUE:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases insert the same ids, so every table they write is emptied first.
        for (const char* table : {"docDocument", "docDocumentItem", "docDocumentCFD", "docDocumentPayment",
                                  "docFinancialOperation", "orgCustomer"})
            exec(std::string("DELETE FROM ") + table);
        sale(100);
        exec("INSERT INTO docFinancialOperation (FinancialOperationID, Amount) VALUES (8, ?)", {rt::Variant(c.paid)});
        exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (100, 8, ?)",
             {rt::Variant(c.paid)});
        // The stored method and form are PUE and 01. Form 01 is expected in neither case, so a
        // form copied from the sale would show.
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, ReceptorUsoCFDI, MetodoPago, FormaPago, "
            "CFDStatusID) VALUES (100, 0, 'G01', 'PUE', '01', 0)");
        // The customer's use G03 differs from the sale's G01, so the result tells which of the two
        // was taken.
        exec(
            "INSERT INTO orgCustomer (BusinessEntityID, OwnedBusinessEntityID, ReceptorUsoCFDI, FormaPago) VALUES (44, "
            "?, 'G03', '03')",
            {rt::Variant(model::currentEngine().OwnedBusinessEntityID())});
        const std::int32_t id = CopySaleToInvoice(100, false, true, services);
        ASSERT_GT(id, 0);
        EXPECT_EQ(rows("SELECT ReceptorUsoCFDI, MetodoPago, FormaPago FROM docDocumentCFD WHERE DocumentID = ?", id),
                  c.stored);
    }
}

}  // namespace
