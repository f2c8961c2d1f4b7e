// "Receta": the capture of one compounding prescription under a supply contract, the whole window
// of a recipe module. The user picks the contract (which offers its customer and branches as the
// dependency), types the number, date, patient and doctor, and adds the compounded products
// through the product dialog. OK runs the checks, takes the patient's payments and asks about an
// invoice when the contract's customer is the general public, and saves the recipe with its
// documents. A failing save is told, leaves the capture as it was and drops the payments of
// that click; nothing is stored until the save succeeds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "generation/pxqReceta.h"
#include "generation/pxqRecetas.h"
#include "platform/ui/DialogBase.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class ReportListView;
}  // namespace ui

namespace generation {

// What the recipe hands the product dialog besides the product.
struct RecipeProductContext {
    std::string ContractNumber;
    double FechaElaboracion = 0;
    std::string RecetaNo;
    std::string Medico;
};

// One payment taken by the payment dialog.
struct RecipePaymentTaken {
    std::int16_t PaymentMethodID = 0;
    double Amount = 0;
};

class frmRecetas : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmRecetas(QWidget* owner = nullptr);
    ~frmRecetas() override;

    // The product dialog (True when it filled the product), the payment dialog for the amount
    // still due (nothing when cancelled), the find-or-create customer dialog (nothing when
    // cancelled) and the save; each shows the library's dialog or saves unless a caller sets
    // another.
    std::function<bool(const std::shared_ptr<pxqRecetaProducto>&, const RecipeProductContext&)> askProduct;
    std::function<std::optional<RecipePaymentTaken>(double)> askPayment;
    std::function<std::optional<std::int32_t>()> findOrCreateCustomer;
    std::function<void(pxqReceta&)> saveRecipe;

    // The recipe being captured.
    pxqReceta& Recipe() const { return *recipe_; }

    ui::ItemDataCombo* cboContract = nullptr;
    ui::ItemDataCombo* cboBusinessEntity = nullptr;
    QLineEdit* txtNoReceta = nullptr;
    QDateEdit* dtpFechaReceta = nullptr;
    QLineEdit* txtPaciente = nullptr;
    ui::ItemDataCombo* cboMedico = nullptr;
    ui::ReportListView* lvProducts = nullptr;
    QPushButton* cmdPrintLabel = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void ContractChosen();
    void AddProduct();
    void RemoveProduct();

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    bool acceptCapture();
    bool takePayments();
    double pickerDate() const;

    std::shared_ptr<pxqRecetas> recetas_;
    std::shared_ptr<pxqReceta> recipe_;
};

}  // namespace generation
