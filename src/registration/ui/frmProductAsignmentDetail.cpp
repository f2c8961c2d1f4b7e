/*
 * Lets the user edit the key and name of one new product in a small modal form. The constructor
 * builds the controls, onLoad copies the caller's ProductKey and ProductName into the text boxes,
 * and validateOk copies them back only after its check passes, so a rejected entry leaves both
 * fields as the caller set them.
 */
#include "registration/ui/frmProductAsignmentDetail.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/MessageService.h"

namespace registration {

frmProductAsignmentDetail::frmProductAsignmentDetail(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmProductAsignmentDetail"));
    setWindowTitle(QStringLiteral("Nuevo Producto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(6000, 1800);
    useWhiteBackground();

    lblProductKey = new QLabel(QStringLiteral("Clave"), this);
    lblProductKey->setObjectName(QStringLiteral("lblProductKey"));
    placeTwips(lblProductKey, 120, 150, 960, 255);
    txtProductKey = new QLineEdit(this);
    txtProductKey->setObjectName(QStringLiteral("txtProductKey"));
    placeTwips(txtProductKey, 1140, 120, 4740, 315);

    lblProductName = new QLabel(QStringLiteral("Producto"), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    placeTwips(lblProductName, 120, 600, 960, 255);
    txtProductName = new QLineEdit(this);
    txtProductName->setObjectName(QStringLiteral("txtProductName"));
    placeTwips(txtProductName, 1140, 570, 4740, 315);

    // The Cancel button ends at 4665 + 1215 = 5880 twips, level with the right edge of the text
    // boxes (1140 + 4740).
    const ui::ButtonBand band =
        addButtonBand({.okLeft = 3300, .cancelLeft = 4665, .top = 1260, .width = 1215, .height = 345});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

// Must run after the caller has set ProductKey and ProductName; later changes to them no longer
// reach the boxes.
void frmProductAsignmentDetail::onLoad() {
    centerOnOwner();
    txtProductKey->setText(QString::fromStdString(ProductKey));
    txtProductName->setText(QString::fromStdString(ProductName));
    Cancelled = true;
}

// An empty name keeps the dialog open with the focus on its box; an empty key is accepted.
bool frmProductAsignmentDetail::validateOk() {
    if (txtProductName->text().isEmpty()) {
        ui::showInfo("Debe de asignar por lo menos un nombre al producto", "Validación");
        txtProductName->setFocus();
        return false;
    }
    ProductName = txtProductName->text().toStdString();
    ProductKey = txtProductKey->text().toStdString();
    return true;
}

}  // namespace registration
