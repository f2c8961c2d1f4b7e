// The opening balances generated from registered XML: which rows become documents, which only give
// their party and products and leave the register, the document types, the paid parts settled by
// one "Saldos iniciales" operation per tab with its payment and mirror rows, the summary, and the
// rows whose file cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "accounting/SaldosInicialesForm.h"
#include "accounting/SaldosInicialesGeneration.h"
#include "accounting/clsXML.h"
#include "registration/RegisterFixture.h"

namespace {

using accounting::SaldosGenerationOptions;
using accounting::SaldosInicialesForm;
using accounting::SaldosInicialesGeneration;

// The receiver of the fixtures' vouchers, the counterpart of the issued rows.
const std::string kCustomerRFC = "BBB020202BBB";

// The constructor's defaults match a plain income voucher of 1160 pesos, so most tests give only
// the file name and its text.
struct Row {
    Row(std::string f, std::string x, std::string t = "I", double amount = 1160, double rate = 1,
        std::string currency = "MXN")
        : file(std::move(f)),
          xml(std::move(x)),
          tipo(std::move(t)),
          total(amount),
          tc(rate),
          moneda(std::move(currency)) {}
    std::string file;  // empty: a row without XML
    std::string xml;   // the file's text (none: the file is missing)
    std::string tipo;  // the register's TipoComprobante
    double total;
    double tc;
    std::string moneda;
};

// Takes register rows through the whole run: add() stores a row and its file, load() fills the
// form's tabs, open() and pay() set the balance, and generate() runs on that form. The remaining
// helpers read the tables back as text. The form is a member and keeps its state between runs
// within one test.
class OpeningGeneration : public RegisterDb {
protected:
    void SetUp() override {
        RegisterDb::SetUp();
        // Stands in for the dialog that asks for a module. It notes each question as
        // type/recipient and reads chooserAnswer when called, so a test may change the answer
        // after SetUp.
        run.chooseModule = [this](std::int16_t type, std::int16_t recipient) {
            asked.push_back(std::to_string(type) + "/" + std::to_string(recipient));
            return chooserAnswer;
        };
    }

    // A register row of the kind (1 issued, 0 received) with the fixtures' counterpart.
    std::int32_t add(const Row& r, std::int16_t kind = 1) {
        const std::string& folder = kind == 1 ? issued : received;
        // A row with a file name but no text gets no file on disk, which is how a test makes a
        // missing file.
        if (!r.file.empty() && !r.xml.empty()) put(folder, r.file, r.xml);
        // The register keeps the UUID of the file's stamp.
        std::string uuid = "REG-" + std::to_string(++n_);
        // The searched text is 7 characters long, with its leading space and quote, so the value
        // starts at at + 7 and runs to the next quote: UUID="U-33" gives U-33. The space keeps
        // longer attribute names that end in UUID from matching. Without a stamp the REG- number
        // stays.
        if (const std::size_t at = r.xml.find(" UUID=\""); at != std::string::npos)
            uuid = r.xml.substr(at + 7, r.xml.find('"', at + 7) - at - 7);
        // A row without a file is stored with an empty UUID, so several such rows share the same
        // one. The issuer and receiver are the vouchers' own whichever kind the row has.
        exec(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, TipoEmisionID, TipoComprobante, UUID, RazonSocial, "
            "RFCEmisor, RFCReceptor, FechaEmision, Total, TipoCambio, Moneda, Folio, DocumentID, Status, XMLFileName) "
            "VALUES (1, ?, ?, ?, 'Receptora', ?, ?, '2024-03-01 10:00:00', ?, ?, ?, ?, 0, 'Vigente', ?)",
            {rt::Variant(kind), rt::Variant(r.tipo), rt::Variant(r.file.empty() ? std::string() : uuid),
             rt::Variant(std::string("AAA010101AAA")), rt::Variant(kCustomerRFC), rt::Variant(r.total),
             rt::Variant(r.tc), rt::Variant(r.moneda), rt::Variant(std::to_string(n_)), rt::Variant(r.file)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The two tabs of the counterpart as the dialog loads them.
    void load(std::int16_t kind = 1) {
        // The form counts kinds as 1 issued and 2 received, while the register uses 1 and 0.
        form.chooseKind(kind == 1 ? 1 : 2);
        form.LoadXMLs("Receptora", rt::Variant("2024-12-31"));
    }
    void pay(std::int32_t DocSATID, const std::string& pagado) {
        // The caller does not say which tab holds the row, so both are tried and the first that
        // has it is edited. An id in neither tab is reported as a failure instead of passing
        // unnoticed.
        for (const int tab : {1, 2})
            if (form.tab(tab).item(model::idKey(DocSATID))) {
                EXPECT_TRUE(form.editPagado(tab, DocSATID, pagado).refusal.empty());
                return;
            }
        ADD_FAILURE() << "no row " << DocSATID;
    }
    void open(std::int32_t DocSATID) {
        // Makes the whole amount of the row open. The id is offered to both tabs, and the one that
        // does not hold it must pass over it.
        for (const int tab : {1, 2}) form.applyToSelection(tab, {DocSATID});
    }
    bool generate(SaldosGenerationOptions options) {
        // Each run gets a new object, so its counters start afresh. It is kept in a member so that
        // tests can read summary(), started() and the counters afterwards.
        generation = std::make_unique<SaldosInicialesGeneration>(form, options);
        generation->run = run;
        // This date comes back as the DateOperation of the operations and payments the tests
        // expect.
        generation->cutOff = rt::Variant("2024-03-31");
        generation->ModuleIngreso = moduleIngreso;
        generation->ModuleEgreso = moduleEgreso;
        return generation->Generate();
    }
    // Runs any query with one number as its result, so it also serves to read a DocumentID.
    std::int32_t count(const std::string& sql, const engine::Params& p = {}) { return engine::toId(scalar(sql, p)); }
    std::string text(const std::string& sql, const engine::Params& p = {}) { return engine::textOf(scalar(sql, p)); }
    // The document made from a register row: "ModuleID/DocumentTypeID/DocRecipientID"; "" when none.
    std::string documentOf(std::int32_t DocSATID) {
        const std::int32_t id =
            count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(DocSATID)});
        // 0 in the register row means that no document was made from it.
        if (id == 0) return "";
        // In this SQL & joins text, so the result reads like 21/5/1.
        return text("SELECT ModuleID & '/' & DocumentTypeID & '/' & DocRecipientID FROM docDocument WHERE DocumentID=?",
                    {rt::Variant(id)});
    }
    bool inRegister(std::int32_t DocSATID) {
        return count("SELECT COUNT(*) FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(DocSATID)}) == 1;
    }
    // Fields are joined with a bar and each operation ends in a semicolon, in the order they were
    // created; with no operation the text is empty.
    std::string operations() {
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT ModuleID, DocumentTypeID, DocRecipientID, DebitCreditCoef, Amount, FinancialEntityAmount, "
            "AmountRate, Rate, CurrencyID, DateOperation, Description FROM docFinancialOperation ORDER BY "
            "FinancialOperationID");
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i)
                out += engine::textOf(rs->value(i)) + (i + 1 < rs->fieldCount() ? "|" : "");
            out += ";";
        }
        db->Dispose(rs);
        return out;
    }
    // "Amount|AmountPaidCurrency|Rate|DateOperation" of every payment row, and the mirror's the same.
    std::string payments(const char* table = "docDocumentPayment") {
        // The table is a parameter so that the payment rows and their mirror can be compared with
        // one expected text.
        std::string out;
        auto rs = db->GetRecordset(std::string("SELECT Amount, AmountPaidCurrency, Rate, DateOperation FROM ") + table +
                                   " ORDER BY DocumentPaymentID");
        for (; !rs->eof(); rs->MoveNext())
            out += engine::textOf(rs->value(0)) + "|" + engine::textOf(rs->value(1)) + "|" +
                   engine::textOf(rs->value(2)) + "|" + engine::textOf(rs->value(3)) + ";";
        db->Dispose(rs);
        return out;
    }
    // The stamp's UUID is replaced so that each file is a voucher of its own; add() then reads
    // that UUID back for the register row.
    static std::string invoice33(const std::string& uuid, const std::string& root = cfdi33::kRoot) {
        return cfdi_fixture::replaced(cfdi33::invoice33(cfdi33::kConcept, root), cfdi33::kUUID, uuid);
    }
    // An invoice whose concept withholds ISR and, with both, IVA too.
    static std::string feeReceipt(const std::string& uuid, bool both) {
        // On a base of 1000 the line charges 160 of IVA and withholds 100 of ISR. With both, it
        // also withholds 106.67 of IVA, which is 1000 at 0.106667. That second withholding is the
        // only difference between the two receipts whose document types are compared below.
        const std::string line =
            R"(<cfdi:Concepto ClaveProdServ="80111600" Cantidad="1" ClaveUnidad="E48" Descripcion="Honorarios")"
            R"( ValorUnitario="1000" Importe="1000"><cfdi:Impuestos><cfdi:Traslados>)"
            R"(<cfdi:Traslado Base="1000" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160"/>)"
            R"(</cfdi:Traslados><cfdi:Retenciones>)"
            R"(<cfdi:Retencion Base="1000" Impuesto="001" TipoFactor="Tasa" TasaOCuota="0.100000" Importe="100"/>)" +
            std::string(both ? R"(<cfdi:Retencion Base="1000" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.106667")"
                               R"( Importe="106.67"/>)"
                             : "") +
            "</cfdi:Retenciones></cfdi:Impuestos></cfdi:Concepto>";
        return cfdi_fixture::replaced(cfdi33::invoice33(line), cfdi33::kUUID, uuid);
    }
    static std::string invoice32(const std::string& uuid) {
        return cfdi_fixture::replaced(cfdi_fixture::invoice(), "11111111-2222-3333-4444-555555555555", uuid);
    }

    SaldosInicialesForm form;
    registration::GenerateRun run;
    std::unique_ptr<SaldosInicialesGeneration> generation;
    std::vector<std::string> asked;
    std::int32_t chooserAnswer = 21;
    // 0 means that no module has been chosen, which a received run with open rows refuses.
    std::int32_t moduleIngreso = 0;
    std::int32_t moduleEgreso = 0;
    int n_ = 0;
};

// With all three switches off, only rows with an open balance become documents, and closed rows
// leave the register without creating a party or products.
const SaldosGenerationOptions kIssuedPlain = SaldosGenerationOptions::issued(false, false, false);

// Nothing is opened after load(), so each row has a balance of 0 and counts as closed.
TEST_F(OpeningGeneration, ClosedIssuedRowsLeaveTheRegisterWithoutDocuments) {
    const std::int32_t a = add({"A-33.xml", invoice33("U-33")});
    const std::int32_t b = add({"A-32.xml", invoice32("U-32"), "ingreso"});
    const std::int32_t c = add({"", "", "I", 500});  // a row without XML: no UUID
    const std::int32_t other = add({"", "", "I", 700});
    // This row has the same empty UUID as c but another party. A removal by UUID alone would take
    // it as well, so the party must count too.
    exec("UPDATE docDocumentCFDiSAT SET RazonSocial='Otro', RFCReceptor='OTR010101AAA' WHERE DocSATID=?",
         {rt::Variant(other)});
    load();
    ASSERT_EQ(form.tab(1).Count(), 3);
    // The fixture may already hold customers, so the test compares with this number and not with
    // 0.
    const std::int32_t customers = count("SELECT COUNT(*) FROM orgCustomer");
    EXPECT_TRUE(generate(kIssuedPlain));
    EXPECT_FALSE(inRegister(a));
    EXPECT_FALSE(inRegister(b));
    EXPECT_FALSE(inRegister(c));
    EXPECT_TRUE(inRegister(other)) << "a row without UUID of another party stays";
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
    EXPECT_EQ(operations(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer"), customers) << "no party without its box";
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProduct"), 0) << "no products without their box";
}

// The same closed row as above, now with the party and product switches on: it still leaves the
// register without a document, but its customer and the product of its concept stay.
TEST_F(OpeningGeneration, ClosedIssuedRowsGiveTheirPartyAndProductsWhenAsked) {
    const std::int32_t a = add({"A-33.xml", invoice33("U-33")});
    load();
    const std::int32_t customers = count("SELECT COUNT(*) FROM orgCustomer");
    EXPECT_TRUE(generate(SaldosGenerationOptions::issued(false, true, true)));
    EXPECT_FALSE(inRegister(a));
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer"), customers + 1);
    // The register row holds no product key, so this one must have been read from the file.
    EXPECT_EQ(text("SELECT ProductKey FROM orgProduct"), "TOR-1");
}

// The paid part is typed in pesos, while the payment is stored in the document's currency. 400
// pesos at a rate of 20 give a payment of 20 USD, with 400 as the amount paid. The credit note
// belongs to the other tab, so its 100 pesos form a second operation, with coefficient -1 and an
// account amount of -100.
TEST_F(OpeningGeneration, OpenRowsBecomeDocumentsAndPaidPartsOneOperationPerTab) {
    struct Case {
        const char* name;
        const char* pagadoIngreso;  // nullptr: the row is fully open
        const char* pagadoEgreso;
        const char* operations;
        const char* payments;
        const char* summary;
    } const cases[] = {
        {"nothing paid", nullptr, nullptr, "", "", "Elementos generados: \r\n\r\n1 Empresa(s)\r\n2 Documento(s)\r\n"},
        {"400 of 1,000 USD at 20 paid, and 100 of the credit note", "400", "100",
         "248|31|1|1|400|400|400|1|3|2024-03-31|Saldos iniciales;248|31|1|-1|100|-100|100|1|3|2024-03-31|Saldos "
         "iniciales;",
         "20|400|20|2024-03-31;100|100|1|2024-03-31;",
         "Elementos generados: \r\n\r\n1 Empresa(s)\r\n2 Documento(s)\r\n2 Cobro(s)\r\n"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The invoices generated are stamped with the register rows' UUIDs, which are then kept:
        // each case starts from the fixture again.
        if (&c != &cases[0]) {
            // Rebuilds the database within one test. The fixture object itself stays, so the
            // members it holds must be reset by hand further down.
            TearDown();
            SetUp();
        }
        exec("DELETE FROM docDocumentCFDiSAT");
        // The file's currency, rate and total are changed to agree with the register row added
        // below, 1000 USD at 20.
        const std::string root = cfdi_fixture::replaced(
            cfdi_fixture::replaced(cfdi_fixture::replaced(cfdi33::kRoot, R"(Moneda="MXN")", R"(Moneda="USD")"),
                                   R"(TipoCambio="1")", R"(TipoCambio="20")"),
            R"(Total="1160.00")", R"(Total="1000.00")");
        const std::string tag = std::to_string(++k);
        const std::int32_t usd = add({"USD-" + tag + ".xml", invoice33("U-USD-" + tag, root), "I", 1000, 20, "USD"});
        // Type E puts the row in the second tab, apart from the invoice.
        const std::int32_t credit =
            add({"NC-" + tag + ".xml",
                 invoice33("U-NC-" + tag, cfdi_fixture::replaced(cfdi33::kRoot, R"(TipoDeComprobante="I")",
                                                                 R"(TipoDeComprobante="E")")),
                 "E"});
        load();
        // Both rows are opened whole first, and pay() then takes its part off the balance; a row
        // left closed would not become a document under these options.
        open(usd);
        open(credit);
        if (c.pagadoIngreso) pay(usd, c.pagadoIngreso);
        if (c.pagadoEgreso) pay(credit, c.pagadoEgreso);
        // Operations and payments already stored would show up in the texts compared below, so
        // both tables and the mirror are emptied before the run.
        exec("DELETE FROM docFinancialOperation");
        exec("DELETE FROM docDocumentPayment");
        exec("DELETE FROM docDocumentPaymentEspejo");
        // The form outlives the rebuilt database and would keep the party id of the previous case.
        // From 0, the run has to set it again.
        form.BusinessEntityID = 0;
        messages.clear();
        ASSERT_TRUE(generate(kIssuedPlain)) << shown();
        EXPECT_EQ(documentOf(usd), "21/5/1");
        EXPECT_EQ(documentOf(credit), "23/6/1");
        EXPECT_EQ(operations(), c.operations);
        EXPECT_EQ(payments(), c.payments);
        EXPECT_EQ(payments("docDocumentPaymentEspejo"), c.payments);
        EXPECT_EQ(generation->summary(), c.summary);
        EXPECT_EQ(shown(), std::string("Saldos iniciales: ") + c.summary);
        const std::int32_t doc =
            count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(usd)});
        // The total paid is in the document's own currency, so it is 20 and not the 400 pesos
        // typed.
        EXPECT_EQ(text("SELECT TotalPaid FROM docDocument WHERE DocumentID=?", {rt::Variant(doc)}),
                  c.pagadoIngreso ? "20" : "0");
        EXPECT_GT(form.BusinessEntityID, 0) << "the first document's party serves";
        if (c.pagadoIngreso) {
            // The payment must hang from an operation of the same party that the form now holds,
            // and there must be just one for the invoice.
            EXPECT_EQ(
                count("SELECT COUNT(*) FROM docDocumentPayment p INNER JOIN docFinancialOperation o ON "
                      "p.FinancialOperationID = o.FinancialOperationID WHERE o.BusinessEntityID=? AND p.DocumentID=?",
                      {rt::Variant(form.BusinessEntityID), rt::Variant(doc)}),
                1);
        }
    }
}

// Withholding both ISR and IVA makes type 8, while ISR alone stays type 5. The payroll receipt
// gets type 63 and recipient 7. The row without a file has only the register's letter to go by,
// and E makes it type 6.
TEST_F(OpeningGeneration, IssuedDocumentTypesFollowTheVoucher) {
    const std::int32_t fee = add({"HON.xml", feeReceipt("U-HON", true)});
    const std::int32_t one = add({"ONE.xml", feeReceipt("U-ONE", false)});
    const std::int32_t nomina = add({"NOM.xml", cfdi_fixture::payroll(), "egreso"});
    const std::int32_t noXml = add({"", "", "E", 300});
    load();
    for (const std::int32_t id : {fee, one, nomina, noXml}) open(id);
    ASSERT_TRUE(generate(kIssuedPlain)) << shown();
    EXPECT_EQ(documentOf(fee), "21/8/1");
    EXPECT_EQ(documentOf(one), "21/5/1");
    // Payroll receipts have a module of their own in the installation data (1170).
    EXPECT_EQ(documentOf(nomina), "1170/63/7");
    EXPECT_EQ(documentOf(noXml), "23/6/1");
    // Only type 8 had to ask, so its 21 is the chooser's answer; the modules of the other three
    // were found without a question.
    EXPECT_EQ(asked, (std::vector<std::string>{"8/1"})) << "types without a module of their own";
}

// Of the 500 and 300 paid, only the 300 reaches the operation, because the amounts are summed over
// the documents really made. Without generate-all a failed row does not stop the run, so
// Generate() still returns true.
TEST_F(OpeningGeneration, AFailedDocumentIsNeitherCountedNorPaid) {
    const std::int32_t failing = add({"HON.xml", feeReceipt("U-HON", true)});
    const std::int32_t good = add({"OK.xml", invoice33("U-OK")});
    load();
    open(failing);
    open(good);
    pay(failing, "500");
    pay(good, "300");
    chooserAnswer = 0;  // no module for the fee receipt: its build stops
    ASSERT_TRUE(generate(kIssuedPlain));
    EXPECT_EQ(documentOf(failing), "");
    EXPECT_EQ(documentOf(good), "21/5/1");
    EXPECT_EQ(operations(), "248|31|1|1|300|300|300|1|3|2024-03-31|Saldos iniciales;");
    EXPECT_EQ(payments(), "300|300|1|2024-03-31;");
    EXPECT_EQ(generation->Documentos, 1);
    EXPECT_TRUE(inRegister(failing));
}

// The missing file is in the second tab. The first tab's document and its operation are already
// stored by then and stay, although the run ends with false and shows no summary.
TEST_F(OpeningGeneration, GenerateAllStopsAtAMissingFileKeepingTheFirstTab) {
    const std::int32_t income = add({"OK.xml", invoice33("U-OK")});
    const std::int32_t missing = add({"GONE.xml", "", "E"});
    load();
    // Paid in full, the row has no open balance; it becomes a document only because generate-all
    // is on.
    pay(income, "1160");
    ASSERT_EQ(form.tab(2).Count(), 1);
    EXPECT_FALSE(generate(SaldosGenerationOptions::issued(true, false, false)));
    EXPECT_EQ(documentOf(income), "21/5/1");
    EXPECT_EQ(operations(), "248|31|1|1|1160|1160|1160|1|3|2024-03-31|Saldos iniciales;");
    EXPECT_TRUE(inRegister(missing));
    EXPECT_EQ(shown().find("Saldos iniciales:"), std::string::npos) << "no summary";
    EXPECT_NE(shown().find("Importación de XML: Archivo '"), std::string::npos) << shown();
}

// The type and recipient come from the module chosen and not from the voucher: module 32 gives
// 5/2. A payment to a supplier goes out, so the coefficient is -1 and 160 is stored as -160 on the
// account.
TEST_F(OpeningGeneration, ReceivedRowsTakeTheChosenModulesKind) {
    const std::int32_t bill = add({"R-1.xml", invoice33("U-R1")}, 0);
    load(0);
    open(bill);
    // Leaves 1000 of the 1160 open, so the run both makes a document and records a payment.
    pay(bill, "160");
    moduleIngreso = 32;  // supplier invoices: type 5 for suppliers
    moduleEgreso = 33;
    ASSERT_TRUE(generate(SaldosGenerationOptions::received(true, false, false))) << shown();
    EXPECT_EQ(documentOf(bill), "32/5/2");
    EXPECT_EQ(operations(), "247|32|2|-1|160|-160|160|1|3|2024-03-31|Saldos iniciales;");
    EXPECT_EQ(generation->summary(), "Elementos generados: \r\n\r\n1 Empresa(s)\r\n1 Documento(s)\r\n1 Pago(s)\r\n");
}

// One open row is enough to require both modules, even though no expense row is loaded. The check
// comes before any row is touched: the closed row would otherwise leave the register, since party
// creation is on.
TEST_F(OpeningGeneration, ReceivedRowsWithABalanceNeedBothModules) {
    const std::int32_t bill = add({"R-1.xml", invoice33("U-R1")}, 0);
    const std::int32_t closed = add({"R-2.xml", invoice33("U-R2")}, 0);
    load(0);
    open(bill);
    moduleIngreso = 32;  // no module for expense XML
    EXPECT_FALSE(generate(SaldosGenerationOptions::received(true, false, true)));
    EXPECT_EQ(shown(), "Validación: Tiene que escoger el tipo de documento para ingreso y egreso");
    EXPECT_FALSE(generation->started());
    EXPECT_TRUE(inRegister(closed));
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
}

// The file that cannot be read lies between two good ones, so the test also shows that the run
// goes on after it. Both good vouchers name the same party, which gives one supplier and a count
// of 1.
TEST_F(OpeningGeneration, PartyCreationRemovesOnlyTheRowsLoaded) {
    const std::int32_t first = add({"R-1.xml", invoice33("U-R1")}, 0);
    const std::int32_t missing = add({"R-GONE.xml", ""}, 0);
    const std::int32_t third = add({"R-3.xml", invoice33("U-R3")}, 0);
    load(0);
    ASSERT_EQ(form.tab(1).Count(), 3);
    ASSERT_TRUE(generate(SaldosGenerationOptions::received(true, false, true))) << shown();
    EXPECT_FALSE(inRegister(first));
    EXPECT_TRUE(inRegister(missing)) << "a row that could not be loaded stays";
    EXPECT_FALSE(inRegister(third));
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier"), 1);
    EXPECT_EQ(generation->Empresas, 1);
}

// Both modules are set, so the run is not refused. With no balance and no party creation there is
// nothing to do, and the row stays, unlike a closed issued row.
TEST_F(OpeningGeneration, ReceivedClosedRowsStayWithoutPartyCreation) {
    const std::int32_t closed = add({"R-1.xml", invoice33("U-R1")}, 0);
    load(0);
    moduleIngreso = 32;
    moduleEgreso = 33;
    ASSERT_TRUE(generate(SaldosGenerationOptions::received(true, false, false)));
    EXPECT_TRUE(inRegister(closed));
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier"), 0);
}

// A register row whose file cannot be read: LoadXMLSAT's message, the row skipped (the run stops
// under generate-all), and nothing written for it.
TEST_F(OpeningGeneration, HostileFilesAreSkippedAndChangeNothing) {
    // Written before the table of cases because the external-entity case builds its address from
    // the path that put() returns.
    const std::string secret = put(issued, "secret.txt", "SECRETO-LOCAL");
    const std::string valid = invoice33("U-HOSTILE");
    struct Case {
        const char* name;
        std::string bytes;  // empty with missing: no file
        bool missing;
        const char* message;
    } const cases[] = {
        {"missing", "", true, "no encontrado"},
        {"empty", "", false, "mal formado"},
        {"truncated", valid.substr(0, valid.size() / 2), false, "mal formado"},
        {"not XML", "%PDF-1.4 esto no es XML", false, "mal formado"},
        {"10 MB of junk", std::string(10 * 1024 * 1024, 'x'), false, "mal formado"},
        {"a DTD",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE cfdi:Comprobante [<!ELEMENT a ANY>]>\n" +
             valid.substr(valid.find('\n') + 1),
         false, "mal formado"},
        {"an external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
             "\"><!ENTITY y SYSTEM \"http://127.0.0.1:9/cfdi.xml\">]>\n" +
             cfdi_fixture::replaced(valid.substr(valid.find('\n') + 1), "Tornillo", "&x;&y;"),
         false, "mal formado"},
    };
    // Runs on through both rounds, so that each of the 14 runs has a file name of its own.
    int k = 0;
    for (const bool all : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (all ? " under generate-all" : ""));
            exec("DELETE FROM docDocumentCFDiSAT");
            const std::string file = "H-" + std::to_string(++k) + ".xml";
            const std::int32_t row = add({file, ""});
            // The file is written here and not by add(), which writes nothing for empty text; the
            // "empty" case needs a real file of 0 bytes.
            if (!c.missing) put(issued, file, c.bytes);
            load();
            // With an open balance the row would become a document, so the zero counts below show
            // that reading the file stopped it.
            open(row);
            messages.clear();
            // The unreadable row is skipped and the run succeeds, but under generate-all the same
            // row ends the run with false.
            EXPECT_EQ(generate(SaldosGenerationOptions::issued(all, true, true)), !all);
            EXPECT_NE(shown().find(c.message), std::string::npos) << shown();
            EXPECT_TRUE(inRegister(row));
            EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(row)}), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 0);
            EXPECT_EQ(operations(), "");
            // Product creation is switched on in both rounds, so this 0 shows that nothing was
            // taken from the unreadable file.
            EXPECT_EQ(count("SELECT COUNT(*) FROM orgProduct"), 0);
        }
    }
}

}  // namespace
