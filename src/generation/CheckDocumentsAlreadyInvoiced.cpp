#include "generation/CheckDocumentsAlreadyInvoiced.h"

#include <algorithm>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace generation {

namespace {

constexpr const char* kInvoiceTitle = "Globalización a factura";

std::vector<std::int32_t> idsOf(engine::DataLayer& db, const std::string& sql) {
    std::vector<std::int32_t> out;
    model::RecordsetGuard rs{db, db.GetRecordset(sql)};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) out.push_back(engine::toId(rs->value(0)));
    return out;
}

}  // namespace

std::vector<std::int32_t> CheckDocumentsAlreadyInvoiced(const std::vector<std::int32_t>& IDs) {
    if (IDs.empty()) return {};
    engine::DataLayer& db = model::dataLayer();
    const std::string list = document::JoinIds(IDs);
    std::vector<std::int32_t> left = idsOf(db, "SELECT DocumentID FROM docDocument WHERE DocumentID IN (" + list + ")");
    // A sale is invoiced when a live invoice names it as its source, or when it is globalized
    // and not every document naming it is deleted or cancelled.
    const std::vector<std::int32_t> invoiced =
        idsOf(db,
              "SELECT docDocument.DocumentID FROM docDocument LEFT JOIN docDocument AS docDocument_1 ON "
              "docDocument_1.SourceDocumentID = docDocument.DocumentID WHERE docDocument.DocumentID IN (" +
                  list +
                  ") AND docDocument_1.DeletedOn Is Null AND docDocument_1.CancelledOn Is Null AND "
                  "(docDocument_1.DocumentTypeID=" +
                  engine::idText(engine::documentType::kInvoice) + " OR docDocument.Globalized<>0)");
    std::erase_if(left,
                  [&](std::int32_t id) { return std::find(invoiced.begin(), invoiced.end(), id) != invoiced.end(); });
    if (left.empty()) {
        ui::showInfo("Todos los documentos seleccionados están facturados. Verifique la selección", kInvoiceTitle);
        return {};
    }
    if (!invoiced.empty() &&
        !ui::askYesNo("¿Desea seguir con el proceso de globalización\r\nAlgunos documentos ya están facturados. Si "
                      "sigue con el proceso, no se tomará en cuenta los documentos ya facturados.",
                      kInvoiceTitle))
        return {};
    return left;
}

}  // namespace generation
