// The recovery date dialog ("Recuperación de mercancía"): one date picker that starts on the
// current date and time, "&Aplicar fecha" (Cancelled False) and "&Cancelar". The close box and
// Esc count as Cancel. The caller reads Cancelled and the picker's value after the modal show.
#pragma once

#include "platform/ui/DialogBase.h"
#include "runtime/Variant.h"

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace editor {

class frmRecoveringDate : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmRecoveringDate(QWidget* owner = nullptr);

    QLabel* lblRecoveringDate = nullptr;
    QDateTimeEdit* dtpRecoveringDate = nullptr;
    QPushButton* cmdRecoveringDate = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The picker's date and time as a Date value.
    rt::Variant value() const;

protected:
    void onLoad() override;
};

}  // namespace editor
