// The mandatory-field check of a customer invoice's addenda: every mandatory field of the
// customer's active addenda definition must have a value, captured (orgAddendaValor, by level)
// or taken from the document (a reference query of engAddendaFieldRef, or a column of the view
// vwCFDAddendas). The window command "TimbrarCFDI" stamps only when it passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Object.h"

namespace engine {
class Engine;
}

namespace cfdi {

// What the check reads of the document window.
struct AddendaDocument {
    std::int32_t ID = 0;  // DocumentID
    std::int32_t BusinessEntityID = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipient = 0;
};

// The missing fields, each on its own line ("  name\r\n"; a field the view lacks reads
// "name no ha sido definido en la consulta 'vwCFDAddendas'\r\n"); nothing when the check does
// not apply (not a customer invoice, no customer or no tax id). A failing query raises.
std::optional<std::string> MissingAddendaFields(engine::Engine& eng, const AddendaDocument& doc);

// True when the check does not apply or every mandatory field is filled; False after it showed
// the missing fields (title "Addenda y complemento") or a failure (title
// "WarnAddendaMandatoryFieldsNotOK"), so that stamping does not go on.
bool WarnAddendaMandatoryFieldsNotOK(engine::Engine& eng, const AddendaDocument& doc);
// The same for the document window (its ID, BusinessEntityID, DocumentTypeID and DocRecipient).
bool WarnAddendaMandatoryFieldsNotOK(const rt::ObjectRef& window);

// Reads those four members of a window.
AddendaDocument addendaDocumentOf(const rt::ObjectRef& window);

}  // namespace cfdi
