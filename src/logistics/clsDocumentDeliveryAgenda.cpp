/*
 * Stores and rereads one scheduled delivery. Save opens the row itself instead of using the shared
 * save function, because it has two ways to write: a live record goes through the column binding,
 * while a record with DeletedBy set touches just the two deletion columns. The key field chooses
 * between update and insert and is refreshed from the row afterwards.
 */
#include "logistics/clsDocumentDeliveryAgenda.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsDocumentDeliveryAgenda>& clsDocumentDeliveryAgenda::columns() {
    using C = clsDocumentDeliveryAgenda;
    using model::Rule;
    static const model::Columns<C> cols{
        {1, "DocumentDeliveryAgendaID", &C::DocumentDeliveryAgendaID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DocumentItemID", &C::DocumentItemID},
        {4, "ProductID", &C::ProductID},
        {5, "Quantity", &C::Quantity},
        {6, "DateDelivery", &C::DateDelivery, Rule::EngineDate},
        {7, "Description", &C::Description},
        {8, "DeletedBy", &C::DeletedBy},
        {9, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {10, "CreatedBy", &C::CreatedBy},
        {11, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {12, "QtyDelivered", &C::QtyDelivered},
        {13, "UnitPrice", &C::UnitPrice},
    };
    return cols;
}

void clsDocumentDeliveryAgenda::Save() {
    // A row never stored has nothing to mark as deleted.
    if (DeletedBy >= 1 && DocumentDeliveryAgendaID <= 0) return;
    engine::DataLayer& db = model::dataLayer();
    const bool update = DocumentDeliveryAgendaID > 0;
    // An update opens the row by its key. An insert needs only an empty updatable recordset to add
    // to, and asking for a Null key gives one without reading stored rows.
    model::RecordsetGuard row{
        db, update
                ? db.GetRecordset("SELECT * FROM [docDocumentDeliveryAgenda] WHERE [DocumentDeliveryAgendaID] = ?",
                                  engine::Access::Updatable, {rt::Variant(DocumentDeliveryAgendaID)})
                : db.GetRecordset("SELECT * FROM [docDocumentDeliveryAgenda] WHERE [DocumentDeliveryAgendaID] is Null",
                                  engine::Access::Updatable)};
    // Checked before the first write, so a vanished row raises instead of being inserted again
    // under a new key.
    if (update && row->eof())
        rt::raise(rt::err::ApplicationDefined, "Registro ID" + std::to_string(DocumentDeliveryAgendaID) +
                                                   " no encontrado en docDocumentDeliveryAgenda");
    if (!update) row->AddNew();
    if (DeletedBy < 1) {
        // QtyDelivered belongs to whoever delivers: a new row takes the column's default.
        model::Record::RowBinding binding = *sharedBinding(*row);
        // The binding is a copy, so the drop affects this write alone and the shared binding keeps
        // the column for loading.
        binding.drop("QtyDelivered");
        writeRow(*row, binding, kDeliveryAgendaKey, false);
    } else {
        // The record's own DeletedOn is stored, so the caller must stamp it together with
        // DeletedBy.
        row->setValue("DeletedOn", Value(rt::Variant("DeletedOn")));
        row->setValue("DeletedBy", rt::Variant(DeletedBy));
    }
    row->Update();
    // Read after Update, when a new row has its key; a second Save then updates that row.
    DocumentDeliveryAgendaID = rt::CLng(row->value(kDeliveryAgendaKey));
}

void clsDocumentDeliveryAgenda::Load() {
    model::loadRecord(*this, kDeliveryAgendaTable, kDeliveryAgendaKey, DocumentDeliveryAgendaID);
}

const rt::MemberTable& clsDocumentDeliveryAgenda::memberTable() const {
    using C = clsDocumentDeliveryAgenda;
    static const rt::MemberTable table =
        model::recordMembers(columns().set(), {rt::method("Save", &C::Save), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace logistics
