// "Producto de receta": one compounded product of a recipe. The user states who prepared it, its
// pharmaceutical form (which fixes the containers offered), its container (which fixes the label
// format), its route of administration, indications and expiry, and adds its ingredients by lot
// through the ingredient dialog. The contract products billed follow from the ingredients
// (RecipeBilledProducts). OK runs the seven checks and fills the recipe product record handed in
// with its ingredients and billed products; the dialog always starts empty. The label button
// prints the product's label after the same checks.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "generation/RecipeBilledProducts.h"
#include "generation/pxqRecetaProducto.h"
#include "platform/ui/DialogBase.h"

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class ReportListView;
}  // namespace ui

namespace generation {

// What the ingredient dialog hands back.
struct RecipeIngredientChoice {
    std::int32_t ProductID = 0;
    std::string ProductName;
    double Quantity = 0;
    std::string Unit;
    std::string Lote;
    double Caducidad = 0;  // 0: the lot has no expiry
};

class frmRecetaProductos : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmRecetaProductos(QWidget* owner = nullptr);

    std::string ContractNumber;
    // Earliest expiry among the ingredients (0: none yet).
    double Caducidad = 0;
    double FechaElaboracion = 0;
    std::string RecetaNo;
    std::string Medico;
    std::shared_ptr<generation::pxqRecetaProducto> pxqRecetaProducto;

    // The ingredient dialog (nothing when cancelled) and the choice among contract lines; both
    // show the library's dialogs unless a caller sets others.
    std::function<std::optional<RecipeIngredientChoice>()> askIngredient;
    RecipeBilledProducts::LineChooser chooseLine;

    const model::clsProducts& Products() const { return billed_->Products; }

    ui::ItemDataCombo* cboElaboradoPor = nullptr;
    ui::ItemDataCombo* cboFormaFarmaceutica = nullptr;
    ui::ItemDataCombo* cboEnvase = nullptr;
    ui::ItemDataCombo* cboViaAdministracion = nullptr;
    QPlainTextEdit* txtIndicaciones = nullptr;
    QLabel* lblEtiqueta = nullptr;
    QDateEdit* dtpFechaCaducidad = nullptr;
    QLabel* lblWarningCaducado = nullptr;
    ui::ReportListView* lvInsumos = nullptr;
    ui::ReportListView* lvReceta = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdPrintLabel = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void FormaFarmaceuticaChosen();
    void EnvaseChosen();
    void AddIngredient();
    void RemoveIngredient();
    void PrintLabel();
    bool ValidData();
    std::int32_t EtiquetaID() const { return etiquetaID_; }

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void RefreshRecipeList();
    void ShowExpiredWarning();
    void takeEarlierExpiry(double expiry);
    double pickerDate() const;

    std::unique_ptr<RecipeBilledProducts> billed_;
    std::int32_t etiquetaID_ = 0;
    // The expiry date of each ingredient row, by the row's key.
    std::map<std::string, double> rowExpiry_;
};

}  // namespace generation
