// The editor following the addenda definition of the document's customer: whether the window
// offers the header addenda entry (ShowAddenda) and the addenda preview (ShowAddendaPreview),
// whether the item grid shows its per-line Addenda button column, and the definition's line fields
// as grid columns (caption, editor kind, value list). A definition counts while it is not deleted
// and is switched on; header fields have ModuleTypeID 2, line fields 4.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/ItemGridColumns.h"

namespace engine {
class DataLayer;
}

namespace editor {

struct AddendaContext {
    engine::DataLayer* db = nullptr;
    std::int32_t OwnedBusinessEntityID = 0;
    std::int32_t BusinessEntityID = 0;  // the window's party, 0 when none
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipient = 0;
    std::int32_t GridWidth = 0;  // twips, for the description's auto-size
};

// Nothing without a party or without the definitions table. Otherwise whether the customer's
// active definition has header fields (the window's ShowAddenda takes it too) and the Addenda
// column shown exactly when it has line fields.
struct AddendaByModuleType {
    bool CustomerHasHeaderAddenda = false;
};
std::optional<AddendaByModuleType> SetShowAddendaByModuleType(ItemGridColumns& columns, const AddendaContext& ctx);

// The window's ShowAddenda: true with the customer's header fields; otherwise whether a customer
// invoice's customer has an active definition of model 1 or 2 with header fields, or any active
// definition of model 3 has header fields.
bool SetShowAddenda(const AddendaContext& ctx, bool customerHasHeaderAddenda);

// The window's ShowAddendaPreview for customer documents of types 5, 12 and 13 (whether the
// customer has an active definition); nothing for other documents.
std::optional<bool> SetShowAddendaPreview(const AddendaContext& ctx);

// On customer invoices with a party: the columns tagged "Addenda" hidden, then each line field
// shown in the column its CampoExistente names (any case) with its caption, editor kind (1 text,
// 2 drop-down list, 3 date, 4 check box) and value list (ListaSencilla "value=text;..." or the
// engRefCombo group ClaveLista), the description auto-sized. The keys of the columns that show a
// field; nothing when it returned at once.
std::optional<std::vector<std::string>> SetAddendaItemColumns(ItemGridColumns& columns, const AddendaContext& ctx);

}  // namespace editor
