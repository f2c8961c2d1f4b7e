// The "Oportunidad" dialog: a prospect, its contact and an opportunity scored on five criteria,
// captured on one screen. "Aceptar" checks the required fields in order (the first empty one is
// told and focused), then creates everything in one transaction (createOpportunity), tells the
// new id and closes; the opportunity's window opens once the dialog has closed. A failing creation
// is shown and leaves the dialog open with nothing written. "Cancelar" writes nothing.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "generation/QuickOpportunity.h"
#include "platform/ui/DialogBase.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace generation {

class frmQuickOpportunity : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmQuickOpportunity(QWidget* owner = nullptr);

    QLineEdit* txtRazonSocial = nullptr;
    QLineEdit* txtContacto = nullptr;
    QLineEdit* txtTelefono = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtTitulo = nullptr;
    ui::ItemDataCombo* cboCampaign = nullptr;
    ui::ItemDataCombo* cboSalesRep = nullptr;
    QDateEdit* dtpCierreProbable = nullptr;
    ui::NullableDateTimeEdit* dtpFechaSeguimiento = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    std::array<ui::ItemDataCombo*, 5> cboEvaluation{};
    QLabel* lblTotal = nullptr;
    QLabel* lblEvaluationResult = nullptr;

    // The next folio of module 634; the library's folio service unless a caller sets another.
    std::function<std::string()> nextFolio;
    // The opportunity made by "Aceptar" (0: none).
    std::int32_t DocumentID = 0;

    void UpdateEvaluationResult();
    bool ValidateOpportunity();
    // Writes the rows and tells the new id; false (told) when the creation failed.
    bool CreateOpportunity();

protected:
    void onLoad() override;
    bool validateOk() override;
};

// Shows a fresh dialog modally and, when an opportunity was made, opens it in a window of module
// 634 through `openDocument` (module, id). Folios come from `nextFolio`, else the library's service.
void showQuickOpportunity(const std::function<void(std::int32_t, std::int32_t)>& openDocument,
                          const std::function<std::string()>& nextFolio = {});

}  // namespace generation
