/*
 * Writes a set of named columns to the one CFDi row of a document, building the SQL text and its
 * bound values in step from the same list. A count decides between insert and update, so repeated
 * calls with different columns add up on one row.
 */
#include "registration/DocumentCFDRow.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

namespace registration {

void storeDocumentCFDColumns(engine::DataLayer& db, std::int32_t DocumentID, const CFDColumns& columns) {
    const rt::Variant id(DocumentID);
    engine::Params params;
    if (engine::toId(db.ExecuteScalar(
            "SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=? AND FinancialOperationID=0", {id})) == 0) {
        std::string names = "DocumentID, FinancialOperationID";
        std::string marks = "?, 0";
        params.push_back(id);
        for (const auto& [name, value] : columns) {
            names += ", " + name;
            marks += ", ?";
            params.push_back(value);
        }
        db.ExecuteNonQuery("INSERT INTO docDocumentCFD (" + names + ") VALUES (" + marks + ")", params);
        return;
    }
    // An empty list still adds a bare row above, but an UPDATE with nothing after SET would not be
    // valid SQL.
    if (columns.empty()) return;
    std::string sets;
    for (const auto& [name, value] : columns) {
        sets += (sets.empty() ? "" : ", ") + name + "=?";
        params.push_back(value);
    }
    // The id goes in last because its placeholder stands after those of the SET list.
    params.push_back(id);
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET " + sets + " WHERE DocumentID=? AND FinancialOperationID=0", params);
}

}  // namespace registration
