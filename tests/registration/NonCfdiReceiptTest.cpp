// Receipts that are not CFDi tied to the one selected document: the receipt data in its CFDi row,
// folio and series, the register released, the vouchers, and the path of a scanned copy.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RegisterFixture.h"
#include "host/ModuleState.h"
#include "model/Services.h"
#include "platform/modules/AccountingLibrary.h"
#include "platform/ui/FileDialogs.h"
#include "registration/AssociateToNonCFDIReceipt.h"
#include "registration/AttachPrintedDocument.h"
#include "registration/ComprobanteDialogService.h"

namespace {

using registration::ComprobanteData;
using ui::MsgResult;

// These texts are compared whole with the recorded messages, so a change of wording in the
// registration code must be repeated here. The first is expected from both
// AssociateToNonCFDIReceipt and AttachPrintedDocument.
constexpr const char* kOneAtATime = "Solo se puede seleccionar un comprobante a la vez.";
constexpr const char* kScannedQuestion = "¿Desea relacionar un comprobante escaneado con este documento?";
constexpr const char* kAssigned = "Recibo asignado con éxito";

// Keeps every set of values the dialog is opened with and gives back the prepared answer. Tests
// can so check what the user would have seen apart from what was stored afterwards, and an empty
// shown proves that the dialog never opened.
struct DialogStandIn final : registration::ComprobanteDialogService {
    std::vector<ComprobanteData> shown;
    ComprobanteData answer;
    ComprobanteData AskComprobante(const ComprobanteData& current) override {
        shown.push_back(current);
        return answer;
    }
};

// Sets up three documents with different parties and replaces everything that would wait for a
// user: the receipt dialog, the file chooser and the message boxes. A test sets the dialog's
// answer, calls run with the selected ids and the message answers in order, then compares the
// messages and the stored rows. The selection travels through the process-wide module state and
// not through arguments, so SetUp and TearDown must both reset it.
class NonCfdiReceipt : public RegisterDb {
protected:
    void SetUp() override {
        // The base goes first, because the engine handed to the module state and the inserts below
        // depend on it.
        RegisterDb::SetUp();
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant(rt::ObjectRef(eng));
        state.ModuleID = 32;
        // Starting from 0 is what makes a later -1 proof that the tested call asked for the
        // refresh.
        state.MustRefreshList = 0;
        accounting::registerAccountingLibrary();
        accounting::clearRecordedCalls();
        scoped.emplace(dialog);
        // The callback captures the fixture, so TearDown has to remove it before the fixture is
        // gone. An empty chosen acts as a chooser closed without a file.
        ui::setOpenFileChooser([this](const QString&, const QString&, const QString&, bool) {
            return chosen.empty() ? QStringList{} : QStringList{QString::fromStdString(chosen)};
        });
        // The parties' tax ids live in different places: entity 50 has PRO010101AAA in its main
        // info, and financial entity 8 has BAN010101BBB in its own row. The expected RFC of each
        // case shows which one was read.
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Proveedor')");
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'PRO010101AAA')");
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, RFC) VALUES (8, 'Banco', "
            "'BAN010101BBB')");
        // Supplier invoice 101, account document 102, customer invoice 103.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FinancialEntityID, DateDocument, FolioPrefix, Folio) VALUES (101, 32, 5, 2, 50, 0, '2021-03-04 "
            "00:00:00', 'A', '7'), (102, 33, 35, 5, 0, 8, '2021-03-05 00:00:00', 'B', '8'), (103, 21, 5, 1, 50, 0, "
            "'2021-03-06 00:00:00', 'F', '9')");
        // This answer serves the tests that set none of their own: type 2, folio A-15, series NV.
        dialog->answer.Cancelled = false;
        dialog->answer.TipoComprobanteID = 2;
        dialog->answer.Folio = "A-15";
        dialog->answer.Serie = "NV";
    }
    void TearDown() override {
        ui::setOpenFileChooser({});
        scoped.reset();
        auto& state = document::moduleState();
        // The state lets go of the engine before the base fixture is torn down, so no reference to
        // it outlives the test.
        state.EngineObject = rt::Variant();
        state.ModuleID = 0;
        state.AllIDs.clear();
        state.MustRefreshList = 0;
        RegisterDb::TearDown();
    }

    // An empty uuid is stored as Null. Folio, series, certification date and PDF are not given, so
    // a value found there later came from the tested call. RFC-GUARDADO is a marker: its presence
    // afterwards shows that the RFC was not overwritten.
    void cfdRow(std::int32_t id, const std::string& uuid, int type = 1, int status = 0) {
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal, TipoComprobanteID, "
            "CFDStatusID, RFC) VALUES (?, 0, ?, ?, ?, 'RFC-GUARDADO')",
            {rt::Variant(id), uuid.empty() ? rt::Variant::null() : rt::Variant(uuid), rt::Variant(type),
             rt::Variant(status)});
    }
    // A register row of the kind linked to `id`; gives its DocSATID.
    std::int32_t registerRow(const std::string& kind, std::int32_t id) {
        // The UUID is made of the kind and the id, as in "U-I101", so rows of different kinds for
        // the same number stay distinct.
        exec("INSERT INTO docDocumentCFDiSAT (TipoEmisionID, TipoComprobante, UUID, DocumentID) VALUES (0, ?, ?, ?)",
             {rt::Variant(kind), rt::Variant("U-" + kind + std::to_string(id)), rt::Variant(id)});
        return engine::toId(scalar("SELECT MAX(DocSATID) FROM docDocumentCFDiSAT"));
    }
    void run(const std::string& ids, const std::vector<MsgResult>& answers = {}) {
        // Answers are used in the order they are queued, so they must follow the order of the
        // questions: first the unlinking, if it is asked, then the scanned copy.
        for (const MsgResult a : answers) messages.queueAnswer(a);
        document::moduleState().AllIDs = ids;
        registration::AssociateToNonCFDIReceipt();
    }
    // "type|folio|serie|rfc|certified|pdf" of the CFDi row, then "|prefix|folio" of the document.
    std::string stored(std::int32_t id) {
        // A column with nothing in it reads as empty text. "1|||RFC-GUARDADO|||A|7" is therefore
        // type 1, no folio or series, the marker RFC, no date, no PDF, and the document's own A
        // and 7.
        const auto col = [&](const std::string& sql) { return engine::textOf(scalar(sql, {rt::Variant(id)})); };
        return col("SELECT TipoComprobanteID FROM docDocumentCFD WHERE DocumentID=?") + "|" +
               col("SELECT Folio FROM docDocumentCFD WHERE DocumentID=?") + "|" +
               col("SELECT Serie FROM docDocumentCFD WHERE DocumentID=?") + "|" +
               col("SELECT RFC FROM docDocumentCFD WHERE DocumentID=?") + "|" +
               col("SELECT CFDIFechaCertificacion FROM docDocumentCFD WHERE DocumentID=?") + "|" +
               col("SELECT CFDFilePDF FROM docDocumentCFD WHERE DocumentID=?") + "|" +
               col("SELECT FolioPrefix FROM docDocument WHERE DocumentID=?") + "|" +
               col("SELECT Folio FROM docDocument WHERE DocumentID=?");
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries()) out.push_back(e.text);
        return out;
    }
    // A result of 0 means that the register row is tied to no document.
    std::int32_t linkOf(std::int32_t row) {
        return engine::toId(scalar("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(row)}));
    }

    std::shared_ptr<DialogStandIn> dialog = std::make_shared<DialogStandIn>();
    std::optional<document::ScopedService<registration::ComprobanteDialogService>> scoped;
    std::string chosen;
};

TEST_F(NonCfdiReceipt, ADocumentWithoutCFDiRowGetsOneWithItsDate) {
    run("101", {MsgResult::No});
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].TipoComprobanteID, 0);
    // Joining the three texts checks at once that they are all empty, as there is no CFDi row to
    // read them from.
    EXPECT_EQ(dialog->shown[0].Folio + dialog->shown[0].Serie + dialog->shown[0].ComprobanteTaxID, "");
    EXPECT_EQ(texts(), std::vector<std::string>{kScannedQuestion});
    // The RFC is the supplier's and the date is that of the document. The document's own A and 7
    // are replaced as well: the series becomes its prefix and the receipt's folio its folio.
    EXPECT_EQ(stored(101), "2|A-15|NV|PRO010101AAA|2021-03-04||NV|A-15");
    EXPECT_EQ(engine::textOf(scalar("SELECT FinancialOperationID FROM docDocumentCFD WHERE DocumentID=101")), "0");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// The unlink question, the dialog's inputs and what is stored, per document.
TEST_F(NonCfdiReceipt, ReceiptDataByMarkerTypeAndParty) {
    struct Case {
        const char* name;
        std::int32_t id;
        std::string uuid;  // "-": no CFDi row
        int storedType;
        // The braces below fill cancelled, type, folio, series and tax id, in that order. IGNORADO
        // marks a tax id that must not reach the row.
        ComprobanteData answer;
        std::vector<MsgResult> answers;
        std::vector<std::string> shown;
        // The stored RFC is offered in the dialog only when the stored type is 3; the other cases
        // expect an empty text.
        std::string dialogTaxId;
        std::string result;
    };
    // Expected only where the row holds a real UUID; neither an empty one nor the text SIN FOLIO
    // FISCAL brings up the question.
    const std::string unlink = "Este comprobante está asociado a un XML.\n¿Está seguro de querer desasociarlo?";
    // The tax id stored depends on type and party. Type 3 takes the dialog's, even when it is
    // empty; a supplier's document takes the entity's official number, an account's document the
    // RFC of that account, and a customer's document ends with none. Answering No to the unlinking
    // or cancelling the dialog leaves row and document as they were.
    const std::vector<Case> cases{
        {"no fiscal folio, a supplier's tax id",
         101,
         "SIN FOLIO FISCAL",
         1,
         {false, 2, "A-15", "NV", "IGNORADO"},
         {MsgResult::No},
         {kScannedQuestion},
         "",
         "2|A-15|NV|PRO010101AAA|2021-03-04||NV|A-15"},
        {"a real UUID, kept",
         101,
         "UUID-REAL",
         1,
         {false, 2, "A-15", "NV", ""},
         {MsgResult::Yes, MsgResult::No},
         {unlink, kScannedQuestion},
         "",
         "2|A-15|NV|PRO010101AAA|2021-03-04||NV|A-15"},
        {"a real UUID, answered No",
         101,
         "UUID-REAL",
         1,
         {false, 2, "A-15", "NV", ""},
         {MsgResult::No},
         {unlink},
         "",
         "1|||RFC-GUARDADO|||A|7"},
        {"type 3 with a tax id",
         103,
         "",
         3,
         {false, 3, "F-100", "", "EXT123"},
         {MsgResult::No},
         {kScannedQuestion},
         "RFC-GUARDADO",
         "3|F-100||EXT123|2021-03-06|||F-100"},
        {"type 3 without a tax id",
         103,
         "",
         3,
         {false, 3, "F-100", "", ""},
         {MsgResult::No},
         {kScannedQuestion},
         "RFC-GUARDADO",
         "3|F-100|||2021-03-06|||F-100"},
        {"an account's RFC",
         102,
         "",
         1,
         {false, 4, "", "", "IGNORADO"},
         {MsgResult::No},
         {kScannedQuestion},
         "",
         "4|||BAN010101BBB|2021-03-05|||"},
        {"a customer gives no tax id",
         103,
         "",
         2,
         {false, 2, "Z", "", "IGNORADO"},
         {MsgResult::No},
         {kScannedQuestion},
         "",
         "2|Z|||2021-03-06|||Z"},
        {"the dialog cancelled", 101, "", 1, {true, 2, "A-15", "NV", ""}, {}, {}, "", "1|||RFC-GUARDADO|||A|7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share the database, so the rows of the one before are removed and the documents
        // get a prefix and folio again. For 101 that is CHAR(65), or A, and 101 - 94 = 7, the
        // values expected when nothing changes.
        exec("DELETE FROM docDocumentCFD");
        exec("UPDATE docDocument SET FolioPrefix=CHAR(65 + DocumentID - 101), Folio=CAST(DocumentID - 94 AS TEXT)");
        messages.clear();
        dialog->shown.clear();
        cfdRow(c.id, c.uuid, c.storedType);
        dialog->answer = c.answer;
        run(std::to_string(c.id), c.answers);
        EXPECT_EQ(texts(), c.shown) << shown();
        // The dialog stays closed when the unlinking is answered No; a cancelled dialog was still
        // opened, so its inputs are checked too.
        if (!dialog->shown.empty()) {
            EXPECT_EQ(dialog->shown[0].TipoComprobanteID, c.storedType);
            EXPECT_EQ(dialog->shown[0].ComprobanteTaxID, c.dialogTaxId);
        }
        // A certification date not stored yet is the document's; a UUID is never changed.
        EXPECT_EQ(stored(c.id), c.result);
        const std::string uuid = engine::textOf(
            scalar("SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=?", {rt::Variant(c.id)}));
        // Even after Yes to the unlinking the UUID stays in the CFDi row; what is undone is the
        // link in the register.
        EXPECT_EQ(uuid, c.uuid);
    }
}

// The register lets go of the document's CFDi; a payment row whose operation has the same number
// keeps its link.
TEST_F(NonCfdiReceipt, OnlyTheRegisterRowsOfTheDocumentAreReleased) {
    cfdRow(101, "U-I101");
    const auto invoice = registerRow("I", 101);
    // The number 101 here is that of a payment operation, not of the invoice, so matching on the
    // number alone would release the wrong row.
    const auto payment = registerRow("P", 101);
    const auto other = registerRow("I", 102);
    run("101", {MsgResult::Yes, MsgResult::No});
    EXPECT_EQ(linkOf(invoice), 0);
    EXPECT_EQ(linkOf(payment), 101);
    EXPECT_EQ(linkOf(other), 102);
}

TEST_F(NonCfdiReceipt, StampedDocumentsSeveralDocumentsAndAnEmptySelectionChangeNothing) {
    // Status 3 marks the document as stamped. The register row is there to show that a refusal
    // does not release it.
    cfdRow(101, "U-STAMPED", 1, 3);
    const auto row = registerRow("I", 101);
    struct Case {
        const char* ids;
        std::vector<std::string> shown;
    } const cases[] = {
        {"101", {"No se puede asociar un comprobante sin XML a un documento timbrado."}},
        {"101,103", {kOneAtATime}},
        {"", {}},
        {"101 OR 1=1", {"…"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        messages.clear();
        run(c.ids);
        ASSERT_EQ(texts().size(), c.shown.size()) << shown();
        // An ellipsis stands for a message whose wording is not checked: ids that are not plain
        // numbers must give exactly one message and, like the other cases, change nothing.
        if (!c.shown.empty() && c.shown[0] != "…") {
            EXPECT_EQ(texts()[0], c.shown[0]);
        }
        EXPECT_TRUE(dialog->shown.empty());
        EXPECT_EQ(linkOf(row), 101);
        EXPECT_EQ(stored(101), "1|||RFC-GUARDADO|||A|7");
    }
}

TEST_F(NonCfdiReceipt, TheScannedFileIsStoredByPathOrReportedMissing) {
    // The file really exists, and the apostrophe in its name has to come through the update
    // unchanged.
    chosen = put(dir.string() + "/", "recibo d'Oro.pdf", "%PDF-1.4\n");
    run("101", {MsgResult::Yes});
    EXPECT_EQ(texts(), (std::vector<std::string>{kScannedQuestion, kAssigned}));
    EXPECT_EQ(engine::textOf(scalar("SELECT CFDFilePDF FROM docDocumentCFD WHERE DocumentID=101")), chosen);

    messages.clear();
    // This path was never written to disk, so the chooser returns a file that cannot be found.
    chosen = dir.string() + "/borrado.pdf";
    run("103", {MsgResult::Yes});
    EXPECT_EQ(texts(), (std::vector<std::string>{kScannedQuestion, "Archivo no encontrado"}));
    // The receipt data are kept although the scanned copy is missing: only the PDF column stays
    // empty.
    EXPECT_EQ(stored(103), "2|A-15|NV||2021-03-06||NV|A-15");
}

TEST_F(NonCfdiReceipt, ManualAccountingRebuildsTheDocumentsVouchers) {
    // Both settings are turned on before the run.
    eng->SaveDefaultValue("AccountingActivated", rt::Variant("1"));
    eng->SaveDefaultValue("AccountingManual", rt::Variant("1"));
    run("101", {MsgResult::No});
    std::vector<std::string> built;
    // Other calls to the library are left out by the prefix test, so only the rebuilding of
    // vouchers counts, once and for the selected document.
    for (const auto& call : accounting::recordedCalls())
        if (call.rfind("CrearPolizasDiario(", 0) == 0) built.push_back(call);
    EXPECT_EQ(built, std::vector<std::string>{"CrearPolizasDiario(101)"});
}

TEST_F(NonCfdiReceipt, APrintedDocumentIsAttachedByPath) {
    chosen = put(dir.string() + "/", "impreso.pdf", "%PDF-1.4\n");
    document::moduleState().AllIDs = "103";
    registration::AttachPrintedDocument();
    EXPECT_EQ(texts(), std::vector<std::string>{kAssigned});
    // Attaching alone creates the CFDi row with type 0 and the path, and leaves the document's own
    // F and 9, since no receipt data are asked for.
    EXPECT_EQ(stored(103), "0|||||" + chosen + "|F|9");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);

    messages.clear();
    chosen = dir.string() + "/no-existe.pdf";
    registration::AttachPrintedDocument();
    EXPECT_EQ(texts(), std::vector<std::string>{"Archivo no encontrado"});
    document::moduleState().AllIDs = "101,103";
    messages.clear();
    registration::AttachPrintedDocument();
    EXPECT_EQ(texts(), std::vector<std::string>{kOneAtATime});
    // By now chosen ends in no-existe.pdf; cutting it at the last slash and adding the first name
    // gives back the path stored by the first call, which both refused calls must leave in place.
    EXPECT_EQ(stored(103), "0|||||" + chosen.substr(0, chosen.rfind('/')) + "/impreso.pdf|F|9");
}

}  // namespace
