/*
 * Maps each command name the dispatcher accepts to a function, so that running a command is a
 * table lookup instead of a chain of comparisons. ExecuteFunction finds the row by name without
 * regard to case and calls its action with the window, the module id and the row itself;
 * CommandAvailableWithoutWindow reads the window and needs columns of the same row without running
 * it. Short actions are lambdas that forward to a panel, the editor or a host routine, longer ones
 * are functions in commands, and list tools share one action that looks up the tool registered
 * under the row's name. The table is constant and holds no state between calls.
 */
#include "host/CommandTable.h"

#include "host/CommandActions.h"
#include "host/StatusTools.h"
#include "host/WindowServices.h"

namespace document {

namespace {

using commands::editor;
using commands::openPanel;
using commands::panelMember;
using commands::saveFirstThenEditor;

// With Y, CommandAvailableWithoutWindow answers False at once and never asks needs. The mark does
// not guard the dispatch: ExecuteFunction still calls the action with an empty form, and the
// action decides what happens. Exit then raises 91 through windowOf, while TimbrarCFDI, also
// marked Y, takes its list branch and works on AllIDs.
constexpr WindowUse Y = WindowUse::Yes;
// With N, RegisteredTool replaces the form with an empty reference, so the tool gets no window
// even when the command was started from one. Without a window the command counts as available if
// needs is empty or returns True.
constexpr WindowUse N = WindowUse::No;
// P differs from N only in RegisteredTool, which hands the tool the caller's form, possibly empty.
// For availability without a window the two are treated alike.
constexpr WindowUse P = WindowUse::Passed;
// R and NR name the ribbon column so that a row does not show a bare true or false beside the
// window mark. The two columns are independent: OpenCalculator needs no window and is still
// offered on the ribbon.
constexpr bool R = true;
// NR does not disable a command. ExecuteFunction does not look at this column, so a row such as
// NewItem still runs when it is asked for by name.
constexpr bool NR = false;

// A list tool of another area, run by the tool registered under the command's name.
#define TOOL commands::RegisteredTool, commands::ToolRegistered

// The row count must equal kCommandCount: one row too many does not compile, and one too few
// leaves a last entry with a null name, which lowerCaseNames would pass to LCase. Names must
// differ by more than case, since the first match wins and a later twin would never run. For
// example, "openxml" matches OpenXML, whose RegisteredTool calls findTool with the name as spelled
// here; if nothing is registered, NotAvailableYet is raised and the user is told. A row without
// needs counts as having all it requires, so an action that depends on a plugged-in tool should
// name its check. Lambdas here must capture nothing, because the action is a plain function
// pointer.
const std::array<CommandEntry, kCommandCount> kCommands{{
    {"OpenSummary", Y, R, [](CommandCall& c) { openPanel(c.form, "ucSummary"); }},
    {"OpenGeneral", Y, R, commands::OpenGeneral},
    {"OpenPayments", Y, R, commands::OpenPayments},
    {"OpenCommissions", Y, R, commands::OpenCommissions},
    {"OpenDeliveryAgenda", Y, R, [](CommandCall& c) { openPanel(c.form, "ucDeliveryAgenda"); }},
    {"OpenDeliveries", Y, R, [](CommandCall& c) { openPanel(c.form, "ucDeliveryHistory"); }},
    {"OpenDeliverySummary", Y, R, [](CommandCall& c) { openPanel(c.form, "ucDeliverySummary"); }},
    {"OpenBusinessEntity", Y, R, [](CommandCall& c) { editor(c.form, "OpenBusinessEntity"); }},
    {"OpenContact", Y, R, [](CommandCall& c) { editor(c.form, "OpenContact"); }},
    {"OpenEmployee", Y, R, [](CommandCall& c) { editor(c.form, "OpenEmployee"); }},
    {"OpenCustomer", Y, R, [](CommandCall& c) { editor(c.form, "OpenCustomer"); }},
    {"OpenSupplier", Y, R, [](CommandCall& c) { editor(c.form, "OpenSupplier"); }},
    {"OpenComments", Y, NR, [](CommandCall& c) { openPanel(c.form, "ucComments"); }},
    {"OpenEvaluation", Y, R, [](CommandCall& c) { openPanel(c.form, "ucEvaluation"); }},
    {"OpenExtraFields", Y, R, [](CommandCall& c) { openPanel(c.form, "ucExtraFields", false); }},
    {"OpenCFDIRelacionados", Y, R, [](CommandCall& c) { openPanel(c.form, "ucDocRelacionados", false); }},
    {"OpenPaymentsAgenda", Y, R, commands::OpenPaymentsAgenda},
    {"CopyToInvoice", Y, R, commands::CopyToInvoice},
    {"GenerateDelivery", Y, R, [](CommandCall& c) { saveFirstThenEditor(c.form, "GenerateDocumentDelivery"); }},
    {"CopyToQuote", Y, R, [](CommandCall& c) { saveFirstThenEditor(c.form, "CopyToQuote"); }},
    {"CopyToPurchaseOrder", Y, R, [](CommandCall& c) { saveFirstThenEditor(c.form, "CopyToPurchaseOrder"); }},
    {"CopyToOpportunity", Y, NR, [](CommandCall& c) { saveFirstThenEditor(c.form, "CopyToOpportunity"); }},
    {"CopyToSale", Y, R, [](CommandCall& c) { editor(c.form, "CopyToSale"); }},
    {"CopyToOrder", Y, R, [](CommandCall& c) { editor(c.form, "CopyToOrder"); }},
    {"NewItem", N, NR, commands::NewItem},
    {"CopyToNewItem", Y, R, commands::CopyToNewItem},
    {"SaveAndClose", Y, R, commands::SaveAndClose},
    {"SaveAndNew", Y, R, commands::SaveAndNew},
    {"Save", Y, R, commands::Save},
    {"Delete", Y, R, commands::Delete},
    {"CancelDocument", Y, R, commands::CancelDocument},
    {"OpenProduct", Y, R, commands::OpenProduct},
    {"FindProduct", Y, R, [](CommandCall& c) { editor(c.form, "FindProduct"); }},
    {"ShowHeaderFooterTemplate", Y, R, [](CommandCall& c) { openPanel(c.form, "ucHeaderFooterModel"); }},
    {"InsertNewTemplate", Y, R,
     [](CommandCall& c) { panelMember(c.form, "ucHeaderFooterModel", "InsertNewTemplate"); }},
    {"RemoveTemplate", Y, R, [](CommandCall& c) { panelMember(c.form, "ucHeaderFooterModel", "RemoveTemplate"); }},
    {"PrintDoc", Y, R, [](CommandCall& c) { commands::PrintDoc(c.form, 1); }},
    {"PrintPreview", Y, R, [](CommandCall& c) { commands::PrintDoc(c.form, 2); }},
    {"PrintDocPopup", Y, R, [](CommandCall& c) { commands::PrintDoc(c.form, 3); }},
    {"About", N, NR, commands::About},
    {"Exit", Y, R, commands::Exit},
    {"SendModuleByMail", Y, R,
     [](CommandCall& c) {
         // The window is kept in a named variable, so the call receives an object that outlives
         // the expression, unlike CreateDocQuotation further down, which is given the temporary
         // directly. windowValue turns an empty form into Nothing and does not raise 91, so this
         // action itself does not stop a call without a window.
         rt::Variant window = commands::windowValue(c.form);
         SendModuleByMail(window);
     }},
    {"ImportExcelFile", Y, R, commands::ImportExcelFile},
    {"ExportExcelFile", Y, R, commands::ExportExcelFile},
    {"OpenCalculator", N, R, commands::OpenCalculator},
    {"OpenColorMix", Y, NR, [](CommandCall& c) { editor(c.form, "OpenColorMix"); }},
    {"OpenModuleFiles", Y, R, [](CommandCall& c) { openPanel(c.form, "ucModuleFiles"); }},
    {"AddNewModuleFile", Y, R, commands::AddNewModuleFile},
    {"EditModuleFile", Y, R, [](CommandCall& c) { panelMember(c.form, "ucModuleFiles", "EditModuleFile"); }},
    {"OpenFile", Y, R, [](CommandCall& c) { panelMember(c.form, "ucModuleFiles", "OpenFile"); }},
    {"DeleteModuleFile", Y, R, [](CommandCall& c) { panelMember(c.form, "ucModuleFiles", "DeleteModuleFile"); }},
    {"ShowCancellationReason", Y, R, [](CommandCall& c) { editor(c.form, "ShowDocumentCancellationReason"); }},
    {"OpenSerialNumber", Y, R, [](CommandCall& c) { editor(c.form, "OpenSerialNumber"); }},
    {"OpenLot", Y, R, [](CommandCall& c) { editor(c.form, "OpenLot"); }},
    {"OpenMatrix", Y, R, [](CommandCall& c) { editor(c.form, "OpenMatrix"); }},
    {"RecoveryDate", Y, R, [](CommandCall& c) { editor(c.form, "RecoveringDate"); }},
    {"GenerateCashFlow", N, NR, TOOL},
    {"UpdateCashFlow", N, NR, commands::UpdateCashFlow,
     [](const CommandEntry&) { return commands::UpdateCashFlowAvailable(); }},
    {"MultilingualShowLabels", Y, NR, commands::MultilingualShowLabels},
    {"MultilingualSaveLabels", Y, NR, commands::MultilingualSaveLabels},
    {"MultilingualShowTranslationList", Y, NR, commands::MultilingualShowTranslationList},
    {"NewPayment", Y, R, commands::NewPayment},
    {"EditPayment", Y, R, [](CommandCall& c) { panelMember(c.form, "ucPayment", "EditPayment"); }},
    {"DeletePayment", Y, R, [](CommandCall& c) { panelMember(c.form, "ucPayment", "DeletePayment"); }},
    {"CopySalesToInvoices", N, NR, TOOL},
    {"CopySalesToInvoicesBasedOnAgenda", N, NR, TOOL},
    {"GenerateCFD", N, NR, TOOL},
    {"AssignCustomer", N, NR, TOOL},
    {"ChangeDocumentStatus", N, NR, [](CommandCall& c) { ChangeDocumentStatus(c.ModuleID); },
     [](const CommandEntry&) { return StatusDialogInstalled(); }},
    {"ChangeDeliveryDate", N, NR, TOOL},
    {"GlobalizedInvoice", P, NR, TOOL},
    {"EditAuthorized1", N, NR, [](CommandCall&) { EditAuthorized(1); }},
    {"EditAuthorized2", N, NR, [](CommandCall&) { EditAuthorized2(); }},
    {"MassiveDelivery", P, NR, TOOL},
    {"CleanPartialOrders", N, NR, TOOL},
    {"PayEmployeeCommission", N, NR, TOOL},
    {"CancelMultipleDocument", N, NR, TOOL},
    {"CancelMultipleDocumentyTimbrar", N, NR, TOOL},
    {"ActivateMultipleDocument", N, NR, [](CommandCall&) { ActivateMultipleDocument(); }},
    {"GlobalizedBuysToInvoice", P, NR, TOOL},
    {"AlertsForPaymentReceivable", N, NR, TOOL},
    {"SendPaymentTerms", Y, R,
     [](CommandCall& c) { editor(c.form, "SendDocumentPaymentCalendar", {rt::Variant(true)}); }},
    {"InvoicePaymentCalendar", N, NR, TOOL},
    {"OpenPeriodical", Y, R, [](CommandCall& c) { openPanel(c.form, "ucPeriodical"); }},
    {"CreateDocQuotation", Y, R, [](CommandCall& c) { CreateDocQuotation(commands::windowValue(c.form)); }},
    // An empty routine of the periodical documents: accepted, and nothing happens.
    {"UpdateDocumentPeriodical", N, NR, [](CommandCall&) {}},
    {"GeneratePeriodicalDocument", N, NR, TOOL},
    {"AutoGeneratePeriodicalDocument", N, NR, TOOL},
    {"StartProduction", N, NR, TOOL},
    {"EndProduction", N, NR, TOOL},
    {"ShowCFDErrors", N, NR, TOOL},
    {"CreateProductionOrder", Y, R, commands::CreateProductionOrder, commands::ToolRegistered},
    {"CreateStoreEntrance", Y, R, commands::CreateStoreEntrance, commands::ToolRegistered},
    {"CreateOutSupplies", Y, R, commands::CreateOutSupplies, commands::ToolRegistered},
    {"ShowBuyOrderTab", Y, R, [](CommandCall& c) { openPanel(c.form, "ucBuyOrder", false); }},
    {"OpenAdditionalInformation", Y, R, [](CommandCall& c) { openPanel(c.form, "ucAdditionalInformation"); }},
    {"MassivePayment", N, NR, TOOL},
    {"NotIdentifiedPayment", N, NR, TOOL},
    {"GenerateAccountReceivable", N, NR, TOOL},
    {"GenerateAccountPayable", N, NR, TOOL},
    {"NuevoSusceptible", N, NR, TOOL},
    {"GenerateProductRequest", N, NR, TOOL},
    {"GenerateOCyOP", N, NR, TOOL},
    {"PrintBarcodeProduct", Y, R, [](CommandCall& c) { editor(c.form, "PrintBarcodeProduct"); }},
    {"DeliveryStatus", N, NR, TOOL},
    {"DeliveryMassive", N, NR, TOOL},
    {"GenerateCxCyCxP", N, NR, TOOL},
    {"RackIN", N, NR, TOOL},
    {"RackOUT", N, NR, TOOL},
    {"AssociateAndVerifyXML", N, NR, TOOL},
    {"ImportXML", N, NR, TOOL},
    {"ImportXMLEmitidos", N, NR, TOOL},
    {"OpenXML", N, NR, TOOL},
    {"ImportPDFSAT", N, NR, TOOL},
    {"ImportPDFSATEmitidos", N, NR, TOOL},
    {"ConciliateSATXML", N, NR, TOOL},
    {"ConciliateSATXMLEmitidos", N, NR, TOOL},
    {"ValidateXML", N, NR, TOOL},
    {"RepresentacionGraficaXML", N, NR, TOOL},
    {"RepresentacionGraficaXMLSoloNorelacionado", N, NR, TOOL},
    {"RepresentacionGraficaDocumento", N, NR, TOOL},
    {"AssociateToNonCFDIReceipt", N, NR, TOOL},
    {"MostrarPoliza", N, NR, TOOL},
    {"AttachPrintedDocument", N, NR, TOOL},
    {"SincronizarPoliza", N, NR, TOOL},
    {"RefreshAllPolizasPorDocumentID", N, NR, TOOL},
    {"AnadirADocumentPorComprobar", N, NR, TOOL},
    {"AbrirGastosPorResponsable", N, NR, TOOL},
    {"DispersarNomina", N, NR, TOOL},
    {"ImportarXMLPago", N, NR, TOOL},
    {"CapturaRapida", N, NR, TOOL},
    {"AddendaPreview", Y, R, commands::AddendaPreview},
    {"Addenda", Y, R, commands::Addenda},
    {"QuickOpportunity", N, NR, TOOL},
    {"TimbrarCFDI", Y, R, commands::TimbrarCFDI},
    {"SaldosIniciales", N, NR, TOOL},
    {"ExportEstadoDeCuentaCliente", N, NR, TOOL},
    {"ExportEstadoDeCuentaProveedor", N, NR, TOOL},
    {"UpdateAllDocumentsPaidInfo", N, NR, TOOL},
    {"SendPendingMail", N, NR, [](CommandCall&) { SendPendingMail(); }},
}};

#undef TOOL

}  // namespace

// Returns the table by reference, not a copy. It lives as long as the program, so the entry
// reference that ExecuteFunction puts in CommandCall stays valid throughout the action. Row order
// matters to callers: lowerCaseNames builds its list once in this order, and an index found there
// is used directly on this array.
const std::array<CommandEntry, kCommandCount>& commandTable() { return kCommands; }

}  // namespace document
