/*
 * Asks for a load date in a small fixed-size dialog. The constructor builds the picker and
 * buttons, and loading translates the captions, centres the window and resets the date to now. The
 * caller then reads Cancelled and value().
 */
#include "editor/ui/frmGetLoadDate.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "model/EngineAccess.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/QtConvert.h"

namespace editor {

frmGetLoadDate::frmGetLoadDate(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmGetLoadDate"));
    setWindowTitle(QStringLiteral("Fecha de carga"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    useWhiteBackground();
    setFixedSizeTwips(2250, 1755);

    // The coloured band behind the buttons.
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("shpFooter"));
    band->setStyleSheet(QStringLiteral("QFrame#shpFooter { background: #C1D9F1; }"));
    // Deliberately larger than the window, so no gap shows at the edges: it starts at -60 and ends
    // at 1050 + 735 = 1785, past the height of 1755.
    placeTwips(band, -60, 1050, 7365, 735);

    dtpLoadDate = new QDateTimeEdit(this);
    dtpLoadDate->setObjectName(QStringLiteral("dtpLoadDate"));
    dtpLoadDate->setCalendarPopup(true);
    dtpLoadDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    placeTwips(dtpLoadDate, 300, 360, 1665, 315);

    const ui::ButtonBand buttons =
        addButtonBand({.okLeft = 180, .cancelLeft = 1140, .top = 1200, .width = 930, .height = 360});
    cmdOK = buttons.ok;
    cmdOK->setProperty("Tag", QStringLiteral("1924"));
    cmdCancel = buttons.cancel;
    cmdCancel->setProperty("Tag", QStringLiteral("1925"));
    band->lower();
}

void frmGetLoadDate::onLoad() {
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmGetLoadDate", this);
    } catch (const std::exception&) {
        // Without an engine the captions stay as built.
    }
    // Starts as cancelled, so closing the window without OK counts as Cancel.
    Cancelled = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The picker displays only the date, but the time stays in it: opened at 15:20 and left
    // untouched, value() carries 15:20 too.
    dtpLoadDate->setDateTime(QDateTime::currentDateTime());
}

rt::Variant frmGetLoadDate::value() const { return ui::dateVariant(dtpLoadDate->dateTime()); }

}  // namespace editor
