// "Tipo de documento": the module received CFDi files become (the modules that accept received
// XML), the cost centre of the documents (a typed name that is not listed may be created) and
// whether the XML's product key counts. Inputs ModuleID, UseProductKey and CostCenterID are the
// proposals; after OK the fields hold the choice.
//
//   frmDocumentType dlg;
//   dlg.ModuleID = proposed; dlg.UseProductKey = key; dlg.CostCenterID = centre;
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.ModuleID, dlg.DocumentTypeID, dlg.DocRecipientID, ...);
#pragma once

#include <cstdint>

#include "platform/ui/DialogBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace registration {

class frmDocumentType : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDocumentType(QWidget* owner = nullptr);

    std::int32_t ModuleID = 0;
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
    std::int32_t CostCenterID = 0;
    std::int16_t UseProductKey = 0;

    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboDocumentType = nullptr;
    QLabel* Label2 = nullptr;
    ui::ItemDataCombo* cboCostCenter = nullptr;
    QCheckBox* chkUseProductKey = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    // The cost centre of the box; false when the dialog stays open (a new name declined).
    bool takeCostCenter();
};

// Installs this dialog as the import's DocumentTypeDialogService.
void installDocumentTypeDialog();

}  // namespace registration
