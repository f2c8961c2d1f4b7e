// What the addenda entry window works on, without a window: the addenda fields a party requires
// for documents or for lines, and the values of a list of addenda values (reached late-bound:
// Item, Add, Valor, ModuleTypeID, ID, AddendaDefinicionItemID). Nothing here writes the database:
// the list's owner saves it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace ui {

struct AddendaField {
    std::int32_t AddendaDefinicionItemID = 0;
    std::string NombreCampo;
    bool CampoObligatorio = false;
};

// The fields of the addenda definition the party requires as a customer, for the type (2
// document, 4 line), in definition order; none when the party has no addenda or the definition
// is not active.
std::vector<AddendaField> addendaFields(engine::DataLayer& db, std::int32_t businessEntityID,
                                        std::int16_t moduleTypeID);

// The key of a field's value in the list: "ID" and the field, plus "-" and the owner for a line.
std::string addendaValueKey(std::int32_t itemID, std::int16_t moduleTypeID, std::int32_t ownerID);

// The text the list holds for the field ("" when none).
std::string addendaValueText(const rt::Variant& values, std::int32_t itemID, std::int16_t moduleTypeID,
                             std::int32_t ownerID);
// Puts the text into the field's value, adding the value under its key when the list has none;
// an empty text for a field without a value adds nothing.
void setAddendaValue(const rt::Variant& values, std::int32_t itemID, std::int16_t moduleTypeID, std::int32_t ownerID,
                     const std::string& text);

}  // namespace ui
