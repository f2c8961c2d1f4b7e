// The lot dialog ("Lotes y caducidad"): spreads one document line's quantity over lots, chosen
// from the available lots when stock leaves, typed with their expiry when it enters. It edits
// the caller's Lots in place; LotCapture holds the rules.
//
//   frmLot dlg(owner);
//   dlg.Lots = lots; dlg.AvailableLots = available; dlg.DocumentItemID = ...; dlg.Quantity = ...;
//   dlg.exec();
//   if (!dlg.Canceled) use(dlg.Quantity);
#pragma once

#include <cstdint>
#include <memory>

#include "logistics/LotCapture.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class ItemList;
class NullableDateTimeEdit;
}  // namespace ui

namespace logistics {

class frmLot : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmLot(QWidget* owner = nullptr);

    std::int16_t StockAffectation = 0;
    std::shared_ptr<clsLots> Lots = std::make_shared<clsLots>();
    std::shared_ptr<clsLots> AvailableLots = std::make_shared<clsLots>();
    bool Canceled = true;
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    double Quantity = 0;
    std::int16_t DocRecipient = 0;
    std::int16_t DocumentTypeID = 0;
    std::int32_t DocumentID = 0;
    bool AllowEdit = true;

    QLineEdit* txtQuantity = nullptr;
    ui::ItemDataCombo* cboLots = nullptr;
    QLabel* lblExpirationDate = nullptr;
    ui::NullableDateTimeEdit* dtpExpirationDate = nullptr;
    QPushButton* cmdAdd = nullptr;
    ui::ItemList* lstLots = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdOK = nullptr;

    void addLot();
    void removeLot();
    void okClicked();

protected:
    void onLoad() override;

private:
    void refillLotBox(bool atOpening);
    LotCapture capture_;
};

}  // namespace logistics
