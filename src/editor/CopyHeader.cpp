/*
 * Rewrites the header row of a freshly copied document from a list of column values.
 * conversionStamp builds the part of that list conversions share, a caller joins its own columns
 * to it, and rewriteCopyHeader writes the list in order, so a later entry for the same column
 * wins.
 */
#include "editor/CopyHeader.h"

#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

rt::Variant unlessEmpty(const std::string& text) { return text.empty() ? rt::Variant() : rt::Variant(text); }

HeaderColumns conversionStamp(engine::Engine& eng, std::int32_t currencyID, std::int32_t sourceDocumentID) {
    const rt::Variant none(std::int32_t{0});
    const rt::Variant noStatus(std::int16_t{0});
    return {
        {"TotalLetter",
         {},
         [&eng, currencyID](const engine::Recordset& row) {
             // Runs later, inside rewriteCopyHeader, so the currency is captured by value, while
             // the engine is held by reference and must outlive the list.
             return rt::Variant(eng.GetTotalLetter(engine::toNumber(row.value("Total")), currencyID));
         }},
        {"PrintedOn", rt::Variant::null(), {}},
        {"PrintedBy", none, {}},
        {"ValidatedOn", rt::Variant::null(), {}},
        {"ValidatedBy", none, {}},
        {"StatusDeliveryID", noStatus, {}},
        {"StatusExtraID", noStatus, {}},
        {"MustBeSynchronized", rt::Variant(true), {}},
        {"CreatedOn", rt::Variant(rt::isoDateTime(rt::Now())), {}},
        {"CreatedBy", rt::Variant(eng.UserID()), {}},
        {"SourceDocumentID", rt::Variant(sourceDocumentID), {}},
    };
}

void rewriteCopyHeader(engine::Engine& eng, std::int32_t newDocumentID, const HeaderColumns& columns) {
    engine::DataLayer& db = eng.db();
    model::RecordsetGuard row{db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?",
                                                  engine::Access::Updatable, {rt::Variant(newDocumentID)})};
    if (row->eof()) rt::raise(rt::err::InvalidProcedureCall, "No se encontró el documento copiado");
    for (const HeaderColumn& column : columns) {
        // FromRow takes precedence; Value is ignored when both are set.
        const rt::Variant value = column.FromRow ? column.FromRow(*row) : column.Value;
        // Empty skips the column, Null is written: PrintedOn is cleared this way, while
        // unlessEmpty leaves copied text alone.
        if (!value.isEmpty()) row->setValue(column.Name, value);
    }
    row->Update();
}

}  // namespace editor
