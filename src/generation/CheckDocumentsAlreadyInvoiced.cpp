#include "generation/CheckDocumentsAlreadyInvoiced.h"

#include <algorithm>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SaleInvoice.h"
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
    std::vector<std::int32_t> invoiced =
        idsOf(db,
              "SELECT docDocument.DocumentID FROM docDocument LEFT JOIN docDocument AS docDocument_1 ON "
              "docDocument_1.SourceDocumentID = docDocument.DocumentID WHERE docDocument.DocumentID IN (" +
                  list +
                  ") AND docDocument_1.DeletedOn Is Null AND docDocument_1.CancelledOn Is Null AND "
                  "(docDocument_1.DocumentTypeID=" +
                  engine::idText(engine::documentType::kInvoice) + " OR docDocument.Globalized<>0)");
    // And when any live invoice of its sale exists, whatever road made it: each such sale is
    // named with its invoice.
    std::string named;
    std::vector<std::int32_t> byId = left;  // named in the order of their ids, whatever the database's
    std::sort(byId.begin(), byId.end());
    for (const std::int32_t id : byId) {
        const auto invoice = model::liveInvoiceOfSale(db, id, 1);
        if (!invoice) continue;
        if (std::find(invoiced.begin(), invoiced.end(), id) == invoiced.end()) invoiced.push_back(id);
        named += "\r\n" + model::documentName(db, id) + ": " + invoice->name();
    }
    std::erase_if(left,
                  [&](std::int32_t id) { return std::find(invoiced.begin(), invoiced.end(), id) != invoiced.end(); });
    if (!named.empty()) named = "\r\n" + named;
    if (left.empty()) {
        ui::showInfo("Todos los documentos seleccionados están facturados. Verifique la selección" + named,
                     kInvoiceTitle);
        return {};
    }
    if (!invoiced.empty() &&
        !ui::askYesNo("¿Desea seguir con el proceso de globalización\r\nAlgunos documentos ya están facturados. Si "
                      "sigue con el proceso, no se tomará en cuenta los documentos ya facturados." +
                          named,
                      kInvoiceTitle))
        return {};
    return left;
}

}  // namespace generation
