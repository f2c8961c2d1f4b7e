#include "accounting/ui/InstallAccountingWindows.h"

#include <memory>

#include "accounting/PayrollDispersion.h"
#include "accounting/ui/frmDispersionNomina.h"
#include "accounting/ui/frmGastoPorComprobarPago.h"
#include "accounting/ui/frmGastosPorResponsable.h"
#include "accounting/ui/frmSaldosIniciales.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/Services.h"
#include "model/services/ExpenseVerificationService.h"

namespace accounting {

namespace {

class ExpenseVerificationWindows final : public registration::ExpenseVerificationService {
public:
    void ShowGastosPorResponsable() override {
        frmGastosPorResponsable window;
        window.init();
        window.exec();
    }
    bool PayGastoPorComprobar(const std::string& AllIDs) override {
        document::ParseIdList(AllIDs);  // a selection that is no list of ids is refused before the dialog
        frmGastoPorComprobarPago dialog;
        dialog.AllIDs = AllIDs;
        dialog.init();
        dialog.exec();
        return dialog.Cancelled;
    }
};

}  // namespace

void installAccountingWindows() {
    document::services().set<registration::ExpenseVerificationService>(std::make_shared<ExpenseVerificationWindows>());
    // The XML opening balances: modal, with no owner window.
    document::commands::registerTool("SaldosIniciales", [](const document::commands::ToolRequest&) {
        frmSaldosIniciales dialog;
        dialog.init();
        dialog.exec();
    });
    // The payroll dispersion of the list's selected receipts, asking the intermediary and reference.
    document::commands::registerTool("DispersarNomina", [](const document::commands::ToolRequest&) {
        PayrollDispersion::DispersarNomina(document::moduleState().AllIDs, [] {
            frmDispersionNomina dialog;
            dialog.init();
            dialog.exec();
            return DispersionChoice{dialog.Cancelled, dialog.AcreedorFinancialEntityID, dialog.Referencia};
        });
    });
}

}  // namespace accounting
