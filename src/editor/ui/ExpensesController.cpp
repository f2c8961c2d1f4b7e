/*
 * Gathers what the expense and payment routines need from the window, the controls and the engine,
 * calls them, and puts their results back into the editor. A line's payment returns an account,
 * which becomes the document's financial entity and currency. The save reaches payments through
 * payments(), which prefers an installed service over the controller's own.
 */
#include "editor/ui/ExpensesController.h"

#include "editor/AffectPayment.h"
#include "editor/EditorServices.h"
#include "editor/ExpenseTypePropagation.h"
#include "editor/FillItemFromExpense.h"
#include "editor/ui/CurrentGridRow.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "model/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Error.h"

namespace editor {

ExpensesController::ExpensesController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

// The routine writes through CurrentGridRow, so it fills whichever row is current, read-only
// columns included. The coefficient goes in as a callback and is worked out only if the routine
// asks for it.
void ExpensesController::FillItemFromExpense(std::int32_t ExpenseID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "FillItemFromExpense");
    CurrentGridRow row(p_.grid());
    editor::FillItemFromExpense(eng->db(), row, ExpenseID, [this] { return c_.GetExtraFieldsCoefficient(); });
}

void ExpensesController::AffectPayment(std::int32_t DocumentID, const LinePayment& payment) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) rt::raise(rt::err::ObjectVariableNotSet, {}, "AffectPayment");
    PaymentDocument doc;
    doc.DocumentID = DocumentID;
    doc.ModuleID = windowId(p_.form(), "ModuleID");
    doc.DocumentTypeID = windowId(p_.form(), "DocumentTypeID");
    doc.DocRecipientID = windowId(p_.form(), "DocRecipient");
    doc.DateDocument = p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument").Value();
    doc.FinancialEntityID = p_.comboItemData("cboFinancialEntity");
    const PaymentAccount account = editor::AffectPayment(*eng, doc, payment);
    // Set only after the payment call returns, so if it raises, the financial entity and currency
    // keep their former values.
    s_.FinancialEntityID = account.FinancialEntityID;
    p_.setCurrencyID(account.CurrencyID);
}

// Looked up on each call, so a service installed later takes over from then on. The fallback is a
// member, so its reference must not outlive this controller.
PaymentOnSaveService& ExpensesController::payments() {
    if (PaymentOnSaveService* installed = document::services().get<PaymentOnSaveService>()) return *installed;
    return own_;
}

void ExpensesController::OwnPayments::AffectPayment(std::int32_t DocumentID, const LinePayment& payment) {
    c_.AffectPayment(DocumentID, payment);
}

void ExpensesController::OwnPayments::RemoveOtherPayments(std::int32_t DocumentID,
                                                          const std::vector<PaymentKey>& paid) {
    const std::shared_ptr<engine::Engine> eng = EditorPanel::engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "AffectPaymentOnSave");
    editor::RemoveOtherPayments(*eng, DocumentID, paid);
}

// The type and party come from the window while the id comes from the caller, so the window must
// still hold that same document.
void ExpensesController::PropagateExpenseTypes(std::int32_t DocumentID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) rt::raise(rt::err::ObjectVariableNotSet, {}, "PropagateExpenseTypes");
    editor::PropagateExpenseTypes(eng->db(), windowId(p_.form(), "DocumentTypeID"), DocumentID,
                                  windowId(p_.form(), "BusinessEntityID"));
}

}  // namespace editor
