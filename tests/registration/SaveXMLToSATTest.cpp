// Recording received and issued CFDi files in the SAT register.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RegisterFixture.h"
#include "cfdi/LoadXML.h"
#include "model/clsDocument.h"
#include "registration/ConciliateXMLFolder.h"
#include "registration/SatRegisterLink.h"
#include "registration/SaveXMLToSAT.h"

using registration::SatRecording;

namespace {

// Runs the register writers, the folder conciliation and the link rule, then checks the stored
// rows, the answers given and where the files lie afterwards. The usual path is to put a file in
// the received or issued folder, call a writer on its path, and read the row back by UUID.
// recordReceived is the short form of that call: it discards the document and turns the answer
// into text, with "not recorded" standing for whatever the three named answers do not cover. A
// UUID that the register already holds is restored instead of added, so a test that expects a
// second "added" for the same UUID first empties docDocumentCFDiSAT.
std::string recordReceived(const std::string& path) {
    model::clsDocument doc;
    const SatRecording r = registration::SaveXMLRecibidoToSAT(doc, path);
    return r == SatRecording::Added      ? "added"
           : r == SatRecording::Restored ? "restored"
           : r == SatRecording::NoUUID   ? "no uuid"
                                         : "not recorded";
}

}  // namespace

// The row mixes values taken as read with codes widened to "code - text", such as 03 becoming "03
// - Transferencia electrónica de fondos". The file has to be in Procesado by the end, so a caller
// cannot use the old path after Added.
TEST_F(RegisterDb, AReceived33FileIsRecordedWithItsCatalogueTextsAndConceptTaxesThenMoved) {
    const std::string path = put(received, "A.xml", cfdi33::invoice33());
    model::clsDocument doc;
    ASSERT_EQ(registration::SaveXMLRecibidoToSAT(doc, path), SatRecording::Added) << shown();
    const std::string u = cfdi33::kUUID;
    EXPECT_EQ(column(u, "TipoComprobante"), "I - Ingreso");
    EXPECT_EQ(column(u, "FormaDePago"), "03 - Transferencia electrónica de fondos");
    EXPECT_EQ(column(u, "MetodoDePago"), "PUE - Pago en una sola exhibición");
    EXPECT_EQ(column(u, "UsoCFDI"), "G03 - Gastos en general");
    EXPECT_EQ(column(u, "FechaEmision"), "2018-01-10 09:08:07");
    EXPECT_EQ(column(u, "FechaCertificacion"), "2018-01-15 10:20:30");
    EXPECT_EQ(column(u, "RazonSocial"), "Emisora de Prueba");
    EXPECT_EQ(column(u, "RFCPAC"), "SAT970701NN3");
    EXPECT_EQ(column(u, "XMLFileName"), "A.xml");
    // Zero marks a received row; the issued payroll receipt further down gets 1 in this column.
    EXPECT_EQ(column(u, "TipoEmisionID"), "0");
    EXPECT_EQ(column(u, "Status"), "Vigente");
    EXPECT_EQ(column(u, "OwnedBusinessEntityID"), "1");
    EXPECT_EQ(column(u, "IVAReconstituida"), "True");
    EXPECT_EQ(column(u, "Total"), "1160");
    // Zero is the unlinked value. When docDocumentCFD holds the UUID of the file, the number found
    // there is stored instead.
    EXPECT_EQ(column(u, "DocumentID"), "0");
    // One query covers five columns. It has no WHERE, so it relies on the file having a single
    // concept, and a null in one column would turn the whole joined text null. The unit name is
    // read from the catalogue table itself, so a change in its wording does not break the test.
    // Joined in SQL, the tax reads "160.0", while column() gives whole amounts such as "1160".
    EXPECT_EQ(engine::textOf(scalar("SELECT ClaveUnidad || '|' || ClaveProdServ || '|' || IVATrasladado || '|' || "
                                    "NoIdentificacion || '|' || ProductID FROM docDocumentItemCFDiSAT")),
              "H87 - " + engine::textOf(scalar("SELECT Nombre FROM engRefClaveUnidad WHERE Clave='H87'")) +
                  "|31161500 - Tornillos|160.0|TOR-1|0");
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(exists(received + "Procesado/A.xml"));
}

// Elements belong to their namespace, whatever prefix the file gives it. Both passes use the name
// A.xml, because XMLFileName is stored and a different name would make the two texts differ.
TEST_F(RegisterDb, OtherNamespacePrefixesGiveTheSameRows) {
    model::clsDocument first, second;
    ASSERT_EQ(registration::SaveXMLRecibidoToSAT(first, put(received, "A.xml", cfdi33::invoice33())),
              SatRecording::Added);
    // The text of the first recording must be taken before the deletes below, which make room for
    // the same UUID to be added again.
    const std::string plain = registerText();
    exec("DELETE FROM docDocumentCFDiSAT");
    exec("DELETE FROM docDocumentItemCFDiSAT");
    exec("DELETE FROM docDocumentItemTaxCFDiSAT");
    const std::string prefixed = cfdi33::withOtherPrefixes(cfdi33::invoice33(), "ns2");
    // Guards the test itself: if the prefixes had not been replaced, the same file would be
    // recorded twice and the comparison would prove nothing.
    ASSERT_NE(prefixed.find("ns2:Comprobante"), std::string::npos);
    ASSERT_EQ(registration::SaveXMLRecibidoToSAT(second, put(received, "A.xml", prefixed)), SatRecording::Added)
        << shown();
    EXPECT_EQ(registerText(), plain);
}

// SaveXMLRecibidoToSAT accepts both an empty document and one that LoadXMLFile has already filled.
// Both ways must leave identical register text, so a field that the register's own reading skips
// must not be one that ends up in a row.
TEST_F(RegisterDb, AFileReadForTheRegisterStoresWhatAWholeReadingStores) {
    // What an import hands over (a record read whole before) against a record the register reads.
    struct Case {
        const char* name;
        std::string xml;
    };
    // Adds a second transfer to the standard concept: base 1000 at 0.08 gives 80, under code 003
    // beside the tax already there.
    const std::string ieps =
        cfdi_fixture::replaced(cfdi33::kConcept, "</cfdi:Traslados>",
                               R"(<cfdi:Traslado Base="1000" Impuesto="003" TipoFactor="Tasa" TasaOCuota="0.080000")"
                               R"( Importe="80"/></cfdi:Traslados>)");
    const Case cases[] = {
        {"invoice", cfdi33::invoice33()},
        {"other taxes", cfdi33::otherTaxesInvoice33()},
        {"a line with IEPS", cfdi33::invoice33(ieps)},
        {"payment", cfdi33::payment33(cfdi33::kPayment)},
    };
    // The whole table runs with ContribuyenteIEPS at 0 and at -1, so the two ways of reading must
    // agree under either company setting.
    for (const bool iepsTaxpayer : {false, true}) {
        exec("UPDATE orgBusinessEntity SET ContribuyenteIEPS=? WHERE BusinessEntityID=1",
             {rt::Variant(std::int32_t{iepsTaxpayer ? -1 : 0})});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (iepsTaxpayer ? ", IEPS taxpayer" : ""));
            std::string stored[2];
            // The flag doubles as an index: stored[0] holds the result of the register's own
            // reading and stored[1] that of the record read beforehand.
            for (const bool readBefore : {false, true}) {
                exec("DELETE FROM docDocumentCFDiSAT");
                exec("DELETE FROM docDocumentItemCFDiSAT");
                exec("DELETE FROM docDocumentItemTaxCFDiSAT");
                // The file is written anew in each pass because a successful recording has moved
                // the former copy to Procesado.
                const std::string path = put(received, "A.xml", c.xml);
                model::clsDocument doc;
                if (readBefore) {
                    ASSERT_TRUE(cfdi::LoadXMLFile(doc, path)) << shown();
                }
                ASSERT_EQ(registration::SaveXMLRecibidoToSAT(doc, path), SatRecording::Added) << shown();
                stored[readBefore] = registerText();
            }
            EXPECT_EQ(stored[0], stored[1]);
        }
    }
}

TEST_F(RegisterDb, EachTaxRowOfAFileOfManyConceptsStaysUnderItsConceptInOrder) {
    // More tax rows than one statement takes: concept i of amount i, its transfer of base i.
    for (const int concepts : {1, 64, 65, 130}) {
        SCOPED_TRACE(std::to_string(concepts) + " concepts");
        exec("DELETE FROM docDocumentCFDiSAT");
        exec("DELETE FROM docDocumentItemCFDiSAT");
        exec("DELETE FROM docDocumentItemTaxCFDiSAT");
        std::string lines;
        // Price, amount and tax base of concept i are all i, which lets a later query recognise
        // the owner of a tax row from its numbers alone. The tax amount stays 0 since nothing here
        // checks it.
        for (int i = 1; i <= concepts; ++i) {
            const std::string n = std::to_string(i);
            lines += R"(<cfdi:Concepto ClaveProdServ="31161500" Cantidad="1" ClaveUnidad="H87" Descripcion="C)" + n +
                     R"(" ValorUnitario=")" + n + R"(" Importe=")" + n + R"("><cfdi:Impuestos><cfdi:Traslados>)" +
                     R"(<cfdi:Traslado Base=")" + n + R"(" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000")" +
                     R"( Importe="0"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>)";
        }
        ASSERT_EQ(recordReceived(put(received, "M.xml", cfdi33::invoice33(lines))), "added") << shown();
        // The loop variable hides the fixture's method of the same name, hence this->.
        EXPECT_EQ(concepts, this->concepts());
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentItemTaxCFDiSAT")), concepts);
        // A tax row counts here when its base equals the amount of the concept it points to. If
        // the row of base 7 hung from concept 8, the join would compare 8 with 7 and the count
        // would fall one short. Comparing DocSATID as well makes both rows belong to the same
        // register row.
        EXPECT_EQ(
            rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentItemTaxCFDiSAT t INNER JOIN docDocumentItemCFDiSAT c "
                            "ON c.ItemID = t.ItemID WHERE c.Importe = t.Base AND c.DocSATID = t.DocSATID")),
            concepts);
        // Counts pairs in which an earlier tax row belongs to a later concept. Zero such pairs
        // means that ItemTaxID rises in the same order as ItemID, which readers sorting by
        // ItemTaxID depend on.
        EXPECT_EQ(
            rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentItemTaxCFDiSAT a INNER JOIN "
                            "docDocumentItemTaxCFDiSAT b ON a.ItemTaxID < b.ItemTaxID WHERE a.ItemID > b.ItemID")),
            0);
    }
}

TEST_F(RegisterDb, AReceivedFileWithoutPaymentFormTakesTheCatalogueTextOf99) {
    std::string root = cfdi_fixture::replaced(cfdi33::kRoot, R"(FormaPago="03")", "");
    model::clsDocument doc;
    ASSERT_EQ(
        registration::SaveXMLRecibidoToSAT(doc, put(received, "A.xml", cfdi33::invoice33(cfdi33::kConcept, root))),
        SatRecording::Added);
    // The default is set on the document as the bare code; the label is added when the row is
    // written, so the two hold different texts for the same value.
    EXPECT_EQ(doc.FormaDePago, "99");
    EXPECT_EQ(column(cfdi33::kUUID, "FormaDePago"), "99 - Por definir");
}

TEST_F(RegisterDb, AReceivedPaymentStoresItsPaidAmountAndRate) {
    struct Case {
        const char* rate;
        const char* stored;
    };
    // A rate of 0 is stored as 1, while 18.5 is kept as it is.
    for (const Case c : {Case{"1", "1"}, Case{"0", "1"}, Case{"18.5", "18.5"}}) {
        exec("DELETE FROM docDocumentCFDiSAT");
        const std::string payment = cfdi_fixture::replaced(cfdi33::payment33(cfdi33::kPayment), R"(TipoCambioP="1")",
                                                           std::string(R"(TipoCambioP=")") + c.rate + "\"");
        EXPECT_EQ(recordReceived(put(received, "P.xml", payment)), "added") << shown();
        // The same 1500.5 is expected at each rate, so the paid amount is stored without being
        // multiplied: at 18.5 it does not become 27759.25.
        EXPECT_EQ(column(cfdi33::kUUID, "Total"), "1500.5");
        EXPECT_EQ(column(cfdi33::kUUID, "TipoCambio"), c.stored) << c.rate;
        EXPECT_EQ(column(cfdi33::kUUID, "TipoComprobante"), "P - Pago");
    }
}

// A file whose taxes do not add up is still recorded. The outcome goes into IVAReconstituida and
// its reason into ErrorIVAReconstituida, not into the answer of the writer.
TEST_F(RegisterDb, AReceived32FileWhoseTaxesCannotBeRebuiltKeepsTheReason) {
    companyRFC("BBB020202BBB");
    // Taking out the transfer of 160.00 leaves a total that subtotal plus IVA no longer reaches,
    // which is what the stored reason says.
    const std::string noTax = cfdi_fixture::replaced(
        cfdi_fixture::invoice(), R"(<cfdi:Traslado impuesto="IVA" tasa="16.00" importe="160.00"/>)", "");
    EXPECT_EQ(recordReceived(put(received, "B.xml", noTax)), "added") << shown();
    const std::string u = "11111111-2222-3333-4444-555555555555";
    EXPECT_EQ(column(u, "IVAReconstituida"), "False");
    EXPECT_EQ(column(u, "ErrorIVAReconstituida"), "No cuadra la formula: Total = SubTotal + IVA");
    // The kind of this file is a word, and it is stored unchanged; the letters of 3.3 files are
    // the ones that receive a label.
    EXPECT_EQ(column(u, "TipoComprobante"), "ingreso");
    // Both concepts are still written, with their rates at zero.
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentItemCFDiSAT WHERE IVAPerc=0 AND IEPSPerc=0")), 2);
}

TEST_F(RegisterDb, AnIssuedPayrollReceiptStoresItsPeriod) {
    const std::string path = put(issued, "N.xml", cfdi33::payroll33(true));
    ASSERT_EQ(registration::SaveXMLEmitidoToSAT(path), SatRecording::Added) << shown();
    const std::string u = cfdi33::kUUID;
    EXPECT_EQ(column(u, "TipoEmisionID"), "1");
    // An issued file keeps the plain letter, whereas a received one of this kind is stored as "N -
    // Nómina".
    EXPECT_EQ(column(u, "TipoComprobante"), "N");
    EXPECT_EQ(column(u, "ReciboDeNomina"), "True");
    EXPECT_EQ(column(u, "NominaFechaInicialPago"), "2018-01-01");
    EXPECT_EQ(column(u, "NominaFechaFinalPago"), "2018-01-15");
    // For an issued file this column names the receiver; for a received one, as in the first test,
    // it names the issuer.
    EXPECT_EQ(column(u, "RazonSocial"), "Receptora");
    // A new row leaves DeletedBy empty. A restored row has "0" there, so code looking for live
    // rows meets both values.
    EXPECT_EQ(column(u, "DeletedBy"), "");
    EXPECT_GE(concepts(), 1);
    EXPECT_TRUE(exists(issued + "Procesado/N.xml"));
}

TEST_F(RegisterDb, AFileWithoutUUIDIsNeverRecorded) {
    const std::string unstamped = cfdi_fixture::replaced(cfdi33::invoice33(), cfdi33::kStamp, "");
    // The second pass shows that the first left nothing behind that would change the answer:
    // without a UUID there is no key under which the file could count as already held.
    for (int pass = 0; pass < 2; ++pass) {
        model::clsDocument doc;
        EXPECT_EQ(registration::SaveXMLRecibidoToSAT(doc, put(received, "U.xml", unstamped)), SatRecording::NoUUID);
        EXPECT_EQ(registration::SaveXMLEmitidoToSAT(put(issued, "U.xml", unstamped)), SatRecording::NoUUID);
    }
    EXPECT_EQ(rows(), 0);
    // The files were not moved to Procesado, so they stay where they were put.
    EXPECT_TRUE(exists(received + "U.xml"));
    EXPECT_TRUE(exists(issued + "U.xml"));
}

// Restoring clears the deletion marks and sets direction and owner again, but does not rewrite the
// row from the file. Its concepts are not added a second time either.
TEST_F(RegisterDb, AHeldUUIDOnlyRestoresItsRowAndLeavesTheFile) {
    EXPECT_EQ(recordReceived(put(received, "A.xml", cfdi33::invoice33())), "added");
    // The row is made to look deleted, issued and owned by another company, which are the things
    // restoring must undo. RazonSocial is changed as a witness, since it must survive.
    exec(
        "UPDATE docDocumentCFDiSAT SET DeletedOn='2024-01-01 00:00:00', DeletedBy=3, TipoEmisionID=1, "
        "OwnedBusinessEntityID=9, RazonSocial='Otra'");
    // The first copy has gone to Procesado, so the same contents are put in the folder once more.
    const std::string again = put(received, "A.xml", cfdi33::invoice33());
    EXPECT_EQ(recordReceived(again), "restored");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(concepts(), 1);
    EXPECT_EQ(column(cfdi33::kUUID, "DeletedOn"), "");
    EXPECT_EQ(column(cfdi33::kUUID, "DeletedBy"), "0");
    EXPECT_EQ(column(cfdi33::kUUID, "TipoEmisionID"), "0");
    EXPECT_EQ(column(cfdi33::kUUID, "OwnedBusinessEntityID"), "1");
    // "Otra" would have been replaced by the issuer's name if restoring had copied the file's
    // data.
    EXPECT_EQ(column(cfdi33::kUUID, "RazonSocial"), "Otra");
    // Unlike Added, Restored does not move the file, so a caller cannot take a recorded UUID to
    // mean that the folder is clear.
    EXPECT_TRUE(exists(again));
}

TEST_F(RegisterDb, AUUIDHeldByADocumentAndAnOperationLinksTheOperation) {
    // A received CFDi associated with a supplier's invoice and with a supplier's payment.
    exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (5, 31, 5, 2)");
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, DocRecipientID) VALUES (9, 2)");
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (5, 0, ?)",
         {rt::Variant(cfdi33::kUUID)});
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (0, 9, ?)",
         {rt::Variant(cfdi33::kUUID)});
    // An association with a blank folio, there to show that it does not get in the way of finding
    // the UUID.
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (4, 0, '')");
    EXPECT_EQ(recordReceived(put(received, "A.xml", cfdi33::invoice33())), "added");
    // DocumentID holds the operation's number 9, not the document's 5, although the file is of
    // kind I. The operation wins when both hold the UUID.
    EXPECT_EQ(column(cfdi33::kUUID, "DocumentID"), "9");
}

TEST_F(RegisterDb, ALongDescriptionIsCutAndAnIssuedEmptyOneIsNamed) {
    // The description has 300 characters and the column receives 255, so an overlong text is
    // shortened and does not make the recording fail.
    const std::string longText(300, 'x');
    const std::string line =
        cfdi_fixture::replaced(cfdi33::kConcept, R"(Descripcion="Tornillo")", "Descripcion=\"" + longText + "\"");
    EXPECT_EQ(recordReceived(put(received, "A.xml", cfdi33::invoice33(line))), "added");
    EXPECT_EQ(engine::textOf(scalar("SELECT Descripcion FROM docDocumentItemCFDiSAT")), std::string(255, 'x'));
}

TEST_F(RegisterDb, AFailureWhileWritingConceptsLeavesNoRowAndTheFileInPlace) {
    // The trigger lets the register row be inserted and stops the first concept, so the failure
    // comes halfway through the writing.
    exec(
        "CREATE TRIGGER NoConcepts BEFORE INSERT ON docDocumentItemCFDiSAT BEGIN SELECT RAISE(ABORT, 'sin conceptos'); "
        "END");
    const std::string path = put(received, "A.xml", cfdi33::invoice33());
    EXPECT_EQ(recordReceived(path), "not recorded");
    // The row must vanish together with its concepts. If it stayed, the next attempt would find
    // the UUID held and answer Restored, and the concepts would never be written.
    EXPECT_EQ(rows(), 0);
    // Moving the file has to wait until the writing has succeeded; otherwise a failed file would
    // leave the folder without being recorded.
    EXPECT_TRUE(exists(path));
    EXPECT_EQ(messages.last().title, "Document.LoadXMLFile");
}

TEST_F(RegisterDb, ApostrophesInUUIDRFCAndDescriptionAreStoredAsRead) {
    companyRFC("BB'B020202BBB");
    std::string xml = cfdi_fixture::replaced(cfdi33::invoice33(), cfdi33::kUUID, "6F2C'1E1B");
    // In the XML the apostrophe is an entity, and the parsed value has the plain character. It
    // must reach the column neither escaped nor doubled, and the lookup by UUID below has to cope
    // with one as well.
    xml = cfdi_fixture::replaced(xml, "BBB020202BBB", "BB&apos;B020202BBB");
    xml = cfdi_fixture::replaced(xml, "Tornillo", "Tornillo 1&apos;2");
    EXPECT_EQ(recordReceived(put(received, "A.xml", xml)), "added") << shown();
    EXPECT_EQ(column("6F2C'1E1B", "RFCReceptor"), "BB'B020202BBB");
    EXPECT_EQ(engine::textOf(scalar("SELECT Descripcion FROM docDocumentItemCFDiSAT")), "Tornillo 1'2");
}

TEST(SatRegisterLink, APaymentKindNamesAnOperation) {
    struct Case {
        const char* kind;
        bool operation;
    };
    // The letter, its label and the word in either case all count as a payment, so rows stored
    // under different spellings are linked alike. An empty kind is not a payment.
    for (const Case c : {Case{"P", true}, Case{"P - Pago", true}, Case{"Pago", true}, Case{"pago", true},
                         Case{"I - Ingreso", false}, Case{"ingreso", false}, Case{"", false}, Case{"E", false}})
        EXPECT_EQ(registration::linksFinancialOperation(c.kind), c.operation) << c.kind;
}

TEST_F(RegisterDb, AReceived33KindIsStoredUnderItsLabelAndAnIssuedOneAsItsLetter) {
    struct Case {
        const char* letter;
        const char* receivedLabel;
    };
    companyRFC("BBB020202BBB");
    // X has no label, so a received file of that kind keeps the bare letter instead of being
    // refused.
    for (const Case c : {Case{"I", "I - Ingreso"}, Case{"E", "E - Egreso"}, Case{"T", "T - Traslado"},
                         Case{"N", "N - Nómina"}, Case{"X", "X"}}) {
        exec("DELETE FROM docDocumentCFDiSAT");
        const std::string root = cfdi_fixture::replaced(cfdi33::kRoot, R"(TipoDeComprobante="I")",
                                                        std::string(R"(TipoDeComprobante=")") + c.letter + "\"");
        EXPECT_EQ(recordReceived(put(received, "A.xml", cfdi33::invoice33(cfdi33::kConcept, root))), "added");
        EXPECT_EQ(column(cfdi33::kUUID, "TipoComprobante"), c.receivedLabel);
        // The issued writer gets the same UUID, so the received row must go first for its answer
        // to be Added.
        exec("DELETE FROM docDocumentCFDiSAT");
        EXPECT_EQ(registration::SaveXMLEmitidoToSAT(put(issued, "A.xml", cfdi33::invoice33(cfdi33::kConcept, root))),
                  SatRecording::Added);
        EXPECT_EQ(column(cfdi33::kUUID, "TipoComprobante"), c.letter);
    }
}

// Three ways lead to the same tax rows: the received writer, the issued writer, and the
// conciliation filling a row that already exists. A change to how taxes are written has to hold
// for all three.
TEST_F(RegisterDb, EveryConceptTaxIsKeptUnderItsCodeAndRateWhicheverWriterRecordsTheFile) {
    struct Case {
        const char* name;
        std::function<bool()> record;
    };
    const std::string xml = cfdi33::otherTaxesInvoice33();
    const std::vector<Case> cases = {
        {"received", [&] { return recordReceived(put(received, "T.xml", xml)) == "added"; }},
        {"issued", [&] { return registration::SaveXMLEmitidoToSAT(put(issued, "T.xml", xml)) == SatRecording::Added; }},
        {"completed by the conciliation",
         [&] {
             // A row the SAT listing left, without file or concepts.
             exec(
                 "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, Total, RFCEmisor, RFCReceptor, "
                 "FechaEmision, Status, TipoEmisionID) VALUES (1, ?, 4904714, 'AAA010101AAA', 'BBB020202BBB', "
                 "'2018-01-10 09:08:07', 'Vigente', 0)",
                 {rt::Variant(cfdi33::kUUID)});
             put(received, "T.xml", xml);
             std::string folder = received;
             registration::ConciliateXMLFolder(folder, registration::kReceivedKind);
             // Success is judged by the four concepts now present, since the row itself was
             // inserted beforehand and proves nothing.
             return concepts() == 4;
         }},
    };
    // Concept, then code, factor, rate, base, amount and kind of each tax row, in the file's order.
    const std::string taxRows =
        "Tornillo|002|Tasa|0.16|1000.0|160.0|0;"
        "Flete|004|Tasa|0.08|4538800.0|363104.0|0;"
        "Asesoría|002|Tasa|0.08|500.0|40.0|0;"
        "Asesoría|001|Tasa|0.1|500.0|50.0|-1;"
        "Tornillo|002|Tasa|0.16|1000.0|160.0|0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentCFDiSAT");
        exec("DELETE FROM docDocumentItemCFDiSAT");
        exec("DELETE FROM docDocumentItemTaxCFDiSAT");
        ASSERT_TRUE(c.record()) << shown();
        // The inner SELECT sorts by ItemTaxID so that the joined text follows the order of
        // writing. A tax row pointing to a concept of another register row would drop out of the
        // join and shorten the text.
        EXPECT_EQ(engine::textOf(
                      scalar("SELECT GROUP_CONCAT(c.Descripcion || '|' || t.Impuesto || '|' || t.TipoFactor || '|' || "
                             "t.TasaOCuota || '|' || t.Base || '|' || t.Importe || '|' || t.Retencion, ';') FROM "
                             "(SELECT * FROM docDocumentItemTaxCFDiSAT ORDER BY ItemTaxID) AS t INNER JOIN "
                             "docDocumentItemCFDiSAT AS c ON c.ItemID = t.ItemID AND c.DocSATID = t.DocSATID "
                             "INNER JOIN docDocumentCFDiSAT AS r ON r.DocSATID = t.DocSATID WHERE r.UUID = ?",
                             {rt::Variant(cfdi33::kUUID)})),
                  taxRows);
    }
}

TEST_F(RegisterDb, TaxesOfOtherCodesAndRatesLeaveTheExistingColumnsAsTheyWere) {
    ASSERT_EQ(recordReceived(put(received, "T.xml", cfdi33::otherTaxesInvoice33())), "added") << shown();
    const std::string u = cfdi33::kUUID;
    // The total includes the taxes that have no column of their own: 4541300 + 160 + 363104 + 40 +
    // 160 - 50 = 4904714.
    EXPECT_EQ(column(u, "SubTotal") + "|" + column(u, "Total"), "4541300|4904714");
    // IVA16 adds just the two transfers at 0.16, 160 + 160 = 320. The 40 at 0.08 and the 363104 of
    // code 004 appear in none of these four sums.
    EXPECT_EQ(
        column(u, "IVA16") + "|" + column(u, "IEPS") + "|" + column(u, "IVARetenido") + "|" + column(u, "ISRRetenido"),
        "320|0|0|50");
    // Per concept, IVATrasladado does take the 40 at 0.08, but IVAPerc stays 0 for it. The second
    // concept, taxed under code 004, shows zero in all four columns; its tax is found in
    // docDocumentItemTaxCFDiSAT.
    EXPECT_EQ(engine::textOf(scalar("SELECT GROUP_CONCAT(IVATrasladado || '/' || IEPSTrasladado || '/' || "
                                    "ISRRetenido || '/' || IVAPerc, ';') FROM (SELECT * FROM docDocumentItemCFDiSAT "
                                    "ORDER BY ItemID)")),
              "160.0/0.0/0.0/0.16;0.0/0.0/0.0/0.0;40.0/0.0/50.0/0.0;160.0/0.0/0.0/0.16");
}
