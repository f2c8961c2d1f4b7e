#include "platform/engine/clsValores.h"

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
        rt::Member{"Item", rt::CallKind::Method,
                   [](rt::Object& o, rt::Args& a) -> rt::Variant {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       auto& me = static_cast<C&>(o);
                       if (a[0].isString()) {
                           auto v = me.find(a[0].str());
                           return v ? rt::Variant(rt::ObjectRef(v)) : rt::Variant::nothing();
                       }
                       const std::int32_t i = rt::CLng(a[0]);
                       if (i < 1 || i > me.Count()) return rt::Variant::nothing();
                       return rt::Variant(rt::ObjectRef(me.items_[static_cast<std::size_t>(i - 1)]));
                   }},
        rt::propertyGet("Count", &C::Count),
        rt::Member{"_NewEnum", rt::CallKind::Method,
                   [](rt::Object& o, rt::Args&) -> rt::Variant {
                       rt::VariantArray out;
                       for (const auto& v : static_cast<C&>(o).items_) out.emplace_back(rt::ObjectRef(v));
                       return rt::Variant(std::move(out));
                   }},
    };
    return table;
}

}  // namespace engine

RT_REGISTER_CLASS("BaltrumLib.clsValores", engine::clsValores);
