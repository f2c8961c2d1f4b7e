/*
 * Maps a header and footer template to its row and hands loading, saving and removal to the shared
 * record functions, which use the table and key names of the class. Soft deletion goes its own
 * way, with a direct UPDATE. Load also keeps an image of the row, which a later Save compares
 * with.
 */
#include "panels/clsHeaderFooter.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace panels {

const model::Columns<clsHeaderFooter>& clsHeaderFooter::columns() {
    using C = clsHeaderFooter;
    using model::Rule;
    // The two dates carry the EngineDate rule, while the other columns use the default one.
    static const model::Columns<C> cols{
        {1, "DocumentHeaderFooterTemplateID", &C::DocumentHeaderFooterTemplateID},
        {2, "TemplateName", &C::TemplateName},
        {3, "Header", &C::Header},
        {4, "Footer", &C::Footer},
        {5, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {6, "CreatedBy", &C::CreatedBy},
        {7, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {8, "DeletedBy", &C::DeletedBy},
    };
    return cols;
}

void clsHeaderFooter::Save() {
    // The returned id is stored back, so after an insert the object points at its new row and the
    // next Save updates it.
    DocumentHeaderFooterTemplateID = model::saveRecord(*this, kTable, kKeyColumn, DocumentHeaderFooterTemplateID);
}

void clsHeaderFooter::Load() {
    // The image is kept only when a row was read; without one there is nothing to compare a save
    // with.
    if (model::loadRecord(*this, kTable, kKeyColumn, DocumentHeaderFooterTemplateID))
        keepStoredImage(DocumentHeaderFooterTemplateID);
}

void clsHeaderFooter::Delete() { model::deleteRecord(kTable, kKeyColumn, DocumentHeaderFooterTemplateID); }

void clsHeaderFooter::SaveDelete() {
    // Only the two deletion columns are written, so unsaved edits to the name or texts do not
    // reach the row.
    const int rows = model::dataLayer().ExecuteNonQuery(
        "UPDATE [docDocumentHeaderFooterTemplate] SET [DeletedOn] = ?, [DeletedBy] = ? "
        "WHERE [DocumentHeaderFooterTemplateID] = ?",
        {rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(model::engineUserID()),
         rt::Variant(DocumentHeaderFooterTemplateID)});
    if (rows == 0)
        rt::raise(rt::err::ApplicationDefined,
                  "No existe el modelo " + std::to_string(DocumentHeaderFooterTemplateID) + ": no se pudo suprimir.");
}

const rt::MemberTable& clsHeaderFooter::memberTable() const {
    using C = clsHeaderFooter;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(), {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete),
                          rt::method("SaveDelete", &C::SaveDelete)});
    return table;
}

}  // namespace panels
