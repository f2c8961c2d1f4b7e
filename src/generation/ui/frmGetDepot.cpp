/*
 * Lets the user pick one depot of the engine's own company and hands back its id. The constructor
 * lays out the window, onLoad fills cboDepot from the database, and validateOk lets OK through
 * only with an entry selected. chooseProductionDepot runs the whole cycle and reads the result
 * while its local dialog still exists.
 */
#include "generation/ui/frmGetDepot.h"

#include <QFrame>
#include <QLabel>
#include <exception>
#include <string>

#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/Multilingual.h"

namespace generation {

frmGetDepot::frmGetDepot(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmGetDepot"));
    setWindowTitle(QStringLiteral("Seleccionar sucursal"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    useWhiteBackground();
    setFixedSizeTwips(4875, 1500);

    // The strip is larger than the window: it starts at -30, is 7365 wide against 4875, and ends
    // at 810 + 735 = 1545 against 1500. Its side and bottom borders therefore fall outside, and
    // only the top line shows.
    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setStyleSheet(QStringLiteral("background-color: #B0D7F0; border: 1px solid #999999;"));
    placeTwips(shape, -30, 810, 7365, 735);
    auto* label = new QLabel(QStringLiteral("Sucursal"), this);
    label->setObjectName(QStringLiteral("Label1"));
    placeTwips(label, 150, 270, 700, 255);
    cboDepot = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboDepot->setObjectName(QStringLiteral("cboDepot"));
    placeTwips(cboDepot, 930, 240, 3765, 315);
    const ui::ButtonBand buttons =
        addButtonBand({.okLeft = 2430, .cancelLeft = 3600, .top = 960, .width = 1110, .height = 360});
    setTabOrder(cboDepot, buttons.ok);
    setTabOrder(buttons.ok, buttons.cancel);
}

void frmGetDepot::onLoad() {
    Cancelled = true;
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmGetDepot", this);
        const std::int32_t company = model::currentEngine().OwnedBusinessEntityID();
        // The first column becomes the item data that DepotID() returns, the second the text
        // shown, so their order matters.
        ui::LoadCboValues(model::dataLayer(), cboDepot,
                          "SELECT DepotID, DepotName FROM orgDepot WHERE BusinessEntityID=" + std::to_string(company) +
                              " AND DeletedOn Is Null ORDER BY DepotName");
    } catch (const std::exception& e) {
        model::showFailure("Seleccionar sucursal", e);
    }
    // Runs after a failed load too. With no entry preselected, OK needs a deliberate choice.
    cboDepot->setListIndex(-1);
}

bool frmGetDepot::validateOk() {
    ui::CheckCboNotInListElement(cboDepot);
    return cboDepot->ListIndex() != -1;
}

std::int32_t frmGetDepot::DepotID() const {
    const int i = cboDepot->ListIndex();
    // ListIndex is -1 without a selection, so the item data is asked for only on a real row.
    return i < 0 ? 0 : cboDepot->ItemData(i);
}

std::optional<std::int32_t> chooseProductionDepot() {
    frmGetDepot dialog;
    dialog.init();
    dialog.exec();
    if (dialog.Cancelled) return std::nullopt;
    return dialog.DepotID();
}

}  // namespace generation
