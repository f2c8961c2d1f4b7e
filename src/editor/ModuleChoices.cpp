/*
 * Reads the modules offered for a document type and recipient kind, sorted by name, into a list
 * that is empty when nothing matches.
 */
#include "editor/ModuleChoices.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace editor {

std::vector<ModuleChoice> LoadModuleChoices(std::int32_t DocumentTypeID, std::int32_t DocRecipientID) {
    // The placeholders are filled by position, so the recipient comes first here although it is
    // the second argument of the function; swapping them would filter each column by the other's
    // value.
    model::RecordsetGuard rs = model::openQuery(
        "SELECT engModule.ModuleID, engModule.ModuleName"
        " FROM engModule INNER JOIN vwQTVDocumentMainParameters ON engModule.ModuleID = "
        "vwQTVDocumentMainParameters.ModuleID"
        " Where (((engModule.DLL) = 'Document') And ((engModule.DeletedOn) Is Null) And "
        "((vwQTVDocumentMainParameters.DocRecipient) = ?) And ((vwQTVDocumentMainParameters.DocumentTypeID) = ?))"
        " ORDER BY engModule.ModuleName",
        {rt::Variant(DocRecipientID), rt::Variant(DocumentTypeID)});
    std::vector<ModuleChoice> choices;
    for (; !rs->eof(); rs->MoveNext()) {
        const rt::Variant name = rs->value("ModuleName");
        // A Null name becomes an empty text, so the module stays in the list.
        choices.push_back({engine::toId(rs->value("ModuleID")), name.isNull() ? std::string() : rt::CStr(name)});
    }
    return choices;
}

}  // namespace editor
