// One CFDi file linked to the documents selected in a list: the comparisons with the company and
// each document, the questions, and the links written only once every answer is Yes.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "RegisterFixture.h"
#include "host/ModuleState.h"
#include "platform/modules/AccountingLibrary.h"
#include "platform/ui/FileDialogs.h"
#include "registration/AssociateAndVerifyXML.h"

namespace {

using cfdi_fixture::replaced;
using ui::MsgResult;

// The UUID in the fixture invoice's stamp. Tests expect it in the linked rows, and one case writes
// it beforehand to see the same file linked again.
constexpr const char* kFileUUID = "6F2C1E1B-1111-4222-8333-0123456789AB";
constexpr const char* kSuccess = "XML asignado con éxito";

// Gives each test a chosen file, parties to compare with and a queue of answers. A test inserts
// documents, calls run() with their ids, then reads the messages with texts() and the stored
// result with link().
class AssociateXml : public RegisterDb {
protected:
    void SetUp() override {
        RegisterDb::SetUp();
        auto& state = document::moduleState();
        state.EngineObject = rt::Variant(rt::ObjectRef(eng));
        // The same module number that document() writes into its rows.
        state.ModuleID = 32;
        // Starts at 0 so that a later -1 can only come from the run.
        state.MustRefreshList = 0;
        accounting::registerAccountingLibrary();
        // The recorder is not part of the fixture, so calls left by an earlier test are dropped
        // here.
        accounting::clearRecordedCalls();
        // Stands in for the file dialog. It reads chosen at the moment of the call, so a test can
        // change the file between two runs; an empty path returns an empty list, as a cancelled
        // dialog would.
        ui::setOpenFileChooser([this](const QString&, const QString&, const QString&, bool) {
            asked = true;
            return chosen.empty() ? QStringList{} : QStringList{QString::fromStdString(chosen)};
        });
        // The supplier that issued the fixture's invoice, one without RFC, and an employee.
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Emisora de Prueba')");
        // This RFC equals the issuer's in the fixture invoice, so a document of party 50 raises no
        // difference by default.
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'AAA010101AAA')");
        // Party 51 gets no row in orgBusinessEntityMainInfo, which leaves the RFC comparison
        // nothing to compare with.
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (51, 'Sin RFC')");
        exec("INSERT INTO orgContact (ContactID, FirstName) VALUES (70, 'Empleada')");
        // Differs on purpose from the file's receiver, BBB020202BBB, so the payroll test meets a
        // difference.
        exec("INSERT INTO orgContactMainInfo (ContactID, OfficialNumber) VALUES (70, 'EMP990101XXX')");
        chosen = put(dir.string() + "/", "factura.xml", cfdi33::invoice33());
    }
    void TearDown() override {
        // The chooser captured this fixture by pointer, so it has to be removed before the object
        // is destroyed.
        ui::setOpenFileChooser({});
        auto& state = document::moduleState();
        // Drops the global state's reference to the engine before the base class tears down.
        state.EngineObject = rt::Variant();
        state.ModuleID = 0;
        state.AllIDs.clear();
        state.MustRefreshList = 0;
        RegisterDb::TearDown();
    }

    // A supplier invoice of the fixture's total and day.
    void document(std::int32_t id, double total = 1160, const std::string& date = "2018-01-10 15:00:00",
                  std::int32_t party = 50, std::int32_t recipient = 2, std::int32_t contact = 0) {
        // The folio is the id modulo 100 and the prefix is X, so document 101 appears in messages
        // as X1 and 102 as X2. The default total, date and party agree with the fixture invoice,
        // so a test names just what it wants to differ.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "ContactID, Total, DateDocument, FolioPrefix, Folio) VALUES (?, 32, 5, ?, ?, ?, ?, ?, 'X', ?)",
            {rt::Variant(id), rt::Variant(recipient), rt::Variant(party), rt::Variant(contact), rt::Variant(total),
             rt::Variant(date), rt::Variant(std::to_string(id % 100))});
    }
    // Gives a document a CFDi row before the run: a UUID for one already linked, or status 3 for
    // one already stamped.
    void cfdRow(std::int32_t id, const std::string& uuid, int status = 0) {
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal, CFDStatusID) VALUES (?, 0, "
            "?, ?)",
            {rt::Variant(id), rt::Variant(uuid), rt::Variant(status)});
    }
    // "UUID|file|series|folio" of the document; the UUID part is empty without a CFDi row.
    std::string link(std::int32_t id) {
        // The LEFT JOIN keeps a document that has no CFDi row, and each IIf turns Null into an
        // empty text, so the parts stay in place. An untouched document 101 reads "||X|1".
        return engine::textOf(scalar(
            "SELECT IIf(c.CFDIFolioFiscal Is Null, '', c.CFDIFolioFiscal) & '|' & IIf(c.CFDFileXML Is Null, '', "
            "c.CFDFileXML) & '|' & IIf(d.FolioPrefix Is Null, '', d.FolioPrefix) & '|' & IIf(d.Folio Is Null, '', "
            "d.Folio) FROM docDocument AS d LEFT JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE "
            "d.DocumentID=?",
            {rt::Variant(id)}));
    }
    // What link() returns after a successful run: the file's series A and folio 17 have replaced
    // the document's own X and number.
    std::string linked() const { return std::string(kFileUUID) + "|factura.xml|A|17"; }
    // The answers are queued before the call because the questions are asked while it runs. The
    // ids travel as text in the module state, in the form the list's selection has.
    void run(const std::string& ids, const std::vector<MsgResult>& answers = {}) {
        for (const MsgResult a : answers) messages.queueAnswer(a);
        document::moduleState().AllIDs = ids;
        registration::AssociateAndVerifyXML();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries()) out.push_back(e.text);
        return out;
    }

    std::string chosen;
    // Set when the chooser is called, so a test can tell a cancelled dialog from one that was
    // never opened.
    bool asked = false;
};

TEST_F(AssociateXml, TwoDocumentsTakeTheOneFile) {
    document(101);
    document(102);
    // The space after the comma is deliberate: the list of ids is accepted with or without it.
    run("101, 102");
    // One message for the whole selection, not one per document, and no question when everything
    // agrees.
    EXPECT_EQ(texts(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(messages.last().title, "Asignación de XML");
    EXPECT_EQ(link(101), linked());
    EXPECT_EQ(link(102), linked());
    // This date comes from the file; the document's own date, 10 January, is a different one.
    EXPECT_EQ(engine::textOf(scalar("SELECT CFDIFechaCertificacion FROM docDocumentCFD WHERE DocumentID=101")),
              "2018-01-15 10:20:30");
    // The run raises the flag from the 0 set in SetUp to -1.
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// Each case: the documents, the answers, the messages shown in order (a text, or its start when
// it ends with "…"), and whether the selection ends linked.
TEST_F(AssociateXml, ComparisonsAndAnswersDecideWhetherAnythingIsWritten) {
    struct Case {
        const char* name;
        // Called after the tables are emptied and the RFCs restored, so each case describes just
        // its departure from the agreeing state.
        std::function<void()> arrange;
        std::string ids;
        std::vector<MsgResult> answers;
        std::vector<std::string> shown;
        bool linked;
    };
    const std::string otherUUID = "El documento X2 ya estaba ligado a otro Folio fiscal diferente. ¿Desea continuar?";
    const std::string differences = "Hubo diferencias en la comparación del documento con el XML:";
    // Totals may differ by 0.1: 1160.1 against 1160 passes in silence, 1160.11 asks. The answers
    // weigh differently too: No to updating the date still links the file, while No to the
    // differences, to another UUID or to the company's RFC writes nothing.
    const std::vector<Case> cases{
        {"totals 0.1 apart", [&] { document(101, 1160.1); }, "101", {}, {kSuccess}, true},
        {"totals 0.11 apart",
         [&] { document(101, 1160.11); },
         "101",
         {MsgResult::Yes},
         {differences +
              "\n  - Los totales son diferentes para el documento X1 (Documento: $1160.11, XML: $1160)\n\n¿Desea "
              "continuar?",
          kSuccess},
         true},
        {"the same day at another time",
         [&] { document(101, 1160, "2018-01-10 23:59:59"); },
         "101",
         {},
         {kSuccess},
         true},
        {"another day, not taken",
         [&] { document(101, 1160, "2018-01-11 08:00:00"); },
         "101",
         {MsgResult::No},
         {"La fecha del XML (10-ene-18) es diferente a la fecha del documento (11-ene-18).\n¿Desea actualizarla?",
          kSuccess},
         true},
        {"a party without RFC", [&] { document(101, 1160, "2018-01-10 15:00:00", 51); }, "101", {}, {kSuccess}, true},
        {"another supplier's RFC",
         [&] {
             // Changes the supplier after SetUp; the loop sets the RFC back before the next case.
             exec("UPDATE orgBusinessEntityMainInfo SET OfficialNumber='ZZZ010101ZZZ' WHERE BusinessEntityID=50");
             document(101);
         },
         "101",
         {MsgResult::Yes},
         {differences + "\n  - El RFC del Proveedor no corresponde al RFC del documento X1\n\n¿Desea continuar?",
          kSuccess},
         true},
        {"another UUID already linked, answered No",
         [&] {
             // Document 101 has no conflict of its own. It ends unlinked because the No given for
             // 102 stops the whole selection before anything is written.
             document(101);
             document(102);
             cfdRow(102, "OTRO-UUID");
         },
         "101,102",
         {MsgResult::No},
         {otherUUID},
         false},
        {"the same UUID linked again",
         [&] {
             // A row that already holds the file's own UUID is no conflict, so no question is
             // asked.
             document(101);
             cfdRow(101, kFileUUID);
         },
         "101",
         {},
         {kSuccess},
         true},
        {"the differences answered No",
         [&] {
             // 101 agrees with the file and 102 does not (500 against 1160). The message names
             // just X2, yet No leaves both without link.
             document(101);
             document(102, 500);
         },
         "101,102",
         {MsgResult::No},
         {differences + "\n  - Los totales son diferentes para el documento X2 (Documento: $500, XML: $1160)\n\n¿Desea "
                        "continuar?"},
         false},
        {"the company is not the receiver, answered No",
         [&] {
             // The invoice's receiver is BBB020202BBB, so any other company RFC brings the
             // question about the receiver.
             companyRFC("OTR010101OTR");
             document(101);
         },
         "101",
         {MsgResult::No},
         {"El RFC del receptor (BBB020202BBB: Receptora) no corresponde a esta empresa. ¿Desea continuar?"},
         false},
        {"a stamped document",
         [&] {
             // Status 3 with an empty UUID: the status alone is enough to refuse, and 101 is held
             // back with it. No answer is queued, as this is a notice and not a question.
             document(101);
             document(102);
             cfdRow(102, "", 3);
         },
         "101,102",
         {},
         {"No se pueden asociar XML a documentos timbrados"},
         false},
        {"ids that no longer exist",
         [&] { document(101); },
         "7001,7002",
         {},
         {"Los documentos seleccionados ya no existen: no se asoció el XML."},
         false},
        {"nothing selected",
         [&] { document(101); },
         "",
         {},
         {"Tiene que seleccionar un documento para asociarlo con un XML"},
         false},
        {"a selection that is no list of ids", [&] { document(101); }, "101) OR (1=1", {}, {"…"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that every case can insert ids 101 and 102 again.
        exec("DELETE FROM docDocumentCFD");
        exec("DELETE FROM docDocument");
        // This and the next statement undo what the cases with another company or supplier RFC
        // changed.
        companyRFC("BBB020202BBB");
        exec("UPDATE orgBusinessEntityMainInfo SET OfficialNumber='AAA010101AAA' WHERE BusinessEntityID=50");
        messages.clear();
        c.arrange();
        run(c.ids, c.answers);
        const std::vector<std::string> shownTexts = texts();
        // Has to stop the test when the counts differ, because the loop below indexes shownTexts
        // with the positions of c.shown.
        ASSERT_EQ(shownTexts.size(), c.shown.size()) << shown();
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            // A lone "…" accepts whatever text was shown; the other entries are compared in full.
            if (c.shown[i] == "…") continue;
            EXPECT_EQ(shownTexts[i], c.shown[i]);
        }
        // Compares two yes-or-no values: whether 101 carries all four parts of the link, and
        // whether the case expects that. Document 102 is not looked at here.
        EXPECT_EQ(link(101) == linked(), c.linked) << link(101);
        // An answer left in the queue would mean that an expected question was not asked.
        EXPECT_EQ(messages.pendingAnswers(), 0u);
    }
}

// Payroll receipts are issued by the company: the first document decides the direction, the
// employee's RFC is compared with the file's receiver.
TEST_F(AssociateXml, APayrollReceiptComparesTheIssuerWithTheCompany) {
    // No business entity: the other party is contact 70, the employee, and the recipient type is 7
    // instead of the suppliers' 2.
    document(103, 1160, "2018-01-10 15:00:00", 0, 7, 70);
    // Two questions come in order: first the company against the file's issuer, then the
    // employee's EMP990101XXX against the file's receiver BBB020202BBB. Both need a Yes for the
    // link to be written.
    run("103", {MsgResult::Yes, MsgResult::Yes});
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{
            "El RFC del emisor (AAA010101AAA: Emisora de Prueba) no corresponde a esta empresa. ¿Desea continuar?",
            "Hubo diferencias en la comparación del documento con el XML:\n  - El RFC del empleado no "
            "corresponde al RFC del documento X3\n\n¿Desea continuar?",
            kSuccess}));
    EXPECT_EQ(link(103), linked());
}

TEST_F(AssociateXml, ManualAccountingBuildsOneJournalVoucher) {
    // Both settings are on for the first run; the second half of the test turns off just the
    // manual one.
    eng->SaveDefaultValue("AccountingActivated", rt::Variant("1"));
    eng->SaveDefaultValue("AccountingManual", rt::Variant("1"));
    document(101);
    document(102);
    run("101,102");
    std::size_t built = 0;
    // rfind with position 0 tests whether the call starts with that name, and the resulting bool
    // adds 0 or 1.
    for (const auto& call : accounting::recordedCalls()) built += call.rfind("CrearPolizasDiario(", 0) == 0;
    // Two documents linked in one run share a single voucher call.
    EXPECT_EQ(built, 1u);
    EXPECT_EQ(texts().back(), kSuccess);

    // Emptied first, so the check at the end sees the second run alone.
    accounting::clearRecordedCalls();
    eng->SaveDefaultValue("AccountingManual", rt::Variant("0"));
    // 101 is already linked to this same UUID, which raises no question, so the run needs no
    // answer.
    run("101");
    EXPECT_TRUE(accounting::recordedCalls().empty());
}

// A chosen file that is no stamped CFDi: its message, nothing linked.
TEST_F(AssociateXml, AFileThatIsNoCFDiLinksNothing) {
    // Source of two broken variants: its first half, and its body behind a DOCTYPE. In the second,
    // everything from the root element on is unchanged, so the DOCTYPE is what gets it refused.
    const std::string good = cfdi33::invoice33();
    struct Case {
        const char* name;
        std::string bytes;
        // The expected start of the message; more detail may follow it.
        const char* message;
    } const cases[] = {
        {"empty", "", "XML inválido"},
        {"cut off", good.substr(0, good.size() / 2), "XML inválido"},
        {"another kind", "<?xml version=\"1.0\"?><pedido numero=\"5\"/>", "El XML no es un CFDi timbrado"},
        {"10 MB of junk", std::string(10u * 1024u * 1024u, 'x'), "XML inválido"},
        {"a DOCTYPE",
         R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>)" +
             good.substr(good.find("<cfdi:Comprobante")),
         "XML inválido"},
    };
    document(101);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        chosen = put(dir.string() + "/", "archivo.xml", c.bytes);
        run("101");
        // At least one message must exist before last() is read.
        ASSERT_GE(messages.count(), 1u);
        EXPECT_EQ(messages.last().text.rfind(c.message, 0), 0u) << shown();
        // Series and folio keep the document's own X and 1, and there is no UUID or file name.
        EXPECT_EQ(link(101), "||X|1");
    }
    messages.clear();
    // Reset because the runs above already opened the dialog.
    asked = false;
    chosen.clear();
    run("101");
    EXPECT_TRUE(asked);
    // Cancelling the dialog is silent: no error and no success message.
    EXPECT_EQ(messages.count(), 0u) << shown();
}

}  // namespace
