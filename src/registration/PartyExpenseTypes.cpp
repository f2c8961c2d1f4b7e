/*
 * Keeps an in-memory map from party to expense types so that an import run need not query the
 * register for each document. The first question fills it for all parties; afterwards a link is
 * bracketed by two calls, beforeLink while the rows still show their former document and afterLink
 * once the new one is stored. The map can only grow by merging, so a change that would take
 * something away marks it unread, and the next question rebuilds it. The flag read_ carries this
 * state between the methods.
 */
#include "registration/PartyExpenseTypes.h"

#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace registration {

namespace {

// The register concepts with a catalogued expense type, with their document's party.
constexpr const char* kPartyExpenseTypesFrom =
    "SELECT docDocument.BusinessEntityID, docDocumentItemCFDiSAT.ExpenseTypeID, engRefExpense.ItemName"
    " FROM ((docDocumentCFDiSAT INNER JOIN docDocumentItemCFDiSAT ON docDocumentCFDiSAT.DocSATID = "
    "docDocumentItemCFDiSAT.DocSATID) INNER JOIN docDocument ON docDocumentCFDiSAT.DocumentID = "
    "docDocument.DocumentID) INNER JOIN engRefExpense ON docDocumentItemCFDiSAT.ExpenseTypeID = "
    "engRefExpense.ExpenseID";
// The grouping makes the rows distinct: ten concepts of one party with the same expense type come
// back as one row.
constexpr const char* kPartyExpenseTypesGroup =
    " GROUP BY docDocument.BusinessEntityID, docDocumentItemCFDiSAT.ExpenseTypeID, engRefExpense.ItemName";

// The register rows a link names, as linkRegisterRows picks them.
struct LinkedRows {
    const char* criteria = nullptr;  // nullptr: the link names no row
    engine::Params params;
};

// The UUID takes precedence over the id: an empty UUID with DocSATID 42 selects by the id, and an
// empty UUID with 0 gives no criteria, which both callers treat as nothing to do.
LinkedRows linkedRows(const std::string& uuid, std::int32_t DocSATID) {
    if (!uuid.empty()) return {"docDocumentCFDiSAT.UUID=?", {rt::Variant(uuid)}};
    if (DocSATID > 0) return {"docDocumentCFDiSAT.DocSATID=?", {rt::Variant(DocSATID)}};
    return {};
}

using ExpenseTypesByParty = std::unordered_map<std::int32_t, std::map<std::int32_t, std::string>>;

// Adds the party, expense type and name of every row of the query.
void addPartyExpenseRows(ExpenseTypesByParty& parties, engine::DataLayer& db, const std::string& sql,
                         const engine::Params& params) {
    auto rs = db.GetRecordset(sql, params);
    engine::requireOpen(db, rs);
    // Set up once the recordset is known to be open, so that it is released even when reading a
    // row raises.
    const model::RecordsetGuard guard{db, rs};
    // Merging is repeatable: emplace leaves an expense type that the party already has as it is,
    // so rows read a second time change nothing.
    for (; !rs->eof(); rs->MoveNext())
        parties[engine::toId(rs->value("BusinessEntityID"))].emplace(engine::toId(rs->value("ExpenseTypeID")),
                                                                     engine::textOf(rs->value("ItemName")));
}

}  // namespace

const std::map<std::int32_t, std::string>& PartyExpenseTypes::of(engine::DataLayer& db, std::int32_t BusinessEntityID) {
    // Gives parties without expense types something lasting to refer to, as the method returns a
    // reference.
    static const std::map<std::int32_t, std::string> none;
    if (!read_) {
        // Clears what an earlier pass left, complete or broken off. Because read_ is set only
        // after the query has been read to its end, a failure here makes the next question start
        // over. Clearing also ends the life of references returned earlier, so callers should not
        // keep them across a link.
        parties_.clear();
        addPartyExpenseRows(parties_, db,
                            std::string(kPartyExpenseTypesFrom) + " WHERE docDocument.BusinessEntityID Is Not Null" +
                                kPartyExpenseTypesGroup,
                            {});
        read_ = true;
    }
    // Uses find and not the index operator, so that asking about an unknown party adds no empty
    // entry.
    const auto it = parties_.find(BusinessEntityID);
    return it == parties_.end() ? none : it->second;
}

void PartyExpenseTypes::beforeLink(engine::DataLayer& db, const std::string& uuid, std::int32_t DocSATID,
                                   std::int32_t target) {
    const LinkedRows rows = linkedRows(uuid, DocSATID);
    // An unread map needs no upkeep, since the next question reads the register as it then stands.
    if (!read_ || rows.criteria == nullptr) return;
    engine::Params params = rows.params;
    // The target goes last because its placeholder follows the one in the row criteria.
    params.emplace_back(target);
    const rt::Variant elsewhere =
        db.ExecuteScalar(std::string("SELECT Count(*) FROM docDocumentCFDiSAT WHERE ") + rows.criteria +
                             " AND docDocumentCFDiSAT.DocumentID<>0 AND docDocumentCFDiSAT.DocumentID<>?",
                         params);
    // Moving a row may take an expense type from its former party, which merging cannot express.
    // With target 9, a row linked to document 7 counts and drops the map; one linked to 9, to 0 or
    // to nothing does not.
    if (engine::toId(elsewhere) > 0) read_ = false;
}

void PartyExpenseTypes::afterLink(engine::DataLayer& db, const std::string& uuid, std::int32_t DocSATID) {
    const LinkedRows rows = linkedRows(uuid, DocSATID);
    if (!read_ || rows.criteria == nullptr) return;
    // The document is already stored: should this read fail, the map is read again at the next
    // question instead of failing the document.
    try {
        // Reads only the linked rows, with the party taken from the document they now point to,
        // and merges them into the map.
        addPartyExpenseRows(parties_, db,
                            std::string(kPartyExpenseTypesFrom) + " WHERE " + rows.criteria +
                                " AND docDocument.BusinessEntityID Is Not Null" + kPartyExpenseTypesGroup,
                            rows.params);
    } catch (const std::exception&) {
        read_ = false;
    }
}

}  // namespace registration
