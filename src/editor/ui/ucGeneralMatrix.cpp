// Matrix entry from the editor: the current line's product in the matrix dialog, its quantities
// merged into the lines, the grid shown again. Amounts and totals are not recomputed.
#include "CurrentGridRow.h"
#include "editor/MatrixCapture.h"
#include "frmMatrix.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"
#include "ucGeneral.h"

namespace editor {

bool ucGeneral::CaptureMatrix(const MatrixLineTemplate& line) {
    frmMatrix dialog;
    dialog.Baltrum = engineInUse();
    dialog.DocumentItems = binding_.sharedItems();
    dialog.ProductID = line.ProductID;
    dialog.NewLine = line;
    dialog.init();
    dialog.exec();
    return !dialog.Cancelled;
}

void ucGeneral::OpenMatrix() {
    try {
        ui::UnboundGrid& g = grid();
        const CurrentGridRow row(g);
        const MatrixLineTemplate line = matrixLineOf(row);
        if (line.ProductID == 0) return;
        ui::RefreshGrid(&g);
        if (CaptureMatrix(line)) {
            g.setItemCount(binding_.count());
            ui::RefreshGrid(&g);
        }
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "OpenMatrix");
    }
}

}  // namespace editor
