/*
 * Offers the relation types allowed by IDs and stores the one chosen in TipoRelacionID. IDs must
 * be set before init, because onLoad builds the list from it; an accepted entry then reaches
 * acceptChoice, and the caller reads the result if Cancelled is false.
 */
#include "cfdi/ui/frmTipoRelacion.h"

#include <QLabel>

#include "cfdi/DocumentsToRelate.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"

namespace cfdi {

frmTipoRelacion::frmTipoRelacion(QWidget* owner)
    : ui::ChoiceDialog(owner, "frmTipoRelacion", QString::fromUtf8("Tipo relación"), 6000, 1500) {
    useWhiteBackground();
    setRefusal("Tiene que escoger un tipo de relación en la lista", "Validación");

    auto* label = new QLabel(QString::fromUtf8("Tipo relación:"), this);
    placeTwips(label, 150, 300, 1200, 255);
    cboTipoRelacion = addChoiceList("cboTipoRelacion", 1400, 240, 4400, 315);
    const ui::ButtonBand band = addButtonBand({.okLeft = 3480,
                                               .cancelLeft = 4680,
                                               .top = 900,
                                               .width = 1110,
                                               .height = 360,
                                               .okName = "cmdOk",
                                               .okIsDefault = true});
    cmdOk = band.ok;
    cmdCancel = band.cancel;
}

void frmTipoRelacion::onLoad() {
    Cancelled = true;
    // A failure here goes to the code that shows the dialog.
    for (const auto& [id, name] : RelationTypeEntries(model::dataLayer(), IDs))
        cboTipoRelacion->AddItem(QString::fromStdString(name), id, -1);
    // Nothing is selected at first, so confirming straight away meets the refusal text set in the
    // constructor.
    cboTipoRelacion->setListIndex(-1);
}

bool frmTipoRelacion::acceptChoice(std::int32_t id) {
    // The list carries 32-bit ids while the relation type is kept in 16 bits, so ids in IDs must
    // fit that range.
    TipoRelacionID = static_cast<std::int16_t>(id);
    return true;
}

}  // namespace cfdi
