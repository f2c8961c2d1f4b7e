/*
 * Connects the finance dialogs and panels to the host. The install functions register tools by
 * name, and each tool's handler runs a finance routine, passing it a callback that shows the
 * dialog when the routine needs input. The routines thus work without knowing the windows, and the
 * callbacks turn what the user entered into plain values.
 */
#include "finance/ui/InstallFinanceWindows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

#include "finance/AssignCustomer.h"
#include "finance/ExportEstadoDeCuenta.h"
#include "finance/MassivePayment.h"
#include "finance/NotIdentifiedPayment.h"
#include "finance/ui/NewOperationWindow.h"
#include "finance/ui/frmCashFlow.h"
#include "finance/ui/frmDepositToInvestigate.h"
#include "finance/ui/frmFilterBusinessEntity.h"
#include "finance/ui/frmMassivePayment.h"
#include "finance/ui/ucCommission.h"
#include "finance/ui/ucCommissionPartner.h"
#include "finance/ui/ucPayment.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"

namespace finance {

namespace {

// One showing of the shared massive payment dialog in the unidentified-collection mode.
UnidentifiedPass showUnidentifiedPass() {
    // The dialog object is reused between showings, so what the previous one left must be reset.
    // The totals are set before init() and the texts cleared after it, which leaves the fields
    // blank whatever init() put there.
    frmMassivePayment& dlg = frmMassivePayment::shared();
    dlg.Total = 0;
    dlg.PaymentTypeID = 0;
    dlg.init();
    dlg.txtComments->clear();
    dlg.txtReferencia->clear();
    dlg.txtAmount->clear();
    dlg.SetFocusAmount();
    dlg.exec();
    UnidentifiedPass pass;
    // Filled in on a cancelled showing too, so the receiver has to test Cancelled and UnloadForm
    // before using the rest. The amount is passed on as the text typed, not converted here.
    pass.Cancelled = dlg.Cancelled;
    pass.UnloadForm = dlg.UnloadForm;
    pass.DateOperation = dlg.operationDate();
    pass.Amount = dlg.txtAmount->text().toStdString();
    pass.FinancialEntityID = dlg.selectedAccount();
    pass.PaymentMethodID = dlg.selectedPaymentMethod();
    pass.Reference = dlg.txtReferencia->text().toStdString();
    pass.Comments = dlg.txtComments->toPlainText().toStdString();
    return pass;
}

std::optional<std::int32_t> askCustomer() {
    frmDepositToInvestigate dlg;
    dlg.init();
    dlg.exec();
    // No value means the user cancelled, which keeps that apart from any customer id the dialog
    // may return.
    if (dlg.Cancelled) return std::nullopt;
    return dlg.selectedCustomer();
}

// The statement's filter dialog, captioned for the kind, shown modally without an owner.
StatementChoice askStatementFilter(BusinessEntityFilter& filter, const std::string& Tipo) {
    frmFilterBusinessEntity dlg(filter);
    dlg.setWindowTitle(QString::fromStdString("Estado de cuenta " + Tipo));
    dlg.init();
    dlg.exec();
    return dlg.choice();
}

void exportStatement(const std::string& Tipo) {
    ExportEstadoDeCuenta(Tipo, document::moduleState().ModuleID, document::moduleState().AllIDs,
                         [&Tipo](BusinessEntityFilter& filter) { return askStatementFilter(filter, Tipo); });
}

}  // namespace

void installStatementTools() {
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("ExportEstadoDeCuentaCliente", [](const ToolRequest&) { exportStatement("Cliente"); });
    registerTool("ExportEstadoDeCuentaProveedor", [](const ToolRequest&) { exportStatement("Proveedor"); });
}

void installMassivePaymentTools() {
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("MassivePayment", [](const ToolRequest& request) {
        // A module named in the request wins; with 0 or less the module open when the tool runs is
        // used. The state is read inside the handler, not at installation, so it is current at
        // each run.
        MassivePayment(request.ModuleID > 0 ? request.ModuleID : document::moduleState().ModuleID,
                       document::moduleState().AllIDs);
    });
    registerTool("NotIdentifiedPayment", [](const ToolRequest&) {
        // The dialog is unloaded after the routine returns, not after a showing, so successive
        // passes share one instance and the next use of the tool starts with a new one.
        NotIdentifiedPayment(showUnidentifiedPass);
        frmMassivePayment::unloadShared();
    });
    registerTool("AssignCustomer",
                 [](const ToolRequest&) { AssignCustomer(document::moduleState().AllIDs, askCustomer); });
}

void installFinanceWindows() {
    registerPaymentsPanel();
    registerCommissionPanel();
    registerCommissionPartnerPanel();
    installMassivePaymentTools();
    installCashFlowDialog();
    installStatementTools();
    // What the financial-operations library shows when a list tool hands it a new operation.
    quelmar::setOperationOpener(openNewOperationWindow);
}

}  // namespace finance
