// The price list dialog ("Lista de precios"): one of the company's live price lists, chosen for
// a line whose product takes its price from a list. Created for one showing and discarded after.
//
//   frmPriceList dlg;
//   dlg.Baltrum = engine;
//   dlg.init();
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.PriceListID);
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ChoiceDialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace engine {
class Engine;
}
namespace ui {
class ItemDataCombo;
}

namespace editor {

class frmPriceList : public ui::ChoiceDialog {
    Q_OBJECT
public:
    explicit frmPriceList(QWidget* owner = nullptr);

    // Meaningful when Cancelled is False.
    std::int32_t PriceListID = 0;
    // Gives the dialog its data access; set before it is shown.
    std::shared_ptr<engine::Engine> Baltrum;

    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboPriceList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* Shape1 = nullptr;

protected:
    void onLoad() override;
    bool acceptChoice(std::int32_t id) override;
};

}  // namespace editor
