// The late-bound Item and _NewEnum of the engine's named lists (extra-field definitions,
// values): Item takes a name (Nothing when none has it) or a 1-based position (Nothing out of
// range); _NewEnum gives the items in order. The list offers items(), find(name) and Count().
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace engine {

template <class C>
rt::Member namedListItemMember() {
    return rt::Member{"Item", rt::CallKind::Method, [](rt::Object& o, rt::Args& a) -> rt::Variant {
                          if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                          const auto& me = static_cast<const C&>(o);
                          if (a[0].isString()) {
                              auto found = me.find(a[0].str());
                              return found ? rt::Variant(rt::ObjectRef(found)) : rt::Variant::nothing();
                          }
                          const std::int32_t i = rt::CLng(a[0]);
                          if (i < 1 || i > me.Count()) return rt::Variant::nothing();
                          return rt::Variant(rt::ObjectRef(me.items()[static_cast<std::size_t>(i - 1)]));
                      }};
}

template <class C>
rt::Member namedListEnumMember() {
    return rt::Member{"_NewEnum", rt::CallKind::Method, [](rt::Object& o, rt::Args&) -> rt::Variant {
                          rt::VariantArray out;
                          for (const auto& item : static_cast<const C&>(o).items())
                              out.emplace_back(rt::ObjectRef(item));
                          return rt::Variant(std::move(out));
                      }};
}

}  // namespace engine
