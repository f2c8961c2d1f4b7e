/*
 * Turns an operation request from a list tool into an open payment dialog. The operation is either
 * loaded by its id or filled from the request, then shared between the dialog and the handler that
 * runs on acceptance. The dialog's fields have to be set before init(), and saving happens in that
 * handler, after this function has already returned.
 */
#include "finance/ui/NewOperationWindow.h"

#include <exception>
#include <memory>

#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmPaymentNew.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

constexpr const char* kNewOperationTitle = "Nueva transacción";

}  // namespace

void openNewOperationWindow(const quelmar::OperationRequest& request) {
    try {
        engine::Engine& eng = model::currentEngine();
        auto op = std::make_shared<clsFinancialOperation>();
        op->FinancialOperationID = request.FinancialOperationID;
        if (op->FinancialOperationID > 0) op->Load();
        // The id is tested again after Load, so an operation whose id comes back as 0 is prefilled
        // like a new one.
        if (op->FinancialOperationID <= 0) {
            op->ModuleID = request.ModuleID;
            op->DebitCreditCoef = request.DebitCreditCoef;
            op->BusinessEntityID = request.BusinessEntityID;
            op->ContactID = request.ContactID;
            op->OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
            op->DocumentTypeID = static_cast<std::int16_t>(engine::toId(
                engine::getValue(rt::Variant(eng.GetModuleParameter(request.ModuleID, "DocumentTypeID")))));
            op->DocRecipientID =
                static_cast<std::int16_t>(engine::toId(engine::getValue(rt::Variant(request.DocRecipient))));
        }
        // Allocated on the heap because the window outlives this call; WA_DeleteOnClose hands its
        // deletion to Qt.
        auto* dlg = new frmPaymentNew;
        dlg->setAttribute(Qt::WA_DeleteOnClose, true);
        dlg->setModal(false);
        dlg->FinancialOperation = op;
        dlg->PaymentTransactions = std::make_shared<clsPaymentTransactions>();
        dlg->CFDIAnexo20 = eng.GetDefaultValue("CFDIAnexo20");
        dlg->DocRecipient = op->DocRecipientID;
        dlg->DocCoef = op->DebitCreditCoef;
        dlg->DocumentTypeID = op->DocumentTypeID;
        dlg->DocumentCurrencyID = eng.CurrencyID();
        dlg->DocumentAmount = request.Amount;
        dlg->Rate = 1;
        // The beneficiary shown: the party's name.
        if (op->BusinessEntityID > 0)
            dlg->BusinessEntityName = engine::textOf(eng.DLookup(
                "OfficialName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(op->BusinessEntityID)}));
        else if (op->ContactID > 0)
            dlg->BusinessEntityName = engine::textOf(
                eng.DLookup("ContactName", "vwQTVContactList", "ContactID=?", {rt::Variant(op->ContactID)}));
        dlg->init();
        // The captured copy of op keeps the operation alive until the dialog goes. The handler
        // needs its own try, since the outer one has been left by the time the user accepts.
        QObject::connect(dlg, &QDialog::accepted, dlg, [op] {
            try {
                // Only an operation without a creator is stamped, so a loaded one keeps its user
                // and date.
                if (op->CreatedBy == 0) {
                    op->CreatedBy = model::currentEngine().UserID();
                    op->CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
                }
                op->Save();
            } catch (const std::exception& e) {
                model::showFailure(kNewOperationTitle, e);
            }
        });
        dlg->show();
    } catch (const std::exception& e) {
        model::showFailure(kNewOperationTitle, e);
    }
}

}  // namespace finance
