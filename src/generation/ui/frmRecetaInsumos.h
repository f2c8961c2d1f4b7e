// "Insumos": one ingredient of a compounded product, a product with stock in lots, one of its lots
// in the default entrance depot (earliest expiry first), a unit and a quantity. The code box
// takes a product barcode or a lot label's code "ProductID.Lot.YYYYMMDD" on Enter, which never
// accepts the dialog. OK checks ingredient, lot, quantity and unit in that order; the caller
// then reads the public members. Each lot entry keeps its expiry date, handed back in Caducidad.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace generation {

class frmRecetaInsumos : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmRecetaInsumos(QWidget* owner = nullptr);

    std::int32_t ProductID = 0;
    std::string ProductName;
    double Quantity = 0;
    std::string Unit;
    std::string Lote;
    // The chosen lot's expiry date (0 when the lot has none).
    double Caducidad = 0;

    QLineEdit* txtCodigoInsumo = nullptr;
    ui::ItemDataCombo* cboInsumo = nullptr;
    ui::ItemDataCombo* cboLote = nullptr;
    QLineEdit* txtQuantity = nullptr;
    ui::ItemDataCombo* cboUnit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Resolves the code box as Enter does.
    void ResolveCode();
    // The lot entry's text: "lot - Caducidad: <Medium Date> (qty unit)".
    static std::string LotEntryText(const std::string& lot, double expiry, double quantity, const std::string& unit);

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickIngredient();
    bool LoadLotsAndUnits(const std::string& wantedLot, double wantedExpiry);

    struct LotEntry {
        std::string lot;
        double expiry = 0;
        double quantity = 0;  // what the lot holds, in the product's own unit
        std::string unit;
    };
    std::vector<LotEntry> lots_;
};

}  // namespace generation
