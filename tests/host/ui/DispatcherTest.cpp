// The dispatcher's own commands on a real window of the demo invoice module: saving, copying a
// document into a new one, deleting and reactivating, cancelling, stamping, clearing the window,
// the label editor, the calculator, and commands from the host without a window. The database
// is read afterwards.
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "DispatcherSupport.h"
#include "platform/modules/AccountingLibrary.h"
#include "support/StampWritten.h"

namespace {

using namespace dispatch_test;

// Each test starts with the recording panels registered and no window open. Services and list
// tools are replaced only in tests that call plug.
class Dispatcher : public DispatcherWindow {
protected:
    void SetUp() override {
        DispatcherWindow::SetUp();
        setUpWindow(true);
    }
    // The defaults of ProcedureAnswers apply when none are given: the addenda check passes and
    // everything else reports failure.
    void plug(const ProcedureAnswers& answers = {}) { plugRecording(answers); }
    // Reads the stored title of document 6, not the editor's text, so it tells whether a save
    // really reached the database.
    std::string title() { return value("SELECT Title FROM docDocument WHERE DocumentID = 6"); }
    std::string caption(document::frmMainObject& w) { return w.widget()->windowTitle().toStdString(); }
};

// ---- Saving ------------------------------------------------------------------------------------

TEST_F(Dispatcher, SaveWritesEveryLoadedPanelAndShowsTheFolio) {
    auto w = open(6);
    // Showing the payments panel loads it, which makes it part of the save.
    services->ShowPanel(w->self(), "ucPayment");
    panels["ucGeneral"]->edit->setText("Título nuevo");
    panels["ucPayment"]->edit->setText("Pagado en dos partes");
    // A caption the command could not produce, so the check below proves that the save rewrote it.
    w->widget()->setWindowTitle("otro");
    // Given in lower case here and in other casings elsewhere: command names are matched without
    // regard to case.
    run(w, "save");
    EXPECT_EQ(title(), "Título nuevo");
    EXPECT_EQ(value("SELECT Comments FROM docDocument WHERE DocumentID = 6"), "Pagado en dos partes");
    // The caption is built from the module's DocumentName parameter plus number and series, so the
    // expectation reads the parameter instead of repeating its text.
    EXPECT_EQ(caption(*w), value("SELECT Value FROM engModuleParameter WHERE ModuleID = 21 AND "
                                 "ParameterKey = 'DocumentName'") +
                               " No.1 (Serie F)");
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(w->isLoaded());
}

// One refusing panel must stop the save for all of them. The editor has valid new text, yet
// neither its row nor the caption may change.
TEST_F(Dispatcher, SaveRefusedByAPanelChangesNothing) {
    auto w = open(6);
    services->ShowPanel(w->self(), "ucPayment");
    panels["ucGeneral"]->edit->setText("Título nuevo");
    panels["ucPayment"]->valid = false;
    w->widget()->setWindowTitle("sin cambiar");
    run(w, "Save");
    EXPECT_EQ(title(), "Material para obra Cumbres");
    EXPECT_EQ(caption(*w), "sin cambiar");
    // The editor's SaveData was not even called: validation of the panels is finished before the
    // first one writes.
    EXPECT_TRUE(callsOf("ucGeneral.SaveData").empty());
}

// Both conditions have to hold, and the application name is compared with its case: "TALQ" in
// module 158 copies, while "talq", an empty name or module 21 only save.
TEST_F(Dispatcher, SaveGoesOnIntoTheCopyToAnInvoiceOnlyInModule158OfThatInstallation) {
    const struct {
        std::int32_t module;
        const char* application;
        bool copies;
    } cases[] = {{158, "TALQ", true}, {158, "talq", false}, {21, "TALQ", false}, {158, "", false}};
    for (const auto& c : cases) {
        // A fresh window per case also empties the log, so a copy logged in the first round cannot
        // satisfy a later one.
        auto w = open(6);
        eng->SaveDefaultValue("Application", rt::Variant(c.application));
        document::moduleState().ModuleID = c.module;
        run(w, "Save");
        // The save is expected in all four rounds; only the copy that follows it depends on the
        // case.
        EXPECT_EQ(logged("ucGeneral.CopyToInvoice"), c.copies) << c.module << " " << c.application;
        EXPECT_TRUE(logged("ucGeneral.SaveData"));
    }
}

// The record is stored first and the same window is then emptied for a new one, so the old flags
// must not leak into the next document.
TEST_F(Dispatcher, SaveAndNewSavesThenLeavesTheWindowOnACleanNewRecord) {
    auto w = open(6);
    panels["ucGeneral"]->edit->setText("Guardado antes del nuevo");
    // These marks, and the refresh request below, are set by hand to values a new record must not
    // have, so each check afterwards proves a reset.
    w->Cancelled = true;
    w->Deleted = true;
    w->CancelledOn = rt::Variant("2024-01-01 00:00:00");
    document::moduleState().MustRefreshList = 1;
    run(w, "SAVEANDNEW");
    EXPECT_EQ(title(), "Guardado antes del nuevo");
    EXPECT_EQ(w->ID, 0);
    EXPECT_FALSE(w->Cancelled);
    EXPECT_FALSE(w->Deleted);
    // The cancellation date goes back to Null, not to an empty text.
    EXPECT_TRUE(w->CancelledOn.isNull());
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    // The editor was emptied after the save, while the title read above still holds the saved
    // text.
    EXPECT_EQ(panels["ucGeneral"]->edit->text().toStdString(), "");
    // The prefix covers exactly two members, ResetPicTitle and ResetMetodoDePago.
    EXPECT_EQ(callsOf("ucGeneral.Reset").size(), 2u);
    // The whole sequence matters: validate, save, clear, and only then the resets. Clearing before
    // saving would store an empty title.
    EXPECT_EQ(callsOf("ucGeneral."),
              (std::vector<std::string>{
                  "ucGeneral.ValidData", "ucGeneral.SaveData", "ucGeneral.ClearData", "ucGeneral.ResetPicTitle",
                  "ucGeneral.SetBackColorControlsBasedOnCancelledStatus", "ucGeneral.ResetMetodoDePago"}));
    // The editor's controls are unlocked (the engine is handed its control collection).
    EXPECT_TRUE(logged("engine.UnlockAllFields("));
    // The record is no longer held by this window.
    EXPECT_EQ(value("SELECT UserID FROM docDocument WHERE DocumentID = 6"), "NULL");
    // Unlike SaveAndClose, the command leaves the window in view.
    EXPECT_TRUE(w->widget()->isVisible());
}

TEST_F(Dispatcher, SaveAndNewMakesTheVouchersOfTheSavedDocument) {
    accounting::registerAccountingLibrary();
    accounting::setVoucherResult(0);
    // The vouchers need accounting switched on, manual mode off and the module's own
    // AccountingPoliza parameter, so the test sets all three.
    eng->SaveDefaultValue("AccountingActivated", rt::Variant("1"));
    eng->SaveDefaultValue("AccountingManual", rt::Variant("0"));
    // Deleted before inserting, so that the module ends up with a single value for this key
    // whatever the demo data held.
    db->ExecuteNonQuery("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'AccountingPoliza'",
                        {rt::Variant(kInvoices)});
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'AccountingPoliza', '1')",
        {rt::Variant(kInvoices)});
    auto w = open(6);
    // Cleared after opening, leaving just the calls made by the command.
    accounting::clearRecordedCalls();
    run(w, "SaveAndNew");
    // The voucher is asked for document 6 although the window's ID is 0 by the end, so the saved
    // record's ID must be used before the window is cleared.
    EXPECT_EQ(accounting::recordedCalls(),
              (std::vector<std::string>{"BaltrumLib = BaltrumLib", "CrearPolizasDocumento(6)"}));
    EXPECT_EQ(w->ID, 0);
    EXPECT_EQ(messages.count(), 0u);
    accounting::setVoucherResult(1);
}

// The original is saved first; then the same window becomes a new record that remembers where it
// came from.
TEST_F(Dispatcher, CopyToNewItemSavesTheDocumentAndTurnsTheWindowIntoAnUnsavedCopy) {
    auto w = open(6);
    services->ShowPanel(w->self(), "ucPayment");
    // The editor is shown again after the payments panel, so both panels are loaded and the
    // general one is in view when the copy starts.
    services->ShowPanel(w->self(), "ucGeneral");
    panels["ucGeneral"]->edit->setText("Antes de copiar");
    // Cancellation, the fiscal lock and the old schema version belong to the original and must not
    // pass to the copy; "3.2" has to become "3.3".
    w->Cancelled = true;
    w->LockCFDData = true;
    w->CFDIAnexo20 = "3.2";
    // No general panel of a financial window exists: that step is passed over.
    w->FinancialDoc = true;
    run(w, "CopyToNewItem");
    // The text after the check is evaluated only on failure, so last() is not asked when there are
    // no messages.
    EXPECT_EQ(messages.count(), 0u) << messages.last().text;
    EXPECT_EQ(title(), "Antes de copiar");
    // ID 0 marks the copy as unsaved, while CopyOfID keeps the number of the original.
    EXPECT_EQ(w->ID, 0);
    EXPECT_EQ(w->CopyOfID, 6);
    EXPECT_FALSE(w->Cancelled);
    EXPECT_FALSE(w->LockCFDData);
    EXPECT_EQ(w->CFDIAnexo20, "3.3");
    EXPECT_TRUE(w->widget()->isVisible());
    // A copy takes the caption of a new document, so it no longer shows the original's number.
    EXPECT_EQ(caption(*w), value("SELECT Value FROM engModuleParameter WHERE ModuleID = 21 AND "
                                 "ParameterKey = 'DocumentNameNew'"));
    // The loaded panels are unlocked; only the loaded payments panel forgets its payments.
    EXPECT_TRUE(logged("ucPayment.UnlockFields"));
    EXPECT_TRUE(logged("ucPayment.ClearDataForDocumentCopy"));
    // This panel was never loaded, so the copy passes it over.
    EXPECT_FALSE(logged("ucDocRelacionados.ClearDataForDocumentCopy"));
    // The order the editor must see: it is unlocked before its data is cleared, and the layout
    // steps come last.
    const std::vector<std::string> editorSteps{"ucGeneral.UnlockFields",
                                               "ucGeneral.SetControlLockStatus",
                                               "ucGeneral.ClearDataForDocumentCopy",
                                               "ucGeneral.ResetPicTitle",
                                               "ucGeneral.SetBackColorControlsBasedOnCancelledStatus",
                                               "ucGeneral.ResetData",
                                               "ucGeneral.RearrangeControlsFooter",
                                               "ucGeneral.ResizeFooterHeight",
                                               "ucGeneral.UserControl_Resize"};
    // Validation and saving are filtered out, leaving the steps of the copy itself in their
    // original order.
    std::vector<std::string> seen;
    for (const std::string& line : callsOf("ucGeneral."))
        if (line != "ucGeneral.ValidData" && line != "ucGeneral.SaveData") seen.push_back(line);
    EXPECT_EQ(seen, editorSteps);
}

// The save comes before any change to the window, so when it fails the window must still be the
// original document.
TEST_F(Dispatcher, CopyToNewItemWhoseSaveFailsShowsTheWindowAgainAsItWas) {
    auto w = open(6);
    // The prepared answer takes the place of the engine's own Save and raises, so nothing is
    // written.
    services->answers["Save"] = [](rt::Args&) -> rt::Variant { rt::raise(rt::err::ApplicationDefined, "Disco lleno"); };
    // The error must reach the caller; the command may restore the window but not swallow the
    // failure.
    EXPECT_THROW(run(w, "CopyToNewItem"), rt::Error);
    EXPECT_TRUE(w->widget()->isVisible());
    EXPECT_EQ(w->ID, 6);
    EXPECT_FALSE(logged("ucGeneral.ClearDataForDocumentCopy"));
}

TEST_F(Dispatcher, AddendaHandsTheRecordsValuesToTheEntryWindowAndACopyFreesThem) {
    // Of the three rows only the first belongs to module type 2 and document 6. The second is
    // another document's and the third has another type, so a lookup ignoring either column would
    // return too many.
    exec(
        "INSERT INTO orgAddendaValor (ModuleTypeID, ID, AddendaDefinicionItemID, Valor) VALUES "
        "(2, 6, 1, 'PO-6'), (2, 7, 1, 'otro'), (4, 6, 1, 'línea')");
    auto w = open(6);
    std::vector<rt::Variant> handed;
    services->answers["ShowAddendaForm"] = [&](rt::Args& a) {
        // A plain failure is used because the fatal gtest checks return without a value, which
        // does not compile in a lambda that returns one. Returning early also keeps the indexes
        // below in range.
        if (a.size() != 6u) {
            ADD_FAILURE() << "ShowAddendaForm with " << a.size() << " arguments";
            return rt::Variant();
        }
        EXPECT_EQ(a[1].toLong(), 2);
        EXPECT_EQ(a[2].toLong(), 6);
        EXPECT_EQ(a[4].type(), rt::VarType::Integer);
        // The collection is kept so the test can compare the objects from both calls and look
        // inside.
        handed.push_back(a[3]);
        return rt::Variant();
    };
    run(w, "Addenda");
    // The second call shows whether the list is reused or read again.
    run(w, "Addenda");
    ASSERT_EQ(handed.size(), 2u);
    // Compares identity, not content: a reloaded list with equal values would fail.
    EXPECT_TRUE(handed[0].same(handed[1])) << "the window keeps its list";
    EXPECT_TRUE(w->AddendaValores.same(handed[0]));
    // One item, since two of the three inserted rows belong elsewhere.
    EXPECT_EQ(rt::getProperty(handed[0], "Count").toLong(), 1);
    const rt::Variant po = rt::callMethod(handed[0], "Item", {rt::Variant("ID1")});
    EXPECT_EQ(rt::getProperty(po, "Valor").toString(), "PO-6");
    // The copy frees the values from the first document; nothing is written by either command.
    run(w, "CopyToNewItem");
    // The test still holds the same value object. Its ID turning 0 means it no longer points at a
    // stored row of document 6.
    EXPECT_EQ(rt::getProperty(po, "ID").toLong(), 0);
    // The two rows with ID 6 are still there, so the original kept its addenda.
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgAddendaValor WHERE ID = 6"), "2");
}

TEST_F(Dispatcher, AClosedWindowLetsGoOfItsAddendaValuesThatHoldTheEngine) {
    auto w = open(6);
    services->answers["ShowAddendaForm"] = [](rt::Args&) { return rt::Variant(); };
    run(w, "Addenda");
    // A weak pointer, so that the test does not keep the values alive itself. The check that
    // follows proves they existed before the close.
    const std::weak_ptr<rt::Object> values = w->AddendaValores.obj();
    ASSERT_FALSE(values.expired());
    closeWindow(*w);
    ASSERT_FALSE(w->isLoaded());
    // The engine still names the closed window as its form, so the window outlives the close;
    // the values it kept would keep the engine (and its database) alive with it.
    EXPECT_TRUE(services->Frm().same(w->self()));
    // Drops the test's own hold on the window. The engine still holds the window, so the values
    // can only have expired if closing released them.
    w.reset();
    EXPECT_TRUE(values.expired());
}

// One window goes through both outcomes: a save that raises must leave it open and visible, and
// the same command must then succeed.
TEST_F(Dispatcher, SaveAndCloseSavesAndClosesAndAFailedSaveLeavesTheWindowInView) {
    auto w = open(6);
    panels["ucGeneral"]->edit->setText("Cerrado");
    // The panel passes validation and fails in SaveData, so the error occurs in the middle of the
    // save.
    panels["ucGeneral"]->failSave = true;
    EXPECT_THROW(run(w, "SaveAndClose"), rt::Error);
    EXPECT_TRUE(w->isLoaded());
    EXPECT_TRUE(w->widget()->isVisible());
    EXPECT_EQ(title(), "Material para obra Cumbres");

    // The typed text is still in the editor, so repeating the command stores "Cerrado" without
    // typing it again.
    panels["ucGeneral"]->failSave = false;
    run(w, "SaveAndClose");
    EXPECT_EQ(title(), "Cerrado");
    EXPECT_FALSE(w->isLoaded());
    EXPECT_EQ(messages.count(), 0u);
}

// ---- Guards, printing, panels ---------------------------------------------------------------------

TEST_F(Dispatcher, CopyToInvoiceFromACancelledDocumentIsRefusedBeforeSaving) {
    auto w = open(6);
    // The flag is set on the window alone; the database row is not marked as cancelled.
    w->Cancelled = true;
    panels["ucGeneral"]->edit->setText("No se guarda");
    run(w, "CopyToInvoice");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "No se puede copiar a factura desde un documento cancelado");
    EXPECT_EQ(messages.last().title, "Copiar a factura");
    // The unsaved text did not reach the row, so the refusal came before the save that the command
    // otherwise starts with.
    EXPECT_EQ(title(), "Material para obra Cumbres");
    EXPECT_FALSE(logged("ucGeneral.CopyToInvoice"));
}

TEST_F(Dispatcher, ImportExcelFileRefusesAStampedDocumentButNotANewOne) {
    // Emptied so that the row for document 6 is the only fiscal one; document 7 then has none.
    db->ExecuteNonQuery("DELETE FROM docDocumentCFD");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) "
        "VALUES (6, 3, '5F2A1C3E-0000-4000-8000-000000000006', '/cfdi/6.xml', 'sello-sat')");
    // Document 6 is stamped, 0 is a new record and 7 is stored without a stamp. Only the first may
    // be refused.
    const struct {
        std::int32_t id;
        bool imports;
    } cases[] = {{6, false}, {0, true}, {7, true}};
    for (const auto& c : cases) {
        auto w = open(c.id);
        run(w, "ImportExcelFile");
        EXPECT_EQ(logged("ucGeneral.ImportFromExcel"), c.imports) << c.id;
        // The message and the import exclude each other: exactly one of them happens in each case.
        EXPECT_EQ(told("No puede importar información si el documento está timbrado"), !c.imports) << c.id;
    }
}

// An empty answer from the engine means the print went through and closes the window. A text such
// as "Cancelado" keeps it open, and the preview keeps it open even with an empty answer.
TEST_F(Dispatcher, PrintingClosesTheWindowOnlyWhenTheEngineAnswersNothingOutsideThePreview) {
    const struct {
        const char* command;
        const char* answer;
        bool closes;
    } cases[] = {{"PrintDoc", "", true},
                 {"PrintDoc", "Cancelado", false},
                 {"PrintPreview", "", false},
                 {"PrintDocPopup", "", true},
                 {"PrintDocPopup", "Cancelado", false}};
    for (const auto& c : cases) {
        const std::string answer = c.answer;
        // Replaces the engine's printing for this round, so nothing is really printed. The answer
        // is copied into the handler, which stays registered after the round.
        services->answers["PrintDoc"] = [answer](rt::Args&) { return rt::Variant(answer); };
        auto w = open(6);
        run(w, c.command);
        // The document is saved in every case, also when the print is then cancelled.
        EXPECT_TRUE(logged("ucGeneral.SaveData")) << c.command;
        EXPECT_EQ(w->isLoaded(), !c.closes) << c.command << " '" << c.answer << "'";
    }
}

// The rows that expect "ucSummary" are the commands that only show something: the value left by
// OpenSummary must survive them.
TEST_F(Dispatcher, OpenCommandsSetThePanelOpenedExceptTheThreeThatOnlyShow) {
    const struct {
        const char* command;
        bool partnerCommissions;
        const char* panelOpened;
    } cases[] = {
        {"OpenPayments", false, "ucPayment"},
        {"OpenCommissions", false, "ucCommission"},
        {"OpenCommissions", true, "ucCommissionPartner"},
        {"OpenDeliveries", false, "ucDeliveryHistory"},
        {"OpenExtraFields", false, "ucSummary"},
        {"OpenCFDIRelacionados", false, "ucSummary"},
        {"ShowBuyOrderTab", false, "ucSummary"},
        {"OpenGeneral", false, "ucGeneral"},
    };
    for (const auto& c : cases) {
        auto w = open(6);
        // Gives each round a known starting value, so an unchanged PanelOpened can be told from
        // one the command set.
        run(w, "OpenSummary");
        ASSERT_EQ(w->PanelOpened, "ucSummary");
        // This flag decides which commission panel OpenCommissions opens: the partner one when
        // true, the ordinary one when false.
        w->ComissionTypeLPS = c.partnerCommissions;
        run(w, c.command);
        EXPECT_EQ(w->PanelOpened, c.panelOpened) << c.command;
        EXPECT_EQ(messages.count(), 0u) << c.command;
    }
}

// Three gates in a row: a selection, the dialog, and the question to the user. Each case stops at
// a later gate, and only the last one reaches the recalculation.
TEST_F(Dispatcher, UpdateCashFlowAsksBeforeRecalculating) {
    const struct {
        const char* selection;
        bool dialogOk;
        ui::MsgResult answer;
        std::vector<std::string> calls;
    } cases[] = {
        {"", true, ui::MsgResult::Yes, {}},
        {"12", false, ui::MsgResult::Yes, {"proc.CashFlowDialog(12)"}},
        {"12", true, ui::MsgResult::No, {"proc.CashFlowDialog(12)"}},
        {"12", true, ui::MsgResult::Yes, {"proc.CashFlowDialog(12)", "proc.GenerateCashFlow"}},
    };
    for (const auto& c : cases) {
        ProcedureAnswers answers;
        answers.cashFlowOk = c.dialogOk;
        plug(answers);
        // The selection is set before the command because it reads the host's list; there is no
        // window here to take an ID from.
        document::moduleState().AllIDs = c.selection;
        callLog().clear();
        messages.clear();
        messages.queueAnswer(c.answer);
        std::int32_t module = 0;
        document::ExecuteFunction(nullptr, "UpdateCashFlow", module);
        EXPECT_EQ(callsOf("proc."), c.calls) << c.selection;
        // Looking at the first character tests for a non-empty selection. The question is expected
        // only after the dialog was accepted for one.
        EXPECT_EQ(told("Desea actualizar el flujo?"), c.dialogOk && *c.selection) << c.selection;
    }
}

TEST_F(Dispatcher, BCLClosedRunsExitOnTheWindowAndTellsWhetherItClosed) {
    auto w = open(6);
    // The host asks its main object and receives True once the window has closed.
    EXPECT_TRUE(rt::CBool(rt::callMethod(main, "BCLClosed")));
    EXPECT_FALSE(w->isLoaded());
}

// ---- Deleting and reactivating -------------------------------------------------------------------

class DeleteStamped : public Dispatcher {
protected:
    // Gives document 6 the dependent data a deletion has to deal with: a fiscal row, a stock
    // movement, a serial number and a sale globalized into it.
    void SetUp() override {
        Dispatcher::SetUp();
        db->ExecuteNonQuery("DELETE FROM docDocumentCFD");
        db->ExecuteNonQuery("DELETE FROM docDocumentCFDiSAT");
        // Not sent yet: each test moves its status forward.
        db->ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID, CFDStatusID) VALUES (6, 1)");
        db->ExecuteNonQuery("UPDATE docDocument SET DocRecipientID = 1 WHERE DocumentID = 6");
        db->ExecuteNonQuery(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES (6, 1, 1, -2)");
        db->ExecuteNonQuery("INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber) VALUES (6, 'S-1')");
        // Invoice 6 had globalized sale 7.
        db->ExecuteNonQuery("UPDATE docDocument SET Globalized = -1, DestinationDocumentID = 6 WHERE DocumentID = 7");
        // A selection that does not contain 6, so a command that mistakenly worked on the
        // selection, or overwrote it, would be noticed.
        document::moduleState().AllIDs = "1,2";
    }
};

// A document whose CFDi is stamped, or was sent and its outcome is not known, is never deleted,
// whether the register holds its row or not: it can only be cancelled, through the SAT.
TEST_F(DeleteStamped, AStampedCustomerDocumentIsRefusedWithOrWithoutItsRegisterRow) {
    // Status 2 is the case sent without a known outcome and has a message of its own; status 3 is
    // stamped. The register row and the recipient vary to show that neither opens a way to delete.
    const struct {
        const char* recipient;
        int status;
        bool registerRow;
        const char* text;
    } cases[] = {
        {"1", 2, true,
         "No se puede suprimir el documento: se envió a timbrar y todavía no se sabe si el proveedor lo timbró. "
         "Tímbrelo de nuevo para conocer su timbre."},
        {"1", 3, false, "No se pueden suprimir documentos timbrados"},
        {"7", 3, false, "No se pueden suprimir documentos timbrados"},
        {"1", 3, true, "No se pueden suprimir documentos timbrados"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recipient) + "/" + std::to_string(c.status) + (c.registerRow ? "/row" : ""));
        messages.clear();
        // A stamped document keeps its party's kind: another recipient's is a copy of invoice 6.
        const int id = std::string(c.recipient) == "1" ? 6 : 66;
        // Made only when needed and only once. Copying through a temporary table lets the key and
        // recipient be changed before the insert, without listing all the columns.
        if (id != 6 && value("SELECT Count(*) FROM docDocument WHERE DocumentID = 66") == "0") {
            db->ExecuteNonQuery("CREATE TEMP TABLE copied AS SELECT * FROM docDocument WHERE DocumentID = 6");
            db->ExecuteNonQuery(std::string("UPDATE temp.copied SET DocumentID = 66, DocRecipientID = ") + c.recipient);
            db->ExecuteNonQuery("INSERT INTO docDocument SELECT * FROM temp.copied");
            db->ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID, CFDStatusID) VALUES (66, 0)");
        }
        // Fills in the sent XML, the fiscal folio and the seal together with the status. The folio
        // carries the document's number, so documents 6 and 66 do not share one.
        db->ExecuteNonQuery(
            "UPDATE docDocumentCFD SET CFDStatusID = ?, CFDSentXML = '<cfdi:Comprobante/>', CFDIFolioFiscal = ?, "
            "CFDFileXML = '/cfdi/prueba.xml', CFDISelloDigitalSAT = 'sello-sat' WHERE DocumentID = ?",
            {rt::Variant(c.status), rt::Variant("UUID-" + std::to_string(id)), rt::Variant(id)});
        db->ExecuteNonQuery("DELETE FROM docDocumentCFDiSAT");
        // In the cases without a register row the refusal has to come from the status alone.
        if (c.registerRow)
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentCFDiSAT (UUID, TipoEmisionID, DocumentID) VALUES ('AAA-111', 1, ?)",
                {rt::Variant(id)});
        // The counter runs on across cases, so it is noted first and compared by difference.
        const long failures = ui::failuresTold();
        auto w = open(id);
        messages.queueAnswer(ui::MsgResult::Yes);  // were the engine to ask
        run(w, "Delete");
        // Fatal, because the lines below read the first message.
        ASSERT_GE(messages.count(), 1u);
        EXPECT_EQ(messages.entries().front().text, c.text);
        EXPECT_EQ(messages.entries().front().title, "Suprimir");
        EXPECT_EQ(messages.entries().front().icon, ui::MsgIcon::Information);
        // Told as a failure: a scripted run ends with it.
        EXPECT_EQ(ui::failuresTold(), failures + 1);
        // The date is still empty, so the document was not marked as deleted.
        EXPECT_EQ(value("SELECT DeletedOn FROM docDocument WHERE DocumentID = " + std::to_string(id)), "NULL");
        if (c.registerRow) {
            EXPECT_EQ(value("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID = 'AAA-111'"), std::to_string(id));
        }
        // The engine was not even asked to confirm. The second prefix also covers its DeleteRecord
        // call.
        EXPECT_FALSE(logged("engine.ConfirmDelete"));
        EXPECT_FALSE(logged("engine.Delete"));
    }
}

// A document not stamped is deleted, and a register row that names it is unlinked.
TEST_F(DeleteStamped, AnUnstampedOneIsDeletedAndItsRegisterRowUnlinked) {
    // Needed so that deleting the payments leaves a log line in place of the real procedure.
    plug();
    db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID = 1 WHERE DocumentID = 6");
    db->ExecuteNonQuery("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('AAA-111', 6)");
    auto w = open(6);
    // Put to 0 so that the -1 expected at the end must come from this command.
    document::moduleState().MustRefreshList = 0;
    messages.queueAnswer(ui::MsgResult::Yes);  // the engine's question
    run(w, "Delete");
    // The one message is the engine's question itself; nothing else was said.
    EXPECT_EQ(messages.count(), 1u);
    // The row stays in the table and is marked by its date. The stock movement below, in contrast,
    // is really removed.
    EXPECT_NE(value("SELECT DeletedOn FROM docDocument WHERE DocumentID = 6"), "NULL");
    EXPECT_EQ(value("SELECT MustBeSynchronized || '' FROM docDocument WHERE DocumentID = 6"), "-1");
    // The register keeps its row and loses only the link, with 0 standing for no document.
    EXPECT_EQ(value("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID = 'AAA-111'"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID = 6"), "0");
    EXPECT_NE(value("SELECT DeletedOn FROM docDocumentSerialNumber WHERE DocumentID = 6"), "NULL");
    EXPECT_EQ(value("SELECT DeletedBy FROM docDocumentSerialNumber WHERE DocumentID = 6"), "1");
    // The sale that was globalized into invoice 6 is released, so both its flag and its
    // destination return to 0.
    EXPECT_EQ(value("SELECT Globalized || '/' || DestinationDocumentID FROM docDocument WHERE DocumentID = 7"), "0/0");
    EXPECT_EQ(callsOf("proc."), std::vector<std::string>{"proc.DeleteDocumentPayments(6)"});
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    // The selection of the host is left alone, and the window stays open.
    EXPECT_EQ(document::moduleState().AllIDs, "1,2");
    EXPECT_TRUE(w->isLoaded());
    EXPECT_TRUE(w->Deleted);
}

TEST_F(DeleteStamped, AFailingFollowUpLeavesTheDocumentLiveAndUntouched) {
    plug();
    db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID = 1 WHERE DocumentID = 6");
    db->ExecuteNonQuery("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('AAA-111', 6)");
    // Makes every update of the register fail, which breaks the deletion at one of its follow-up
    // steps.
    db->ExecuteNonQuery(
        "CREATE TRIGGER refuseUnlink BEFORE UPDATE ON docDocumentCFDiSAT BEGIN "
        "SELECT RAISE(ABORT, 'registro bloqueado'); END");
    // IFNULL is needed because joining a NULL with || makes the whole result NULL. "live" then
    // stands for a document without a deletion date.
    const std::string document6 =
        "SELECT IFNULL(DeletedOn, 'live') || '/' || IFNULL(MustBeSynchronized, '-') FROM docDocument WHERE DocumentID "
        "= 6";
    const std::string before = value(document6);
    // Checks the starting point; otherwise an already deleted document would pass as unchanged.
    ASSERT_EQ(before.substr(0, 5), "live/");
    auto w = open(6);
    document::moduleState().MustRefreshList = 0;
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_THROW(run(w, "Delete"), rt::Error);
    EXPECT_EQ(value(document6), before);
    // The stock movement, the serial number and the globalized sale must all be as they were
    // seeded: one failing step undoes or prevents the others.
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID = 6"), "1");
    EXPECT_EQ(value("SELECT IFNULL(DeletedOn, 'live') FROM docDocumentSerialNumber WHERE DocumentID = 6"), "live");
    EXPECT_EQ(value("SELECT Globalized || '/' || DestinationDocumentID FROM docDocument WHERE DocumentID = 7"), "-1/6");
    // The state in memory has to agree with the database, so the window is not marked deleted and
    // no list refresh is requested.
    EXPECT_FALSE(w->Deleted);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(DeleteStamped, AnsweringNoToTheEnginesQuestionDeletesNothing) {
    db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID = 1 WHERE DocumentID = 6");
    db->ExecuteNonQuery("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('AAA-111', 6)");
    auto w = open(6);
    // Refusing must leave the document, its register link and its stock movement in place, so all
    // three are read back.
    messages.queueAnswer(ui::MsgResult::No);
    run(w, "Delete");
    EXPECT_EQ(value("SELECT DeletedOn FROM docDocument WHERE DocumentID = 6"), "NULL");
    EXPECT_EQ(value("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID = 'AAA-111'"), "6");
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID = 6"), "1");
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(Dispatcher, ReactivatingADeletedDocumentRelinksItsRegisterRowWhenItHasAFolioFiscal) {
    const struct {
        const char* folioFiscal;  // nullptr: no CFDi row
        const char* registerRowDocument;
    } cases[] = {{"UUID-6", "6"}, {nullptr, "0"}};
    // Both rounds start from an unlinked register row. With the folio "UUID-6" on the document it
    // is linked to 6 again; without a fiscal row there is nothing to match and it stays 0.
    for (const auto& c : cases) {
        db->ExecuteNonQuery("DELETE FROM docDocumentCFD");
        db->ExecuteNonQuery("DELETE FROM docDocumentCFDiSAT");
        db->ExecuteNonQuery("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('UUID-6', 0)");
        if (c.folioFiscal)
            db->ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (6, ?)",
                                {rt::Variant(c.folioFiscal)});
        // The first round ends with the document live again, so each round marks it as deleted
        // anew.
        db->ExecuteNonQuery(
            "UPDATE docDocument SET DeletedOn = '2024-03-01 10:00:00', DeletedBy = 1, MustBeSynchronized = 0 "
            "WHERE DocumentID = 6");
        db->ExecuteNonQuery("DELETE FROM docDocumentSerialNumber");
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber, DeletedOn, DeletedBy) VALUES (6, 'S', "
            "'2024-03-01 10:00:00', 1)");
        document::moduleState().AllIDs = "3";

        // No: it stays deleted and the window open.
        auto w = open(6);
        // The same Delete command reactivates when the window's record is marked as deleted.
        w->Deleted = true;
        messages.queueAnswer(ui::MsgResult::No);
        run(w, "Delete");
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "¿Está seguro de querer reactivar este documento?");
        EXPECT_EQ(messages.last().title, "Reactivar documento");
        EXPECT_NE(value("SELECT DeletedOn FROM docDocument WHERE DocumentID = 6"), "NULL");
        // Fatal, because the second half of the round repeats the command in this same window.
        ASSERT_TRUE(w->isLoaded());

        messages.queueAnswer(ui::MsgResult::Yes);
        run(w, "Delete");
        // All three columns in one text: no deletion date, no deleting user, and marked for
        // synchronization with -1.
        EXPECT_EQ(value("SELECT IFNULL(DeletedOn, 'live') || '/' || DeletedBy || '/' || MustBeSynchronized FROM "
                        "docDocument WHERE DocumentID = 6"),
                  "live/0/-1");
        EXPECT_EQ(value("SELECT IFNULL(DeletedOn, 'live') || '/' || DeletedBy FROM docDocumentSerialNumber"), "live/0");
        EXPECT_EQ(value("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID = 'UUID-6'"), c.registerRowDocument);
        EXPECT_TRUE(w->DataHasChanged);
        // A successful reactivation closes the window, while the refusal above left it open.
        EXPECT_FALSE(w->isLoaded());
        EXPECT_EQ(document::moduleState().AllIDs, "3");
    }
}

// ---- Cancelling and reactivating --------------------------------------------------------------------

TEST_F(Dispatcher, CancelDocumentOnACancelledDocumentReactivatesIt) {
    db->ExecuteNonQuery("DELETE FROM docDocumentCFD");
    // The comments are emptied so that the reactivation text found at the end can only come from
    // this command.
    db->ExecuteNonQuery(
        "UPDATE docDocument SET CancelledOn = '2024-03-01 10:00:00', CancelledBy = 1, Comments = NULL WHERE "
        "DocumentID = 6");
    db->ExecuteNonQuery("UPDATE orgProductKardex SET Cancelled = -1 WHERE DocumentID = 6");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber, CancelledOn, CancelledBy) VALUES (6, 'S', "
        "'2024-03-01 10:00:00', 1)");

    // The editor refuses its data: nothing is reactivated.
    auto w = open(6);
    // This mark makes CancelDocument work in the opposite direction and reactivate.
    w->Cancelled = true;
    // Tried first with a refusing editor: the validation comes before the engine is asked to
    // reactivate.
    panels["ucGeneral"]->valid = false;
    run(w, "CancelDocument");
    EXPECT_NE(value("SELECT CancelledOn FROM docDocument WHERE DocumentID = 6"), "NULL");
    EXPECT_FALSE(logged("engine.ReactivateDocument"));
    EXPECT_TRUE(w->Cancelled);

    panels["ucGeneral"]->valid = true;
    messages.queueAnswer(ui::MsgResult::Yes);  // the engine's question
    run(w, "CancelDocument");
    EXPECT_EQ(value("SELECT CancelledOn FROM docDocument WHERE DocumentID = 6"), "NULL");
    // The stock movements of the document count again once none of them is marked as cancelled.
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID = 6 AND Cancelled <> 0"), "0");
    // The cancelling user goes back to NULL here, shown as "none", whereas reactivating a deleted
    // document sets its deleting user to 0.
    EXPECT_EQ(value("SELECT IFNULL(CancelledOn, 'live') || '/' || IFNULL(CancelledBy, 'none') FROM "
                    "docDocumentSerialNumber WHERE DocumentID = 6"),
              "live/none");
    EXPECT_NE(value("SELECT Comments FROM docDocument WHERE DocumentID = 6").find("Documento reactivado por admin"),
              std::string::npos);
    EXPECT_FALSE(w->Cancelled);
    // The window stays open, unlike after the reactivation of a deleted document.
    EXPECT_TRUE(w->isLoaded());
}

TEST_F(Dispatcher, CancelDocumentMarksAndClosesOnlyWhenTheCancellationHappened) {
    const struct { bool cancelled; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        ProcedureAnswers answers;
        answers.cancelled = c.cancelled;
        plug(answers);
        auto w = open(6);
        // The selection differs from the open document, so the logged "6" proves that the command
        // passes the window's own ID and leaves the selection alone.
        document::moduleState().AllIDs = "2,3";
        run(w, "CancelDocument");
        EXPECT_EQ(callsOf("proc."), std::vector<std::string>{"proc.CancelMultipleDocument(6, False)"});
        // Mark, change flag and closing all follow the procedure's answer: with False the window
        // stays open and unmarked.
        EXPECT_EQ(w->Cancelled, c.cancelled);
        EXPECT_EQ(w->DataHasChanged, c.cancelled);
        EXPECT_EQ(w->isLoaded(), !c.cancelled);
        EXPECT_EQ(document::moduleState().AllIDs, "2,3");
    }
}

// On a stamped document cancelled only in the books the control reads "Cancelar ante el SAT": it
// hands the document to the cancellation at the SAT (no question whether to) and reactivates
// nothing.
TEST_F(Dispatcher, CancelDocumentOnAStampCancelledOnlyInTheBooksCancelsItAtTheSat) {
    db->ExecuteNonQuery("DELETE FROM docDocumentCFD");
    // Stamped, with a cancellation status of 0, while the next statement gives the document a
    // cancellation date. The two together make the case cancelled in the books only.
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDCancelledStatusID, CFDIFolioFiscal, CFDFileXML, "
        "CFDISelloDigitalSAT) VALUES (6, 3, 0, '5F2A1C3E-0000-4000-8000-000000000006', '/cfdi/6.xml', 'sello-sat')");
    db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn = '2024-03-01 10:00:00' WHERE DocumentID = 6");
    ProcedureAnswers answers;
    answers.cancelled = true;
    plug(answers);
    auto w = open(6);
    w->Cancelled = true;
    run(w, "CancelDocument");
    // The flag is True here, against False for the ordinary cancellation of a live document.
    EXPECT_EQ(callsOf("proc."), std::vector<std::string>{"proc.CancelMultipleDocument(6, True)"});
    EXPECT_FALSE(logged("engine.ReactivateDocument"));
    // The cancellation in the books remains in force, whatever is done at the SAT.
    EXPECT_NE(value("SELECT CancelledOn FROM docDocument WHERE DocumentID = 6"), "NULL");
}

TEST_F(Dispatcher, CancelDocumentOnANewDocumentDoesNothing) {
    plug();
    // ID 0 is a record never stored, so there is nothing to cancel and not even a message is due.
    auto w = open(0);
    run(w, "CancelDocument");
    EXPECT_TRUE(callsOf("proc.").empty());
    EXPECT_EQ(messages.count(), 0u);
}

// ---- Stamping --------------------------------------------------------------------------------------

TEST_F(Dispatcher, TimbrarCFDIClosesAndRefreshesOnlyOnARealStamp) {
    const struct {
        bool addendaFilled;
        bool stamped;
        bool stampAsked;
    } cases[] = {{true, false, true}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        ProcedureAnswers answers;
        answers.addendaFilled = c.addendaFilled;
        answers.stamped = c.stamped;
        plug(answers);
        auto w = open(6);
        panels["ucGeneral"]->edit->setText("Timbrado");
        // A value the command never writes itself: finding 7 afterwards shows the refresh flag was
        // not touched.
        document::moduleState().MustRefreshList = 7;
        run(w, "TimbrarCFDI");
        EXPECT_EQ(title(), "Timbrado");  // saved first in every case
        EXPECT_EQ(logged("proc.TimbrarCFDI"), c.stampAsked);
        // Closing and refreshing need both that the stamp was asked for and that it succeeded.
        const bool success = c.stampAsked && c.stamped;
        EXPECT_EQ(document::moduleState().MustRefreshList, success ? -1 : 7);
        EXPECT_EQ(w->isLoaded(), !success);
        if (c.stampAsked) {
            // The window may be closed by now, but its object is still held by the test, so its
            // document type can be read.
            EXPECT_TRUE(logged("proc.TimbrarCFDI(" + std::to_string(w->DocumentTypeID) + ", 6, False)"));
        }
    }
}

// A cancelled document is never saved nor asked questions, nor stamped: the clerk is told why and
// the command fails; one whose CFDi is still valid at the SAT is pointed to the control that
// cancels it there. Nothing is handed to the stamping library.
TEST_F(Dispatcher, TimbrarCFDIOnACancelledDocumentIsRefused) {
    // Each pair is the stamp status and the cancellation status. Only a stamped document not
    // cancelled at the SAT, 3 with 0, gets the longer text that points to the other control.
    const struct {
        int status, cancelledStatus;
        const char* shown;
    } cases[] = {
        {0, 0, "El documento está cancelado: no se timbra."},
        {3, 3, "El documento está cancelado: no se timbra."},
        {3, 0,
         "El documento está cancelado: no se timbra. Su CFDi sigue vigente ante el SAT; para cancelarlo allí use "
         "\"Cancelar ante el SAT\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // A stamped row is not deleted: each case starts from the fixture again.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        db->ExecuteNonQuery("DELETE FROM docDocumentCFD");
        // Supplies matching pieces of column names and values for the given status, which are
        // joined into the INSERT below.
        const testsupport::StampWritten stamp = testsupport::stampWritten(c.status, 6);
        db->ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDCancelledStatusID" +
                                stamp.columns + ") VALUES (6, ?, ?" + stamp.values + ")",
                            {rt::Variant(c.status), rt::Variant(c.cancelledStatus)});
        db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn='2026-12-16 00:00:00' WHERE DocumentID=6");
        ProcedureAnswers answers;
        answers.stamped = true;
        plug(answers);
        auto w = open(6);
        // Both the row and the window are marked as cancelled, so they agree on the state.
        w->Cancelled = true;
        panels["ucGeneral"]->edit->setText("No se guarda");
        messages.clear();
        const long failures = ui::failuresTold();
        run(w, "TimbrarCFDI");
        // The typed text was not stored, so the refusal comes before the save that TimbrarCFDI
        // makes for a live document.
        EXPECT_EQ(title(), "Material para obra Cumbres");
        EXPECT_FALSE(logged("proc.TimbrarCFDI"));
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, c.shown);
        EXPECT_EQ(messages.last().title, "Timbrar CFDI");
        EXPECT_EQ(ui::failuresTold(), failures + 1);
    }
}

// From the list, TimbrarCFDI stamps the selected records as the module's document type (a
// collection module's as payment CFDi), not forced, and refreshes the list on success.
TEST_F(Dispatcher, TimbrarCFDIFromTheListStampsTheSelection) {
    // Replaced and not just added, so that the module has exactly one document type to find.
    db->ExecuteNonQuery("DELETE FROM engModuleParameter WHERE ModuleID=248 AND ParameterKey='DocumentTypeID'");
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (248, 'DocumentTypeID', '31')");
    const struct {
        const char* selection;
        bool stamped;
        std::vector<std::string> calls;
        int refresh;
    } cases[] = {
        {"", true, {}, 7},
        {"3,4", true, {"proc.TimbrarCFDI(31, 3,4, False)"}, -1},
        {" 4 ", false, {"proc.TimbrarCFDI(31, 4, False)"}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        ProcedureAnswers answers;
        answers.stamped = c.stamped;
        plug(answers);
        document::moduleState().AllIDs = c.selection;
        document::moduleState().MustRefreshList = 7;
        callLog().clear();
        // The module passed by the caller decides the document type, as there is no window to ask.
        std::int32_t module = 248;
        document::ExecuteFunction(nullptr, "TimbrarCFDI", module);
        EXPECT_EQ(callsOf("proc."), c.calls);
        EXPECT_EQ(document::moduleState().MustRefreshList, c.refresh);
    }
}

// ---- Clearing the window -------------------------------------------------------------------------

TEST_F(Dispatcher, ClearFormDataClearsTheLoadedPanelsAndShowsTheGeneralOne) {
    auto w = open(6);
    services->ShowPanel(w->self(), "ucPayment");
    // Set by hand to a panel other than the general one, so the checks can show that clearing
    // leaves PanelOpened alone.
    w->PanelOpened = "ucPayment";
    document::moduleState().MustRefreshList = 1;
    // Drops the lines from showing the payments panel, because the whole log is compared below.
    callLog().clear();
    // Called directly on the window and not as a dispatcher command, so only the clearing itself
    // is logged.
    w->ClearData();
    EXPECT_EQ(w->ID, 0);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    EXPECT_EQ(w->PanelOpened, "ucPayment");
    // The delivery agenda loads with the window; the panels never shown stay as they are.
    EXPECT_EQ(callLog(),
              (std::vector<std::string>{"ucGeneral.ClearData", "ucPayment.ClearData", "ucDeliveryAgenda.ClearData",
                                        "engine.ShowPanel(frmMain, ucGeneral)"}));
    // What is in view changes to the general panel although PanelOpened still names the payments
    // one.
    EXPECT_FALSE(panels["ucPayment"]->isVisible());
    EXPECT_TRUE(panels["ucGeneral"]->isVisible());
}

// ---- Label editor, About, calculator -----------------------------------------------------------

TEST_F(Dispatcher, LabelEditorIsSharedByAllWindowsAndSavedOnlyWhenShown) {
    auto first = open(6);
    run(first, "MultilingualSaveLabels");
    // Nothing has been shown yet, so there is nothing to save and no panel is asked.
    EXPECT_TRUE(callLog().empty());
    run(first, "MultilingualShowLabels");
    EXPECT_TRUE(document::moduleState().LabelsShown);
    // The loaded panels: the editor and the delivery agenda, which load with the window.
    EXPECT_EQ(callsOf("engine.Multilingual"),
              (std::vector<std::string>{"engine.MultilingualLoadLabelControls(Document, ucGeneral)",
                                        "engine.MultilingualLoadLabelControls(Document, ucDeliveryAgenda)"}));
    // Another window saves what the first one showed.
    auto second = open(7);
    run(second, "MultilingualSaveLabels");
    EXPECT_FALSE(document::moduleState().LabelsShown);
    EXPECT_EQ(callsOf("engine.Multilingual"),
              (std::vector<std::string>{"engine.MultilingualSaveLabelControls(Document, ucGeneral)",
                                        "engine.MultilingualSaveLabelControls(Document, ucDeliveryAgenda)"}));
    callLog().clear();
    run(second, "MultilingualShowLabels");
    // The command toggles: the first run loads the label controls and the second hides them, panel
    // by panel in the same order.
    run(second, "MultilingualShowLabels");
    EXPECT_EQ(callsOf("engine.Multilingual"),
              (std::vector<std::string>{"engine.MultilingualLoadLabelControls(Document, ucGeneral)",
                                        "engine.MultilingualLoadLabelControls(Document, ucDeliveryAgenda)",
                                        "engine.MultilingualHideLabelControls(ucGeneral)",
                                        "engine.MultilingualHideLabelControls(ucDeliveryAgenda)"}));
}

TEST_F(Dispatcher, AboutShowsTheLibrarysVersion) {
    std::int32_t module = 0;
    // Works without a window, and again with the name in lower case.
    document::ExecuteFunction(nullptr, "about", module);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Version " + document::LibraryVersionText());
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::None);
    EXPECT_EQ(messages.last().buttons, ui::MsgButtons::Ok);
    // Pins the number itself; the comparison above would pass with whatever the function returned.
    EXPECT_EQ(document::LibraryVersionText(), "2.1.3");
}

TEST_F(Dispatcher, OpenCalculatorStartsTheFirstCalculatorOnThePathWithoutWaiting) {
    // The directory removes itself with its contents when the test ends.
    QTemporaryDir bin;
    const QString marker = bin.filePath("started");
    // Two calculators are installed; the first in the order wins.
    for (const char* program : {"galculator", "xcalc"}) {
        QFile script(bin.filePath(program));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written aside and renamed (by full path: the calculator runs with the test's PATH), so that the marker
        // appears whole: the test reads it as soon as it is there.
        const std::string to = "'" + marker.toStdString() + "'";
        script.write(
            ("#!/bin/sh\necho " + std::string(program) + " > " + to + ".part && /bin/mv " + to + ".part " + to + "\n")
                .c_str());
        script.close();
        // A program has to be executable to be found on the path and started.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // PATH belongs to the whole process, so it is saved here and put back straight after the
    // launch. An unset variable would give a null pointer, hence the empty text.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent:" + bin.path().toStdString()).c_str(), 1);
    std::int32_t module = 0;
    document::ExecuteFunction(nullptr, "OpenCalculator", module);
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(messages.count(), 0u);
    // The command does not wait for the calculator, so the test does: up to 500 rounds of 10 ms,
    // about five seconds, ending as soon as the marker appears.
    for (int i = 0; i < 500 && !QFileInfo::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QFile started(marker);
    // Fatal on purpose: if the marker never appeared there is nothing to read.
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(started.readAll().trimmed().toStdString(), "galculator");
}

// ---- From the host, without a window ----------------------------------------------------------------

TEST_F(Dispatcher, FromTheHostWindowCommandsFailOrStopAndListCommandsRun) {
    plug();
    rt::letProperty(main, "AllIDs", rt::Variant("4,5"));
    // Goes through the main object as the host would. tryInvoke reports an error in its result
    // instead of throwing, so a failing command can be examined.
    auto call = [&](const char* command) {
        rt::Args args{rt::Variant(command)};
        return rt::tryInvoke(main, "ExecuteFunction", rt::CallKind::Method, args);
    };
    // Opening a panel needs a window; without one the host receives the error for an object that
    // is not set.
    const rt::CallResult summary = call("OpenSummary");
    EXPECT_FALSE(summary.ok);
    EXPECT_EQ(summary.errorNumber, rt::err::ObjectVariableNotSet);

    const std::string before = title();
    // Saving without a window does not count as an error: the call succeeds, a validation message
    // is shown and the engine's Save is not reached.
    EXPECT_TRUE(call("Save").ok);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_FALSE(logged("engine.Save"));
    EXPECT_EQ(title(), before);

    // Emptied so that the single message expected next belongs to the copy command.
    messages.clear();
    EXPECT_TRUE(call("CopyToNewItem").ok);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Validación");

    // These two work on lists and run without a window; the second receives Nothing in its place.
    EXPECT_TRUE(call("CopySalesToInvoices").ok);
    EXPECT_TRUE(call("GlobalizedInvoice").ok);
    EXPECT_EQ(callsOf("proc."),
              (std::vector<std::string>{"proc.CopySalesToInvoices(False)", "proc.GlobalizedInvoice(Nothing)"}));
}

TEST_F(Dispatcher, ChangeDeliveryDateReceivesTheModuleTheCallerPassed) {
    plug();
    // The host passes only the command here, without a module.
    rt::callMethod(main, "ExecuteFunction", {rt::Variant("ChangeDeliveryDate")});
    // Opening clears the log, so the list compared below holds the line of the window's call.
    auto w = open(6);
    run(w, "ChangeDeliveryDate");
    // The 0 is the default module of run, handed on unchanged by the dispatcher.
    EXPECT_EQ(callsOf("proc."), std::vector<std::string>{"proc.ChangeDeliveryDate(0)"});
}

}  // namespace
