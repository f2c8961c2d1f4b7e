// The buy order panel (Tag 17): the components of the open document that still have a quantity
// to buy, in an unbound grid where the user picks each row's supplier and quantity, and the button
// that turns them into purchase documents, one per supplier (BuyOrderGenerator). The panel stores
// nothing when the window is saved and never counts as changed; its validation is the editor's.
#pragma once

#include <memory>

#include "panels/BuyOrderGenerator.h"
#include "panels/clsBuyOrderProducts.h"
#include "panels/ui/SidePanel.h"

class QFrame;
class QPushButton;

namespace ui {
class UnboundGrid;
}

namespace panels {

class ucBuyOrder : public SidePanel {
    Q_OBJECT
public:
    explicit ucBuyOrder(QWidget* parent = nullptr);

    ui::UnboundGrid* jgdItems = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdGenerateOrders = nullptr;

    // Row n of the grid is record n of the list.
    std::shared_ptr<clsBuyOrderProducts> BuyOrderProducts = std::make_shared<clsBuyOrderProducts>();
    // The documents of the last generation run.
    std::shared_ptr<model::clsDocuments> GeneratedOrders = std::make_shared<model::clsDocuments>();

    void LoadData() override;
    void SaveData() override {}
    bool ValidData() override;
    void ClearData() override;
    bool DataHasChanged() override { return false; }
    void UnlockFields() override;
    std::string cadena() override { return {}; }

    // Fills the supplier column's list with the company's live suppliers (emptied first).
    void LoadSupplierList();
    // The button: the purchase documents of the rows, then the rows anew; a failure is shown
    // and leaves nothing written.
    void GenerateBuyOrders();

protected:
    std::string rowTable() const override { return "docDocument"; }
    void resizeEvent(QResizeEvent* e) override;

private:
    void buyOrderLayout();
    void showRows();
    void setLocked(bool locked);
};

void registerBuyOrderPanel();

}  // namespace panels
