// The load date dialog ("Fecha de carga"): one date picker that starts on the current date and
// time, "&Aceptar" (Cancelled False) and "&Cancelar". The close box and Esc count as Cancel. The
// caller reads Cancelled and the picker's value after the modal show.
#pragma once

#include "platform/ui/DialogBase.h"
#include "runtime/Variant.h"

class QDateTimeEdit;
class QPushButton;

namespace editor {

class frmGetLoadDate : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGetLoadDate(QWidget* owner = nullptr);

    QDateTimeEdit* dtpLoadDate = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The picker's date and time as a Date value.
    rt::Variant value() const;

protected:
    void onLoad() override;
};

}  // namespace editor
