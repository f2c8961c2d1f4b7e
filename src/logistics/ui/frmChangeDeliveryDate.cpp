/*
 * Builds a dialog with a single date picker, presets it at load and gives its value as text on
 * request. It checks nothing itself, so the caller must test Cancelled before using the text.
 */
#include "logistics/ui/frmChangeDeliveryDate.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/NullableDateTimeEdit.h"

namespace logistics {

frmChangeDeliveryDate::frmChangeDeliveryDate(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmChangeDeliveryDate"));
    setWindowTitle(QStringLiteral("Cambiar fecha de entrega"));
    setFixedSizeTwips(4200, 1500);
    useWhiteBackground();
    auto* label = new QLabel(QStringLiteral("Fecha"), this);
    placeTwips(label, 120, 165, 900, 300);
    dtpDateDelivery = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, false);
    dtpDateDelivery->setObjectName(QStringLiteral("dtpDateDelivery"));
    placeTwips(dtpDateDelivery, 1080, 120, 1800, 315);
    ui::ButtonBandPlace place;
    place.okLeft = 1260;
    place.cancelLeft = 2700;
    place.top = 720;
    place.width = 1380;
    place.height = 420;
    place.cancelName = "cmdClose";
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdClose = band.cancel;
}

void frmChangeDeliveryDate::onLoad() {
    // Counts as cancelled from the start, so closing the dialog without OK leaves the caller with
    // no date.
    Cancelled = true;
    dtpDateDelivery->setValue(QDateTime::currentDateTime());
}

// Reads the editor's whole date-time, though the picker has a short date format. The hour is on
// the 24-hour clock: three in the afternoon ends in "15:00:00".
std::string frmChangeDeliveryDate::dateDelivery() const {
    return dtpDateDelivery->editor()->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

}  // namespace logistics
