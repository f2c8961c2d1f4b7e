/*
 * Finds which addenda fields a customer must fill and reads or changes their texts in a late-bound
 * list. The field's item ID links both halves: it comes from the query and, through the key
 * builder, locates the value in the list. Reading and writing share that key, so a change to its
 * form would make values already in a list unreachable.
 */
#include "platform/ui/AddendaEntry.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace ui {

std::vector<AddendaField> addendaFields(engine::DataLayer& db, std::int32_t businessEntityID,
                                        std::int16_t moduleTypeID) {
    std::vector<AddendaField> fields;
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT i.AddendaDefinicionItemID, i.NombreCampo, i.CampoObligatorio FROM (orgCustomer AS b "
        "INNER JOIN engAddendaDefinicion AS d ON d.AddendaDefinicionID = b.AddendaDefinicionID) "
        "INNER JOIN engAddendaDefinicionItem AS i ON i.AddendaDefinicionID = d.AddendaDefinicionID "
        "WHERE b.BusinessEntityID = ? AND i.ModuleTypeID = ? AND d.Activado <> 0 AND d.DeletedOn Is Null "
        "ORDER BY i.AddendaDefinicionItemID",
        {rt::Variant(businessEntityID), rt::Variant(moduleTypeID)});
    while (!rs->eof()) {
        // A required flag that is null in the database counts as not required.
        fields.push_back(AddendaField{rt::CLng(rs->value(0)), rs->value(1).toString(),
                                      !rs->value(2).isNull() && rt::CBool(rs->value(2))});
        rs->MoveNext();
    }
    db.Dispose(rs);
    return fields;
}

std::string addendaValueKey(std::int32_t itemID, std::int16_t moduleTypeID, std::int32_t ownerID) {
    std::string key = "ID" + std::to_string(itemID);
    if (moduleTypeID == 4) key += "-" + std::to_string(ownerID);
    return key;
}

namespace {

rt::Variant valueOf(const rt::Variant& values, const std::string& key) {
    return rt::callMethod(values, "Item", {rt::Variant(key)});
}

}  // namespace

std::string addendaValueText(const rt::Variant& values, std::int32_t itemID, std::int16_t moduleTypeID,
                             std::int32_t ownerID) {
    const rt::Variant value = valueOf(values, addendaValueKey(itemID, moduleTypeID, ownerID));
    if (!value.isObject() || value.isNothing()) return {};
    return rt::getProperty(value, "Valor").toString();
}

void setAddendaValue(const rt::Variant& values, std::int32_t itemID, std::int16_t moduleTypeID, std::int32_t ownerID,
                     const std::string& text) {
    const std::string key = addendaValueKey(itemID, moduleTypeID, ownerID);
    rt::Variant value = valueOf(values, key);
    if (!value.isObject() || value.isNothing()) {
        // Only a missing entry is skipped for an empty text; an existing one stays in the list
        // with its Valor emptied.
        if (text.empty()) return;
        value = rt::callMethod(values, "Add", {rt::Variant(key)});
        // The type, owner and field are set only when the entry is added; later calls change
        // nothing but Valor.
        rt::letProperty(value, "ModuleTypeID", rt::Variant(moduleTypeID));
        rt::letProperty(value, "ID", rt::Variant(ownerID));
        rt::letProperty(value, "AddendaDefinicionItemID", rt::Variant(itemID));
    }
    rt::letProperty(value, "Valor", rt::Variant(text));
}

}  // namespace ui
