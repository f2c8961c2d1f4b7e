// The delivery history tab of the document window ("Historial de Entregas", Tag 5): the
// deliveries and receptions made from the open order, oldest first, the lines of the one chosen,
// and "&Abrir" (or a double-click) opening it in a window of the module it was stored in. The tab
// shows data only; it stores nothing.
#pragma once

#include "platform/ui/PanelBase.h"

class QLabel;
class QPushButton;

namespace ui {
class ReportListView;
}

namespace logistics {

class ucDeliveryHistory : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucDeliveryHistory(QWidget* parent = nullptr);

    QLabel* picTitle = nullptr;
    ui::ReportListView* lv = nullptr;
    ui::ReportListView* lvSummary = nullptr;
    QPushButton* cmdOpen = nullptr;

    void LoadData() override;
    void SaveCommitted() override;
    // Lists the order's deliveries again (the first one chosen) and the lines of the chosen one.
    void FillDeliveryList();
    void ShowSelectedLines();
    // Opens the chosen delivery in a window of its own module; nothing without a choice.
    void OpenSelectedDelivery();

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace logistics
