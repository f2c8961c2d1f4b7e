// The "Tipo relación" dialog: the CFDi relation type of a document, among the allowed ids.
//
//   frmTipoRelacion dlg;
//   dlg.IDs = "1,4,7";
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.TipoRelacionID);
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ChoiceDialog.h"

class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace cfdi {

class frmTipoRelacion : public ui::ChoiceDialog {
    Q_OBJECT
public:
    explicit frmTipoRelacion(QWidget* owner = nullptr);

    std::string IDs;                  // in: the allowed type ids ("4,7"); type 6 is never listed
    std::int16_t TipoRelacionID = 0;  // out: the type chosen

    ui::ItemDataCombo* cboTipoRelacion = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool acceptChoice(std::int32_t id) override;
};

}  // namespace cfdi
