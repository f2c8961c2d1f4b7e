/*
 * Maps one lot movement to its docDocumentLot row, with saving, rereading and removal done by the
 * shared record functions. DocumentLotID links the calls: Save sets it, and Load and Delete work
 * on the row it names.
 */
#include "logistics/clsLot.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsLot>& clsLot::columns() {
    using C = clsLot;
    using model::Rule;
    static const model::Columns<C> cols{
        {1, "DocumentLotID", &C::DocumentLotID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DocumentItemID", &C::DocumentItemID},
        {4, "Quantity", &C::Quantity},
        {5, "ProductID", &C::ProductID},
        {6, "Lot", &C::Lot},
        {7, "ExpirationDate", &C::ExpirationDate},
        {8, "DepotID", &C::DepotID},
        {9, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {10, "CreatedBy", &C::CreatedBy},
        {11, "CancelledOn", &C::CancelledOn, Rule::EngineDate},
        {12, "CancelledBy", &C::CancelledBy},
        {13, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {14, "DeletedBy", &C::DeletedBy},
    };
    return cols;
}

void clsLot::Save() {
    model::SaveOptions options;
    // Blank values are written too, so clearing a field in the record also clears it in the row.
    options.skipEmpty = false;
    DocumentLotID = model::saveRecord(*this, kTable, kKeyColumn, DocumentLotID, options);
}

void clsLot::Load() { model::loadRecord(*this, kTable, kKeyColumn, DocumentLotID); }

void clsLot::Delete() { model::deleteRecord(kTable, kKeyColumn, DocumentLotID); }

const rt::MemberTable& clsLot::memberTable() const {
    using C = clsLot;
    // Coef is added beside the columns, not among them: it can be reached by name like the other
    // fields, but no save or load of the row touches it.
    static const rt::MemberTable table =
        model::recordMembers(columns().set(), {rt::field("Coef", &C::Coef), rt::method("Save", &C::Save),
                                               rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
