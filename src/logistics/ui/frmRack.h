// The rack positioning dialog ("Rack"): the user spreads a document's products over rack
// positions, for goods that come in (positive quantities) or go out (negative ones), in a grid of
// the document's rack rows with drop-down lists of products, keys, racks and conditions, and sees
// per product the document, rack and assigned quantities. It edits the rows in memory only; the
// caller saves DocumentRacks and, when the dialog made it, DocumentRacksDelete.
//
//   frmRack dlg(owner);
//   dlg.DocumentID = id; dlg.Products = products; dlg.DocumentRacks = rows or nullptr;
//   dlg.exec();
//   if (!dlg.Cancelled) { dlg.DocumentRacks->Save(); if (dlg.DocumentRacksDelete) dlg.DocumentRacksDelete->Save(); }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logistics/RackPositioning.h"
#include "platform/ui/DialogBase.h"

class QFrame;
class QPushButton;

namespace ui {
class UnboundGrid;
class GridDropDown;
class GridRowValues;
class ReportListView;
}  // namespace ui

namespace logistics {

class frmRack : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmRack(QWidget* owner = nullptr);

    std::int32_t DocumentID = 0;
    std::shared_ptr<model::clsProducts> Products;
    std::shared_ptr<clsDocumentRacks> DocumentRacks;
    std::shared_ptr<clsDocumentRacks> DocumentRacksDelete;

    ui::UnboundGrid* jgdItems = nullptr;
    ui::ReportListView* lv = nullptr;
    QFrame* Shape = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    ui::GridDropDown* jgdProducts = nullptr;
    ui::GridDropDown* jgdProductKeys = nullptr;
    ui::GridDropDown* jgdRack = nullptr;

    // The grid column of a key (1-based Index).
    int column(const std::string& key) const;
    // Lays the controls out for the window's size (also run on every resize).
    void arrange();
    // Reads the summary list again from the rows.
    void refreshSummary();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void setUpLists();
    void okClicked();
    void rowRead(int row, ui::GridRowValues& values);
    void rowWritten(int row, const ui::GridRowValues& values);
    void rowAdded(ui::GridRowValues& values);
    void rowDeleted(int row);
    void cellUpdated(int colIndex);
    void listChosen(int colIndex, const rt::Variant& value);
    void applyProduct(const RackPositioning::ProductCells& cells);
    std::vector<rt::Variant> cellsOf(const ui::GridRowValues& values) const;

    RackPositioning positioning_;
};

}  // namespace logistics
