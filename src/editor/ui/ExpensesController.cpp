#include "editor/ui/ExpensesController.h"

#include "editor/AffectPayment.h"
#include "editor/EditorServices.h"
#include "editor/ExpenseTypePropagation.h"
#include "editor/FillItemFromExpense.h"
#include "editor/ui/CurrentGridRow.h"
#include "editor/ui/LineLookupsController.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/ucGeneral.h"
#include "model/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Error.h"

namespace editor {

ExpensesController::ExpensesController(ucGeneral& panel) : p_(panel) {}

void ExpensesController::FillItemFromExpense(std::int32_t ExpenseID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "FillItemFromExpense");
    CurrentGridRow row(p_.grid());
    editor::FillItemFromExpense(eng->db(), row, ExpenseID,
                                [this] { return p_.lineLookups().GetExtraFieldsCoefficient(); });
}

void ExpensesController::AffectPayment(std::int32_t DocumentID, const LinePayment& payment) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.Frm) rt::raise(rt::err::ObjectVariableNotSet, {}, "AffectPayment");
    PaymentDocument doc;
    doc.DocumentID = DocumentID;
    doc.ModuleID = windowId(p_.Frm, "ModuleID");
    doc.DocumentTypeID = windowId(p_.Frm, "DocumentTypeID");
    doc.DocRecipientID = windowId(p_.Frm, "DocRecipient");
    doc.DateDocument = p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument").Value();
    doc.FinancialEntityID = p_.comboItemData("cboFinancialEntity");
    const PaymentAccount account = editor::AffectPayment(*eng, doc, payment);
    p_.FinancialEntityID = account.FinancialEntityID;
    p_.setCurrencyID(account.CurrencyID);
}

PaymentOnSaveService& ExpensesController::payments() {
    if (PaymentOnSaveService* installed = document::services().get<PaymentOnSaveService>()) return *installed;
    return own_;
}

void ExpensesController::OwnPayments::AffectPayment(std::int32_t DocumentID, const LinePayment& payment) {
    c_.AffectPayment(DocumentID, payment);
}

void ExpensesController::OwnPayments::RemoveOtherPayments(std::int32_t DocumentID,
                                                          const std::vector<PaymentKey>& paid) {
    const std::shared_ptr<engine::Engine> eng = ucGeneral::engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "AffectPaymentOnSave");
    editor::RemoveOtherPayments(*eng, DocumentID, paid);
}

void ExpensesController::PropagateExpenseTypes(std::int32_t DocumentID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.Frm) rt::raise(rt::err::ObjectVariableNotSet, {}, "PropagateExpenseTypes");
    editor::PropagateExpenseTypes(eng->db(), windowId(p_.Frm, "DocumentTypeID"), DocumentID,
                                  windowId(p_.Frm, "BusinessEntityID"));
}

}  // namespace editor
