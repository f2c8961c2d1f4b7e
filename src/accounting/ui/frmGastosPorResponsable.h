// "Comprobación de gastos": the current user's expense verification list (the received CFDi and
// receipts paid by a responsible person, with how they were paid and their amounts in national
// currency), its total, and the removal of the user's own entries. "&Recibo sin XML" adds a
// receipt; the settlement ("&Generar Comprobación de gastos") is not available yet. The rules
// live in GastosPorResponsableList.
//
//   frmGastosPorResponsable window;
//   window.init(); window.exec();
#pragma once

#include <vector>

#include "accounting/GastosPorResponsableList.h"
#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class ReportListView;
}

namespace accounting {

class frmGastosPorResponsable : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGastosPorResponsable(QWidget* owner = nullptr);

    ui::ReportListView* lv = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblTotal = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdReciboSinXML = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void onLoad() override;

private:
    // The user's entries again, and their total.
    void LoadPendingList();
    void addRow(const PendingListRow& row);
    void showTotal();
    void removeSelected();
    void removeAll();
    void addReceipt();
    // The settlement of the list (the generate button).
    void generate();

    std::vector<PendingListRow> rows_;
};

}  // namespace accounting
