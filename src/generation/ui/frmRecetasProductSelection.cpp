/*
 * Fills a drop-down list from the recordset the caller has put in rst and leaves the chosen entry
 * in cboProduct for the caller to read once the dialog closes.
 */
#include "generation/ui/frmRecetasProductSelection.h"

#include <QLabel>
#include <QPushButton>
#include <exception>

#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace generation {

frmRecetasProductSelection::frmRecetasProductSelection(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmRecetasProductSelection"));
    setWindowTitle(QStringLiteral("Producto de contrato"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(5400, 1500);
    auto* label = new QLabel(QStringLiteral("Producto"), this);
    placeTwips(label, 150, 210, 900, 255);
    cboProduct = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboProduct->setObjectName(QStringLiteral("cboProduct"));
    placeTwips(cboProduct, 1100, 150, 4100, 315);
    ui::ButtonBandPlace place;
    place.okLeft = 2700;
    place.cancelLeft = 4000;
    place.top = 750;
    place.width = 1200;
    place.height = 375;
    place.okName = "cmdOk";
    place.okIsDefault = true;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOk = band.ok;
    cmdCancel = band.cancel;
    cmdCancel->setVisible(false);
}

void frmRecetasProductSelection::onLoad() {
    // Set first, so closing the window by its title bar reads as cancelled.
    Cancelled = true;
    try {
        // Without a recordset the list simply stays empty.
        if (!rst) return;
        // Reads on from the current row without moving to the first, and leaves the recordset at
        // its end; a caller that needs the rows again must reposition it.
        for (; !rst->eof(); rst->MoveNext())
            cboProduct->AddItem(QString::fromStdString(engine::textOf(rst->value("Description"))),
                                rt::CLng(engine::getValue(rst->value("ProductID"))), -1);
        // Selecting index 0 of an empty list is avoided by the count test.
        if (cboProduct->ListCount() > 0) cboProduct->setListIndex(0);
    } catch (const std::exception& e) {
        // A failure while reading is told here and goes no further; entries added before it remain
        // in the list.
        ui::showInfo(e.what(), "Producto de contrato");
    }
}

}  // namespace generation
