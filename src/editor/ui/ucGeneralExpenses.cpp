// Expense documents on the editor: an expense put into the grid's current row, the payment of a
// document paid on the spot (one movement, payment and mirror row per line and partiality, and
// the retiring of those this save no longer produced) and the expense types an expense document
// teaches the party's other lines and registered CFDi items. The logic is in editor/
// (FillItemFromExpense, AffectPayment, ExpenseTypePropagation); this file hands it the editor's
// grid, header and window.
#include "CurrentGridRow.h"
#include "WindowMembers.h"
#include "editor/AffectPayment.h"
#include "editor/ExpenseTypePropagation.h"
#include "editor/FillItemFromExpense.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Error.h"
#include "LineLookupsController.h"
#include "ucGeneral.h"

namespace editor {

namespace {

std::int32_t expenseWindowWhole(const rt::ObjectRef& frm, const char* name) {
    return frm ? engine::toId(engine::getValue(windowMember(frm, name))) : 0;
}

}  // namespace

void ucGeneral::FillItemFromExpense(std::int32_t ExpenseID) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "FillItemFromExpense");
    CurrentGridRow row(grid());
    editor::FillItemFromExpense(eng->db(), row, ExpenseID, [this] { return lineLookups_->GetExtraFieldsCoefficient(); });
}

void ucGeneral::AffectPayment(std::int32_t DocumentID, const LinePayment& payment) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) rt::raise(rt::err::ObjectVariableNotSet, {}, "AffectPayment");
    PaymentDocument doc;
    doc.DocumentID = DocumentID;
    doc.ModuleID = expenseWindowWhole(Frm, "ModuleID");
    doc.DocumentTypeID = expenseWindowWhole(Frm, "DocumentTypeID");
    doc.DocRecipientID = expenseWindowWhole(Frm, "DocRecipient");
    doc.DateDocument = ctl<ui::NullableDateTimeEdit>("dtpDateDocument").Value();
    doc.FinancialEntityID = comboItemData("cboFinancialEntity");
    const PaymentAccount account = editor::AffectPayment(*eng, doc, payment);
    FinancialEntityID = account.FinancialEntityID;
    setCurrencyID(account.CurrencyID);
}

PaymentOnSaveHooks ucGeneral::paymentHooks() {
    PaymentOnSaveHooks hooks = paymentOnSaveHooks();
    if (!hooks.AffectPayment)
        hooks.AffectPayment = [this](std::int32_t id, const LinePayment& payment) { AffectPayment(id, payment); };
    if (!hooks.RemoveOtherPayments)
        hooks.RemoveOtherPayments = [](std::int32_t id, const std::vector<PaymentKey>& paid) {
            const std::shared_ptr<engine::Engine> eng = engineInUse();
            if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "AffectPaymentOnSave");
            editor::RemoveOtherPayments(*eng, id, paid);
        };
    return hooks;
}

void ucGeneral::PropagateExpenseTypes(std::int32_t DocumentID) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) rt::raise(rt::err::ObjectVariableNotSet, {}, "PropagateExpenseTypes");
    editor::PropagateExpenseTypes(eng->db(), expenseWindowWhole(Frm, "DocumentTypeID"), DocumentID,
                                  expenseWindowWhole(Frm, "BusinessEntityID"));
}

}  // namespace editor
