/*
 * Holds the decisions of the receipt dialog and keeps no state between calls. The type list is
 * read from a database view; the chosen type gives a layout, and that layout decides which texts
 * are returned and whether an empty folio is refused.
 */
#include "registration/ComprobanteForm.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace registration {

std::vector<ComprobanteType> ComprobanteForm::types() {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM vwcboTipoComprobante WHERE ID>1 ORDER BY cboOrder");
    engine::requireOpen(db, rs);
    std::vector<ComprobanteType> out;
    for (; !rs->eof(); rs->MoveNext())
        out.push_back({static_cast<std::int16_t>(engine::toId(rs->value("ID"))), engine::textOf(rs->value("Value"))});
    db.Dispose(rs);
    return out;
}

// Type 2 shows folio and series, type 3 folio and tax id; any other type, 0 included, shows no box
// and keeps the caption passed in.
ComprobanteLayout ComprobanteForm::layoutFor(std::int16_t type, const std::string& currentFolioCaption) {
    ComprobanteLayout layout;
    layout.folioCaption = currentFolioCaption;
    if (type == 2) {
        layout.folio = layout.serie = true;
        layout.folioCaption = "Folio";
    } else if (type == 3) {
        layout.folio = layout.taxId = true;
        layout.folioCaption = "No. Factura";
    }
    return layout;
}

std::string ComprobanteForm::refusal(bool chosen, bool folioShown, const std::string& folio,
                                     const std::string& folioCaption, std::string& title) {
    if (!chosen) {
        title = "Información del comprobante";
        return "Tiene que escoger un tipo de comprobante en la lista";
    }
    if (folioShown && folio.empty()) {
        title = "Información del recibo";
        return "Tiene que llenar el '" + folioCaption + "'";
    }
    return {};
}

void ComprobanteForm::takeFields(const ComprobanteLayout& layout, std::string& Folio, std::string& Serie,
                                 std::string& ComprobanteTaxID) {
    // Clearing hidden boxes drops text typed under an earlier type: after a change from 2 to 3 the
    // series comes back empty.
    if (!layout.folio) Folio.clear();
    if (!layout.serie) Serie.clear();
    if (!layout.taxId) ComprobanteTaxID.clear();
}

}  // namespace registration
