// The payments tab of the document window ("Pagos", Tag 2): every financial operation of the
// party and every document of the opposite sign that can pay the open document or pays it, the
// amount the user applies from each ("Aplicar") and its instalment number ("Parcialidad"), the
// document's total, paid amount and balance, which it hands to the editor. It records, edits and
// deletes payments through the new transaction dialog, and writes them inside the window's save:
// a failure rolls the whole save back and leaves the tab as it was before it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finance/PaymentTabSave.h"
#include "finance/clsFinancialOperation.h"
#include "platform/ui/GridRowSource.h"
#include "platform/ui/PanelBase.h"

class QLabel;

namespace ui {
class UnboundGrid;
}

class QResizeEvent;

namespace finance {

class clsBankTransfers;
class clsChecks;
class clsPaymentTransaction;
class clsPaymentTransactions;

class ucPayment : public ui::PanelBase, private ui::GridRowSource {
    Q_OBJECT
public:
    explicit ucPayment(QWidget* parent = nullptr);
    ~ucPayment() override;

    QLabel* picTitle = nullptr;
    QLabel* lblStatusAuth = nullptr;
    ui::UnboundGrid* jgdItems = nullptr;
    QLabel* lblFinancialEntity = nullptr;
    QLabel* lblFormOfPayment = nullptr;
    QLabel* lblComments = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblPaid = nullptr;
    QLabel* lblBalance = nullptr;

    // The rows shown (grid row n is item n) and the stored operations the user removed.
    const std::shared_ptr<clsPaymentTransactions>& PaymentTransactions();
    const std::shared_ptr<clsPaymentTransactions>& PaymentTransactionsDeleted();

    std::int16_t FinancialAffectation = 0;
    std::int16_t Coef = 0;
    double Total = 0;
    double Paid = 0;
    double Balance = 0;

    void LoadData() override;
    void SaveStarting() override;
    // Writes the removals (once per window save) and the rows; the first failure raises.
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    // False only when the user declines to go on with payments above the total.
    bool ValidData() override;
    void ClearData() override;
    // The grid snapshot: every row's columns as text, in grid order.
    std::string cadena() override;

    // The footer's total, paid and balance; the editor gets the paid amount and recomputes.
    void UpdateTotal();
    // The document became an unsaved copy: the tab loads again for it.
    void ClearDataForDocumentCopy();
    bool ExistPayments() const;
    // The amount of a text written in a currency (its symbol removed); the text itself for a
    // currency the system does not know.
    rt::Variant GetValueCurrency(const std::string& amount, std::int32_t currencyID);

    // The commands; a failure is shown to the user, never handed to the dispatcher.
    void NewPayment();
    void EditPayment();
    void DeletePayment();

    const rt::MemberTable& extraMembers() const override;

protected:
    // Stretches "Documento" to the grid once the tab is loaded.
    void resizeEvent(QResizeEvent* event) override;
    void ResizePaymentGridColumn();

private:
    rt::Variant cellValue(int row, int colIndex, const std::string& key) const override;
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override;

    rt::Variant frmValue(const char* member) const;
    std::int32_t windowNumber(const char* member) const;
    rt::ObjectRef generalPanel() const;
    rt::Variant editor(const char* member) const;
    bool refund() const;
    std::string format(double amount, std::int32_t currencyID) const;
    std::string currencyFormat(std::int32_t currencyID, std::string symbol, std::string alignment) const;
    void showRowDetails();
    void refreshRows(bool lastRowCurrent);
    // A row of an operation whose payment CFDi is stamped: its application stays as it is.
    bool stampedRow(const clsPaymentTransaction& row) const;
    // The typed "Aplicar" amount when it is positive money within what the row's record holds (or
    // 0 taking back what the row applied); otherwise the refusal is shown and nothing is given.
    std::optional<double> typedApplication(const clsPaymentTransaction& row, const rt::Variant& value);
    std::string heldText(const clsPaymentTransaction& row) const;
    std::string currencySymbol(std::int32_t currencyID) const;
    bool IsCheckStatusLocked(std::int32_t FinancialOperationID, int Action);
    bool newPaymentOnce();
    void editPaymentOnce();
    void deletePaymentOnce();

    std::shared_ptr<clsPaymentTransactions> rows_;
    std::shared_ptr<clsPaymentTransactions> removed_;
    std::shared_ptr<clsChecks> checks_;
    std::shared_ptr<clsBankTransfers> transfers_;

    // The window's save in progress: the ids the rows held before it, whether the removals are
    // written, and the vouchers to remove from the outside package once it commits.
    struct HeldIds {
        std::int32_t docTransDocID;
        clsFinancialOperation::SavedIds operation;
    };
    std::optional<std::vector<HeldIds>> held_;
    bool removalsWritten_ = false;
    std::vector<PaymentTabSave::Voucher> vouchers_;
};

// Registers the tab with the document window (done when the library loads).
void registerPaymentsPanel();

}  // namespace finance
