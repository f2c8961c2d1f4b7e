// The delivery outcome dialog ("Entrega"): the delivery date and time and one of "Completo",
// "Rechazo parcial" and "Rechazo total". OK needs an outcome; the dialog saves nothing.
//
//   frmDeliveryStatus dlg(owner);
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.outcome());
#pragma once

#include "logistics/DeliveryStatus.h"
#include "platform/ui/DialogBase.h"

class QPushButton;
class QRadioButton;

namespace ui {
class NullableDateTimeEdit;
}  // namespace ui

namespace logistics {

class frmDeliveryStatus : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDeliveryStatus(QWidget* owner = nullptr);

    ui::NullableDateTimeEdit* dtpFechaEntrega = nullptr;
    ui::NullableDateTimeEdit* dtpHoraEntrega = nullptr;
    QRadioButton* optStatusDelivery[3] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The date-time and the status of the option chosen (0 when none is).
    DeliveryOutcome outcome() const;

protected:
    void onLoad() override;
    bool validateOk() override;
};

}  // namespace logistics
