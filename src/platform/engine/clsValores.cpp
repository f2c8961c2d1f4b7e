/*
 * Keeps each item in a vector in order of addition, with an index from case-folded name to
 * position beside it. Add and find both look names up through that index, and the member table
 * opens the list to callers by name.
 */
#include "platform/engine/clsValores.h"

#include "platform/engine/NamedListMembers.h"
#include "platform/engine/clsValor.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace engine {

std::shared_ptr<clsValor> clsValores::Add(std::string_view name) {
    if (auto found = find(name)) return found;
    auto item = std::make_shared<clsValor>();
    item->Key = std::string(name);
    // The size before push_back is the position the new item is about to take, 0 for the first.
    // The class has no way to remove items, so stored positions stay right.
    byName_.emplace(rt::foldCase(name), items_.size());
    items_.push_back(item);
    return item;
}

std::shared_ptr<clsValor> clsValores::find(std::string_view name) const {
    auto it = byName_.find(rt::foldCase(name));
    return it == byName_.end() ? nullptr : items_[it->second];
}

const rt::MemberTable& clsValores::memberTable() const {
    using C = clsValores;
    static const rt::MemberTable table{
        rt::Member{"Add", rt::CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> rt::Variant {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       return rt::Variant(rt::ObjectRef(static_cast<C&>(o).Add(rt::CStr(a[0]))));
                   }},
        namedListItemMember<C>(),
        rt::propertyGet("Count", &C::Count),
        namedListEnumMember<C>(),
    };
    return table;
}

}  // namespace engine

RT_REGISTER_CLASS("BaltrumLib.clsValores", engine::clsValores);
