/*
 * Builds the caption for a selection by counting commas in its text, and lists a module's folio
 * series with a grouped query.
 */
#include "generation/GlobalizeInvoiceOptions.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace generation {

std::string selectedDocumentsCaption(std::string_view AllIDs) {
    std::size_t n = 1;
    // A comma adds one only when text follows it: "4,7," gives 2, because nothing is left after
    // the last comma.
    for (std::size_t at = AllIDs.find(','); at != std::string_view::npos; at = AllIDs.find(',')) {
        AllIDs.remove_prefix(at + 1);
        if (!AllIDs.empty()) ++n;
    }
    return n == 1 ? "1 documento seleccionado" : std::to_string(n) + " documentos seleccionados";
}

std::vector<std::string> invoiceSeries(std::int32_t ModuleID) {
    engine::DataLayer& db = model::dataLayer();
    std::vector<std::string> out;
    // Grouping returns each series once, however many folio rows it has.
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT Serie FROM engDocumentFolio WHERE ModuleID=? GROUP BY "
                                                 "ModuleID, Serie",
                                                 {rt::Variant(ModuleID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) out.push_back(engine::textOf(rs->value(0)));
    if (out.empty()) out.emplace_back();
    return out;
}

}  // namespace generation
