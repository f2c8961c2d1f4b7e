// The depot validation of a delivery ("Validación de entrega"): the user picks the depot to
// deliver from and sees, per pending product, what is pending, present and available there.
// "C&ontinuar" sets each product's QtyToDeliver to its available quantity and hands the depot
// back; it saves nothing.
//
//   frmProductDelivery dlg(owner);
//   dlg.Products = products; dlg.DepotID = depot;
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) depot = dlg.DepotID;
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "logistics/DepotQuantities.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QPushButton;

namespace model {
class clsProducts;
}  // namespace model

namespace ui {
class ItemDataCombo;
class ReportListView;
}  // namespace ui

namespace logistics {

class frmProductDelivery : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmProductDelivery(QWidget* owner = nullptr);

    std::shared_ptr<model::clsProducts> Products;
    std::int32_t DepotID = 0;

    QLabel* lblDepot = nullptr;
    ui::ItemDataCombo* cboDepot = nullptr;
    ui::ReportListView* lv = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Fills the list for the depot selected.
    void LoadDepotQuantities();

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    std::vector<DepotQuantityRow> rows_;
};

// Installs the dialog as the ProductDeliveryDialogService.
void installProductDeliveryDialog();

}  // namespace logistics
