/*
 * Asks for a single date, starting from today, and returns it as a Variant. The constructor builds
 * the window with its own name and caption for the OK button, onLoad translates the captions and
 * resets the date, and value() reads the date box directly. value() doesn't look at Cancelled, so
 * the caller has to.
 */
#include "editor/ui/frmRecoveringDate.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "model/EngineAccess.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/QtConvert.h"

namespace editor {

frmRecoveringDate::frmRecoveringDate(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmRecoveringDate"));
    setWindowTitle(QString::fromUtf8("Recuperación de mercancía"));
    // setWindowFlags replaces the whole set of flags, so it comes before setToolWindow; the other
    // way round it would drop any flag set there.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(4515, 1500);

    // The coloured band across the bottom, behind the buttons.
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("shpFooter"));
    band->setStyleSheet(QStringLiteral("QFrame#shpFooter { background: #C1D9F1; border: 1px solid #999999; }"));
    placeTwips(band, 0, 780, 4515, 720);

    lblRecoveringDate = new QLabel(QString::fromUtf8("Fecha de recuperación"), this);
    lblRecoveringDate->setObjectName(QStringLiteral("lblRecoveringDate"));
    placeTwips(lblRecoveringDate, 180, 255, 1800, 255);

    dtpRecoveringDate = new QDateTimeEdit(this);
    dtpRecoveringDate->setObjectName(QStringLiteral("dtpRecoveringDate"));
    dtpRecoveringDate->setCalendarPopup(true);
    dtpRecoveringDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    placeTwips(dtpRecoveringDate, 2040, 195, 2295, 315);

    const ui::ButtonBand buttons = addButtonBand({.okLeft = 1560,
                                                  .cancelLeft = 3000,
                                                  .top = 960,
                                                  .width = 1350,
                                                  .height = 360,
                                                  .okName = "cmdRecoveringDate",
                                                  .okCaption = "&Aplicar fecha"});
    cmdRecoveringDate = buttons.ok;
    cmdCancel = buttons.cancel;
    // Sends the band beneath the label, the date box and the buttons, which would be covered if it
    // were above them.
    band->lower();
}

void frmRecoveringDate::onLoad() {
    // Translation is optional: a std::exception from finding the engine or loading the texts ends
    // here, so the lines below still run and the date is set.
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmRecoveringDate", this);
    } catch (const std::exception&) {
        // Without an engine the captions stay as built.
    }
    Cancelled = true;
    centerOnOwner();
    // Runs on each load, so a date left from an earlier showing is replaced by the current one.
    dtpRecoveringDate->setDateTime(QDateTime::currentDateTime());
}

// The box shows only the day, but dateTime() carries the time too: opened at 14:30 and left alone,
// it passes today at 14:30 to dateVariant, not midnight.
rt::Variant frmRecoveringDate::value() const { return ui::dateVariant(dtpRecoveringDate->dateTime()); }

}  // namespace editor
