// Register rows read back as document records, and documents and operations opened in windows.
#include <gtest/gtest.h>

#include "RegisterFixture.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/clsMain.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocuments.h"
#include "platform/modules/FinancialOperationsLibrary.h"
#include "registration/LoadXMLSAT.h"
#include "registration/SaveXMLToSAT.h"
#include "support/ServiceStandIns.h"

// Each test inserts rows into docDocumentCFDiSAT, has LoadXMLSAT turn them into document records,
// and checks both the record and what the recorded messages say. The database, the issued and
// received folders and the message recorder come from RegisterDb.
class RegisterRecords : public RegisterDb {
protected:
    // Builds one placeholder per value, so three values give "?, ?, ?" and columns must name
    // exactly as many columns. The column text is pasted into the SQL while the values are bound,
    // which lets a name with an apostrophe through. The id returned is the highest DocSATID, taken
    // to be that of the row just inserted.
    std::int32_t row(const std::string& columns, const engine::Params& values) {
        std::string marks;
        for (std::size_t i = 0; i < values.size(); ++i) marks += i ? ", ?" : "?";
        exec("INSERT INTO docDocumentCFDiSAT (" + columns + ") VALUES (" + marks + ")", values);
        return rt::CLng(scalar("SELECT MAX(DocSATID) FROM docDocumentCFDiSAT"));
    }
    // Loaded records are appended here, so two loads in one test meet in the same collection. A
    // test that reads a row again on purpose needs another collection.
    model::clsDocuments list;
};

TEST_F(RegisterRecords, ARowWithoutFileBecomesAOneLineReceipt) {
    // The doubled apostrophe is SQL quoting: the stored name is Taller O'Brien, the very text the
    // first case puts in RazonSocial. Business entity 44 is what a match by that name must bring
    // back.
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, FinancialBusinessEntityID) "
        "VALUES ('Taller O''Brien', 6, 44)");
    const auto entity = rt::CLng(scalar("SELECT MAX(FinancialEntityID) FROM orgFinancialEntity"));
    struct Case {
        rt::Variant total;
        const char* name;
        double expected;
        std::int32_t businessEntity;
        std::int32_t financialEntity;
    };
    // The first case has a total and a name that matches the entity above. The second has a Null
    // total and a name nobody has, and must still load, with 0 for the total and for both ids.
    for (const Case& c :
         {Case{rt::Variant(250.5), "Taller O'Brien", 250.5, 44, entity}, Case{rt::Variant::null(), "Nadie", 0, 0, 0}}) {
        const auto id = row("RazonSocial, RFCEmisor, RFCReceptor, FechaEmision, Total, XMLFileName",
                            {rt::Variant(c.name), rt::Variant("XAXX010101000"), rt::Variant("BBB020202BBB"),
                             rt::Variant("2024-03-05 10:11:12"), c.total, rt::Variant("")});
        const auto doc = registration::LoadXMLSAT(list, id);
        ASSERT_TRUE(doc) << shown();
        // No UUID was inserted, so the key is made from the row's own id: row 1 gives "ID1".
        EXPECT_EQ(doc->Key, "ID" + std::to_string(id));
        EXPECT_EQ(doc->AltID, id);
        EXPECT_EQ(doc->RazonSocialEmisor, c.name);
        EXPECT_EQ(doc->RFCEmisor, "XAXX010101000");
        EXPECT_EQ(doc->OwnedBusinessEntityID, 1);
        EXPECT_EQ(doc->BusinessEntityID, c.businessEntity);
        EXPECT_EQ(doc->FinancialEntityID, c.financialEntity);
        // FechaEmision was stored with the time 10:11:12; both dates of the record keep only the
        // day.
        EXPECT_EQ(engine::textOf(doc->DateDocument), "2024-03-05");
        EXPECT_EQ(rt::CStr(doc->FechaTimbrado), "2024-03-05");
        EXPECT_EQ(doc->CurrencyID, 3);
        EXPECT_EQ(doc->Total, c.expected);
        ASSERT_EQ(doc->DocumentItems()->Count(), 1);
        // The whole total sits on a single line of quantity 1: 250.5 gives unit price and total
        // 250.5, and the Null total gives 0 in both.
        const auto line = doc->DocumentItems()->Item(rt::Variant(std::int32_t{1}));
        EXPECT_EQ(line->Description, "Recibo sin XML");
        EXPECT_EQ(line->Quantity, 1);
        EXPECT_EQ(line->UnitPrice, c.expected);
        EXPECT_EQ(line->Total, c.expected);
    }
}

TEST_F(RegisterRecords, AFileIsFoundInItsFolderOrInProcesado) {
    ASSERT_EQ(registration::SaveXMLEmitidoToSAT(put(issued, "E.xml", cfdi33::invoice33())),
              registration::SatRecording::Added);
    const auto id = rt::CLng(scalar("SELECT DocSATID FROM docDocumentCFDiSAT"));
    auto doc = registration::LoadXMLSAT(list, id);
    ASSERT_TRUE(doc) << shown();
    // Recording the file in the register has already moved it to Procesado, so the loader has to
    // look there as well.
    EXPECT_EQ(doc->XMLFileName, issued + "Procesado/E.xml");
    EXPECT_EQ(doc->UUID, cfdi33::kUUID);
    EXPECT_EQ(doc->AltID, id);
    EXPECT_EQ(doc->BusinessEntityID, 0);  // an issued file's record
    std::filesystem::rename(issued + "Procesado/E.xml", issued + "E.xml");
    // The row is loaded into an empty collection because list already holds its record, and a
    // second append of the same row fails.
    model::clsDocuments other;
    doc = registration::LoadXMLSAT(other, id);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->XMLFileName, issued + "E.xml");
}

TEST_F(RegisterRecords, MissingAndMalformedFilesAppendNothing) {
    // TipoEmisionID picks the folder: the messages below name the received folder for 0 and the
    // issued one for 1.
    const auto missing = row("XMLFileName, TipoEmisionID", {rt::Variant("Falta.xml"), rt::Variant(std::int32_t{0})});
    EXPECT_FALSE(registration::LoadXMLSAT(list, missing));
    EXPECT_EQ(messages.last().title, "Importación de XML");
    EXPECT_EQ(messages.last().text, "Archivo '" + received + "Procesado/Falta.xml' no encontrado.");
    // The file exists but its tag is never closed, so this load gets past the lookup and fails at
    // the parsing.
    put(received, "Malo.xml", "<cfdi:Comprobante");
    const auto malformed = row("XMLFileName, TipoEmisionID", {rt::Variant("Malo.xml"), rt::Variant(std::int32_t{0})});
    EXPECT_FALSE(registration::LoadXMLSAT(list, malformed));
    EXPECT_EQ(messages.last().text, "El XML que desea importar está mal formado. Verifique la estructura.");
    const auto outside =
        row("XMLFileName, TipoEmisionID", {rt::Variant("../recibidos/Malo.xml"), rt::Variant(std::int32_t{1})});
    EXPECT_FALSE(registration::LoadXMLSAT(list, outside));  // a folder in the name is not followed
    // Only the last part of the name is used, under the issued folder, which has no Malo.xml. The
    // answer is "not found" and not "malformed", which shows that the received copy was not
    // opened.
    EXPECT_EQ(messages.last().text, "Archivo '" + issued + "Procesado/Malo.xml' no encontrado.");
    // None of the three failures may leave a half-filled record behind.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(RegisterRecords, TheSameRowTwiceFailsAtTheSecondAppend) {
    const auto id = row("RazonSocial, Total", {rt::Variant("Uno"), rt::Variant(10.0)});
    const auto first = registration::LoadXMLSAT(list, id);
    ASSERT_TRUE(first);
    // The key depends on the row's id alone, so the second record has the key of the first and the
    // append is refused. The failure is told as a message, and the record loaded first stays in
    // the list unchanged.
    EXPECT_FALSE(registration::LoadXMLSAT(list, id));
    EXPECT_EQ(messages.last().title, "LoadXMLSAT");
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(first->Total, 10);
}

TEST_F(RegisterRecords, OperationsOpenThroughTheFinancialOperationsLibrary) {
    // OpenFinancialOperation is given no engine, so the shared module state must hold one before
    // the call.
    document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, ModuleID) VALUES (17, 248)");
    quelmar::clearRecordedCalls();
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
    const auto previous = quelmar::setOperationOpener(
        [&](const quelmar::OperationRequest& r) { opened.emplace_back(r.ModuleID, r.FinancialOperationID); });
    std::int32_t moduleID = 0;
    registration::OpenFinancialOperation(17, moduleID);
    EXPECT_EQ(moduleID, 248);
    // A module id of 0 is looked up in the operation's row and handed back as 248. One already set
    // is kept: 51 is used although the row still says 248.
    std::int32_t given = 51;
    registration::OpenFinancialOperation(17, given);
    EXPECT_EQ(given, 51);
    quelmar::setOperationOpener(previous);
    EXPECT_EQ(quelmar::recordedCalls(), (std::vector<std::string>{"BaltrumLib", "ModuleID = 248", "OpenForm(17, 1)",
                                                                  "BaltrumLib", "ModuleID = 51", "OpenForm(17, 1)"}));
    EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{248, 17}, {51, 17}}));
}

TEST_F(RegisterRecords, DocumentsOpenThroughTheLibrarysOwnHostBridge) {
    document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
    exec("INSERT INTO docDocument (DocumentID, ModuleID) VALUES (8, 21)");
    std::vector<std::string> opened;
    std::int32_t moduleID = 0;
    {
        auto windows = testsupport::scoped<document::DocumentWindowService, testsupport::OpenFormFn>(
            [&](document::clsMain&, std::int32_t ID, const rt::Variant& tab, bool, std::int32_t) {
                // The module id is read at the moment the window opens, so "21:8:1" shows that
                // module 21 was in the shared state by then, with document 8 and tab 1.
                opened.push_back(std::to_string(document::moduleState().ModuleID) + ":" + std::to_string(ID) + ":" +
                                 engine::textOf(tab));
                return rt::ObjectRef{};
            });
        registration::OpenDocument(8, moduleID);
    }
    EXPECT_EQ(moduleID, 21);
    EXPECT_EQ(opened, std::vector<std::string>{"21:8:1"});
}

TEST_F(RegisterRecords, A32FileIsGivenToTheTaxReconstitution) {
    put(received, "B.xml", cfdi_fixture::invoice());
    const auto id = row("XMLFileName, TipoEmisionID", {rt::Variant("B.xml"), rt::Variant(std::int32_t{0})});
    const auto doc = registration::LoadXMLSAT(list, id);
    ASSERT_TRUE(doc) << shown();
    EXPECT_EQ(doc->Version, "3.2");
    // The first flag tells that the step ran and the second what came of it; a 3.3 file must leave
    // the first one false.
    EXPECT_TRUE(doc->taxesRetrieved.done);
    EXPECT_TRUE(doc->taxesRetrieved.result);
    ASSERT_EQ(doc->DocumentItems()->Count(), 2);
    for (const auto& line : *doc->DocumentItems()) EXPECT_DOUBLE_EQ(line->TaxPerc, 0.16) << line->Description;
    // A 3.3 file is never given to it.
    put(received, "C.xml", cfdi33::invoice33());
    const auto id33 = row("XMLFileName, TipoEmisionID", {rt::Variant("C.xml"), rt::Variant(std::int32_t{0})});
    const auto doc33 = registration::LoadXMLSAT(list, id33);
    ASSERT_TRUE(doc33);
    EXPECT_FALSE(doc33->taxesRetrieved.done);
}
