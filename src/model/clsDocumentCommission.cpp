/*
 * Ties one docDocumentCommission row to a record in memory. Whole-row saves and loads go through
 * shared helpers given the table name and key column, while marking a row deleted is a separate
 * update of two columns. The column table also feeds the member table, so one list serves both the
 * stored fields and the members reached by name.
 */
#include "model/clsDocumentCommission.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kDocumentCommissionTable = "docDocumentCommission";
constexpr const char* kDocumentCommissionKey = "DocumentCommissionID";
}  // namespace

const Columns<clsDocumentCommission>& clsDocumentCommission::columns() {
    using C = clsDocumentCommission;
    // Built once, on the first call, and shared by all records. The numbers run from 1 to 11
    // without gaps, and the two date columns carry the EngineDate rule.
    static const Columns<C> cols{
        {1, "DocumentCommissionID", &C::DocumentCommissionID},
        {2, "DocumentID", &C::DocumentID},
        {3, "ContactID", &C::ContactID},
        {4, "BusinessEntityID", &C::BusinessEntityID},
        {5, "CommissionPerc", &C::CommissionPerc},
        {6, "Amount", &C::Amount},
        {7, "CreatedBy", &C::CreatedBy},
        {8, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {9, "DeletedBy", &C::DeletedBy},
        {10, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {11, "CommissionTypeID", &C::CommissionTypeID},
    };
    return cols;
}

void clsDocumentCommission::Save() {
    // Keeping the returned key makes a second Save update the same row instead of inserting
    // another.
    DocumentCommissionID = saveRecord(*this, kDocumentCommissionTable, kDocumentCommissionKey, DocumentCommissionID);
}

void clsDocumentCommission::SaveDelete() {
    // The caller sets DeletedOn and DeletedBy beforehand, as nothing here fills them in. Values
    // bind by position, so their order must follow the question marks.
    const int changed = dataLayer().ExecuteNonQuery(
        "UPDATE [docDocumentCommission] SET DeletedOn = ?, DeletedBy = ? WHERE [DocumentCommissionID] = ?",
        {engineFormattedDate(DeletedOn), rt::Variant(DeletedBy), rt::Variant(DocumentCommissionID)});
    if (changed == 0) rt::raise(engine::NoCurrentRecord, "No hay un registro actual.", "clsDocumentCommission");
}

void clsDocumentCommission::Load() {
    loadRecord(*this, kDocumentCommissionTable, kDocumentCommissionKey, DocumentCommissionID);
}

const rt::MemberTable& clsDocumentCommission::memberTable() const {
    using C = clsDocumentCommission;
    static const rt::MemberTable table = recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("SaveDelete", &C::SaveDelete), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace model
