// The "Lista de errores" window: the last stamping or cancellation error of one document or
// payment. The caller sets exactly one of the ids, then shows it modally; "&Aceptar" closes it.
//
//   frmCFDError dlg;
//   dlg.DocumentID = id;   // or dlg.FinancialOperationID
//   dlg.init(); dlg.exec();
#pragma once

#include <cstdint>

#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QPushButton;

namespace cfdi {

class frmCFDError : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmCFDError(QWidget* owner = nullptr);

    std::int32_t DocumentID = 0;
    std::int32_t FinancialOperationID = 0;

    QFrame* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    // Translates the captions and reads the record's error; a failing query goes to the caller.
    void onLoad() override;
};

// The list command "ShowCFDErrors": the error of the one record selected in the host's list.
// Errors (a failing query, a selection that is not a number) are shown, not passed on.
void ShowCFDErrors();

// Registers the "ShowCFDErrors" tool.
void installShowCFDErrors();

}  // namespace cfdi
