/*
 * Runs editor::CopyToInvoice against a test database and checks what it shows, writes and hands
 * over. The fixture seeds one quotation with its customer and modules, and replaces the
 * conversion's callbacks with lambdas that record their calls. A test changes rows or parameters,
 * builds the source with source(), and calls convert(), which queues the user's answers before the
 * conversion asks for them. It then compares the messages, the stored rows and the recorded calls.
 * Tests that loop over cases call SetUp and TearDown themselves, inside the pair the test
 * framework already makes, so both must stand being called twice in a row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CopierFixture.h"
#include "editor/CopyToInvoice.h"
#include "editor/GetCopyToModuleID.h"
#include "support/ServiceStandIns.h"
#include "support/VersionMoves.h"

using editor::InvoiceConversionSource;
using ui::MsgResult;

namespace {

constexpr MsgResult Yes = MsgResult::Yes;
constexpr MsgResult No = MsgResult::No;

// A quotation (document 10, module 920) of customer 5 (entity 44) with two lines; invoice modules
// 921 and 923 of customers, 931 and 933 of suppliers (the catalogue has the corrective module).
class InvoiceConversion : public CopierDb {
protected:
    // The quotation's lines add up to 20 + 5 = 25. Most expectations further down repeat values
    // seeded here, so a change to a number, folio or customer field has to be followed through the
    // tests.
    void SetUp() override {
        CopierDb::SetUp();
        // The third argument is the document type and the fourth the recipient: 5 and 1 come back
        // as the DocumentTypeID and DocRecipientID of the invoice in the header test.
        module(920, "Cotizaciones", 1, 1);
        module(921, "Facturas", 5, 1);
        module(923, "Facturas B", 5, 1);
        module(931, "Facturas de compra", 5, 2);
        module(933, "Facturas de compra B", 5, 2);
        // With this parameter the destination is settled without a question. The two cases that
        // cancel the choice delete it, so that the module chooser is consulted.
        parameter(920, "CopyToInvoiceModuleID", "921");
        setDefault("RecalcularCostos", rt::Variant("0"));
        // PPD, 99 and G03 are the choices the CFDi tests expect on the invoice when the quotation
        // brings none of its own.
        exec(
            "INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID, CreditLimit, MetodoPago, "
            "FormaPago, ReceptorUsoCFDI) VALUES (5, 0, 44, 0, 'PPD', '99', 'G03')");
        document(10, 920);
        exec(
            "UPDATE docDocument SET DocumentTypeID = 1, DocRecipientID = 1, Folio = '125', CurrencyID = 3 WHERE "
            "DocumentID = 10");
        line(10, 1, {.product = rt::Variant(7), .quantity = 2, .price = 10, .total = 20});
        line(10, 2, {.product = rt::Variant(9), .quantity = 1, .price = 5, .total = 5});
        // A default-constructed answer stands for a user who closes the chooser without picking a
        // module, so a conversion that has to ask ends as cancelled.
        document::services().set<editor::ModuleChooserService>(std::make_shared<testsupport::ModuleChooserFn>(
            [](const editor::ModuleChoiceRequest&) { return editor::ModuleChoiceAnswer{}; }));
        services.folioPrefix = [](std::int32_t, std::int32_t) { return std::string("A"); };
        // The member is read when the conversion calls, not when the lambda is made, so a test can
        // set nextFolio after SetUp.
        services.nextFolio = [this](std::int32_t, std::string&, std::int32_t) { return nextFolio; };
        services.openDocument = [this](std::int32_t moduleID, std::int32_t id) { opened.emplace_back(moduleID, id); };
        // Records the call and returns 0 without generating anything, so the tests can check that
        // the hand-over happened and with which flag.
        services.autoGenerate = [this](std::int32_t id, bool force) {
            generated.emplace_back(id, force);
            return 0;
        };
    }
    void TearDown() override {
        // The chooser is registered through a free function and not held by the fixture, so it
        // could outlive this test if it were not removed here.
        document::services().set<editor::ModuleChooserService>(nullptr);
        CopierDb::TearDown();
    }
    // Builds what the editor would hand over for an open document. The defaults describe quotation
    // 10; a test that uses another document must pass the module and type its row has, since the
    // row and these values are set separately.
    InvoiceConversionSource source(std::int32_t id = 10, std::int32_t moduleID = 920, std::int32_t type = 1) {
        InvoiceConversionSource s;
        s.DocumentID = id;
        s.ModuleID = moduleID;
        s.DocRecipient = 1;
        s.DocumentTypeID = type;
        s.CurrencyID = 3;
        // Comes after the identifying fields are filled in. Parameters a test wants picked up here
        // must be in the database before source() is called, while fields assigned afterwards
        // override what was read.
        editor::readEditorValues(s);
        return s;
    }
    // Queues the answers in the order the questions will come, then converts. The default is a
    // single Yes for the confirmation; a conversion expected to ask nothing needs an explicit
    // empty list, or that Yes would stay in the queue.
    editor::InvoiceConversionOutcome convert(const InvoiceConversionSource& s, std::vector<MsgResult> answers = {Yes}) {
        for (MsgResult a : answers) messages.queueAnswer(a);
        return editor::CopyToInvoice(s, services);
    }
    // The documents the conversion made (the fixture's own rows have no CreatedBy).
    int invoices() { return count("SELECT COUNT(*) FROM docDocument WHERE CreatedBy = 7"); }
    std::int32_t lastInvoice() {
        return rt::CLng(scalar("SELECT MAX(DocumentID) FROM docDocument WHERE CreatedBy = 7"));
    }
    // Every message and question shown, "title: text", joined by " | ".
    std::string shown() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }

    editor::InvoiceConversionServices services;
    // What the nextFolio service returns as the next folio;
    // FolioMandatoryTakesTheNextFolioOrWritesNothing tries usable and unusable values.
    std::string nextFolio;
    // Module and document of each openDocument call, in call order.
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
    // Document and force flag of each autoGenerate call. The document comes first here, unlike in
    // opened.
    std::vector<std::pair<std::int32_t, bool>> generated;
};

// Runs a statement on the test's database.
using Sql = std::function<void(const std::string&)>;

// In the "title: text" form that shown() produces. The cases that go on to an invoice end with
// this question, and the one answered No stops at it.
constexpr const char* kConfirm = "Creación de factura: ¿Está seguro de querer crear una nueva factura?";

TEST_F(InvoiceConversion, ChecksRefuseOrLetThroughBeforeAnythingIsWritten) {
    // One situation and its full expected result. The arrange functions capture nothing: they get
    // the statement runner and the source as arguments, so the table can be written without
    // reaching into the fixture.
    struct Case {
        const char* name;
        std::function<void(const Sql&, InvoiceConversionSource&)> arrange;
        std::vector<MsgResult> answers;
        // Compared character by character, including the double space in the credit refusal and
        // the trailing space in the globalized message. An empty text marks the cases whose
        // message contains a name read from the database; the loop fills it in.
        std::string shown;
        // Either 0 or 1, because the loop also uses it to decide whether a new document ID is
        // expected.
        int invoices;
    };
    const Case cases[] = {
        {"customer cancels the choice",
         [](const Sql& f, InvoiceConversionSource&) {
             f("DELETE FROM engModuleParameter WHERE ParameterKey = 'CopyToInvoiceModuleID'");
         },
         {},
         "Error: Se canceló la copia a Factura cliente. No se realizará ningun acción.",
         0},
        {"supplier cancels the choice",
         [](const Sql& f, InvoiceConversionSource& s) {
             f("DELETE FROM engModuleParameter WHERE ParameterKey = 'CopyToInvoiceModuleID'");
             // The recipient alone changes the wording, from "Factura cliente" to "Factura de
             // compra".
             s.DocRecipient = 2;
         },
         {},
         "Error: Se canceló la copia a Factura de compra. No se realizará ningun acción.",
         0},
        {"no right to add on the destination",
         [](const Sql& f, InvoiceConversionSource&) {
             // AllowAdd 0 on module 921, where the invoice would go, stops the conversion before
             // the confirmation is asked.
             f("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (0, 0, 921, 0)");
         },
         {},
         "Documento: El usuario no tiene permisos para copiar una factura",
         0},
        {"no right to add on the source only",
         [](const Sql& f, InvoiceConversionSource&) {
             // The same denial on module 920, where the quotation lives, changes nothing: the
             // right to add counts where the new document is created.
             f("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (0, 0, 920, 0)");
         },
         {Yes},
         kConfirm,
         1},
        {"over the credit limit, warning",
         [](const Sql& f, InvoiceConversionSource& s) {
             // This case and the next two put the customer over the same limit and differ in
             // CreditLimitValidationID: 1 warns and goes on, 2 refuses, and leaving it as source()
             // gives it shows nothing about credit. The flags are set on the source, while the
             // limit itself is in the customer's row.
             f("UPDATE orgCustomer SET CreditLimit = 100");
             s.VerifyCreditLimit = true;
             s.CreditLimitCoef = 1;
             s.CreditLimitValidationID = 1;
         },
         {Yes},
         std::string("Documento: El cliente rebasa el limite de crédito con este documento | ") + kConfirm,
         1},
        {"over the credit limit, refusal",
         [](const Sql& f, InvoiceConversionSource& s) {
             f("UPDATE orgCustomer SET CreditLimit = 100");
             s.VerifyCreditLimit = true;
             s.CreditLimitCoef = 1;
             s.CreditLimitValidationID = 2;
         },
         {},
         "Documento: No puede crear la factura  porque el cliente excedió el límite de crédito",
         0},
        {"over the credit limit, silent",
         [](const Sql& f, InvoiceConversionSource& s) {
             f("UPDATE orgCustomer SET CreditLimit = 100");
             s.VerifyCreditLimit = true;
             s.CreditLimitCoef = 1;
         },
         {Yes},
         kConfirm,
         1},
        {"overdue invoices, warning",
         [](const Sql& f, InvoiceConversionSource& s) {
             // The customer gets an earlier invoice in module 921 with an instalment dated 2020,
             // which is in the past whenever the test runs, so no clock has to be replaced.
             // OverdueSalesValidation 1 warns and lets the conversion go on.
             f("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (921, 'FinancialAffectation', "
               "'1')");
             f("INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, DocumentTypeID, DocRecipientID, "
               "Total) "
               "VALUES (50, 921, 44, 5, 1, 10)");
             f("INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Total) VALUES (50, '2020-01-01 "
               "00:00:00', 10)");
             s.OverdueSalesValidation = 1;
         },
         {Yes},
         std::string("Documento: El cliente tiene facturas vencidas | ") + kConfirm,
         1},
        {"overdue invoices, refusal",
         [](const Sql& f, InvoiceConversionSource& s) {
             f("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (921, 'FinancialAffectation', "
               "'1')");
             f("INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, DocumentTypeID, DocRecipientID, "
               "Total) "
               "VALUES (50, 921, 44, 5, 1, 10)");
             f("INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Total) VALUES (50, '2020-01-01 "
               "00:00:00', 10)");
             // Same overdue invoice as in the warning case; the value 2 turns the warning into a
             // refusal, and the confirmation is not reached.
             s.OverdueSalesValidation = 2;
         },
         {},
         "Documento: No puede guardar el documento porque el cliente tiene facturas vencidas",
         0},
        {"an invoice exists, one to one",
         [](const Sql& f, InvoiceConversionSource&) {
             // Document 60 counts as an invoice of the quotation through its module and its
             // SourceDocumentID. It has no CreatedBy, so invoices() does not count it and the
             // expected number stays 0.
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID) VALUES (60, 921, 10)");
         },
         {},
         "Documento: Ya se creó una factura y la configuración no permite copiar de uno a varios",
         0},
        {"an invoice exists, one to many",
         [](const Sql& f, InvoiceConversionSource& s) {
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID) VALUES (60, 921, 10)");
             // With several copies allowed the refusal becomes an offer to open the invoice that
             // exists. Yes opens it and makes no new one, which the loop checks through the opened
             // list.
             s.AllowCopyToMultipleDocument = 1;
         },
         {Yes},
         ": Ya existe una factura en relación con este documento. ¿Desea abrirla?",
         0},
        {"the earlier invoice was cancelled",
         [](const Sql& f, InvoiceConversionSource&) {
             // Same row as in the one to one case except for CancelledOn: a cancelled invoice does
             // not block a new one.
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, CancelledOn) VALUES (60, 921, 10, "
               "'2024-01-01 00:00:00')");
         },
         {Yes},
         kConfirm,
         1},
        {"globalized source, Yes",
         [](const Sql& f, InvoiceConversionSource&) {
             // Set on the quotation's own row after the source was built, so the conversion has to
             // look at the database to notice it. Even a Yes makes no invoice here.
             f("UPDATE docDocument SET Globalized = -1 WHERE DocumentID = 10");
         },
         {Yes},
         ": Ya existe una factura que ya se ha globalizado. ",
         0},
        {"invoice made from a derived document",
         [](const Sql& f, InvoiceConversionSource&) {
             // The chain is 10 to 70 to 71. Document 70 is not an invoice of customers, so the
             // search has to go a further step down to find invoice 71, and the message names 71
             // and not 70.
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID) VALUES (70, 931, 10)");
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, DocumentTypeID, DocRecipientID) "
               "VALUES (71, 923, 70, 5, 1)");
         },
         {},
         "",  // with the module's type name, below
         0},
        // The document was made from order 80, which was invoiced itself: one sale, one invoice.
        {"the source was invoiced",
         [](const Sql& f, InvoiceConversionSource&) {
             // The quotation becomes a child of 80, and 81 is an invoice made directly from 80.
             // The prefix F and folio 12 appear in the message as F12, where an invoice without a
             // folio is named by its ID.
             f("UPDATE docDocument SET SourceDocumentID = 80 WHERE DocumentID = 10");
             f("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (80, 931, 2, 1)");
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, DocumentTypeID, DocRecipientID, "
               "FolioPrefix, Folio) VALUES (81, 923, 80, 5, 1, 'F', '12')");
         },
         {},
         "",  // with the invoice module's type name and the invoice's folio, below
         0},
        {"the source's invoice was cancelled",
         [](const Sql& f, InvoiceConversionSource&) {
             f("UPDATE docDocument SET SourceDocumentID = 80 WHERE DocumentID = 10");
             // Invoice 81 is again a direct copy of 80, but it is cancelled, so looking up to the
             // source finds nothing that blocks.
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, DocumentTypeID, DocRecipientID, "
               "CancelledOn) VALUES (81, 923, 80, 5, 1, '2024-01-01 00:00:00')");
         },
         {Yes},
         kConfirm,
         1},
        // Another delivery of the same order, invoiced on its own: a partial delivery is invoiced
        // delivery by delivery.
        {"a sibling made from the same source was invoiced",
         [](const Sql& f, InvoiceConversionSource&) {
             f("UPDATE docDocument SET SourceDocumentID = 80 WHERE DocumentID = 10");
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID) VALUES (82, 920, 80)");
             // Invoice 83 hangs from 82 and not directly from 80. A search that went up to 80 and
             // then down through its other copies would find it and wrongly refuse.
             f("INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, DocumentTypeID, DocRecipientID) "
               "VALUES (83, 923, 82, 5, 1)");
         },
         {Yes},
         kConfirm,
         1},
        {"No to the confirmation", [](const Sql&, InvoiceConversionSource&) {}, {No}, kConfirm, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from freshly seeded rows, because the rows one case inserts would
        // change the result of the next.
        SetUp();
        // Built before arrange runs, so the fields a case assigns replace those that were read,
        // and rows changed by SQL matter only where the conversion reads them itself.
        InvoiceConversionSource s = source();
        c.arrange([this](const std::string& sql) { exec(sql); }, s);
        const auto outcome = convert(s, c.answers);
        std::string expected = c.shown;
        if (std::string(c.name) == "invoice made from a derived document") {
            // Read while the case's database is still up, since TearDown follows. Taking the name
            // from the view keeps the expectation independent of how the catalogue words the
            // document type.
            const std::string name =
                rt::CStr(scalar("SELECT IFNULL(DocumentTypeName, '') FROM "
                                "vwQTVModuleDocumentTypeName WHERE ModuleID = 923"));
            expected = "Documento: No se puede crear la factura porque ya se copió a " + name + " ID 71 anteriormente.";
        }
        if (std::string(c.name) == "an invoice exists, one to one")
            expected += " (" +
                        rt::CStr(scalar("SELECT IFNULL(DocumentTypeName, '') FROM vwQTVModuleDocumentTypeName WHERE "
                                        "ModuleID = 921")) +
                        " ID 60)";
        if (std::string(c.name) == "the source was invoiced") {
            const std::string name =
                rt::CStr(scalar("SELECT IFNULL(DocumentTypeName, '') FROM "
                                "vwQTVModuleDocumentTypeName WHERE ModuleID = 923"));
            expected = "Documento: No se puede crear la factura porque el documento de origen ya se copió a " + name +
                       " F12 anteriormente.";
        }
        EXPECT_EQ(shown(), expected) << c.name;
        EXPECT_EQ(invoices(), c.invoices) << c.name;
        // The returned ID and the stored row must agree: nonzero when an invoice was made, 0 when
        // the conversion stopped.
        EXPECT_EQ(outcome.NewDocumentID != 0, c.invoices == 1) << c.name;
        // An answer left in the queue means that a question the case expected was not asked.
        EXPECT_EQ(messages.unanswered(), 0U) << c.name;
        if (std::string(c.name) == "an invoice exists, one to many") {
            EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{921, 60}}));
        }
        TearDown();
        // The recorded messages and opened documents are members of the fixture and would
        // otherwise carry over into the comparisons of the next case.
        messages.clear();
        opened.clear();
    }
}

TEST_F(InvoiceConversion, TheDepotQuestionIsAskedOnceAndYesSwitchesTheDestination) {
    // The source module keeps a depot per line and the destination does not, and the lines have
    // depot 3, so copying them raises the question.
    parameter(920, "ItemDepotID", "1");
    parameter(921, "ItemDepotID", "0");
    exec("UPDATE docDocumentItem SET DepotID = 3");
    // Yes answers the confirmation and No the depot question. Refusing must leave both the
    // documents and the destination's parameter as they were.
    convert(source(), {Yes, No});
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(
        rt::CStr(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID = 921 AND ParameterKey = 'ItemDepotID'")),
        "0");
    // Drops the messages of the refused attempt, so the count below covers the second conversion
    // alone.
    messages.clear();
    convert(source(), {Yes, Yes});
    EXPECT_EQ(invoices(), 1);
    // Two messages for two lines with a depot: the confirmation and one depot question for the
    // whole document, not one for each line.
    EXPECT_EQ(messages.count(), 2U);
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(
        rt::CStr(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID = 921 AND ParameterKey = 'ItemDepotID'")),
        "1");
}

TEST_F(InvoiceConversion, TheInvoiceHeaderIsRewrittenAndHandedOver) {
    // A single agenda row, which still gives the legend of one payment.
    exec("INSERT INTO docDocumentPaymentAgenda (DocumentID, Total) VALUES (10, 10)");
    const auto outcome = convert(source());
    const std::int32_t id = outcome.NewDocumentID;
    ASSERT_GT(id, 10);
    // rows() joins columns with a colon and rows with a space. The folio is null although the
    // prefix A is written, because FolioMandatory is not set for module 921. The source is 10 and
    // the creator is 7, the value invoices() counts by.
    EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, FolioPrefix, Folio, SourceDocumentID, CreatedBy, "
                   "Legend, Comments, StatusDeliveryID, MustBeSynchronized FROM docDocument WHERE DocumentID = ?",
                   id),
              "921:5:1:A:null:10:7:PAGO EN UNA SOLA EXHIBICIÓN:null:0:True");
    EXPECT_EQ(
        rows("SELECT LineNumber, MustBeDelivered FROM docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber", id),
        "1:False 2:False");
    // The new invoice is opened under the destination module and not the quotation's, and
    // automatic generation is then asked for with the force flag set.
    EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{921, id}}));
    EXPECT_EQ(generated, (std::vector<std::pair<std::int32_t, bool>>{{id, true}}));
    EXPECT_EQ(outcome.ParentDocumentID, 10);
}

// A delivery's invoice works its totals out from its lines: each line's taxes as its tax lines
// and its CFDi do. 2 x 50 under IEPS 8 % is 8 + 16 % of 108 = 25.28; 100 under IEPS 26.5 % is
// 26.5 + 16 % of 126.5 = 46.74; 3 x 10.03 under IVA 16 % is 30.09 and 4.8144. SubTotal 230.09,
// TotalTax 76.8344, Total 306.92.
TEST_F(InvoiceConversion, ADeliveryInvoiceChargesIvaOnTheIeps) {
    module(922, "Entregas", 3, 1);
    parameter(922, "CopyToInvoiceModuleID", "921");
    document(20, 940);
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Description, Quantity, "
        "UnitPrice, TaxTypeID, TaxPerc, DiscountPerc) VALUES (500, 20, 1, 7, 'Producto', 2, 50, 7, 0, 0), "
        "(501, 20, 2, 9, 'Producto', 1, 100, 8, 0, 0), (502, 20, 3, 8, 'Producto', 3, 10.03, 16, 0.16, 0)");
    document(30, 922);
    exec(
        "UPDATE docDocument SET DocumentTypeID = 3, DocRecipientID = 1, SourceDocumentID = 20, CurrencyID = 3, "
        "TotalPaid = 0 WHERE DocumentID = 30");
    // Priced at 1 on purpose: totals built from the delivery's own prices would come to 6 instead
    // of 230.09.
    line(30, 1, {.product = rt::Variant(7), .quantity = 2, .price = 1, .total = 2});
    line(30, 2, {.product = rt::Variant(9), .quantity = 1, .price = 1, .total = 1});
    line(30, 3, {.product = rt::Variant(8), .quantity = 3, .price = 1, .total = 3});

    const std::int32_t id = convert(source(30, 922, 3)).NewDocumentID;
    ASSERT_GT(id, 30);
    // 2 x 50, 1 x 100 and 3 x 10.03: quantities as delivered, with prices and tax types of the
    // order's lines for the same products.
    EXPECT_EQ(
        rows("SELECT LineNumber, TaxTypeID, Total FROM docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber", id),
        "1:7:100 2:8:100 3:16:30.09");
    auto stored = [&](const char* column) {
        return rt::CDbl(
            scalar(std::string("SELECT ") + column + " FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)}));
    };
    // These comparisons are exact. SubTotal plus TotalTax is 306.9244, so the tax must be stored
    // with its four decimals and the total rounded to cents.
    EXPECT_EQ(stored("SubTotal"), 230.09);
    EXPECT_EQ(stored("TotalTax"), 76.8344);
    EXPECT_EQ(stored("Total"), 306.92);
    // With TotalPaid 0 and no payment rows, the whole total is still owed.
    EXPECT_EQ(stored("Balance"), 306.92);
    EXPECT_EQ(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id), eng->GetTotalLetter(306.92, 3));
}

TEST_F(InvoiceConversion, LegendFollowsTheAgendaRows) {
    // No agenda row and a single one both mean one payment; the legend changes from the second row
    // on.
    for (int agenda : {0, 1, 2}) {
        SetUp();
        for (int i = 0; i < agenda; ++i)
            exec("INSERT INTO docDocumentPaymentAgenda (DocumentID, Total) VALUES (10, 10)");
        const std::int32_t id = convert(source()).NewDocumentID;
        EXPECT_EQ(text("SELECT Legend FROM docDocument WHERE DocumentID = ?", id),
                  agenda > 1 ? "LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES" : "PAGO EN UNA SOLA EXHIBICIÓN")
            << agenda;
        TearDown();
    }
}

TEST_F(InvoiceConversion, FolioMandatoryTakesTheNextFolioOrWritesNothing) {
    struct Case {
        const char* mandatory;
        const char* next;
        // The first case shows that the service's value is not needed when folios are optional. In
        // the last one a next folio of 0 is as unusable as having none, and the conversion stops.
        const char* folio;  // "" : no invoice
    } cases[] = {{"0", "", "null"}, {"1", "8", "8"}, {"1", "", ""}, {"1", "0", ""}};
    for (const Case& c : cases) {
        SetUp();
        parameter(921, "FolioMandatory", c.mandatory);
        nextFolio = c.next;
        const auto outcome = convert(source());
        if (*c.folio) {
            EXPECT_EQ(text("SELECT IFNULL(Folio, 'null') FROM docDocument WHERE DocumentID = ?", outcome.NewDocumentID),
                      c.folio);
        } else {
            EXPECT_EQ(outcome.NewDocumentID, 0);
            EXPECT_EQ(invoices(), 0) << c.next;
            // Counts by ID and not by CreatedBy, so it would also notice a document left behind
            // before its creator was filled in.
            EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE DocumentID > 10"), 0);
            EXPECT_EQ(messages.count(), 1U);  // the confirmation only
            EXPECT_TRUE(opened.empty());
        }
        TearDown();
        messages.clear();
        opened.clear();
    }
}

TEST_F(InvoiceConversion, AnInvoiceIntoItsOwnModuleIsCorrectiveWithoutAsking) {
    // The quotation's row becomes an invoice of module 921, and the parameter below sends copies
    // of 921 to 921 itself. Source and destination being the same module is what makes the invoice
    // corrective.
    exec("UPDATE docDocument SET ModuleID = 921, DocumentTypeID = 5 WHERE DocumentID = 10");
    parameter(921, "CopyToInvoiceModuleID", "921");
    const std::int32_t corrective = rt::CLng(
        scalar("SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE DocumentTypeID = 46 AND DocRecipient = 1"));
    // Without such a module in the catalogue the lookup gives 0 and the comparisons below would
    // prove nothing.
    ASSERT_GT(corrective, 0);
    // The empty list matters: the default Yes would be queued for a confirmation that does not
    // come.
    const auto outcome = convert(source(10, 921, 5), {});
    EXPECT_EQ(messages.count(), 0U);
    // The document goes to the corrective module but keeps type 5, and its title names the folio
    // 125 of the invoice it corrects.
    EXPECT_EQ(
        rows("SELECT ModuleID, DocumentTypeID, Title FROM docDocument WHERE DocumentID = ?", outcome.NewDocumentID),
        std::to_string(corrective) + ":5:Factura Rectificativa de la No.A125");
    EXPECT_EQ(opened.at(0).first, corrective);
}

TEST_F(InvoiceConversion, WithoutACorrectiveModuleNothingIsWritten) {
    // Removes the parameter rows that give a module document type 46, the type by which the
    // corrective module is looked up in the test above.
    exec("DELETE FROM engModuleParameter WHERE ParameterKey = 'DocumentTypeID' AND Value = '46'");
    exec("UPDATE docDocument SET ModuleID = 921, DocumentTypeID = 5 WHERE DocumentID = 10");
    parameter(921, "CopyToInvoiceModuleID", "921");
    const auto outcome = convert(source(10, 921, 5), {});
    EXPECT_EQ(outcome.NewDocumentID, 0);
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(messages.last().title, "Documento");
}

TEST_F(InvoiceConversion, DefaultAccountGivesTheFormsOfPaymentAndTheCustomersChoices) {
    struct Case {
        const char* paymentMethod;
        // What remains of the account's list: numbers are padded to two digits, so 3 becomes 03
        // and " 5 " becomes 05. The entries 100, x and -1 and the blank ones are dropped, and the
        // order is kept.
        const char* codes;
    } cases[] = {{"3,28,100", "03,28"}, {"03,x,,28", "03,28"}, {"-1, 5 ,", "05"}};
    for (const Case& c : cases) {
        SetUp();
        // After SetUp, which seeds the database again for each case. The value comes back as the
        // Anexo20Ver of the invoice's row.
        setDefault("CFDIAnexo20", rt::Variant("3.3"));
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, PaymentMethod, IsDefault) VALUES "
            "(77, "
            "44, ?, -1)",
            {rt::Variant(c.paymentMethod)});
        const auto outcome = convert(source());
        EXPECT_EQ(outcome.CFDFormOfPaymentCodes, c.codes) << c.paymentMethod;
        // The codes of the account go to CFDMetodoDePago, while PPD, 99 and G03 come from the
        // customer seeded in SetUp.
        EXPECT_EQ(rows("SELECT CFDMetodoDePago, Anexo20Ver, MetodoPago, FormaPago, ReceptorUsoCFDI FROM docDocumentCFD "
                       "WHERE DocumentID = ?",
                       outcome.NewDocumentID),
                  std::string(c.codes) + ":3.3:PPD:99:G03")
            << c.paymentMethod;
        // The dropped 100 must be absent from the map of accounts too, not only from the list of
        // codes.
        EXPECT_EQ(outcome.CFDAccountsByFormOfPayment.count(100), 0U);
        EXPECT_EQ(outcome.CustomerID, 5);
        TearDown();
    }
}

// A source without CFDi choices gives the invoice its customer's, as a new document of the party
// gets them; choices the source has stay.
TEST_F(InvoiceConversion, MissingCfdiChoicesComeFromTheCustomer) {
    struct Case {
        const char* what;
        const char* sourceRow;  // the quotation's CFDi row ("" for none)
        const char* expected;   // version, method, form, use of the invoice's row, and the header's use
    } cases[] = {
        {"no CFDi row", "", "3.3:PPD:99:G03:G03"},
        {"a row without choices", "INSERT INTO docDocumentCFD (DocumentID, Anexo20Ver) VALUES (10, '3.3')",
         "3.3:PPD:99:G03:G03"},
        {"its own choices",
         "INSERT INTO docDocumentCFD (DocumentID, Anexo20Ver, MetodoPago, FormaPago, ReceptorUsoCFDI) "
         "VALUES (10, '3.3', 'PUE', '03', 'P01')",
         "3.3:PUE:03:P01:G03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setDefault("CFDIAnexo20", rt::Variant("3.3"));
        if (*c.sourceRow) exec(c.sourceRow);
        // Clears the quotation's header so that G03 on the invoice's header has to come from the
        // customer.
        exec("UPDATE docDocument SET ReceptorUsoCFDI = Null WHERE DocumentID = 10");
        // With its own choices the document has G03 in the header and P01 in the CFDi row; both
        // reach the invoice, so neither is overwritten by the other.
        if (std::string(c.what) == "its own choices")
            exec("UPDATE docDocument SET ReceptorUsoCFDI = 'G03' WHERE DocumentID = 10");
        const std::int32_t id = convert(source()).NewDocumentID;
        ASSERT_GT(id, 10);
        EXPECT_EQ(
            rows("SELECT c.Anexo20Ver, c.MetodoPago, c.FormaPago, c.ReceptorUsoCFDI, d.ReceptorUsoCFDI FROM "
                 "docDocumentCFD c INNER JOIN docDocument d ON d.DocumentID = c.DocumentID WHERE c.DocumentID = ?",
                 id),
            c.expected);
        TearDown();
    }
}

// A delivery of an order: the invoice's lines take the order's prices, taxes and links, are
// numbered 1 to n, and the invoice's totals follow them.
TEST_F(InvoiceConversion, ADeliveryInvoiceTakesTheOrdersPricesAndItsOwnTotals) {
    module(922, "Entregas", 3, 1);
    parameter(922, "CopyToInvoiceModuleID", "921");
    // The order (20) with a 10 % global discount; the delivery (30) made from it at other prices.
    document(20, 940);
    exec("UPDATE docDocument SET DiscountGlobalPerc = 0.1 WHERE DocumentID = 20");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Description, Quantity, "
        "UnitPrice, TaxTypeID, TaxPerc, DeletedOn) VALUES (400, 20, 1, 7, 'Producto', 9, 1, 1, 0.16, '2024-01-01 "
        "00:00:00'), (401, 20, 2, 7, 'Producto', 2, 2.5, 1, 0.16, Null), (402, 20, 3, 9, 'Producto', 1, 4, 1, 0.16, "
        "Null)");
    document(30, 922);
    // Total 999 and Balance 0 are deliberately wrong for the lines, so a header copied without
    // recalculating shows up below.
    exec(
        "UPDATE docDocument SET DocumentTypeID = 3, DocRecipientID = 1, SourceDocumentID = 20, Total = 999, CurrencyID "
        "= 3, "
        "TotalPaid = 2, Balance = 0 WHERE DocumentID = 30");
    exec("INSERT INTO docDocumentPayment (DocumentID, Amount) VALUES (30, 2)");
    // Numbered 5 to 7 to show the renumbering from 1. Product 8 is not in the order, so that line
    // has nothing to take over.
    line(30, 5, {.product = rt::Variant(7), .quantity = 2, .price = 3, .total = 6});
    line(30, 6, {.product = rt::Variant(9), .quantity = 1, .price = 7, .total = 7});
    line(30, 7, {.product = rt::Variant(8), .quantity = 1, .price = 1, .total = 1, .description = "Otro"});
    // Two serial numbers of a delivered product and one of product 5, which has no line in the
    // delivery.
    exec(
        "INSERT INTO docDocumentSerialNumber (DocumentID, ProductID, SerialNumber, Quantity) VALUES (30, 7, 'A1', -1), "
        "(30, 7, 'A2', -1), (30, 5, 'Z9', -1)");

    const auto outcome = convert(source(30, 922, 3));
    const std::int32_t id = outcome.NewDocumentID;
    ASSERT_GT(id, 30);
    EXPECT_EQ(rows("SELECT LineNumber, ProductID, UnitPrice, TaxPerc, IFNULL(DeliverDocumentItemID, 0), Total FROM "
                   "docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber",
                   id),
              "1:7:2.5:0.16:401:5 2:9:4:0.16:402:4 3:8:1:0:0:1");
    EXPECT_EQ(rt::CDbl(scalar("SELECT DiscountGlobalPerc FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
              0.1);
    // The stored total is the lines' (10 less 10 %, with the tax of the taxed lines), not the delivery's 999.
    EXPECT_LT(rt::CDbl(scalar("SELECT Total FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})), 20);
    // The balance is the new total less the payment of 2 it carries over, partly paid, as the
    // paid-status rebuild computes them.
    EXPECT_NEAR(rt::CDbl(scalar("SELECT Balance FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
                rt::CDbl(scalar("SELECT Total FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})) - 2, 0.005);
    EXPECT_EQ(rows("SELECT TotalPaid, StatusPaidID FROM docDocument WHERE DocumentID = ?", id), "2:2");
    EXPECT_EQ(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id),
              eng->GetTotalLetter(
                  rt::CDbl(scalar("SELECT Total FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})), 3));
    // The ID of the new line is only known after the conversion, so it is read back to build the
    // expectation.
    const std::string first7 =
        text("SELECT DocumentItemID FROM docDocumentItem WHERE DocumentID = ? AND ProductID = 7", id);
    // A1 and A2 point to the invoice's line of product 7, not to the delivery's line. Z9 has no
    // line to belong to and gets 0.
    EXPECT_EQ(rows("SELECT SerialNumber, DocumentItemID FROM docDocumentSerialNumber WHERE DocumentID = ? ORDER BY "
                   "SerialNumber",
                   id),
              "A1:" + first7 + " A2:" + first7 + " Z9:0");
    // The delivery keeps its three serial numbers: they are copied, not moved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber WHERE DocumentID = 30"), 3);
}

// A failure after the lines takes the whole invoice back: no document, no stock row, the
// folio free for the next one.
TEST_F(InvoiceConversion, AFailureAfterTheLinesLeavesNothing) {
    parameter(921, "FolioMandatory", "1");
    // Makes the invoice affect stock, so that there are stock rows to take back as well.
    parameter(921, "StockAffectation", "-1");
    nextFolio = "8";
    // Must be inserted before the conversion, since copying this payment is what sets off the
    // trigger.
    exec("INSERT INTO docDocumentPayment (DocumentID, Amount) VALUES (10, 5)");
    // RAISE(ABORT) in SQLite undoes the failing statement alone and leaves the transaction open,
    // so the document and lines written earlier go away only if the conversion rolls back itself.
    // The condition on document 10 leaves the source's own payments alone.
    raw("CREATE TRIGGER refuse BEFORE INSERT ON docDocumentPayment WHEN NEW.DocumentID <> 10 BEGIN SELECT "
        "RAISE(ABORT, 'pago rechazado'); END");
    // One sum over four tables: a row left in any of them makes the later count differ.
    const int before = count(
        "SELECT (SELECT COUNT(*) FROM docDocument) + (SELECT COUNT(*) FROM docDocumentItem) + "
        "(SELECT COUNT(*) FROM docDocumentCFD) + (SELECT COUNT(*) FROM orgProductKardex)");
    const auto outcome = convert(source());
    EXPECT_EQ(outcome.NewDocumentID, 0);
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM docDocument) + (SELECT COUNT(*) FROM docDocumentItem) + "
                    "(SELECT COUNT(*) FROM docDocumentCFD) + (SELECT COUNT(*) FROM orgProductKardex)"),
              before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE Folio = '8'"), 0);
    EXPECT_EQ(messages.last().title, "CopyToInvoice");
    // The database's own error text reaches the user inside the message.
    EXPECT_NE(messages.last().text.find("pago rechazado"), std::string::npos);
    // Neither opening nor automatic generation may happen for an invoice that was taken back.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(generated.empty());
}

TEST_F(InvoiceConversion, PaymentsAndExtraDataAreCopiedAndTheSourceKeepsItsOwn) {
    // Inserted with the higher ID first. The copies must follow the order of the IDs, 11 then 15,
    // which gives amounts 3 and 7.
    exec("INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, Amount) VALUES (15, 10, 7), (11, 10, 3)");
    exec("INSERT INTO docDocumentExtra (DocumentID, ProductImportID) VALUES (10, 42)");
    const std::int32_t id = convert(source()).NewDocumentID;
    EXPECT_EQ(rows("SELECT Amount FROM docDocumentPayment WHERE DocumentID = ? ORDER BY DocumentPaymentID", id), "3 7");
    // The source's payments keep their IDs and amounts, so the copies are new rows and not the old
    // ones reassigned.
    EXPECT_EQ(
        rows("SELECT DocumentPaymentID, Amount FROM docDocumentPayment WHERE DocumentID = ? ORDER BY DocumentPaymentID",
             10),
        "11:3 15:7");
    EXPECT_EQ(rows("SELECT ProductImportID FROM docDocumentExtra WHERE DocumentID = ?", id), "42");
}

// The invoice's rows (header, CFDi data, every copied line, their delivery mark, stock and
// payments) move its version once for the whole conversion, however many lines it copies.
TEST_F(InvoiceConversion, TheInvoiceVersionMovesOnceWhateverItsLines) {
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    const struct {
        std::int32_t quotation;
        // Expected number of copied lines. 2 against 32 shows whether the version moves grow with
        // the lines.
        int lines;
    } cases[] = {{10, 2}, {12, 32}};
    document(12, 920);
    exec(
        "UPDATE docDocument SET DocumentTypeID = 1, DocRecipientID = 1, Folio = '126', CurrencyID = 3 WHERE "
        "DocumentID = 12");
    // Products 7 and 9 alternate, so the many lines are not all of one product.
    for (int n = 1; n <= 32; ++n)
        line(12, n, {.product = rt::Variant(n % 2 ? 7 : 9), .quantity = 1, .price = 10, .total = 10});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Created before the conversion and anew for each case, so it counts the moves of that
        // conversion. The cases can share one database because each converts a different
        // quotation.
        testsupport::VersionMoves moves(*db);
        const std::int32_t id = convert(source(c.quotation)).NewDocumentID;
        ASSERT_GT(id, 0);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = ?", id), std::to_string(c.lines));
        EXPECT_EQ(moves.of(id), 1);
        // No hold on the version may remain once the conversion is over.
        EXPECT_EQ(moves.holdsLeft(), 0);
    }
}

}  // namespace

namespace {

// A kit line of the order stands as its components: a delivery line of a component takes the
// kit's taxes, its share of the kit's price and the kit line as the line it invoices.
TEST_F(InvoiceConversion, AKitLineOfTheOrderIsMatchedThroughItsComponents) {
    module(922, "Entregas", 3, 1);
    parameter(922, "CopyToInvoiceModuleID", "921");
    // The components' list prices 30 and 10 set their shares of the kit: 30/40 and 10/40. The
    // kit's own list price is 0 and plays no part in the split.
    exec("INSERT INTO orgProduct (ProductID, ProductTypeID, PriceList) VALUES (50, 3, 0), (1, 1, 30), (2, 1, 10)");
    exec(
        "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Description) VALUES "
        "(50, 1, 1, 'Martillo'), (50, 2, 1, 'Desarmador')");
    document(20, 940);
    // The order has the kit as a single line at 100 with 8 % tax; neither component appears on a
    // line of its own.
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Description, Quantity, "
        "UnitPrice, TaxTypeID, TaxPerc) VALUES (410, 20, 1, 50, 'Kit', 2, 100, 1, 0.08)");
    document(30, 922);
    exec("UPDATE docDocument SET DocumentTypeID = 3, DocRecipientID = 1, SourceDocumentID = 20 WHERE DocumentID = 30");
    // The delivery lists the components at price 1, which must give way to their share of the
    // kit's price.
    line(30, 1, {.product = rt::Variant(1), .quantity = 2, .price = 1, .total = 2, .description = "Martillo"});
    line(30, 2, {.product = rt::Variant(2), .quantity = 2, .price = 1, .total = 2, .description = "Desarmador"});

    const std::int32_t id = convert(source(30, 922, 3)).NewDocumentID;
    EXPECT_EQ(rows("SELECT LineNumber, ProductID, UnitPrice, TaxPerc, DeliverDocumentItemID FROM docDocumentItem WHERE "
                   "DocumentID = ? ORDER BY LineNumber",
                   id),
              "1:1:75:0.08:410 2:2:25:0.08:410");
}

}  // namespace
