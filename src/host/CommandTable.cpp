#include "CommandTable.h"

#include "CommandActions.h"
#include "HostHooks.h"
#include "ModuleState.h"
#include "StatusTools.h"
#include "WindowServices.h"

namespace document {

namespace {

using commands::editor;
using commands::openPanel;
using commands::panelMember;
using commands::plugged;
using commands::procedure;
using commands::saveFirstThenEditor;

ModuleProcedures& procs() { return moduleProcedures(); }

constexpr WindowUse Y = WindowUse::Yes;
constexpr WindowUse N = WindowUse::No;
constexpr WindowUse P = WindowUse::Passed;
constexpr bool R = true;
constexpr bool NR = false;

// A procedure of another subsystem, with what the command needs derived from the same entry.
#define DOC_CALL(entry, ...)                                                                               \
    [](CommandCall & c) {                                                                                  \
        static_cast<void>(c);                                                                              \
        procedure(procs().entry)(__VA_ARGS__);                                                             \
    },                                                                                                     \
        plugged<&ModuleProcedures::entry>
#define DOC_PROC(entry) DOC_CALL(entry)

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
    {"InsertNewTemplate", Y, R, [](CommandCall& c) { panelMember(c.form, "ucHeaderFooterModel", "InsertNewTemplate"); }},
    {"RemoveTemplate", Y, R, [](CommandCall& c) { panelMember(c.form, "ucHeaderFooterModel", "RemoveTemplate"); }},
    {"PrintDoc", Y, R, [](CommandCall& c) { commands::PrintDoc(c.form, 1); }},
    {"PrintPreview", Y, R, [](CommandCall& c) { commands::PrintDoc(c.form, 2); }},
    {"PrintDocPopup", Y, R, [](CommandCall& c) { commands::PrintDoc(c.form, 3); }},
    {"About", N, NR, commands::About},
    {"Exit", Y, R, commands::Exit},
    {"SendModuleByMail", Y, R, [](CommandCall& c) {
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
    {"GenerateCashFlow", N, NR, DOC_PROC(GenerateCashFlow)},
    {"UpdateCashFlow", N, NR, commands::UpdateCashFlow, commands::UpdateCashFlowAvailable},
    {"MultilingualShowLabels", Y, NR, commands::MultilingualShowLabels},
    {"MultilingualSaveLabels", Y, NR, commands::MultilingualSaveLabels},
    {"MultilingualShowTranslationList", Y, NR, commands::MultilingualShowTranslationList},
    {"NewPayment", Y, R, commands::NewPayment},
    {"EditPayment", Y, R, [](CommandCall& c) { panelMember(c.form, "ucPayment", "EditPayment"); }},
    {"DeletePayment", Y, R, [](CommandCall& c) { panelMember(c.form, "ucPayment", "DeletePayment"); }},
    {"CopySalesToInvoices", N, NR, DOC_CALL(CopySalesToInvoices, false)},
    {"CopySalesToInvoicesBasedOnAgenda", N, NR, DOC_CALL(CopySalesToInvoices, true)},
    {"GenerateCFD", N, NR, DOC_CALL(GenerateCFD, false)},
    {"AssignCustomer", N, NR, DOC_PROC(AssignCustomer)},
    {"ChangeDocumentStatus", N, NR, [](CommandCall& c) { ChangeDocumentStatus(c.ModuleID); }, StatusDialogInstalled},
    {"ChangeDeliveryDate", N, NR, DOC_CALL(ChangeDeliveryDate, c.ModuleID)},
    {"GlobalizedInvoice", P, NR, DOC_CALL(GlobalizedInvoice, c.form)},
    {"EditAuthorized1", N, NR, [](CommandCall&) { EditAuthorized(1); }},
    {"EditAuthorized2", N, NR, [](CommandCall&) { EditAuthorized2(); }},
    {"MassiveDelivery", P, NR, DOC_CALL(MassiveDelivery, c.form)},
    {"CleanPartialOrders", N, NR, DOC_PROC(CleanPartialOrders)},
    {"PayEmployeeCommission", N, NR, DOC_PROC(PayEmployeeCommission)},
    {"CancelMultipleDocument", N, NR, DOC_CALL(CancelMultipleDocument, moduleState().AllIDs, false)},
    {"CancelMultipleDocumentyTimbrar", N, NR, DOC_CALL(CancelMultipleDocument, moduleState().AllIDs, true)},
    {"ActivateMultipleDocument", N, NR, [](CommandCall&) { ActivateMultipleDocument(); }},
    {"GlobalizedBuysToInvoice", P, NR, DOC_CALL(GlobalizedBuysToInvoice, c.form)},
    {"AlertsForPaymentReceivable", N, NR, DOC_PROC(AlertsForPaymentReceivable)},
    {"SendPaymentTerms", Y, R, [](CommandCall& c) { editor(c.form, "SendDocumentPaymentCalendar", {rt::Variant(true)}); }},
    {"InvoicePaymentCalendar", N, NR, DOC_PROC(InvoicePaymentCalendar)},
    {"OpenPeriodical", Y, R, [](CommandCall& c) { openPanel(c.form, "ucPeriodical"); }},
    {"CreateDocQuotation", Y, R, [](CommandCall& c) { CreateDocQuotation(commands::windowValue(c.form)); }},
    // An empty routine of the periodical documents: accepted, and nothing happens.
    {"UpdateDocumentPeriodical", N, NR, [](CommandCall&) {}},
    {"GeneratePeriodicalDocument", N, NR, DOC_PROC(GeneratePeriodicalDocument)},
    {"AutoGeneratePeriodicalDocument", N, NR, DOC_PROC(AutoGeneratePeriodicalDocument)},
    {"StartProduction", N, NR, DOC_PROC(StartProduction)},
    {"EndProduction", N, NR, DOC_PROC(EndProduction)},
    {"ShowCFDErrors", N, NR, DOC_PROC(ShowCFDErrors)},
    {"CreateProductionOrder", Y, R, commands::CreateProductionOrder},
    {"CreateStoreEntrance", Y, R, commands::CreateStoreEntrance},
    {"CreateOutSupplies", Y, R, commands::CreateOutSupplies},
    {"ShowBuyOrderTab", Y, R, [](CommandCall& c) { openPanel(c.form, "ucBuyOrder", false); }},
    {"OpenAdditionalInformation", Y, R, [](CommandCall& c) { openPanel(c.form, "ucAdditionalInformation"); }},
    {"MassivePayment", N, NR, DOC_PROC(MassivePayment)},
    {"NotIdentifiedPayment", N, NR, DOC_PROC(NotIdentifiedPayment)},
    {"GenerateAccountReceivable", N, NR, DOC_PROC(GenerateAccountReceivable)},
    {"GenerateAccountPayable", N, NR, DOC_PROC(GenerateAccountPayable)},
    {"NuevoSusceptible", N, NR, DOC_PROC(NuevoSusceptible)},
    {"GenerateProductRequest", N, NR, DOC_PROC(GenerateProductRequest)},
    {"GenerateOCyOP", N, NR, DOC_PROC(GenerateOCyOP)},
    {"PrintBarcodeProduct", Y, R, [](CommandCall& c) { editor(c.form, "PrintBarcodeProduct"); }},
    {"DeliveryStatus", N, NR, DOC_PROC(DeliveryStatus)},
    {"DeliveryMassive", N, NR, DOC_PROC(DeliveryMassive)},
    {"GenerateCxCyCxP", N, NR, DOC_PROC(GenerateCxCyCxP)},
    {"RackIN", N, NR, DOC_PROC(RackIN)},
    {"RackOUT", N, NR, DOC_PROC(RackOUT)},
    {"AssociateAndVerifyXML", N, NR, DOC_PROC(AssociateAndVerifyXML)},
    {"ImportXML", N, NR, DOC_PROC(ImportXML)},
    {"ImportXMLEmitidos", N, NR, DOC_PROC(ImportXMLEmitidos)},
    {"OpenXML", N, NR, DOC_PROC(OpenXML)},
    {"ImportPDFSAT", N, NR, DOC_CALL(ImportPDFSAT, 0)},
    {"ImportPDFSATEmitidos", N, NR, DOC_CALL(ImportPDFSAT, 1)},
    {"ConciliateSATXML", N, NR, DOC_PROC(ConciliateSATXML)},
    {"ConciliateSATXMLEmitidos", N, NR, DOC_PROC(ConciliateSATXMLEmitidos)},
    {"ValidateXML", N, NR, DOC_PROC(ValidateXML)},
    {"RepresentacionGraficaXML", N, NR,
     [](CommandCall&) {
         std::int32_t first = 0;  // the first register row of the selection
         procedure(procs().RepresentacionGraficaXML)(first, "");
     },
     plugged<&ModuleProcedures::RepresentacionGraficaXML>},
    {"RepresentacionGraficaXMLSoloNorelacionado", N, NR, DOC_PROC(RepresentacionGraficaXMLSoloNorelacionado)},
    {"RepresentacionGraficaDocumento", N, NR, DOC_PROC(RepresentacionGraficaDocumento)},
    {"AssociateToNonCFDIReceipt", N, NR, DOC_PROC(AssociateToNonCFDIReceipt)},
    {"MostrarPoliza", N, NR, DOC_CALL(MostrarPoliza, 0)},
    {"AttachPrintedDocument", N, NR, DOC_PROC(AttachPrintedDocument)},
    {"SincronizarPoliza", N, NR, DOC_PROC(SincronizarPoliza)},
    {"RefreshAllPolizasPorDocumentID", N, NR, DOC_PROC(RefreshAllPolizasPorDocumentID)},
    {"AnadirADocumentPorComprobar", N, NR, DOC_PROC(AnadirADocumentPorComprobar)},
    {"AbrirGastosPorResponsable", N, NR, DOC_PROC(AbrirGastosPorResponsable)},
    {"DispersarNomina", N, NR, DOC_PROC(DispersarNomina)},
    {"ImportarXMLPago", N, NR, DOC_PROC(ImportarXMLPago)},
    {"CapturaRapida", N, NR, DOC_PROC(CapturaRapida)},
    {"AddendaPreview", Y, R, commands::AddendaPreview},
    {"Addenda", Y, R, commands::Addenda},
    {"QuickOpportunity", N, NR, DOC_PROC(QuickOpportunity)},
    {"TimbrarCFDI", Y, R, commands::TimbrarCFDI},
    {"SaldosIniciales", N, NR, DOC_PROC(SaldosIniciales)},
    {"ExportEstadoDeCuentaCliente", N, NR, DOC_CALL(ExportEstadoDeCuenta, "Cliente")},
    {"ExportEstadoDeCuentaProveedor", N, NR, DOC_CALL(ExportEstadoDeCuenta, "Proveedor")},
    {"UpdateAllDocumentsPaidInfo", N, NR, DOC_PROC(UpdateAllDocumentsPaidInfo)},
    {"SendPendingMail", N, NR, [](CommandCall&) { SendPendingMail(); }},
}};

#undef DOC_CALL
#undef DOC_PROC

}  // namespace

const std::array<CommandEntry, kCommandCount>& commandTable() { return kCommands; }

}  // namespace document
