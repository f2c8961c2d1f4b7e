// The "Captura Rápida" dialog: a depot, a sales representative, a running project and a cost
// centre to write on the selected documents (CapturaRapida). Each list is filled in its numbered
// load stage; a failing stage is shown titled "Load (Etapa n)" and the dialog opens with the
// lists filled so far.
#pragma once

#include <optional>

#include "generation/CapturaRapida.h"
#include "platform/ui/DialogBase.h"

namespace ui {
class ItemDataCombo;
}

namespace generation {

class frmQuickCapture : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmQuickCapture(QWidget* owner = nullptr);

    ui::ItemDataCombo* cboDepot = nullptr;
    ui::ItemDataCombo* cboSalesRep = nullptr;
    ui::ItemDataCombo* cboProject = nullptr;
    ui::ItemDataCombo* cboCostCenter = nullptr;

    // The keys of the chosen entries (0 where none is chosen).
    QuickCaptureChoice choice() const;

protected:
    void onLoad() override;
};

// Shows a fresh dialog modally; the choice, or nothing when it was cancelled.
std::optional<QuickCaptureChoice> showQuickCapture();

}  // namespace generation
