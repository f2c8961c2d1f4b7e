// The import of received CFDi files, run as the command runs it: files picked on disk or
// register rows selected, then the type dialog, products, generation and the windows opened.
// The two dialogs are fakes here; the dialogs themselves are tested under registration/ui.
#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RegisterFixture.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/modules/FinancialOperationsLibrary.h"
#include "platform/ui/FileDialogs.h"
#include "registration/ImportXML.h"
#include "registration/ImportXMLDialogs.h"
#include "registration/SaveXMLToSAT.h"
#include "support/ServiceStandIns.h"

namespace {

using cfdi_fixture::replaced;

constexpr std::int32_t kSupplierInvoices = 32;

// A stamped supplier invoice with its own UUID, receiver and issuer.
std::string invoiceWith(const std::string& uuid, const std::string& receiver = "BBB020202BBB",
                        const std::string& issuer = "AAA010101AAA",
                        const std::string& issuerName = "Emisora de Prueba") {
    std::string xml = replaced(cfdi33::invoice33(), cfdi33::kUUID, uuid);
    xml = replaced(xml, R"(Rfc="BBB020202BBB")", "Rfc=\"" + receiver + "\"");
    xml = replaced(xml, R"(Rfc="AAA010101AAA" Nombre="Emisora de Prueba")",
                   "Rfc=\"" + issuer + "\" Nombre=\"" + issuerName + "\"");
    return xml;
}

std::string paymentWith(const std::string& uuid) {
    return replaced(cfdi33::payment33(cfdi33::kPayment), cfdi33::kUUID, uuid);
}

class ImportRun : public RegisterDb {
protected:
    void SetUp() override {
        RegisterDb::SetUp();
        chosen = (dir / "elegidos").string() + "/";
        std::filesystem::create_directories(chosen);
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant(rt::ObjectRef(eng));
        state.ModuleID = kSupplierInvoices;
        state.AllIDs = "1";
        state.MustRefreshList = 0;
        ui::setOpenFileChooser([this](const QString&, const QString&, const QString&, bool) {
            QStringList paths;
            for (const auto& p : picked) paths << QString::fromStdString(p);
            return paths;
        });
        typeDialog.emplace(std::make_shared<testsupport::DocumentTypeDialogFn>(
            [this](const registration::DocumentTypeChoice& proposal) {
                proposals.push_back(proposal);
                return choice;
            }));
        productDialog.emplace(
            std::make_shared<testsupport::ProductAssignmentDialogFn>([this](model::clsDocuments&, bool useKey) {
                productDialogs.push_back(useKey);
                return cancelProducts;
            }));
        windows.emplace(std::make_shared<testsupport::OpenFormFn>(
            [this](document::clsMain&, std::int32_t ID, const rt::Variant&, bool, std::int32_t) {
                opened.push_back(ID);
                return rt::ObjectRef{};
            }));
        previousOperationOpener = quelmar::setOperationOpener(
            [this](const quelmar::OperationRequest& r) { operationsOpened.push_back(r.FinancialOperationID); });
        choice.Cancelled = false;
        choice.ModuleID = kSupplierInvoices;
        choice.DocumentTypeID = 5;
        choice.DocRecipientID = 2;
        choice.UseProductKey = 1;
    }
    void TearDown() override {
        ui::setOpenFileChooser({});
        typeDialog.reset();
        productDialog.reset();
        windows.reset();
        quelmar::setOperationOpener(previousOperationOpener);
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant();
        state.ModuleID = 0;
        state.AllIDs.clear();
        state.MustRefreshList = 0;
        RegisterDb::TearDown();
    }

    // Puts the files into the chosen folder and picks them (a name without content is picked
    // but not written).
    void pick(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [name, bytes] : files) {
            if (!bytes.empty()) put(chosen, name, bytes);
            picked.push_back(chosen + name);
        }
    }
    // A file recorded in the register as the conciliation would; gives its DocSATID.
    std::int32_t registered(const std::string& name, const std::string& bytes) {
        model::clsDocument doc;
        EXPECT_TRUE(registration::recorded(registration::SaveXMLRecibidoToSAT(doc, put(received, name, bytes))));
        return engine::toId(scalar("SELECT DocSATID FROM docDocumentCFDiSAT WHERE UUID=?", {rt::Variant(doc.UUID)}));
    }
    std::int32_t documents() { return rt::CLng(scalar("SELECT COUNT(*) FROM docDocument WHERE DeletedOn Is Null")); }
    std::int32_t linkOf(const std::string& uuid) {
        return engine::toId(scalar("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID=?", {rt::Variant(uuid)}));
    }
    // The messages shown whose text contains `part`.
    std::size_t shownWith(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& e : messages.entries()) n += e.text.find(part) != std::string::npos;
        return n;
    }

    std::string chosen;
    std::vector<std::string> picked;
    registration::DocumentTypeChoice choice;
    std::vector<registration::DocumentTypeChoice> proposals;
    bool cancelProducts = false;
    std::vector<bool> productDialogs;
    std::vector<std::int32_t> opened;
    std::vector<std::int32_t> operationsOpened;
    std::optional<document::ScopedService<registration::DocumentTypeDialogService>> typeDialog;
    std::optional<document::ScopedService<registration::ProductAssignmentDialogService>> productDialog;
    std::optional<document::ScopedService<document::DocumentWindowService>> windows;
    quelmar::OperationOpener previousOperationOpener;
};

TEST_F(ImportRun, AnEmptySelectionDoesNothingAlsoInFileMode) {
    document::moduleState().AllIDs.clear();
    pick({{"A.xml", invoiceWith("U-1")}});
    registration::ImportXML();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(proposals.empty());
}

TEST_F(ImportRun, AMissingFileEndsTheRunBeforeAnythingIsRecorded) {
    pick({{"A.xml", invoiceWith("U-1")}, {"B.xml", ""}, {"C.xml", invoiceWith("U-3")}});
    registration::ImportXML();
    ASSERT_EQ(messages.count(), 1u) << shown();
    EXPECT_EQ(messages.last().text, "Archivo '" + chosen + "B.xml' no encontrado.");
    EXPECT_EQ(messages.last().title, "Importación de XML");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(proposals.empty());
}

// A chosen name holding a line break is refused with its name: neither it nor the two files its
// parts name are read, recorded or copied. A name with ";" is one file.
TEST_F(ImportRun, ANameWithALineBreakIsRefusedAndReadsNoOtherFile) {
    put(chosen, "a", invoiceWith("U-PART-A"));
    put(chosen, "b.xml", invoiceWith("U-PART-B"));
    pick({{"a\nb.xml", invoiceWith("U-NEWLINE")}, {"c;d.xml", invoiceWith("U-SEMICOLON")}});
    registration::ImportXML();
    EXPECT_EQ(shownWith("El nombre del archivo '" + chosen + "a\\nb.xml' contiene un salto de línea: no se importó."),
              1u)
        << shown();
    for (const char* uuid : {"U-PART-A", "U-PART-B", "U-NEWLINE"}) EXPECT_EQ(column(uuid, "DocSATID"), "") << uuid;
    EXPECT_FALSE(exists(received + "Procesado/a"));
    EXPECT_FALSE(exists(received + "Procesado/b.xml"));
    EXPECT_GT(linkOf("U-SEMICOLON"), 0) << shown();
    EXPECT_EQ(column("U-SEMICOLON", "XMLFileName"), "c;d.xml");
    EXPECT_EQ(documents(), 1);
}

// Files that are no readable CFDi are named and skipped; the good file of the run goes on.
TEST_F(ImportRun, UnreadableFilesAreNamedAndSkipped) {
    const std::string good = invoiceWith("U-GOOD");
    const std::string latin1 = replaced(good, "Tornillo", "Tornillo \xf1o");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> bad{
        {"malformado.xml", "<cfdi:Comprobante><sin cerrar>"},
        {"vacio.xml", " "},
        {"cortado.xml", good.substr(0, good.size() / 2)},
        {"latin1.xml", latin1},
        {"factura.xml", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << >> endobj\n"},
        {"doctype.xml", R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
                        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3">&x;</cfdi:Comprobante>)"},
        {"basura.xml", std::string(10u * 1024u * 1024u, 'x')},
        {"sin_timbre.xml", replaced(invoiceWith("U-NOSTAMP"), "<tfd:TimbreFiscalDigital", "<tfd:Otro")},
        {"cfdi40.xml", rt::Replace(replaced(invoiceWith("U-40"), R"(Version="3.3")", R"(Version="4.0")"),
                                   "http://www.sat.gob.mx/cfd/3", "http://www.sat.gob.mx/cfd/4")},
    };
    std::vector<std::pair<std::string, std::string>> files{{"bueno.xml", good}};
    for (const auto& c : bad) files.emplace_back(c.name, c.bytes);
    pick(files);
    registration::ImportXML();
    for (const auto& c : bad) EXPECT_EQ(shownWith(chosen + c.name), 1u) << c.name << "\n" << shown();
    EXPECT_EQ(rows(), 1) << shown();
    EXPECT_EQ(documents(), 1) << shown();
    EXPECT_GT(linkOf("U-GOOD"), 0);
    // The newer version is named, not taken for an unstamped file, and not copied.
    EXPECT_EQ(shownWith("CFDi versión 4.0: esta versión no se lee todavía"), 1u) << shown();
    EXPECT_EQ(shownWith(chosen + "cfdi40.xml' no está timbrado"), 0u) << shown();
    EXPECT_FALSE(exists(received + "cfdi40.xml"));
}

// A file whose namespaces carry other prefixes becomes the same document as its standard twin.
TEST_F(ImportRun, APrefixedFileImportsLikeItsStandardTwin) {
    const auto importOne = [this](const std::string& name, const std::string& bytes) {
        picked.clear();
        pick({{name, bytes}});
        registration::ImportXML();
        const std::int32_t id = engine::toId(scalar("SELECT MAX(DocumentID) FROM docDocument"));
        return engine::textOf(scalar("SELECT SubTotal || '/' || Total || '/' || TotalTax || '/' || ModuleID FROM "
                                     "docDocument WHERE DocumentID=?",
                                     {rt::Variant(id)})) +
               "/" +
               engine::textOf(scalar("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=?", {rt::Variant(id)}));
    };
    const std::string standard = importOne("A.xml", invoiceWith("U-STD"));
    const std::string prefixed = importOne("B.xml", cfdi33::withOtherPrefixes(invoiceWith("U-NS"), "ns2"));
    ASSERT_NE(cfdi33::withOtherPrefixes(invoiceWith("U-NS"), "ns2").find("ns2:Comprobante"), std::string::npos);
    EXPECT_EQ(documents(), 2) << shown();
    EXPECT_EQ(prefixed, standard);
    EXPECT_GT(linkOf("U-NS"), 0);
}

// The receiver is compared with the company's RFC without regard to case; a foreign one is
// named and dropped.
TEST_F(ImportRun, TheReceiverMustBeTheCompanyInAnyLetterCase) {
    pick({{"A.xml", invoiceWith("U-OTHER", "ZZZ990909ZZZ")}, {"B.xml", invoiceWith("U-LOWER", "bbb020202bbb")}});
    registration::ImportXML();
    EXPECT_EQ(shownWith("El RFC del receptor no coincide con esta empresa para el XML 'U-OTHER'"), 1u) << shown();
    EXPECT_EQ(shownWith("U-LOWER"), 0u) << shown();
    EXPECT_EQ(column("U-OTHER", "DocSATID"), "");
    EXPECT_GT(linkOf("U-LOWER"), 0) << shown();
    EXPECT_EQ(documents(), 1);
}

// A file chosen elsewhere is copied into the received folder and recorded from there.
TEST_F(ImportRun, AChosenFileIsCopiedIntoTheReceivedFolderAndRecorded) {
    pick({{"A.xml", invoiceWith("U-1")}});
    registration::ImportXML();
    EXPECT_TRUE(exists(chosen + "A.xml"));
    EXPECT_TRUE(exists(received + "Procesado/A.xml"));
    EXPECT_EQ(column("U-1", "XMLFileName"), "A.xml");
    EXPECT_EQ(opened, std::vector<std::int32_t>{linkOf("U-1")});
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    EXPECT_EQ(shownWith("procesados"), 0u) << shown();
}

// A registered file without document is named and dropped; one with its document leads to
// that document again.
TEST_F(ImportRun, RegisteredFilesAreDroppedOrLeadToTheirDocument) {
    registered("viejo.xml", invoiceWith("U-OLD"));
    pick({{"A.xml", invoiceWith("U-OLD")}});
    registration::ImportXML();
    EXPECT_EQ(shownWith("El XML 'U-OLD' ya fue importado anteriormente"), 1u) << shown();
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(proposals.empty());

    exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID) VALUES (900, 32, 5)");
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (900, 'U-OLD')");
    exec("UPDATE docDocumentCFDiSAT SET DocumentID=900 WHERE UUID='U-OLD'");
    messages.clear();
    registration::ImportXML();
    EXPECT_EQ(documents(), 1) << shown();
    EXPECT_EQ(opened, std::vector<std::int32_t>{900});
}

// UUID, RFC and names with an apostrophe go into every look-up and row as bound values.
TEST_F(ImportRun, ApostrophesInUUIDRFCAndNamesImportCleanly) {
    pick({{"A.xml", invoiceWith("U'1", "BBB020202BBB", "AA'010101AAA", "Emisora d'Prueba")}});
    registration::ImportXML();
    ASSERT_EQ(rows(), 1) << shown();
    EXPECT_EQ(column("U'1", "RFCEmisor"), "AA'010101AAA");
    const std::int32_t doc = linkOf("U'1");
    ASSERT_GT(doc, 0) << shown();
    EXPECT_EQ(engine::textOf(scalar("SELECT OfficialName FROM orgBusinessEntity WHERE BusinessEntityID="
                                    "(SELECT BusinessEntityID FROM docDocument WHERE DocumentID=?)",
                                    {rt::Variant(doc)})),
              "Emisora d'Prueba");
}

// Register mode: a selected row that already has its document is offered for opening and ends
// the run; a payment complement's link is opened as an operation.
TEST_F(ImportRun, ARegisterRowAlreadyLinkedEndsTheRun) {
    document::moduleState().ModuleID = 60;
    const auto a = registered("A.xml", invoiceWith("U-1"));
    const auto b = registered("B.xml", invoiceWith("U-2"));
    const auto c = registered("C.xml", paymentWith("U-P"));
    exec("UPDATE docDocumentCFDiSAT SET DocumentID=77 WHERE DocSATID=?", {rt::Variant(c)});
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, ModuleID) VALUES (77, 247)");
    document::moduleState().AllIDs = std::to_string(a) + ", " + std::to_string(b) + "," + std::to_string(c);

    messages.queueAnswer(ui::MsgResult::No);
    registration::ImportXML();
    ASSERT_EQ(messages.count(), 1u) << shown();
    EXPECT_EQ(messages.last().text,
              "Uno de los XML seleccionado ya está relacionado con un documento. ¿Desea abrirlo?");
    EXPECT_TRUE(operationsOpened.empty());

    messages.queueAnswer(ui::MsgResult::Yes);
    registration::ImportXML();
    EXPECT_EQ(operationsOpened, std::vector<std::int32_t>{77});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(proposals.empty());
    EXPECT_EQ(linkOf("U-1"), 0);
}

// The selection is read as whole numbers before any of it reaches SQL.
TEST_F(ImportRun, ASelectionThatIsNoListOfIdsIsRefused) {
    document::moduleState().ModuleID = 60;
    const auto a = registered("A.xml", invoiceWith("U-1"));
    document::moduleState().AllIDs = std::to_string(a) + ",1 OR 1=1";
    registration::ImportXML();
    ASSERT_EQ(messages.count(), 1u) << shown();
    EXPECT_EQ(messages.last().title, "Importar XML");
    EXPECT_NE(messages.last().text.find("1 OR 1=1"), std::string::npos);
    EXPECT_TRUE(proposals.empty());
    EXPECT_EQ(documents(), 0);
}

// Payment complements and other CFDi in one selection: refused before anything is written.
TEST_F(ImportRun, AMixedSelectionIsRefusedBeforeWriting) {
    pick({{"A.xml", invoiceWith("U-1")}, {"P.xml", paymentWith("U-P")}});
    registration::ImportXML();
    EXPECT_EQ(shownWith("mezcla complementos de pago"), 1u) << shown();
    EXPECT_EQ(rows(), 0);

    document::moduleState().ModuleID = 60;
    const auto p = registered("P.xml", paymentWith("U-P"));
    const auto a = registered("A.xml", invoiceWith("U-1"));
    document::moduleState().AllIDs = std::to_string(p) + "," + std::to_string(a);
    messages.clear();
    registration::ImportXML();
    EXPECT_EQ(shownWith("mezcla complementos de pago"), 1u) << shown();
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(proposals.empty());
}

// A payment-complement run books each complement as a supplier payment and opens it.
TEST_F(ImportRun, APaymentComplementRunBooksAndOpensTheOperation) {
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Emisora de Prueba')");
    exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'AAA010101AAA')");
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
        "FinancialEntityName) VALUES (70, 1, 3, 'Caja chica')");
    exec("INSERT INTO docDocument (DocumentID, BusinessEntityID, Total) VALUES (600, 50, 1000)");
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (600, 'UUID-A')");
    pick({{"P.xml", paymentWith("U-P")}});
    messages.queueAnswer(ui::MsgResult::Yes);  // a cash box for the transfer
    registration::ImportXML();
    const std::int32_t op = linkOf("U-P");
    ASSERT_GT(op, 0) << shown();
    EXPECT_EQ(operationsOpened, std::vector<std::int32_t>{op});
    EXPECT_TRUE(proposals.empty());
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID=600")), 1);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

// One record opens its window, five open theirs, six open none after the limit message; then
// the count message with 6.
TEST_F(ImportRun, AtMostFiveDocumentsAreOpened) {
    struct Case {
        int files;
        std::size_t opened;
        std::size_t limitMessages;
        const char* countMessage;
    };
    for (const Case& c : {Case{1, 1, 0, nullptr}, Case{5, 5, 0, "5 XML procesados con éxito."},
                          Case{6, 0, 1, "6 XML procesados con éxito."}}) {
        // The invoices imported are stamped and are not deleted: each case starts from the fixture.
        if (c.files != 1) {
            TearDown();
            SetUp();
        }
        messages.clear();
        opened.clear();
        picked.clear();
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 1; i <= c.files; ++i) {
            const std::string tag = std::to_string(c.files) + "-" + std::to_string(i);
            files.emplace_back("F" + tag + ".xml", invoiceWith("U-" + tag));
        }
        pick(files);
        registration::ImportXML();
        EXPECT_EQ(documents(), c.files) << shown();
        EXPECT_EQ(opened.size(), c.opened) << c.files;
        EXPECT_EQ(shownWith("Está solicitando abrir " + std::to_string(c.files) + " documentos."), c.limitMessages);
        EXPECT_EQ(shownWith("XML procesados con éxito."), c.countMessage ? 1u : 0u) << shown();
        if (c.countMessage) {
            EXPECT_EQ(messages.last().text, c.countMessage);
        }
    }
}

// Cancelling the type dialog keeps the files recorded and writes no preference.
TEST_F(ImportRun, ACancelledTypeDialogKeepsTheRegisterRowsAndWritesNoPreference) {
    choice.Cancelled = true;
    pick({{"A.xml", invoiceWith("U-1")}});
    registration::ImportXML();
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM orgBusinessEntity WHERE XMLImportDocumentTypeID IS NOT NULL "
                              "OR XMLImportUseProductKey IS NOT NULL")),
              0);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

// Register rows (no document type yet): a stored preferred module is proposed and kept whatever
// is chosen; the key choice is rewritten on every run.
TEST_F(ImportRun, AStoredPreferredModuleIsKeptWhileTheKeyChoiceChanges) {
    exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, XMLImportDocumentTypeID, "
        "XMLImportUseProductKey) "
        "VALUES (50, 'Emisora de Prueba', 33, 1)");
    exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'AAA010101AAA')");
    choice.UseProductKey = -1;
    document::moduleState().ModuleID = 60;
    document::moduleState().AllIDs = std::to_string(registered("A.xml", invoiceWith("U-1")));
    registration::ImportXML();
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0].ModuleID, 33);
    EXPECT_EQ(proposals[0].UseProductKey, 1);
    EXPECT_EQ(engine::textOf(scalar("SELECT XMLImportDocumentTypeID || '/' || XMLImportUseProductKey FROM "
                                    "orgBusinessEntity WHERE BusinessEntityID=50")),
              "33/-1");
    EXPECT_EQ(
        engine::textOf(scalar("SELECT ModuleID FROM docDocument WHERE DocumentID=?", {rt::Variant(linkOf("U-1"))})),
        "32");
}

// A new issuer is created and takes the chosen module as its preference; the dialog proposed the
// supplier invoices' module for its invoice.
TEST_F(ImportRun, ANewIssuerTakesTheChosenModuleAsPreference) {
    pick({{"A.xml", invoiceWith("U-1")}});
    registration::ImportXML();
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0].ModuleID, kSupplierInvoices);
    EXPECT_EQ(engine::textOf(scalar("SELECT b.XMLImportDocumentTypeID || '/' || b.XMLImportUseProductKey FROM "
                                    "orgBusinessEntity AS b INNER JOIN orgBusinessEntityMainInfo AS m ON "
                                    "m.BusinessEntityID=b.BusinessEntityID WHERE m.OfficialNumber='AAA010101AAA'")),
              "32/1");
    EXPECT_EQ(productDialogs, std::vector<bool>{true});
}

// The product dialog cancelled: nothing generated, the register row stays.
TEST_F(ImportRun, ACancelledProductDialogGeneratesNothing) {
    cancelProducts = true;
    pick({{"A.xml", invoiceWith("U-1")}});
    registration::ImportXML();
    EXPECT_EQ(productDialogs.size(), 1u);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(documents(), 0);
}

// The expense verification type generates nothing: the run's register rows (and only those) go
// on the verification list, then the verification window, not built yet, says so.
TEST_F(ImportRun, TheExpenseVerificationTypeFlagsTheRunsRowsAndGeneratesNothing) {
    choice.DocumentTypeID = 39;
    const auto other = registered("OTRO.xml", invoiceWith("U-OTHER"));
    struct Case {
        const char* name;
        bool registerMode;
    } const cases[] = {{"files chosen on disk", false}, {"register rows selected", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE docDocumentCFDiSAT SET PorComprobar=0");
        messages.clear();
        std::vector<std::int32_t> expected;
        if (c.registerMode) {
            expected = {registered("R1.xml", invoiceWith("U-R1")), registered("R2.xml", invoiceWith("U-R2"))};
            document::moduleState().ModuleID = 60;
            document::moduleState().AllIDs = std::to_string(expected[0]) + "," + std::to_string(expected[1]);
        } else {
            pick({{"A.xml", invoiceWith("U-1")}});
        }
        registration::ImportXML();
        if (!c.registerMode)
            expected = {engine::toId(scalar("SELECT DocSATID FROM docDocumentCFDiSAT WHERE UUID='U-1'"))};
        for (const std::int32_t id : expected)
            EXPECT_EQ(
                rt::CLng(scalar("SELECT PorComprobar FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(id)})), -1)
                << id;
        EXPECT_EQ(
            rt::CLng(scalar("SELECT PorComprobar FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(other)})), 0);
        EXPECT_EQ(shownWith("Esta función todavía no está disponible."), 1u) << shown();
        EXPECT_EQ(documents(), 0);
        EXPECT_TRUE(productDialogs.empty());
    }
}

// What the expense verification is to mark: the register rows of the run's own records.
TEST_F(ImportRun, TheRunsRegisterRowsAreFoundByUUID) {
    const auto a = registered("A.xml", invoiceWith("U-1"));
    registered("B.xml", invoiceWith("U-2"));
    const auto c = registered("C.xml", invoiceWith("U-3"));
    model::clsDocuments list;
    for (const char* uuid : {"U-3", "U-NONE", "U-1"}) {
        std::string key = "IDNew";
        list.Add(key)->UUID = uuid;
    }
    EXPECT_EQ(registration::registerRowsOfRun(list), (std::vector<std::int32_t>{c, a}));
}

}  // namespace
