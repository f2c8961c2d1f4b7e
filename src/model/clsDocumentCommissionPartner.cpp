/*
 * Ties one docDocumentCommissionPartner row to a record that can also be created by its registered
 * name. Saving and loading pass the whole record to shared helpers, and the key that comes back
 * from a save decides whether the next one inserts or updates. Deletion only marks the row, which
 * stays in the table.
 */
#include "model/clsDocumentCommissionPartner.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDocumentCommissionPartner", clsDocumentCommissionPartner);

namespace {
constexpr const char* kDocumentCommissionPartnerTable = "docDocumentCommissionPartner";
// The key column has the same name as the one in docDocumentCommission, but it numbers the rows of
// this table, so ids of the two must not be mixed.
constexpr const char* kDocumentCommissionPartnerKey = "DocumentCommissionID";
}  // namespace

const Columns<clsDocumentCommissionPartner>& clsDocumentCommissionPartner::columns() {
    using C = clsDocumentCommissionPartner;
    // Positions run from 1 to 14 in one sequence; each entry pairs a column name with the field
    // that holds it, so a renamed column has to be changed here too.
    static const Columns<C> cols{
        {1, "DocumentCommissionID", &C::DocumentCommissionID},
        {2, "DocumentID", &C::DocumentID},
        {3, "EmployeeID", &C::EmployeeID},
        {4, "CommissionPerc", &C::CommissionPerc},
        {5, "Amount", &C::Amount},
        {6, "PartnerID", &C::PartnerID},
        {7, "PartnerPositionID", &C::PartnerPositionID},
        {8, "CreatedBy", &C::CreatedBy},
        {9, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {10, "DeletedBy", &C::DeletedBy},
        {11, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {12, "PartnerLevelID", &C::PartnerLevelID},
        {13, "PartnerStatusID", &C::PartnerStatusID},
        {14, "LevelCommissionID", &C::LevelCommissionID},
    };
    return cols;
}

void clsDocumentCommissionPartner::Save() {
    // The assignment runs only when the helper returns, so a raised failure skips it.
    DocumentCommissionID =
        saveRecord(*this, kDocumentCommissionPartnerTable, kDocumentCommissionPartnerKey, DocumentCommissionID);
}

void clsDocumentCommissionPartner::Load() {
    loadRecord(*this, kDocumentCommissionPartnerTable, kDocumentCommissionPartnerKey, DocumentCommissionID);
}

void clsDocumentCommissionPartner::SaveDelete() {
    // Only the two deletion columns are written; other edits held by the record are not stored by
    // this call.
    const int changed = dataLayer().ExecuteNonQuery(
        "UPDATE [docDocumentCommissionPartner] SET DeletedOn = ?, DeletedBy = ? WHERE [DocumentCommissionID] = ?",
        {engineFormattedDate(DeletedOn), rt::Variant(DeletedBy), rt::Variant(DocumentCommissionID)});
    // An update that matches no row is not an error to the database, so the count is what reveals
    // a missing record.
    if (changed == 0) rt::raise(engine::NoCurrentRecord, "No hay un registro actual.", "clsDocumentCommissionPartner");
}

const rt::MemberTable& clsDocumentCommissionPartner::memberTable() const {
    using C = clsDocumentCommissionPartner;
    static const rt::MemberTable table = recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("SaveDelete", &C::SaveDelete)});
    return table;
}

}  // namespace model
