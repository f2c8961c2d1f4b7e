// Every command of the table reached from a real window: once with the window's sixteen panels
// and every procedure of the other subsystems plugged in (each reaches its action), once with
// neither (each says that it is not available yet, or runs the dispatcher's own work).
#include <QTemporaryDir>
#include <cctype>
#include <cstdlib>
#include <set>

#include "DispatcherSupport.h"
#include "generation/InstallGeneration.h"
#include "host/CommandTable.h"
#include "model/services/CounterpartService.h"
#include "platform/engine/Recordset.h"

namespace {

using namespace dispatch_test;

// What a command is expected to do: a log line it starts ("proc.", "engine.", "ucX."), NA (the
// not-available message), "closed" (the window closed), "msg:" a message text, "starts:" the start of
// one, "sql:" a query
// and, after " => ", what it reads afterwards, or "" (nothing at all).
struct Expected {
    // Spelled exactly as in the command table and kept in the same position, since
    // HoldsTheCommandsInTheirOrderOnceEach compares both.
    const char* command;
    // Checked by runAll(true), where the procedures are recorded instead of executed.
    const char* withSubsystems;
    // Checked by runAll(false), where the generation area is installed and its commands do real
    // work on the database.
    const char* withoutSubsystems;
};

constexpr const char* NA = "NA";
constexpr const char* kNoStatusGroup = "msg:No se han definido parámetros de estatus para el módulo";
// A macro rather than a constant, because the table appends the expected value by joining adjacent
// string literals, which a pointer variable does not allow. With "-1/0" added, the entry reads the
// two flags of document 6 and expects -1/0.
#define kAuthorizations "sql:SELECT Authorized || '/' || Authorized2 FROM docDocument WHERE DocumentID = 6 => "
// The message lists one line per rejected document. The selection is always "6" here, so F1 is the
// single line expected.
constexpr const char* kNotCancelled =
    "msg:Los siguientes documentos no se pueden reactivar porque NO están cancelados:\r\n\r\nF1\r\n";
// The module's quotation function is set without its library part.
constexpr const char* kBadQuotationFunction =
    "msg:La función para el cotizador no está bien escrita o no existe, revise los parámetros del módulo.";

constexpr const char* kMakeTheInvoice = "msg:¿Está seguro de querer generar esa factura?";

// Also a macro for literal joining: SHOW("ucSummary") becomes engine.ShowPanel(frmMain,
// ucSummary).
#define SHOW(panel) "engine.ShowPanel(frmMain, " panel ")"

// The order matters twice. It mirrors the command table, and runAll works through it on one
// database, so a row can depend on what earlier rows did: EditAuthorized2 expects -1/-1 only
// because EditAuthorized1 has already set the first flag.
const Expected kExpected[] = {
    {"OpenSummary", SHOW("ucSummary"), NA},
    {"OpenGeneral", "ucGeneral.ShowMessageComissions(False)", NA},
    {"OpenPayments", "ucPayment.UpdateTotal", NA},
    {"OpenCommissions", "engine.ShowPanel(frmMain, ucCommission", NA},
    {"OpenDeliveryAgenda", SHOW("ucDeliveryAgenda"), NA},
    {"OpenDeliveries", SHOW("ucDeliveryHistory"), NA},
    {"OpenDeliverySummary", SHOW("ucDeliverySummary"), NA},
    {"OpenBusinessEntity", "ucGeneral.OpenBusinessEntity", NA},
    {"OpenContact", "ucGeneral.OpenContact", NA},
    {"OpenEmployee", "ucGeneral.OpenEmployee", NA},
    {"OpenCustomer", "ucGeneral.OpenCustomer", NA},
    {"OpenSupplier", "ucGeneral.OpenSupplier", NA},
    {"OpenComments", SHOW("ucComments"), NA},
    {"OpenEvaluation", SHOW("ucEvaluation"), NA},
    {"OpenExtraFields", SHOW("ucExtraFields"), NA},
    {"OpenCFDIRelacionados", SHOW("ucDocRelacionados"), NA},
    {"OpenPaymentsAgenda", "ucGeneral.ShowPaymentsAgendaForm", NA},
    {"CopyToInvoice", "ucGeneral.CopyToInvoice", NA},
    {"GenerateDelivery", "ucGeneral.GenerateDocumentDelivery", NA},
    {"CopyToQuote", "ucGeneral.CopyToQuote", NA},
    {"CopyToPurchaseOrder", "ucGeneral.CopyToPurchaseOrder", NA},
    {"CopyToOpportunity", "ucGeneral.CopyToOpportunity", NA},
    {"CopyToSale", "ucGeneral.CopyToSale", NA},
    {"CopyToOrder", "ucGeneral.CopyToOrder", NA},
    {"NewItem", "engine.NewInstanceOfThisModule", "engine.NewInstanceOfThisModule"},
    {"CopyToNewItem", "ucGeneral.ClearDataForDocumentCopy", NA},
    {"SaveAndClose", "engine.SaveAndClose", "engine.SaveAndClose"},
    {"SaveAndNew", "ucGeneral.ResetMetodoDePago", NA},
    {"Save", "engine.Save(frmMain)", "engine.Save(frmMain)"},
    {"Delete", "engine.ConfirmDelete", "engine.ConfirmDelete"},
    {"CancelDocument", "proc.CancelMultipleDocument(6, False)", NA},
    {"OpenProduct", "ucGeneral.OpenProduct", NA},
    {"FindProduct", "ucGeneral.FindProduct", NA},
    {"ShowHeaderFooterTemplate", SHOW("ucHeaderFooterModel"), NA},
    {"InsertNewTemplate", "ucHeaderFooterModel.InsertNewTemplate", NA},
    {"RemoveTemplate", "ucHeaderFooterModel.RemoveTemplate", NA},
    {"PrintDoc", "engine.PrintDoc(frmMain, 1)", "engine.PrintDoc(frmMain, 1)"},
    {"PrintPreview", "engine.PrintDoc(frmMain, 2)", "engine.PrintDoc(frmMain, 2)"},
    {"PrintDocPopup", "engine.PrintDoc(frmMain, 3)", "engine.PrintDoc(frmMain, 3)"},
    {"About", "msg:Version 2.1.3", "msg:Version 2.1.3"},
    {"Exit", "closed", "closed"},
    {"SendModuleByMail", "engine.SendModuleMessage", NA},
    {"ImportExcelFile", "ucGeneral.ImportFromExcel", NA},
    {"ExportExcelFile", "ucGeneral.ExportToExcelFile", NA},
    {"OpenCalculator", "msg:No se encontró ninguna calculadora instalada en este equipo.",
     "msg:No se encontró ninguna calculadora instalada en este equipo."},
    {"OpenColorMix", "ucGeneral.OpenColorMix", NA},
    {"OpenModuleFiles", SHOW("ucModuleFiles"), NA},
    {"AddNewModuleFile", "ucModuleFiles.AddNewModuleFile", NA},
    {"EditModuleFile", "ucModuleFiles.EditModuleFile", NA},
    {"OpenFile", "ucModuleFiles.OpenFile", NA},
    {"DeleteModuleFile", "ucModuleFiles.DeleteModuleFile", NA},
    {"ShowCancellationReason", "ucGeneral.ShowDocumentCancellationReason", NA},
    {"OpenSerialNumber", "ucGeneral.OpenSerialNumber", NA},
    {"OpenLot", "ucGeneral.OpenLot", NA},
    {"OpenMatrix", "ucGeneral.OpenMatrix", NA},
    {"RecoveryDate", "ucGeneral.RecoveringDate", NA},
    {"GenerateCashFlow", "proc.GenerateCashFlow", NA},
    {"UpdateCashFlow", "proc.CashFlowDialog(6)", NA},
    // The labels are on before each command: showing them again hides them.
    {"MultilingualShowLabels", "engine.MultilingualHideLabelControls", ""},
    {"MultilingualSaveLabels", "engine.MultilingualSaveLabelControls", ""},
    {"MultilingualShowTranslationList", "engine.ShowMultilingualForm(frmMain, Document, )",
     "engine.ShowMultilingualForm(frmMain, Document, )"},
    {"NewPayment", "ucPayment.NewPayment", NA},
    {"EditPayment", "ucPayment.EditPayment", NA},
    {"DeletePayment", "ucPayment.DeletePayment", NA},
    // The invoicing of the selected sales is the generation area's own: it asks first.
    {"CopySalesToInvoices", "proc.CopySalesToInvoices(False)", kMakeTheInvoice},
    {"CopySalesToInvoicesBasedOnAgenda", "proc.CopySalesToInvoices(True)", kMakeTheInvoice},
    {"GenerateCFD", "proc.GenerateCFD(False)", kMakeTheInvoice},
    {"AssignCustomer", "proc.AssignCustomer", NA},
    {"ChangeDocumentStatus", kNoStatusGroup, kNoStatusGroup},
    {"ChangeDeliveryDate", "proc.ChangeDeliveryDate(0)", NA},
    {"GlobalizedInvoice", "proc.GlobalizedInvoice(frmMain)", NA},
    // Invoice 6 gets level 1, then level 2 as well.
    {"EditAuthorized1", kAuthorizations "-1/0", kAuthorizations "-1/0"},
    {"EditAuthorized2", kAuthorizations "-1/-1", kAuthorizations "-1/-1"},
    {"MassiveDelivery", "proc.MassiveDelivery(frmMain)", NA},
    {"CleanPartialOrders", "proc.CleanPartialOrders", NA},
    {"PayEmployeeCommission", "proc.PayEmployeeCommission", NA},
    {"CancelMultipleDocument", "proc.CancelMultipleDocument(6, False)", NA},
    {"CancelMultipleDocumentyTimbrar", "proc.CancelMultipleDocument(6, True)", NA},
    {"ActivateMultipleDocument", kNotCancelled, kNotCancelled},
    {"GlobalizedBuysToInvoice", "proc.GlobalizedBuysToInvoice(frmMain)", NA},
    {"AlertsForPaymentReceivable", "proc.AlertsForPaymentReceivable", NA},
    {"SendPaymentTerms", "ucGeneral.SendDocumentPaymentCalendar(True)", NA},
    {"InvoicePaymentCalendar", "proc.InvoicePaymentCalendar", "msg:0 facturas generadas"},
    {"OpenPeriodical", SHOW("ucPeriodical"), NA},
    {"CreateDocQuotation", kBadQuotationFunction, kBadQuotationFunction},
    {"UpdateDocumentPeriodical", "", ""},
    {"GeneratePeriodicalDocument", "proc.GeneratePeriodicalDocument", ""},
    {"AutoGeneratePeriodicalDocument", "proc.AutoGeneratePeriodicalDocument", ""},
    {"StartProduction", "proc.StartProduction", "msg:Una orden iniciada"},
    {"EndProduction", "proc.EndProduction", "msg:Una orden terminada"},
    {"ShowCFDErrors", "proc.ShowCFDErrors", NA},
    {"CreateProductionOrder", "proc.CreateProductionOrder(frmMain)",
     "sql:SELECT COUNT(*) FROM docDocument WHERE ModuleID = 294 AND SourceDocumentID = 6 => 1"},
    {"CreateStoreEntrance", "proc.CreateStoreEntrance(6)",
     "msg:La orden de producción ya se entrego completamente. Ya no hay productos terminados por entregar"},
    {"CreateOutSupplies", "proc.CreateOutSupplies(frmMain)",
     "msg:Todos los insumos fueron tomados del almacén. Ya no hay insumos por deplazar"},
    {"ShowBuyOrderTab", SHOW("ucBuyOrder"), NA},
    {"OpenAdditionalInformation", SHOW("ucAdditionalInformation"), NA},
    {"MassivePayment", "proc.MassivePayment", NA},
    {"NotIdentifiedPayment", "proc.NotIdentifiedPayment", NA},
    {"GenerateAccountReceivable", "proc.GenerateAccountReceivable", NA},
    {"GenerateAccountPayable", "proc.GenerateAccountPayable", NA},
    {"NuevoSusceptible", "proc.NuevoSusceptible", "msg:Las facturas seleccionadas no son de contratos"},
    {"GenerateProductRequest", "proc.GenerateProductRequest", "msg:1 documentos creados."},
    {"GenerateOCyOP", "proc.GenerateOCyOP", "msg:3 documentos creados."},
    {"PrintBarcodeProduct", "ucGeneral.PrintBarcodeProduct", NA},
    {"DeliveryStatus", "proc.DeliveryStatus", NA},
    {"DeliveryMassive", "proc.DeliveryMassive", NA},
    {"GenerateCxCyCxP", "proc.GenerateCxCyCxP", NA},
    {"RackIN", "proc.RackIN", NA},
    {"RackOUT", "proc.RackOUT", NA},
    {"AssociateAndVerifyXML", "proc.AssociateAndVerifyXML", NA},
    {"ImportXML", "proc.ImportXML", NA},
    {"ImportXMLEmitidos", "proc.ImportXMLEmitidos", NA},
    {"OpenXML", "proc.OpenXML", NA},
    {"ImportPDFSAT", "proc.ImportPDFSAT(0)", NA},
    {"ImportPDFSATEmitidos", "proc.ImportPDFSAT(1)", NA},
    {"ConciliateSATXML", "proc.ConciliateSATXML", NA},
    {"ConciliateSATXMLEmitidos", "proc.ConciliateSATXMLEmitidos", NA},
    {"ValidateXML", "proc.ValidateXML", NA},
    {"RepresentacionGraficaXML", "proc.RepresentacionGraficaXML(0, )", NA},
    {"RepresentacionGraficaXMLSoloNorelacionado", "proc.RepresentacionGraficaXMLSoloNorelacionado", NA},
    {"RepresentacionGraficaDocumento", "proc.RepresentacionGraficaDocumento", NA},
    {"AssociateToNonCFDIReceipt", "proc.AssociateToNonCFDIReceipt", NA},
    {"MostrarPoliza", "proc.MostrarPoliza(0)", NA},
    {"AttachPrintedDocument", "proc.AttachPrintedDocument", NA},
    {"SincronizarPoliza", "proc.SincronizarPoliza", NA},
    {"RefreshAllPolizasPorDocumentID", "proc.RefreshAllPolizasPorDocumentID", NA},
    {"AnadirADocumentPorComprobar", "proc.AnadirADocumentPorComprobar", NA},
    {"AbrirGastosPorResponsable", "proc.AbrirGastosPorResponsable", NA},
    {"DispersarNomina", "proc.DispersarNomina", NA},
    {"ImportarXMLPago", "proc.ImportarXMLPago", NA},
    {"CapturaRapida", "proc.CapturaRapida", NA},
    {"AddendaPreview", "proc.AddendaPreview(frmMain)", NA},
    // The window's addenda values go to the engine's addenda window, panels or not.
    {"Addenda", "engine.ShowAddendaForm(", "engine.ShowAddendaForm("},
    {"QuickOpportunity", "proc.QuickOpportunity", NA},
    {"TimbrarCFDI", "proc.TimbrarCFDI(", NA},
    {"SaldosIniciales", "proc.SaldosIniciales", NA},
    {"ExportEstadoDeCuentaCliente", "proc.ExportEstadoDeCuenta(Cliente)", NA},
    {"ExportEstadoDeCuentaProveedor", "proc.ExportEstadoDeCuenta(Proveedor)", NA},
    {"UpdateAllDocumentsPaidInfo", "proc.UpdateAllDocumentsPaidInfo", NA},
    {"SendPendingMail", "starts:No hay un servidor de correo configurado (MailServer)",
     "starts:No hay un servidor de correo configurado (MailServer)"},
};

#undef SHOW
#undef kAuthorizations

// Even positions become upper case and odd ones lower case, so Save turns into SaVe and Exit into
// ExIt. The cast to unsigned char is needed because toupper and tolower are undefined for negative
// char values.
std::string mixedCase(const std::string& s) {
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(i % 2 ? std::tolower(static_cast<unsigned char>(out[i]))
                                         : std::toupper(static_cast<unsigned char>(out[i])));
    return out;
}

// Gives the second run another spelling, so the two runs together try each command in two
// different casings.
std::string upperCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// PATH points at an empty folder while the commands run, so no calculator is found.
class ScopedPath {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may stop being valid once the environment changes.
    explicit ScopedPath(const std::string& path) {
        if (const char* p = std::getenv("PATH")) old_ = p;
        ::setenv("PATH", path.c_str(), 1);
    }
    // Restoring in the destructor also covers an early return from a failed ASSERT, so later tests
    // in the process do not inherit the empty folder.
    ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

private:
    // Holds the PATH found at construction until the destructor puts it back.
    std::string old_;
};

// Shares one runner between the two full passes over kExpected; the remaining tests check the
// table itself and names that are not in it.
class CommandTable : public DispatcherWindow {
protected:
    // Runs every command of the table on a window of the demo invoice 6 and checks what it did
    // against the column of kExpected.
    void runAll(bool withSubsystems) {
        // The window fixture is built first, because the services, db and recording used below
        // depend on it.
        setUpWindow(withSubsystems);
        // With the recording in place, a command counts as reached when its call appears in the
        // log, so CreateProductionOrder leaves a proc. line here instead of a new document.
        if (withSubsystems) plugRecording({});
        // The areas linked here register their list tools, as the library's load does.
        testsupport::ScopedTools tools;
        document::ScopedService<generation::CounterpartService> counterpart(nullptr);
        // Only the run without recorded procedures installs the generation area. That is why
        // CreateProductionOrder is checked there by counting a document whose SourceDocumentID is
        // 6, and GenerateOCyOP by its message.
        if (!withSubsystems) generation::installGeneration();
        // The window operations that would open dialogs or close the window answer here.
        services->answers["Save"] = [](rt::Args&) { return rt::Variant(); };
        services->answers["SaveAndClose"] = [](rt::Args&) { return rt::Variant(); };
        services->answers["SaveAndNew"] = [](rt::Args&) { return rt::Variant(); };
        // Answering False declines the deletion, so invoice 6 is still there for the commands that
        // follow Delete. The call is logged all the same, which is what the table looks for.
        services->answers["ConfirmDelete"] = [](rt::Args&) { return rt::Variant(false); };
        services->answers["PrintDoc"] = [](rt::Args&) { return rt::Variant("impreso"); };
        services->answers["NewInstanceOfThisModule"] = [](rt::Args&) { return rt::Variant(); };
        services->answers["ShowMultilingualForm"] = [](rt::Args&) { return rt::Variant(); };
        services->answers["ShowAddendaForm"] = [](rt::Args&) { return rt::Variant(); };
        services->answers["SendModuleMessage"] = [](rt::Args&) { return rt::Variant(); };
        db->ExecuteNonQuery("DELETE FROM docDocumentCFD WHERE DocumentID = 6");
        // The old parameter is removed before the insert below, so the module has just the one
        // value. CreateDocQuotation then gives the same complaint in both runs, whatever the demo
        // data held.
        db->ExecuteNonQuery("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
                            {rt::Variant(kInvoices), rt::Variant("CreateDocQuotationDLLFunction")});
        db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
            {rt::Variant(kInvoices), rt::Variant("CreateDocQuotationDLLFunction"), rt::Variant("CotizadorSinFuncion")});
        // Declared before the ScopedPath on purpose: locals are destroyed in reverse order, so
        // PATH is restored before the temporary folder is deleted.
        QTemporaryDir emptyBin;
        ScopedPath path(emptyBin.path().toStdString());

        auto w = open(6);
        // A failed ASSERT returns from runAll, so the loop does not go on to dereference a missing
        // window.
        ASSERT_TRUE(w && w->widget());
        for (const Expected& e : kExpected) {
            // Exit closes the window halfway through the table. The next row, SendModuleByMail,
            // needs a loaded one, so invoice 6 is opened again.
            if (!w->isLoaded()) w = open(6);
            const std::string expected = withSubsystems ? e.withSubsystems : e.withoutSubsystems;
            // The casing varies between the runs while the expectations stay the same, so a lookup
            // that is sensitive to case would fail on the first command.
            const std::string name = withSubsystems ? mixedCase(e.command) : upperCase(e.command);
            // One window serves many commands, and some change its identity or state, as
            // CopyToNewItem may. Resetting these fields before each command makes every row start
            // from the live invoice 6.
            w->ID = 6;
            w->CopyOfID = 0;
            w->Cancelled = false;
            w->Deleted = false;
            // The list commands take their documents from this shared selection rather than from
            // the window, so it is set again for each row.
            document::moduleState().AllIDs = "6";
            document::moduleState().LabelsShown = true;
            if (withSubsystems) services->ShowPanel(w->self(), "ucGeneral");  // the editor is in view
            // Clearing comes after ShowPanel, so that whatever the preparation logged is not
            // mistaken for the command's own work. The empty-expectation rows need this most, as
            // they accept no log line at all.
            callLog().clear();
            messages.clear();
            try {
                run(w, name);
            } catch (const std::exception& ex) {
                // An exception is reported against the command's name and the loop moves on, so
                // one broken command does not hide the results of the rest.
                ADD_FAILURE() << name << " raised " << ex.what();
                continue;
            }
            // Read once because two branches need it: the NA rows require the message, and the
            // rows that expect a log line forbid it.
            const bool notAvailable = told(document::kNotAvailableText);
            // The left side is a std::string, so this compares text and not pointers.
            if (expected == NA) {
                EXPECT_TRUE(notAvailable) << name;
                // Exactly one message is required, so a command that reports being unavailable and
                // then says something else also fails.
                EXPECT_EQ(messages.count(), 1u) << name;
                // Without an entry there is no last message to read; the count above has already
                // reported that failure.
                if (!messages.entries().empty()) {
                    EXPECT_EQ(messages.last().title, document::kNotAvailableTitle);
                }
            } else if (expected == "closed") {
                EXPECT_FALSE(w->isLoaded()) << name;
            } else if (expected.rfind("sql:", 0) == 0) {
                // The prefix takes four characters and so does the arrow. For "sql:SELECT COUNT(*)
                // ... SourceDocumentID = 6 => 1", the query is the text between them and the
                // expected value is "1". The plain equals signs in the query do not match, because
                // the search needs the whole arrow with its spaces.
                const std::size_t arrow = expected.find(" => ");
                EXPECT_EQ(value(expected.substr(4, arrow - 4)), expected.substr(arrow + 4)) << name;
            } else if (expected.empty()) {
                // The front() call is evaluated only when the expectation fails, which means the
                // log has an entry, so it is never applied to an empty log.
                EXPECT_TRUE(callLog().empty()) << name << ": " << callLog().front();
                EXPECT_EQ(messages.count(), 0u) << name;
            } else if (expected.rfind("msg:", 0) == 0) {
                EXPECT_TRUE(told(expected.substr(4))) << name;
            } else if (expected.rfind("starts:", 0) == 0) {
                // Used where only the start of a message is fixed, as with SendPendingMail; the
                // prefix "starts:" is seven characters long.
                EXPECT_TRUE(toldStarting(expected.substr(7))) << name;
            } else {
                // The remaining rows name a log line. Some are left open, such as
                // "proc.TimbrarCFDI(", because only the beginning of the call is compared and its
                // arguments may vary.
                EXPECT_FALSE(notAvailable) << name;
                EXPECT_TRUE(logged(expected)) << name << " did not reach " << expected;
            }
        }
    }
};

TEST_F(CommandTable, HoldsTheCommandsInTheirOrderOnceEach) {
    const auto& table = document::commandTable();
    // ASSERT and not EXPECT, since the loop below indexes kExpected by positions of the other
    // table and would run past its end if the lengths differed.
    ASSERT_EQ(std::size(kExpected), table.size());
    std::set<std::string> lowered;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].name, kExpected[i].command) << "position " << i + 1;
        std::string low = table[i].name;
        for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // insert reports false when the lowered name is already in the set, so two entries that
        // differ only in case, such as Save and SAVE, count as a duplicate.
        EXPECT_TRUE(lowered.insert(low).second) << table[i].name;
    }
}

TEST_F(CommandTable, TheRibbonOffersExactlyTheCommandsMarkedForIt) {
    setUpWindow(false);
    // Ribbon rows and table entries may be spelled in different casings, so both sides are lowered
    // before they are compared.
    auto lower = [](std::string t) {
        for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    std::set<std::string> offered;
    engine::RecordsetRef rs = db->GetRecordset(
        "SELECT DISTINCT ControlExecute FROM engRibbonControl WHERE ModuleID = ?", {rt::Variant(kInvoices)});
    // Rows with a null ControlExecute name no command and are skipped; converting them would put a
    // meaningless entry in the set.
    for (; !rs->eof(); rs->MoveNext())
        if (!rs->value(0).isNull()) offered.insert(lower(rt::CStr(rs->value(0))));
    // Stops here if the query found nothing, instead of reporting a separate failure for each
    // entry marked for the ribbon.
    ASSERT_FALSE(offered.empty());
    // The check works both ways for each entry: a command marked for the ribbon must be offered,
    // and one that is offered must carry the mark.
    for (const document::CommandEntry& e : document::commandTable())
        EXPECT_EQ(offered.count(lower(e.name)) == 1, e.ribbon) << e.name;
}

TEST_F(CommandTable, EveryCommandReachesItsActionInAnyCase) { runAll(true); }

TEST_F(CommandTable, WithoutTheOtherSubsystemsEachCommandSaysSoOrDoesItsOwnWork) { runAll(false); }

// Everything is plugged in here, so a name that was wrongly accepted would leave a log line or a
// message.
TEST_F(CommandTable, OtherNamesRunNothing) {
    setUpWindow(true);
    plugRecording({});
    auto w = open(6);
    // These are near misses of real commands: a blank after or before the name, nothing at all, a
    // joined import and export name, a name cut short, one with an extra character, and one with
    // an accented last letter. They show that the match is on the whole name, without trimming or
    // prefix matching.
    for (const char* name : {"Save ", " Save", "", "ImportExportExcelFile", "Sav", "OpenSummary2", "SAVÉ"}) {
        callLog().clear();
        messages.clear();
        run(w, name);
        EXPECT_TRUE(callLog().empty()) << "'" << name << "'";
        EXPECT_EQ(messages.count(), 0u) << "'" << name << "'";
        // An unknown name must not close the window either, and the next name in the list still
        // needs it.
        EXPECT_TRUE(w->isLoaded());
    }
}

}  // namespace
