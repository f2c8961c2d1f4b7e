/*
 * Reads, writes and removes one row of a loan's schedule, mostly through the shared record
 * functions. Save has a second path, with its own SQL, for a record whose DeletedOn is set. Access
 * by column name falls back on readExtra and writeExtra, which find the listed spelling and repeat
 * the access with it.
 */
#include "finance/clsDocumentLoanPaymentAgenda.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Variant.h"

namespace finance {

namespace {
constexpr const char* kLoanAgendaTable = "docDocumentLoanPaymentAgenda";
constexpr const char* kLoanAgendaKey = "DocumentLoanPaymentAgendaID";
}  // namespace

const model::Columns<clsDocumentLoanPaymentAgenda>& clsDocumentLoanPaymentAgenda::columns() {
    using C = clsDocumentLoanPaymentAgenda;
    using model::Rule;
    static const model::Columns<C> cols{
        {1, "DocumentLoanPaymentAgendaID", &C::DocumentLoanPaymentAgendaID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DatePayment", &C::DatePayment},
        {4, "AmountCapital", &C::AmountCapital},
        {5, "Amountinterest", &C::AmountInterest},
        {6, "AmountTotal", &C::AmountTotal},
        {7, "DeletedBy", &C::DeletedBy},
        {8, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {9, "CreatedBy", &C::CreatedBy},
        {10, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
    };
    return cols;
}

// A name that matches a column only when case is ignored reaches that column.
bool clsDocumentLoanPaymentAgenda::readExtra(const model::ColumnSet::Index& index, rt::Variant& out) const {
    // Ordinals have no spelling to correct, so they are refused along with invalid indexes.
    if (!index.valid || index.isOrdinal) return false;
    const int i = columnSet().findNoCase(index.name);
    if (i < 0) return false;
    // Asks again with the listed spelling, not the caller's: "AMOUNTTOTAL" is read as
    // "AmountTotal".
    out = Value(rt::Variant(columnSet().at(i).name));
    return true;
}

// Finds the column as readExtra does; on false the record has not been changed.
bool clsDocumentLoanPaymentAgenda::writeExtra(const model::ColumnSet::Index& index, const rt::Variant& value) {
    if (!index.valid || index.isOrdinal) return false;
    const int i = columnSet().findNoCase(index.name);
    if (i < 0) return false;
    setValue(rt::Variant(columnSet().at(i).name), value);
    return true;
}

void clsDocumentLoanPaymentAgenda::Save() {
    // Empty and Null both count as not deleted.
    const bool deleted = !(DeletedOn.isEmpty() || DeletedOn.isNull());
    if (!deleted) {
        // Keeping the returned key makes a second Save update the new row instead of inserting
        // another.
        DocumentLoanPaymentAgendaID =
            model::saveRecord(*this, kLoanAgendaTable, kLoanAgendaKey, DocumentLoanPaymentAgendaID);
        return;
    }
    engine::DataLayer& db = model::dataLayer();
    const rt::Variant on = Value(rt::Variant("DeletedOn"));
    // Changes to the document, the payment date or the amounts are not stored on this path.
    if (DocumentLoanPaymentAgendaID > 0) {
        db.ExecuteNonQuery(
            "UPDATE [docDocumentLoanPaymentAgenda] SET [DeletedOn] = ?, [DeletedBy] = ? WHERE "
            "[DocumentLoanPaymentAgendaID] = ?",
            {on, rt::Variant(DeletedBy), rt::Variant(DocumentLoanPaymentAgendaID)});
        return;
    }
    // A record marked deleted before it was first stored still gets a row, holding the deletion
    // values.
    db.ExecuteNonQuery("INSERT INTO [docDocumentLoanPaymentAgenda] ([DeletedOn], [DeletedBy]) VALUES (?, ?)",
                       {on, rt::Variant(DeletedBy)});
    // Must be read before another insert runs on the same data layer, or the id would belong to
    // that other row.
    DocumentLoanPaymentAgendaID = static_cast<std::int32_t>(db.lastInsertId());
}

void clsDocumentLoanPaymentAgenda::Load() {
    model::loadRecord(*this, kLoanAgendaTable, kLoanAgendaKey, DocumentLoanPaymentAgendaID);
}

void clsDocumentLoanPaymentAgenda::Delete() {
    // An unsaved record has no row to remove. After a delete the fields, id included, stay as they
    // were.
    if (DocumentLoanPaymentAgendaID <= 0) return;
    model::deleteRecord(kLoanAgendaTable, kLoanAgendaKey, DocumentLoanPaymentAgendaID);
}

const rt::MemberTable& clsDocumentLoanPaymentAgenda::memberTable() const {
    using C = clsDocumentLoanPaymentAgenda;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace finance
