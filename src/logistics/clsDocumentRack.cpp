/*
 * Maps one rack movement of a document to its docDocumentRack row and leaves the database work to
 * the shared record functions. The same columns serve a plain reread and the list's joined query,
 * and DocumentRackID names the row to save, load or delete.
 */
#include "logistics/clsDocumentRack.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsDocumentRack>& clsDocumentRack::columns() {
    using C = clsDocumentRack;
    using model::Rule;
    // ProductKey and Description get their values from the join in the list's load; a reread of
    // the row alone does not bring them.
    static const model::Columns<C> cols{
        {1, "DocumentRackID", &C::DocumentRackID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DocumentItemID", &C::DocumentItemID},
        {4, "ProductID", &C::ProductID},
        {5, "ProductKey", &C::ProductKey},
        {6, "Quantity", &C::Quantity},
        {7, "ProductConditionID", &C::ProductConditionID},
        {8, "Serie", &C::Serie},
        {9, "Lot", &C::Lot},
        {10, "ExpirationDate", &C::ExpirationDate},
        {11, "Rack", &C::Rack},
        {12, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {13, "CreatedBy", &C::CreatedBy},
        {14, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {15, "DeletedBy", &C::DeletedBy},
        {16, "Description", &C::Description},
    };
    return cols;
}

void clsDocumentRack::Save() {
    model::SaveOptions options;
    // Blank and zero values must be written as well: a removal record carries Quantity 0, and that
    // zero has to replace the stored quantity.
    options.skipEmpty = false;
    DocumentRackID = model::saveRecord(*this, kDocumentRackTable, kDocumentRackKey, DocumentRackID, options);
}

void clsDocumentRack::Load() { model::loadRecord(*this, kDocumentRackTable, kDocumentRackKey, DocumentRackID); }

void clsDocumentRack::Delete() { model::deleteRecord(kDocumentRackTable, kDocumentRackKey, DocumentRackID); }

const rt::MemberTable& clsDocumentRack::memberTable() const {
    using C = clsDocumentRack;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
