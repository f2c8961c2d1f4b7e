/*
 * Builds and runs the queries behind the document picker and its two lists. The search starts from
 * a fixed condition and adds one for each bound that is set, pushing the value in the same step as
 * its "?", because values are bound by position. The relation type then decides what the Cancelado
 * box means. The two lists share one helper and take their allowed ids as text, which is parsed to
 * integers before it enters the SQL.
 */
#include "cfdi/DocumentsToRelate.h"

#include <cmath>

#include "host/IdList.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace cfdi {

namespace {

// The ids of a list that is handed over as text; an entry that is not a number raises.
std::string idListOf(std::string_view IDs) {
    const std::vector<std::int32_t> ids = document::ParseIdList(IDs);
    // An empty list becomes "0" because "in()" with nothing inside is not valid in standard SQL.
    return ids.empty() ? std::string("0") : document::JoinIds(ids);
}

// Reads the columns by position, so a query passed here must select the id first and the name
// second.
std::vector<std::pair<std::int32_t, std::string>> entries(engine::DataLayer& db, const std::string& sql) {
    const engine::RecordsetRef rs = db.GetRecordset(sql);
    engine::requireOpen(db, rs);
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (; !rs->eof(); rs->MoveNext()) out.emplace_back(engine::toId(rs->value(0)), engine::textOf(rs->value(1)));
    db.Dispose(rs);
    return out;
}

}  // namespace

CanceladoRule canceladoRule(std::int16_t TipoRelacionID) {
    switch (TipoRelacionID) {
        case 1:
        case 2:
        case 7:
            return CanceladoRule::Cleared;
        case 4:
            return CanceladoRule::Substitution;
        default:
            return CanceladoRule::User;
    }
}

std::string containsPattern(std::string_view text) {
    std::string p = "%";
    for (const char c : text) {
        // The escape character is escaped as well: 50%_a becomes %50\%\_a%, and a typed backslash
        // is doubled.
        if (c == '\\' || c == '%' || c == '_') p += '\\';
        p += c;
    }
    p += '%';
    return p;
}

std::vector<RelatedDocumentRow> SearchDocumentsToRelate(engine::DataLayer& db, const DocumentsToRelateQuery& q) {
    std::string sql = "SELECT * FROM vwQTVDocumentosPorRelacionar WHERE DocumentID > 0 AND DocumentTypeID =?";
    engine::Params values{rt::Variant(q.DocumentTypeID)};
    // Dates are stored as ISO text: "before the next day" takes every time of the last day.
    if (q.DateFrom) {
        sql += " AND DateDocument >= ?";
        values.push_back(rt::Variant(rt::isoDate(std::floor(*q.DateFrom))));
    }
    if (q.DateTo) {
        sql += " AND DateDocument < ?";
        // A DateTo of 4 May at 15:30 is floored to 4 May and raised to 5 May, so a document of 4
        // May at 23:59 is still found.
        values.push_back(rt::Variant(rt::isoDate(std::floor(*q.DateTo) + 1.0)));
    }
    sql += " AND BusinessEntityID=?";
    values.push_back(rt::Variant(q.BusinessEntityID));
    if (!q.Serie.empty()) {
        sql += " AND FolioPrefix=?";
        values.push_back(rt::Variant(q.Serie));
    }
    if (!q.Folio.empty()) {
        sql += " AND Folio=?";
        values.push_back(rt::Variant(q.Folio));
    }
    if (!q.UUID.empty()) {
        sql += " AND UUID Like ? ESCAPE '\\'";
        values.push_back(rt::Variant(containsPattern(q.UUID)));
    } else {
        sql += " AND UUID is not null";
    }
    // A folio fiscal counts only once stamped: a document not stamped is no CFDi to relate to.
    sql += " AND DocumentID IN (SELECT DocumentID FROM docDocumentCFD WHERE CFDStatusID = " +
           engine::idText(engine::cfdStatus::kStamped) + ")";
    // Left out when no ids are loaded, which also avoids an empty "in()".
    if (!q.AllreadyLoadedIDs.empty()) sql += " AND documentID Not in(" + document::JoinIds(q.AllreadyLoadedIDs) + ")";
    // A copy, because the relation type may override the box while the query object stays const.
    bool cancelado = q.Cancelado;
    switch (canceladoRule(q.TipoRelacionID)) {
        case CanceladoRule::Cleared:
            cancelado = false;
            sql += " AND CancelledOn is null";
            break;
        case CanceladoRule::Substitution:
            // The same total to the cent: stored totals may carry a fraction of a cent.
            if (cancelado) {
                // Only the wanted total is rounded: 1160.004 becomes 1160.00, so a stored
                // 1160.0049 matches and 1160.01 does not.
                sql += " AND Abs(Total - ?) < 0.005";
                values.push_back(rt::Variant(engine::roundValue(q.Total, 2)));
            } else {
                sql += " AND CancelledOn is null";
            }
            break;
        case CanceladoRule::User:
            break;
    }
    // Cleared has set the flag to false and Substitution asks for live documents only when it is
    // false, so this never contradicts a condition above. For the other types an unticked box adds
    // nothing, and live and cancelled documents are listed together.
    if (cancelado) sql += " AND CancelledOn is not null";
    sql += " ORDER BY DocumentID";

    const engine::RecordsetRef rs = db.GetRecordset(sql, values);
    engine::requireOpen(db, rs);
    std::vector<RelatedDocumentRow> rows;
    for (; !rs->eof(); rs->MoveNext()) {
        RelatedDocumentRow r;
        r.DocumentID = engine::toId(rs->value("DocumentID"));
        r.DocumentTypeName = engine::textOf(rs->value("DocumentTypeName"));
        // The cancellation date doubles as the mark: any value in it means cancelled.
        r.Cancelled = !rs->value("CancelledOn").isNull();
        r.DateDocument = rs->value("DateDocument");
        r.FolioPrefix = engine::textOf(rs->value("FolioPrefix"));
        r.Folio = engine::textOf(rs->value("Folio"));
        r.Total = engine::toNumber(engine::getValue(rs->value("Total")));
        r.UUID = engine::textOf(rs->value("UUID"));
        rows.push_back(std::move(r));
    }
    db.Dispose(rs);
    return rows;
}

std::vector<std::pair<std::int32_t, std::string>> RelationTypeEntries(engine::DataLayer& db, std::string_view IDs) {
    // Type 6 is shut out by the query itself, so it stays hidden even if the allowed ids name it.
    return entries(db, "SELECT ID, Value FROM vwcboAnexo20v33_TipoRelacion WHERE ID<>6 AND ID in(" + idListOf(IDs) +
                           ") ORDER By ID");
}

std::vector<std::pair<std::int32_t, std::string>> DocumentTypeEntries(engine::DataLayer& db, std::string_view IDs) {
    return entries(db, "SELECT ID as DocumentTypeID, Value as DocumentTypeName FROM vwcboDocumentType WHERE ID in(" +
                           idListOf(IDs) + ") ORDER BY Value");
}

}  // namespace cfdi
