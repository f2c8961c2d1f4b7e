/*
 * Builds the transport form, fills its three lists from transportChoices() and turns the boxes
 * into a TransportFacts on request. The constructor stores five date and time pickers in pairs_,
 * and onLoad and facts() walk that array, while the public picker pointers refer to the same
 * widgets. onLoad puts the pickers and lists in their unfilled state. facts() reads the widgets
 * directly, so it has to be called while the dialog object still exists.
 */
#include "logistics/ui/frmMassiveDelivery.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "logistics/ui/PickerDateTime.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"

namespace logistics {

namespace {

// The caption is decoded as UTF-8 because some captions carry accents, while the object names are
// plain ASCII. Label and edit are children of dlg, which deletes them.
QLineEdit* massiveDeliveryText(ui::DialogBase* dlg, const char* name, const char* caption, int top) {
    auto* label = new QLabel(QString::fromUtf8(caption), dlg);
    dlg->placeTwips(label, 120, top + 45, 1800, 300);
    auto* edit = new QLineEdit(dlg);
    edit->setObjectName(QString::fromLatin1(name));
    dlg->placeTwips(edit, 1980, top, 3000, 315);
    return edit;
}

// Uses the same left edges and widths as massiveDeliveryText, so lists and text boxes line up. The
// style decides whether the user may type a value or only pick one.
ui::ItemDataCombo* massiveDeliveryCombo(ui::DialogBase* dlg, const char* name, const char* caption, int top,
                                        ui::ItemDataCombo::Style style) {
    auto* label = new QLabel(QString::fromUtf8(caption), dlg);
    dlg->placeTwips(label, 120, top + 45, 1800, 300);
    auto* combo = new ui::ItemDataCombo(dlg, style);
    combo->setObjectName(QString::fromLatin1(name));
    dlg->placeTwips(combo, 1980, top, 3000, 315);
    return combo;
}

}  // namespace

frmMassiveDelivery::frmMassiveDelivery(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmMassiveDelivery"));
    setWindowTitle(QStringLiteral("Entrega Masiva"));
    setFixedSizeTwips(5400, 7200);
    useWhiteBackground();
    txtPlacas = massiveDeliveryText(this, "txtPlacas", "Placas", 120);
    txtCartaPorte = massiveDeliveryText(this, "txtCartaPorte", "Carta Porte No.", 540);
    txtNumeroSello = massiveDeliveryText(this, "txtNumeroSello", "Número de sello", 960);
    auto* frame = new QGroupBox(QStringLiteral("Llegada de transporte: "), this);
    placeTwips(frame, 120, 1380, 5100, 2400);
    struct PairSpec {
        const char* date;
        const char* time;
        const char* caption;
    };
    // The order here fixes the index in pairs_. The pointer assignments after the loop and the
    // when array in facts() count on it, so a change of order must be made in all three places.
    const PairSpec specs[5] = {{"dtpFechaProgramada", "dtpHoraProgramada", "Fecha/Hora Programado"},
                               {"dtpFechaArribo", "dtpHoraArribo", "Fecha/Hora Arribo"},
                               {"dtpFechaInicio", "dtpHoraInicio", "Fecha/Hora Inicio"},
                               {"dtpFechaTermino", "dtpHoraTermino", "Fecha/Hora Término"},
                               {"dtpFechaSalida", "dtpHoraSalida", "Fecha/Hora Salida"}};
    for (int i = 0; i < 5; ++i) {
        // Rows are 420 twips apart: the fifth starts at 1680 + 4 * 420 = 3360 and its pickers end
        // at 3675, inside the frame that ends at 3780. The pickers are children of the dialog, not
        // of the frame, so these are dialog coordinates.
        const int top = 1680 + i * 420;
        auto* label = new QLabel(QString::fromUtf8(specs[i].caption), this);
        placeTwips(label, 240, top + 45, 1700, 300);
        auto* date = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
        date->setObjectName(QString::fromLatin1(specs[i].date));
        placeTwips(date, 1980, top, 1800, 315);
        auto* time = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::Time, false);
        time->setObjectName(QString::fromLatin1(specs[i].time));
        placeTwips(time, 3840, top, 1260, 315);
        pairs_[i] = {date, time};
        // The time answers only while its date holds a value.
        connect(date, &ui::NullableDateTimeEdit::changed, time, [date, time] { time->setEnabled(date->isChecked()); });
    }
    dtpFechaProgramada = pairs_[0].date;
    dtpHoraProgramada = pairs_[0].time;
    dtpFechaArribo = pairs_[1].date;
    dtpHoraArribo = pairs_[1].time;
    dtpFechaInicio = pairs_[2].date;
    dtpHoraInicio = pairs_[2].time;
    dtpFechaTermino = pairs_[3].date;
    dtpHoraTermino = pairs_[3].time;
    dtpFechaSalida = pairs_[4].date;
    dtpHoraSalida = pairs_[4].time;
    cboTransporte = massiveDeliveryCombo(this, "cboTransporte", "Transporte", 3900, ui::ItemDataCombo::DropDownList);
    cboTipoUnidad =
        massiveDeliveryCombo(this, "cboTipoUnidad", "Tipo de unidad", 4320, ui::ItemDataCombo::DropDownList);
    cboOperador = massiveDeliveryCombo(this, "cboOperador", "Operador", 4740, ui::ItemDataCombo::Editable);
    ui::ButtonBandPlace place;
    // OK ends at 2340 + 1380 = 3720, which leaves 120 twips before Cancel; Cancel ends at 5220,
    // level with the right edge of the frame.
    place.okLeft = 2340;
    place.cancelLeft = 3840;
    place.top = 6420;
    place.width = 1380;
    place.height = 420;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmMassiveDelivery::onLoad() {
    Cancelled = true;
    for (const Pair& p : pairs_) {
        p.date->setValue(QDateTime::currentDateTime());
        // Ends the date without a value, so facts() skips this pair until the user sets one.
        p.date->setValue(std::nullopt);
        p.time->setValue(QDateTime(QDate::currentDate(), QTime(12, 0)));
        // Disabled directly, so the starting state does not depend on the date picker having
        // emitted changed.
        p.time->setEnabled(false);
    }
    try {
        // The choices are fetched whole before anything is added, so if fetching fails the lists
        // stay empty. The user is told, and the text boxes, the dates and a typed driver can still
        // be filled.
        const TransportChoices choices = transportChoices();
        // The id travels as item data and comes back through facts(). Drivers have no id, only a
        // name.
        for (const auto& [id, name] : choices.lines) cboTransporte->AddItem(QString::fromStdString(name), id, -1);
        for (const auto& [id, name] : choices.types) cboTipoUnidad->AddItem(QString::fromStdString(name), id, -1);
        for (const std::string& name : choices.operators) cboOperador->AddItem(QString::fromStdString(name));
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "Entrega Masiva");
    }
    // Removes any selection made while filling, since facts() takes an index below 0 as not
    // chosen.
    cboTransporte->setListIndex(-1);
    cboTipoUnidad->setListIndex(-1);
    cboOperador->setListIndex(-1);
    cboOperador->setText(QString());
}

TransportFacts frmMassiveDelivery::facts() const {
    TransportFacts f;
    f.TransportPlates = txtPlacas->text().toStdString();
    f.TransportDocumentNumber = txtCartaPorte->text().toStdString();
    f.TransportSealNumber = txtNumeroSello->text().toStdString();
    // Index i must mean the same time here as in pairs_: 3 is dtpFechaTermino and
    // TransportFechaHoraTermino.
    std::optional<std::string>* when[5] = {&f.TransportFechaHoraProgramada, &f.TransportFechaHoraArribo,
                                           &f.TransportFechaHoraInicio, &f.TransportFechaHoraTermino,
                                           &f.TransportFechaHoraSalida};
    // The date alone decides whether a time is reported. With a date set and its time untouched,
    // the text is built from that date and 12:00; without a date the field stays empty whatever
    // the time picker shows.
    for (int i = 0; i < 5; ++i)
        if (pairs_[i].date->value()) *when[i] = pickerDateTimeText(*pairs_[i].date, *pairs_[i].time);
    // With nothing chosen the field keeps the default of TransportFacts.
    if (cboTransporte->ListIndex() >= 0) f.TransportLineID = cboTransporte->ItemData(cboTransporte->ListIndex());
    if (cboTipoUnidad->ListIndex() >= 0) f.TransportTypeID = cboTipoUnidad->ItemData(cboTipoUnidad->ListIndex());
    // Takes the text, not the list entry, so a driver who is not in the list is accepted too.
    f.TransportOperator = cboOperador->Text().toStdString();
    return f;
}

}  // namespace logistics
