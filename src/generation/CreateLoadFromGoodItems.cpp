/*
 * Reads first and writes last: the checks can end the step early, then the source row and its
 * lines are read into an in-memory clsDocument, the fields that must differ are overwritten, and
 * one Save stores the result. The early ends return an empty text, so the user hears nothing,
 * except for the missing load module, which returns a message.
 */
#include "generation/CreateLoadFromGoodItems.h"

#include <optional>

#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace generation {

namespace {

using model::RecordsetGuard;
using rt::Variant;

constexpr const char* kNoLoadModule =
    "No hay un módulo de cargas (tipo de documento 61, destinatario 7); no se generó el documento de carga de las "
    "partidas en estado BUENO.";

}  // namespace

bool NamedAsSourceByNone(engine::DataLayer& db, std::int32_t documentID) {
    if (documentID <= 0) return true;
    return engine::toId(db.ExecuteScalar("SELECT DocumentID FROM docDocument WHERE SourceDocumentID=?",
                                         {Variant(documentID)})) <= 0;
}

std::string CreateLoadFromGoodItems(engine::Engine& eng, std::int32_t sourceDocumentID, const rt::Variant& loadDate) {
    engine::DataLayer& db = eng.db();
    // The id test is needed besides the lookup, because NamedAsSourceByNone answers true for an id
    // of 0 or less and there would be no row to copy.
    if (sourceDocumentID <= 0 || !NamedAsSourceByNone(db, sourceDocumentID)) return {};
    const Variant source(sourceDocumentID);
    const std::int32_t good = engine::toId(
        db.ExecuteScalar("SELECT COUNT(DocumentItemID) FROM docDocumentItem WHERE ProductStatus='BUENO' AND "
                         "DocumentID=? AND DeletedOn Is Null",
                         {source}));
    if (good <= 0) return {};
    const std::int32_t moduleID =
        engine::toId(db.DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                "DocumentTypeID=" + engine::idText(engine::documentType::kLoad) +
                                    " AND DocRecipient=" + engine::idText(engine::docRecipient::kEmployee)));
    if (moduleID <= 0) return kNoLoadModule;

    model::clsDocument load;
    {
        RecordsetGuard row{db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?", {source})};
        engine::requireOpen(db, row.rs);
        if (row->eof()) return {};
        model::Record::RowBinding columns = load.bind(*row);
        // Without this drop, readRow would load the source's own DocumentID into the copy.
        columns.drop("DocumentID");
        load.readRow(*row, columns);
    }
    {
        RecordsetGuard rows{db,
                            db.GetRecordset("SELECT * FROM docDocumentItem WHERE ProductStatus='BUENO' AND "
                                            "DocumentID=? AND DeletedOn Is Null ORDER BY LineNumber, DocumentItemID",
                                            {source})};
        engine::requireOpen(db, rows.rs);
        model::clsDocumentItems& lines = *load.DocumentItems();
        std::optional<model::Record::RowBinding> columns;
        for (; !rows->eof(); rows->MoveNext()) {
            std::string key = "IDNew";
            const auto line = lines.Add(key);
            if (!columns) {
                // The columns are bound once, on the first line, and reused for the rest, since
                // each row comes from the same recordset. DocumentItemID is dropped so that a new
                // line does not take the id of the stored line it copies.
                columns = line->bind(*rows);
                columns->drop("DocumentItemID");
            }
            line->readRow(*rows, *columns);
        }
    }
    // These assignments must follow readRow, which fills the document with the source's values.
    // The id of 0 marks it as not yet saved.
    load.DocumentID = 0;
    load.DateDocument = loadDate;
    load.SourceDocumentID = sourceDocumentID;
    load.ModuleID = moduleID;
    load.DocumentTypeID =
        static_cast<std::int16_t>(engine::toId(Variant(eng.GetModuleParameter(moduleID, "DocumentTypeID"))));
    load.DocRecipientID =
        static_cast<std::int16_t>(engine::toId(Variant(eng.GetModuleParameter(moduleID, "DocRecipient"))));
    load.Save();
    return {};
}

}  // namespace generation
