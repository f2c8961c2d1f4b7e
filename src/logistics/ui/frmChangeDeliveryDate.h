// The delivery date dialog ("Cambiar fecha de entrega"): one date for the selected documents,
// the present date and time at load. It saves nothing.
#pragma once

#include <string>

#include "platform/ui/DialogBase.h"

class QPushButton;

namespace ui {
class NullableDateTimeEdit;
}  // namespace ui

namespace logistics {

class frmChangeDeliveryDate : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmChangeDeliveryDate(QWidget* owner = nullptr);

    ui::NullableDateTimeEdit* dtpDateDelivery = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

    // The picker's value as "YYYY-MM-DD HH:NN:SS".
    std::string dateDelivery() const;

protected:
    void onLoad() override;
};

}  // namespace logistics
