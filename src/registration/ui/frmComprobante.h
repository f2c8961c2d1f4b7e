// "Comprobante": the type of a receipt that is not a CFDi (the types above 1), with the boxes the
// type asks for: folio and series for type 2, the invoice number ("No. Factura") and the
// issuer's tax id for type 3. The caller sets the four fields, calls init() and exec(), and
// reads them back when Cancelled is false; a box that is hidden returns an empty text.
//
//   frmComprobante dlg;
//   dlg.TipoComprobanteID = type; dlg.Folio = folio; dlg.Serie = serie; dlg.ComprobanteTaxID = rfc;
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.TipoComprobanteID, dlg.Folio, dlg.Serie, dlg.ComprobanteTaxID);
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace registration {

class frmComprobante : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmComprobante(QWidget* owner = nullptr);

    std::int16_t TipoComprobanteID = 0;
    std::string Folio;
    std::string Serie;
    std::string ComprobanteTaxID;

    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboTipoComprobante = nullptr;
    QLabel* lblFolio = nullptr;
    QLineEdit* txtFolio = nullptr;
    QLabel* lblSerie = nullptr;
    QLineEdit* txtSerie = nullptr;
    QLabel* lblRFC = nullptr;
    QLineEdit* txtRFC = nullptr;
    QLabel* lblRFC2 = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    // The selected type's boxes and the folio's caption.
    void typeChosen();
};

// Installs this dialog as the ComprobanteDialogService.
void installComprobanteDialog();

}  // namespace registration
