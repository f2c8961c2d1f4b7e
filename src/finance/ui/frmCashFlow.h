// The cash-flow dialog ("Flujo de efectivo"): moves the instalments given in AllIDs to another
// date, lowers the amount of a single one (the rest becomes a new instalment) and changes the
// rate of their documents. It writes its changes itself on OK (SplitCashFlowAgendaRow), in one
// transaction; Cancelled is False only after an OK that wrote them.
#pragma once

#include <memory>
#include <string>

#include "finance/SplitCashFlowAgendaRow.h"
#include "platform/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace ui {
class NullableDateTimeEdit;
}

namespace finance {

class frmCashFlow : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmCashFlow(QWidget* owner = nullptr);

    // Comma-separated payment-agenda ids, set before the dialog loads.
    std::string AllIDs;

    ui::NullableDateTimeEdit* dtpDatePayment = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtRate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<SplitCashFlowAgendaRow> split_;
};

// Shows the dialog modally over the ids; True when it was left with an OK that wrote. A list that
// is not made of ids is refused with a message naming the entry, and nothing is shown.
bool CashFlowDialog(const std::string& ids);

// Installs the dialog as the cash-flow service of the "UpdateCashFlow" command.
void installCashFlowDialog();

}  // namespace finance
