/*
 * Asks when a delivery took place and how it ended, and hands both back as one DeliveryOutcome.
 * The load presets the two pickers but selects no status, so the user has to choose one. The same
 * outcome() serves the check on OK and the caller afterwards, so both see the same reading of the
 * controls.
 */
#include "logistics/ui/frmDeliveryStatus.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "logistics/ui/PickerDateTime.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"

namespace logistics {

frmDeliveryStatus::frmDeliveryStatus(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmDeliveryStatus"));
    setWindowTitle(QStringLiteral("Entrega"));
    setFixedSizeTwips(4800, 3300);
    useWhiteBackground();
    auto* label = new QLabel(QStringLiteral("Fecha/Hora Entrega"), this);
    placeTwips(label, 120, 180, 1800, 300);
    dtpFechaEntrega = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, false);
    dtpFechaEntrega->setObjectName(QStringLiteral("dtpFechaEntrega"));
    placeTwips(dtpFechaEntrega, 1980, 120, 1500, 315);
    dtpHoraEntrega = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::Time, false);
    dtpHoraEntrega->setObjectName(QStringLiteral("dtpHoraEntrega"));
    placeTwips(dtpHoraEntrega, 3540, 120, 1140, 315);
    auto* frame = new QGroupBox(QStringLiteral("Estatus de entrega"), this);
    placeTwips(frame, 120, 600, 4560, 1800);
    auto* group = new QButtonGroup(this);
    // The order of the captions fixes the status stored, since outcome() gives index plus one:
    // "Completo" is 1, "Rechazo parcial" 2 and "Rechazo total" 3. Moving a caption changes what
    // its button records.
    const char* captions[] = {"Completo", "Rechazo parcial", "Rechazo total"};
    for (int i = 0; i < 3; ++i) {
        optStatusDelivery[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        optStatusDelivery[i]->setObjectName(QStringLiteral("optStatusDelivery%1").arg(i));
        // These are pixels inside the frame, not twips: the buttons sit at 22, 48 and 74.
        optStatusDelivery[i]->setGeometry(12, 22 + i * 26, 260, 22);
        group->addButton(optStatusDelivery[i], i);
    }
    ui::ButtonBandPlace place;
    place.okLeft = 1860;
    place.cancelLeft = 3300;
    place.top = 2580;
    place.width = 1380;
    place.height = 420;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmDeliveryStatus::onLoad() {
    Cancelled = true;
    // The clock is read once for both pickers; two readings around midnight could pair one day's
    // date with the other day's time.
    const QDateTime now = QDateTime::currentDateTime();
    dtpFechaEntrega->setValue(now);
    dtpHoraEntrega->setValue(now);
}

DeliveryOutcome frmDeliveryStatus::outcome() const {
    DeliveryOutcome out;
    // Takes the day from the first picker and the time from the second; the other half of each is
    // ignored.
    out.DeliveredOn = pickerDateTimeText(*dtpFechaEntrega, *dtpHoraEntrega);
    // With no button checked, StatusDeliveryID keeps its default, which validateOk compares with
    // kNone.
    for (int i = 0; i < 3; ++i)
        if (optStatusDelivery[i]->isChecked()) out.StatusDeliveryID = static_cast<std::int16_t>(i + 1);
    return out;
}

bool frmDeliveryStatus::validateOk() {
    if (outcome().StatusDeliveryID != engine::deliveryStatus::kNone) return true;
    ui::showInfo("Tiene que seleccionar un estatus de entrega", "Validación");
    return false;
}

}  // namespace logistics
