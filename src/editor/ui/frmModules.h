// The module choice dialog ("Módulos"): the modules of this library that keep one document type
// for one recipient kind, to pick the one a converted document goes to, with the option to keep
// the choice as the default. Created for one showing and discarded after it.
//
//   frmModules dlg;
//   dlg.DocumentTypeID = 2;
//   dlg.DocRecipientID = 1;
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.ModuleID, dlg.UseAsDefaultValue);
#pragma once

#include <cstdint>

#include "platform/ui/ChoiceDialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace editor {

class frmModules : public ui::ChoiceDialog {
    Q_OBJECT
public:
    explicit frmModules(QWidget* owner = nullptr);

    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipientID = 0;
    // Meaningful when Cancelled is False.
    std::int32_t ModuleID = 0;
    bool UseAsDefaultValue = false;

    QLabel* lblPrompt = nullptr;
    QLabel* lblModule = nullptr;
    ui::ItemDataCombo* cboModule = nullptr;
    QCheckBox* chkUseAsDefaultValue = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool acceptChoice(std::int32_t id) override;
};

// Makes GetCopyToModuleID ask through this dialog (done when the library loads).
void installModuleChooser();

}  // namespace editor
