#include "platform/stamping/GeneratedLines.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace fiscora {

namespace {

// The rows of `sql` (line id, note folio) into `out`; the folio kept only when `withFolio`.
void collect(engine::DataLayer& db, const std::string& sql, std::int32_t documentID, bool withFolio,
             std::map<std::int32_t, std::string>& out) {
    auto rs = db.GetRecordset(sql, {rt::Variant(documentID)});
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        std::string folio;
        if (withFolio) {
            const std::string prefix = engine::textOf(rs->value("FolioPrefix"));
            const std::string number = engine::textOf(rs->value("Folio"));
            folio = prefix + number;
        }
        out.emplace(engine::toId(rs->value("DocumentItemID")), folio);
    }
    db.Dispose(rs);
}

// A live line without a product of document ? whose SourceDocumentID names a live sale of the
// document's own customer; the rest of each criterion follows.
constexpr const char* kLineOfSale =
    "SELECT i.DocumentItemID, s.FolioPrefix, s.Folio FROM (docDocumentItem AS i INNER JOIN docDocument AS d ON "
    "d.DocumentID = i.DocumentID) INNER JOIN docDocument AS s ON s.DocumentID = i.SourceDocumentID WHERE "
    "i.DocumentID=? AND i.DeletedOn Is Null AND (i.ProductID Is Null OR i.ProductID=0) AND s.DeletedOn Is Null "
    "AND s.CancelledOn Is Null AND s.BusinessEntityID = d.BusinessEntityID AND s.DocumentID <> d.DocumentID";

}  // namespace

std::map<std::int32_t, std::string> generatedLines(engine::DataLayer& db, std::int32_t documentID) {
    std::map<std::int32_t, std::string> lines;
    // A note globalized into this document.
    collect(db, std::string(kLineOfSale) + " AND s.Globalized<>0 AND s.DestinationDocumentID = d.DocumentID",
            documentID, true, lines);
    // An instalment of a sale whose live agenda row this document pays.
    collect(db,
            std::string(kLineOfSale) +
                " AND EXISTS (SELECT 1 FROM docDocumentPaymentAgenda AS a WHERE a.DocumentID = s.DocumentID AND "
                "a.PaidWithDocumentID = d.DocumentID AND a.DeletedOn Is Null)",
            documentID, false, lines);
    return lines;
}

bool isTextLine(std::int32_t productID, double quantity, double unitPrice) {
    return productID <= 0 && engine::roundValue(quantity, 6) == 0 && engine::roundValue(unitPrice, 6) == 0;
}

}  // namespace fiscora
