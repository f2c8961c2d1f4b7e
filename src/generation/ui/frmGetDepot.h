// The depot choice dialog ("Seleccionar sucursal"): the live depots of the company the engine
// reports as its own, by name. "Aceptar" with a depot selected clears Cancelled and hides the
// dialog; without one it stays open. "Cancelar" and the close box leave Cancelled True.
//
//   frmGetDepot dlg;
//   dlg.init();
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.DepotID());
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/DialogBase.h"

namespace ui {
class ItemDataCombo;
}

namespace generation {

class frmGetDepot : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGetDepot(QWidget* owner = nullptr);

    ui::ItemDataCombo* cboDepot = nullptr;

    // The depot of the selected entry (0: none selected).
    std::int32_t DepotID() const;

protected:
    void onLoad() override;
    bool validateOk() override;
};

// Shows a fresh dialog modally; the chosen depot, or nothing when it was cancelled.
std::optional<std::int32_t> chooseProductionDepot();

}  // namespace generation
