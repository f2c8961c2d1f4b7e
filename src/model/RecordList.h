// The shape shared by the module's collection classes: an ordered list of records keyed by
// text without regard to case, 1-based positions, new-record keys "ID-1", "ID-2" ..., an Item
// that answers nothing instead of failing, Clear, and enumeration in list order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Collection.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Object.h"

namespace model {

// The key text "ID" followed by n.
std::string idKey(std::int64_t n);

// When key is exactly "IDNew" (case counts), replaces it with the first "ID" followed by -1, -2,
// ... that `held` does not hold and returns that number; otherwise returns 0 and leaves key.
// `heldDown` tells how far ID-1, ID-2 ... are known to be held (0: nothing known), so that adding
// many new records does not search from -1 each time; the caller moves it to the number taken
// once the record is stored, and back to 0 whenever a record leaves the list.
template <class Held>
std::int32_t takeNewRecordKey(std::string& key, const Held& held, std::int32_t heldDown) {
    if (key != "IDNew") return 0;
    std::int32_t n = heldDown - 1;
    while (held.contains(idKey(n))) --n;
    key = idKey(n);
    return n;
}

// Where the search for a free new-record key starts: at ID-1, or below the records held, at
// ID-(Count + 1).
enum class NewKeys : std::uint8_t { FromMinusOne, BelowCount };

template <class T>
class RecordList : public rt::Object {
public:
    using Items = rt::TypedCollection<T>;
    using record_type = T;

    RecordList() = default;
    explicit RecordList(NewKeys newKeys) : newKeys_(newKeys) {}

    // Creates a record, stores it under the key and returns it. "IDNew" takes the first free
    // new-record key, which is written back into the caller's key. A key already held fails (457).
    std::shared_ptr<T> Add(std::string& Key) {
        auto r = std::make_shared<T>();
        // Below the count, ID-(Count + 1) down to ID(newKeysHeld_) are known to be held too: the
        // count only grows while newKeysHeld_ stands.
        const std::int32_t from =
            newKeys_ == NewKeys::BelowCount && -items_.count() < newKeysHeld_ ? -items_.count() : newKeysHeld_;
        const std::int32_t n = takeNewRecordKey(Key, items_, from);
        r->Key = Key;
        items_.add(r, Key);
        if (n < 0) newKeysHeld_ = n;
        return r;
    }
    // The record at a 1-based position or under a key; nothing when there is none.
    std::shared_ptr<T> Item(const rt::Variant& index) const {
        try {
            return items_.item(rt::Locator::fromVariant(index));
        } catch (...) {
            return {};
        }
    }
    std::shared_ptr<T> item(std::string_view key) const {
        const auto* r = items_.find(key);
        return r ? *r : std::shared_ptr<T>{};
    }
    std::int32_t Count() const noexcept { return items_.count(); }
    // A position or key that names nothing fails (5).
    void Remove(const rt::Variant& index) {
        const rt::Locator at = rt::Locator::fromVariant(index);
        const std::shared_ptr<T> gone = items_.item(at);
        items_.remove(at);
        newKeysHeld_ = 0;
        removed(*gone);
    }
    rt::VariantArray NewEnum() const { return items_.toArray(); }
    // Empties the list; the database is not touched.
    void Clear() noexcept {
        clearing();
        items_.clear();
        newKeysHeld_ = 0;
    }

    // The Add that a list's Load uses for each row; lists whose Add does more override it.
    virtual std::shared_ptr<T> addLoaded(std::string& key) { return RecordList<T>::Add(key); }

    typename Items::const_iterator begin() const noexcept { return items_.begin(); }
    typename Items::const_iterator end() const noexcept { return items_.end(); }
    const Items& items() const noexcept { return items_; }

protected:
    // The common late-bound members: Add(Key), Item(Index), Count, Remove(Index), NewEnum,
    // _NewEnum, Clear. Classes with their own Add leave it out and declare theirs.
    template <class C>
    static void addCollectionMembers(rt::MemberTable& t, bool withAdd = true) {
        if (withAdd) t.add(rt::method("Add", &C::Add));
        for (rt::Member m : {rt::method("Item", &C::Item), rt::propertyGet("Count", &C::Count),
                             rt::method("Remove", &C::Remove), rt::propertyGet("NewEnum", &C::enumerated),
                             rt::propertyGet("_NewEnum", &C::enumerated), rt::method("Clear", &C::Clear)})
            t.add(std::move(m));
    }
    // The common members plus Load, Save and RemoveDeleted: the whole table of a list stored by
    // its own Load and Save.
    template <class C>
    static rt::MemberTable storedListMembers() {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }
    rt::Variant enumerated() const { return rt::Variant(NewEnum()); }
    // Told when a record has left the list (Remove), and before the list is emptied (Clear).
    virtual void removed(T&) noexcept {}
    virtual void clearing() noexcept {}

    Items items_;
    // ID-1 down to ID(newKeysHeld_) are held (0: nothing known); with NewKeys::BelowCount, the
    // keys from ID-(Count + 1) down to it.
    std::int32_t newKeysHeld_ = 0;
    NewKeys newKeys_ = NewKeys::FromMinusOne;
};

}  // namespace model
