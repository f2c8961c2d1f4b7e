#include "frmTipoRelacion.h"

#include <QLabel>
#include <QPushButton>

#include "cfdi/DocumentsToRelate.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace cfdi {

frmTipoRelacion::frmTipoRelacion(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmTipoRelacion"));
    setWindowTitle(QString::fromUtf8("Tipo relación"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(6000, 1500);

    auto* label = new QLabel(QString::fromUtf8("Tipo relación:"), this);
    placeTwips(label, 150, 300, 1200, 255);
    cboTipoRelacion = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboTipoRelacion->setObjectName(QStringLiteral("cboTipoRelacion"));
    placeTwips(cboTipoRelacion, 1400, 240, 4400, 315);
    cmdOk = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    placeTwips(cmdOk, 3480, 900, 1110, 360);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 4680, 900, 1110, 360);
    cmdOk->setDefault(true);

    connect(cmdOk, &QPushButton::clicked, this, &frmTipoRelacion::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTipoRelacion::cancel);
}

void frmTipoRelacion::onLoad() {
    Cancelled = true;
    // A failure here goes to the code that shows the dialog.
    for (const auto& [id, name] : RelationTypeEntries(model::dataLayer(), IDs))
        cboTipoRelacion->AddItem(QString::fromStdString(name), id, -1);
    cboTipoRelacion->setListIndex(-1);
}

bool frmTipoRelacion::validateOk() {
    const int i = cboTipoRelacion->ListIndex();
    if (i < 0) {
        ui::showInfo("Tiene que escoger un tipo de relación en la lista", "Validación");
        cboTipoRelacion->setFocus();
        return false;
    }
    TipoRelacionID = static_cast<std::int16_t>(cboTipoRelacion->ItemData(i));
    return true;
}

}  // namespace cfdi
