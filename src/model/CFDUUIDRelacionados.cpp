/*
 * Reads the relations of one document in a single joined query and folds the rows into one text
 * value.
 */
#include "model/CFDUUIDRelacionados.h"

#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace model {

rt::Variant CFDUUIDRelacionados(engine::DataLayer& db, std::int32_t DocumentID) {
    const engine::RecordsetRef related = db.GetRecordset(
        "SELECT CFDIFolioFiscal AS UUID FROM docDocumentCFD INNER JOIN docDocumentCFDIRelacionados ON "
        "docDocumentCFD.DocumentID = docDocumentCFDIRelacionados.SourceDocumentID Where CFDIFolioFiscal is Not Null "
        "AND docDocumentCFDIRelacionados.DocumentID =?",
        {rt::Variant(DocumentID)});
    engine::requireOpen(db, related);
    std::string uuids;
    for (; !related->eof(); related->MoveNext()) {
        if (!uuids.empty()) uuids += ", ";
        uuids += engine::textOf(related->value("UUID"));
    }
    db.Dispose(related);
    // An empty text passes the query's Is Not Null test, so a document whose one related row holds
    // an empty UUID also ends as Null.
    return uuids.empty() ? rt::Variant::null() : rt::Variant(uuids);
}

}  // namespace model
