// The product picker behind the product module's FindProducts ("Buscar productos"): the live
// products by name, several may be chosen; OK answers their ids joined by ",", Cancel or the
// close box answer "". Installed as the product module's picker when this library loads.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/DialogBase.h"

class QListWidget;
class QPushButton;

namespace engine {
class Engine;
}

namespace ui {

class frmFindProducts : public DialogBase {
    Q_OBJECT
public:
    explicit frmFindProducts(QWidget* owner = nullptr);

    std::shared_ptr<engine::Engine> Baltrum;
    // The chosen ids joined by ",", in list order; "" when cancelled or none was chosen.
    std::string Answer;

    QListWidget* lstProducts = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
};

}  // namespace ui
