/*
 * Runs one query per question and copies the records into plain structures, so nothing returned
 * depends on an open recordset. A caller lists the deliveries of an order first, then uses the
 * DocumentID of one of them to ask for its lines or its module.
 */
#include "logistics/DeliveryHistory.h"

#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

// Missing texts become empty strings, so they can be joined or shown directly.
std::string textOr(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

}  // namespace

std::vector<DeliveryHistoryRow> orderDeliveries(engine::DataLayer& db, std::int32_t orderID) {
    std::vector<DeliveryHistoryRow> rows;
    // The document id settles the order of deliveries with the same date, which keeps the list
    // stable. An order without deliveries gives an empty list.
    model::RecordsetGuard rs = model::openQuery(
        db, "SELECT * FROM vwQTVDocumentDelivery WHERE SourceDocumentID=? ORDER BY DateDocument, DocumentID",
        {rt::Variant(orderID)});
    for (; !rs->eof(); rs->MoveNext()) {
        DeliveryHistoryRow r;
        r.DocumentID = rt::CLng(rs->value("DocumentID"));
        // Prefix "A" and folio "12" give "Entrega A12"; a missing prefix leaves just the folio.
        r.Document = "Entrega " + textOr(rs->value("FolioPrefix")) + textOr(rs->value("Folio"));
        // Kept as a Variant, without conversion, so a missing date needs no substitute value.
        r.DateDocument = rs->value("DateDocument");
        r.Title = textOr(rs->value("Title"));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<DeliveryHistoryLine> deliveryLines(engine::DataLayer& db, std::int32_t deliveryID) {
    std::vector<DeliveryHistoryLine> lines;
    model::RecordsetGuard rs = model::openQuery(
        db, "SELECT * FROM docDocumentItem WHERE DeletedOn is Null AND DocumentID=? ORDER BY LineNumber",
        {rt::Variant(deliveryID)});
    for (; !rs->eof(); rs->MoveNext()) {
        DeliveryHistoryLine l;
        // The value passes through getValue before the conversion, unlike the texts, which textOr
        // handles.
        l.Quantity = rt::CDbl(engine::getValue(rs->value("Quantity")));
        l.Description = textOr(rs->value("Description"));
        l.MatrixKey1 = textOr(rs->value("MatrixKey1"));
        l.MatrixKey2 = textOr(rs->value("MatrixKey2"));
        lines.push_back(std::move(l));
    }
    return lines;
}

std::int32_t deliveryModule(engine::DataLayer& db, std::int32_t deliveryID) {
    // A deleted delivery still gives its module as long as its row exists, since the query does
    // not look at DeletedOn.
    return rt::CLng(engine::getValue(
        db.ExecuteScalar("SELECT ModuleID FROM docDocument WHERE DocumentID=?", {rt::Variant(deliveryID)})));
}

}  // namespace logistics
