// A plain keyed list of entries without database access, for the lists whose Item fails on a
// miss: an entry may be held under a key or under none, keys compare without regard to case,
// positions are 1-based and enumeration follows the order of adding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Collection.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Object.h"

namespace model {

template <class T>
class KeyedList : public rt::Object {
public:
    // A new entry whose Key field is Key, held under sKey when it is given and not empty, else
    // without a key. An sKey already held fails (457).
    std::shared_ptr<T> Add(const std::string& Key, const std::string& sKey = {}) {
        auto entry = std::make_shared<T>();
        entry->Key = Key;
        items_.add(entry, sKey);
        return entry;
    }
    // The entry at a 1-based position or under a key; none there fails (5).
    std::shared_ptr<T> Item(const rt::Variant& index) const { return items_.item(rt::Locator::fromVariant(index)); }
    std::int32_t Count() const noexcept { return items_.count(); }
    // A position or key that names nothing fails (5).
    void Remove(const rt::Variant& index) { items_.remove(rt::Locator::fromVariant(index)); }
    rt::VariantArray NewEnum() const { return items_.toArray(); }

    typename rt::TypedCollection<T>::const_iterator begin() const noexcept { return items_.begin(); }
    typename rt::TypedCollection<T>::const_iterator end() const noexcept { return items_.end(); }

protected:
    // The late-bound members: Add(Key[, sKey]), Item, Count, Remove, NewEnum, _NewEnum.
    template <class C>
    static rt::MemberTable keyedListMembers() {
        return rt::MemberTable{
            rt::method("Add", &C::Add, rt::Required{1}), rt::method("Item", &C::Item),
            rt::propertyGet("Count", &C::Count),         rt::method("Remove", &C::Remove),
            rt::propertyGet("NewEnum", &C::enumerated),  rt::propertyGet("_NewEnum", &C::enumerated)};
    }
    rt::Variant enumerated() const { return rt::Variant(NewEnum()); }

    rt::TypedCollection<T> items_;
};

}  // namespace model
