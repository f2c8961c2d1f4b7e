// The dialog of the status tool: one status of a group (engRefCombo rows of CboGroupName =
// GroupName) to give the selected documents. With a single document selected its current
// status is preselected.
//
//   frmChangeDocumentStatus dlg;
//   dlg.GroupName = "DocStatus";
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.chosenStatus());
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ChoiceDialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace document {

class frmChangeDocumentStatus : public ui::ChoiceDialog {
    Q_OBJECT
public:
    explicit frmChangeDocumentStatus(QWidget* owner = nullptr);

    std::string GroupName;

    // The ItemData of the selected entry; 0 when none is selected.
    std::int32_t chosenStatus() const;

    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboNewDocumentStatus = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Shape1 = nullptr;

protected:
    void onLoad() override;
};

// Makes ChangeDocumentStatus show this dialog (done when the library loads).
void installStatusDialog();

}  // namespace document
