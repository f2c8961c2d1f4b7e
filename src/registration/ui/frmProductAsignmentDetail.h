// "Nuevo Producto": the key and name of a product the assignment dialog creates. ProductKey and
// ProductName are preset by the caller and hold what was typed after OK; a name is required.
#pragma once

#include <string>

#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace registration {

class frmProductAsignmentDetail : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmProductAsignmentDetail(QWidget* owner = nullptr);

    std::string ProductKey;
    std::string ProductName;

    QLabel* lblProductKey = nullptr;
    QLineEdit* txtProductKey = nullptr;
    QLabel* lblProductName = nullptr;
    QLineEdit* txtProductName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
};

}  // namespace registration
