#include "platform/engine/clsModuleExtraFields.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NamedListMembers.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/clsModuleExtraField.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace engine {

void clsModuleExtraFields::Load(std::int32_t moduleID) {
    auto* eng = dynamic_cast<Engine*>(Baltrum.get());
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet);
    load(eng->db(), moduleID);
}

void clsModuleExtraFields::load(DataLayer& db, std::int32_t moduleID) {
    items_.clear();
    RecordsetRef rs = db.GetRecordset(
        "SELECT * FROM engModuleExtraField WHERE ModuleID = ? AND DeletedOn Is Null ORDER BY OrderNbr, "
        "ModuleExtraFieldID",
        {rt::Variant(moduleID)});
    try {
        requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            auto field = std::make_shared<clsModuleExtraField>();
            field->readRow(*rs);
            items_.push_back(std::move(field));
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

std::shared_ptr<clsModuleExtraField> clsModuleExtraFields::find(std::string_view fieldName) const {
    if (fieldName.empty()) return nullptr;
    for (const auto& f : items_)
        if (rt::iequals(f->FieldName, fieldName)) return f;
    return nullptr;
}

const rt::MemberTable& clsModuleExtraFields::memberTable() const {
    using C = clsModuleExtraFields;
    static const rt::MemberTable table{
        rt::field("Baltrum", &C::Baltrum),   rt::method("Load", &C::Load), namedListItemMember<C>(),
        rt::propertyGet("Count", &C::Count), namedListEnumMember<C>(),
    };
    return table;
}

}  // namespace engine

RT_REGISTER_CLASS("BaltrumLib.clsModuleExtraFields", engine::clsModuleExtraFields);
