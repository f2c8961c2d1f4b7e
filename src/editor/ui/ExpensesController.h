// Expense documents on the editor: an expense put into the grid's current row, the payment of a
// document paid on the spot (one movement, payment and mirror row per line and partiality, and
// the retiring of those this save no longer produced) and the expense types an expense document
// teaches the party's other lines and registered CFDi items. The logic is in editor/
// (FillItemFromExpense, AffectPayment, ExpenseTypePropagation); this controller hands it the
// editor's grid, header and window.
#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

#include "editor/AffectPaymentOnSave.h"
#include "editor/EditorServices.h"

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class ExpensesController : public QObject {
public:
    ExpensesController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The grid's current row filled from the expense catalogue (the caller runs UpdateTotal).
    void FillItemFromExpense(std::int32_t ExpenseID);
    // One partiality of a line paid on save; the editor keeps the account, and the document takes
    // the account's currency.
    void AffectPayment(std::int32_t DocumentID, const LinePayment& payment);
    // Who records the payments of a save: the installed service, else the editor's own.
    PaymentOnSaveService& payments();
    // Save step of expense documents (types 9 and 39; others change nothing).
    void PropagateExpenseTypes(std::int32_t DocumentID);

private:
    // The editor's own: the payment through AffectPayment above, the others retired in the
    // editor's database.
    class OwnPayments : public PaymentOnSaveService {
    public:
        explicit OwnPayments(ExpensesController& c) : c_(c) {}
        void AffectPayment(std::int32_t DocumentID, const LinePayment& payment) override;
        void RemoveOtherPayments(std::int32_t DocumentID, const std::vector<PaymentKey>& paid) override;

    private:
        ExpensesController& c_;
    };
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    OwnPayments own_{*this};
};

}  // namespace editor
