// The "Motivo de cancelación" dialog: the date and the reason of a cancellation. One shared
// instance serves every caller (showCancellationReason): its four public values outlive each
// showing, so a later showing without a preset selects the reason chosen last.
//
//   frmCancellationReason dlg;
//   dlg.CancellationReasonID = current;   // optional preset
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.CancellationReasonID, dlg.CancellationReasonName, dlg.CancelledOn);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cfdi/CancelMultipleDocument.h"
#include "platform/ui/DialogBase.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace cfdi {

class frmCancellationReason : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmCancellationReason(QWidget* owner = nullptr);

    std::int32_t CancellationReasonID = 0;  // in: the reason to preselect; out: the one chosen, 0 when none
    std::string CancellationReasonName;     // out: the chosen reason's text, trimmed
    double CancelledOn = 0;                 // out: the date in the date box at OK
    std::int32_t DocumentID = 0;            // in: the document cancelled (0 when none or several)
    std::string SubstituteUUID;             // out: with reason 01, the substitute chosen ("" when none)

    QDateEdit* dtpDateCancellation = nullptr;
    ui::ItemDataCombo* cboCancellationReason = nullptr;
    // The stamped CFDi that substitute the document (relation 04), offered with the SAT's reason 01.
    QComboBox* cboSubstitute = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void showSubstitutes();
    std::vector<std::string> substituteUuids_;
};

// Shows the shared dialog modally on `preset` (else on the reason chosen last); nothing when it
// was left by Cancel or the close box.
// `DocumentID` is the document cancelled, whose substitutes reason 01 lists.
std::optional<CancellationReasonChoice> showCancellationReason(std::optional<std::int32_t> preset,
                                                               std::int32_t DocumentID = 0);
// Forgets the reason chosen last (the shared instance released).
void resetCancellationReason();

// The cancellation and the editor show this dialog.
void installCancellationReasonDialog();

}  // namespace cfdi
