/*
 * Registers the list class and gives each new extra field its key as name and a column number.
 */
#include "model/clsExtraFields.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsExtraFields", clsExtraFields);

std::shared_ptr<clsExtraField> clsExtraFields::Add(std::string& Key) {
    // Counted before the base Add enlarges the list, so the first field gets column 1.
    auto held = Count();
    auto def = RecordList<clsExtraField>::Add(Key);
    def->FieldName = rt::Variant(def->Key);
    def->ColIndex = static_cast<std::int16_t>(held + 1);
    return def;
}

const rt::MemberTable& clsExtraFields::memberTable() const {
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<clsExtraFields>(t);
        return t;
    }();
    return table;
}

}  // namespace model
