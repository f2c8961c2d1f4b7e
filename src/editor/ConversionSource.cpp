/*
 * Fills the editor's part of a ConversionSource from the stored header row of its DocumentID,
 * which the caller must set first.
 */
#include "editor/ConversionSource.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace editor {

void readEditorValues(ConversionSource& s) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    // The values are read below by position, 0 to 8, so a column added or moved here must be
    // matched there.
    model::RecordsetGuard row{db, db.GetRecordset("SELECT BusinessEntityID, Total, DepotID, SalesRepContactID, Title, "
                                                  "FolioPrefix, Folio, DiscountGlobalPerc, SourceDocumentID FROM "
                                                  "docDocument WHERE DocumentID=?",
                                                  {rt::Variant(s.DocumentID)})};
    // With no such document, every field keeps the value it came with.
    if (row->eof()) return;
    // The header stores the party, not the customer; the customer id is looked up for that party
    // within the company in use.
    s.CustomerID =
        engine::toId(db.DLookup("CustomerID", "orgCustomer", "BusinessEntityID=? AND OwnedBusinessEntityID=?",
                                {row->value(0), rt::Variant(eng.OwnedBusinessEntityID())}));
    s.Total = engine::toNumber(row->value(1));
    s.DepotID = engine::toId(row->value(2));
    s.SalesRepContactID = engine::toId(row->value(3));
    s.Title = engine::textOf(row->value(4));
    s.FolioPrefix = engine::textOf(row->value(5));
    s.Folio = engine::textOf(row->value(6));
    s.DiscountGlobalPerc = engine::toNumber(row->value(7));
    s.ParentDocumentID = engine::toId(row->value(8));
}

}  // namespace editor
