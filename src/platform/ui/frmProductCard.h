// The product card behind the product module's OpenForm ("Abrir producto"): the product's key,
// description, unit, list price, taxes and the stock of each depot, read-only, with one button to
// close it. Installed as the product module's viewer when this library loads; shown as a window of
// its own that deletes itself when closed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/DialogBase.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace engine {
class Engine;
}

namespace ui {

class frmProductCard : public DialogBase {
    Q_OBJECT
public:
    explicit frmProductCard(QWidget* owner = nullptr);

    std::shared_ptr<engine::Engine> Baltrum;
    std::int32_t ProductID = 0;

    QLineEdit* txtProductKey = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLineEdit* txtUnit = nullptr;
    QLineEdit* txtPrice = nullptr;
    QLineEdit* txtTaxes = nullptr;
    QTableWidget* grdStock = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void onLoad() override;
};

}  // namespace ui
