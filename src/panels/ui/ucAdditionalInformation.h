// The additional information panel (Tag 18): eleven logistics and trade columns of the record's
// own row, bound through their Tags, with the side panel protocol and nothing more.
#pragma once

#include "panels/ui/SidePanel.h"

class QLineEdit;

namespace ui {
class NullableDateTimeEdit;
}

namespace panels {

class ucAdditionalInformation : public SidePanel {
    Q_OBJECT
public:
    explicit ucAdditionalInformation(QWidget* parent = nullptr);

    QLineEdit* txtOrdenCompra = nullptr;
    QLineEdit* txtLugarEntrega = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QLineEdit* txtCodigo2 = nullptr;
    ui::NullableDateTimeEdit* dtpFechaRemision = nullptr;
    QLineEdit* txtNumeroRemision = nullptr;
    QLineEdit* txtCita = nullptr;
    QLineEdit* txtTipoBulto = nullptr;
    QLineEdit* txtCantidadBultos = nullptr;
    QLineEdit* txtDescuentoCEDIS = nullptr;
    QLineEdit* txtDescuentoPublicidad = nullptr;
};

// Registers the panel with the document window.
void registerAdditionalInformationPanel();

}  // namespace panels
