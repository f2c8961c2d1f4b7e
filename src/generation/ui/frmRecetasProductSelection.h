// "Producto de contrato": the choice among the contract lines of one product, by description. The
// caller hands the lines in `rst` (columns Description and ProductID, standing on the first row),
// shows the dialog and, unless Cancelled, takes the text of cboProduct. The first entry is
// selected from the start; Cancel is not shown, so closing the window is the way to cancel.
#pragma once

#include "platform/engine/DataLayer.h"
#include "platform/ui/DialogBase.h"

class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace generation {

class frmRecetasProductSelection : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmRecetasProductSelection(QWidget* owner = nullptr);

    engine::RecordsetRef rst;

    ui::ItemDataCombo* cboProduct = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
};

}  // namespace generation
