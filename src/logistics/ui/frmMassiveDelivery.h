// The transport data dialog ("Entrega Masiva"): plates, waybill, seal, five transport times whose
// dates may be left empty (each time picker answers only while its date holds a value), carrier,
// kind of unit and driver (a list of the drivers stored that also takes a typed name). It saves
// nothing: facts() hands back what was filled.
#pragma once

#include "logistics/DeliveryMassive.h"
#include "platform/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace logistics {

class frmMassiveDelivery : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmMassiveDelivery(QWidget* owner = nullptr);

    QLineEdit* txtPlacas = nullptr;
    QLineEdit* txtCartaPorte = nullptr;
    QLineEdit* txtNumeroSello = nullptr;
    ui::NullableDateTimeEdit* dtpFechaProgramada = nullptr;
    ui::NullableDateTimeEdit* dtpHoraProgramada = nullptr;
    ui::NullableDateTimeEdit* dtpFechaArribo = nullptr;
    ui::NullableDateTimeEdit* dtpHoraArribo = nullptr;
    ui::NullableDateTimeEdit* dtpFechaInicio = nullptr;
    ui::NullableDateTimeEdit* dtpHoraInicio = nullptr;
    ui::NullableDateTimeEdit* dtpFechaTermino = nullptr;
    ui::NullableDateTimeEdit* dtpHoraTermino = nullptr;
    ui::NullableDateTimeEdit* dtpFechaSalida = nullptr;
    ui::NullableDateTimeEdit* dtpHoraSalida = nullptr;
    ui::ItemDataCombo* cboTransporte = nullptr;
    ui::ItemDataCombo* cboTipoUnidad = nullptr;
    ui::ItemDataCombo* cboOperador = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    TransportFacts facts() const;

protected:
    void onLoad() override;

private:
    struct Pair {
        ui::NullableDateTimeEdit* date;
        ui::NullableDateTimeEdit* time;
    };
    Pair pairs_[5] = {};
};

}  // namespace logistics
