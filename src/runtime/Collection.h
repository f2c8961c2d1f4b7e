// The language's Collection: an ordered list with 1-based positions and optional unique keys
// compared without regard to case. Add (with a key, before or after an element), Item by key or
// position, Remove, Count and iteration. A duplicate key raises 457; a key or position that names
// no element raises 5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"

namespace rt {

// Names an element by its 1-based position or by its key; a default Locator names nothing
// (an omitted before/after of Add).
class Locator {
public:
    Locator() = default;
    Locator(int position) : kind_(Kind::Position), position_(position) {}
    Locator(long position) : kind_(Kind::Position), position_(position) {}
    Locator(std::size_t position) : kind_(Kind::Position), position_(static_cast<std::int64_t>(position)) {}
    Locator(const char* key) : kind_(Kind::Key), key_(key ? key : "") {}
    Locator(std::string_view key) : kind_(Kind::Key), key_(key) {}
    Locator(const std::string& key) : kind_(Kind::Key), key_(key) {}
    // As a late-bound caller passes it: text is a key, a number a position, an omitted argument
    // or Empty names nothing; other values raise 13 (Null raises 94).
    static Locator fromVariant(const Variant& v);

    bool given() const noexcept { return kind_ != Kind::None; }
    bool isKey() const noexcept { return kind_ == Kind::Key; }
    std::int64_t position() const noexcept { return position_; }
    const std::string& key() const noexcept { return key_; }

private:
    enum class Kind { None, Position, Key };
    Kind kind_ = Kind::None;
    std::int64_t position_ = 0;
    std::string key_;
};

namespace detail {

// Keys and positions of a collection, kept apart from the values so that the typed forms share
// one implementation. Indexes here are 0-based.
class KeyIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t size() const noexcept { return keys_.size(); }
    // The element a locator names; raises 5 when it names none.
    std::size_t locate(const Locator& at) const;
    // The element with this key, or npos.
    std::size_t find(std::string_view key) const;
    // Where Add puts a new element with this key (empty: none). Raises 457 for a key already
    // present, 5 when both before and after are given or either names no element.
    std::size_t insertionPoint(std::string_view key, const Locator& before, const Locator& after) const;
    void insert(std::size_t at, std::string_view key);
    // insert at the end; raises 457 for a key already present.
    void append(std::string_view key);
    void reserve(std::size_t n);
    void erase(std::size_t at);
    void clear() noexcept;

private:
    // Moves the positions of the keyed elements from index from on by one.
    void shift(std::size_t from, bool up) noexcept;
    std::vector<std::string> keys_;                       // folded keys, "" for an element added without a key
    std::unordered_map<std::string, std::size_t> index_;  // folded key -> index
};

}  // namespace detail

// The collection over any value type; Collection holds Variants, TypedCollection records.
template <class V>
class BasicCollection {
public:
    using value_type = V;
    using const_iterator = typename std::vector<V>::const_iterator;

    std::int32_t count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    bool empty() const noexcept { return items_.empty(); }

    // key empty: no key. before/after: a position or a key, at most one of them.
    void add(V item, std::string_view key = {}, const Locator& before = {}, const Locator& after = {}) {
        if (!before.given() && !after.given()) {  // at the end: the key is folded and hashed once
            index_.append(key);
            try {
                items_.push_back(std::move(item));
            } catch (...) {
                index_.erase(index_.size() - 1);
                throw;
            }
            return;
        }
        std::size_t at = index_.insertionPoint(key, before, after);
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        try {
            index_.insert(at, key);
        } catch (...) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
            throw;
        }
    }
    const V& item(const Locator& at) const { return items_[index_.locate(at)]; }
    // The element with this key, or nullptr: the lookup for callers that must not fail.
    const V* find(std::string_view key) const {
        std::size_t i = index_.find(key);
        return i == detail::KeyIndex::npos ? nullptr : &items_[i];
    }
    bool contains(std::string_view key) const { return index_.find(key) != detail::KeyIndex::npos; }
    // Room for n elements in all, so that a load of many does not grow the list step by step.
    void reserve(std::size_t n) {
        items_.reserve(n);
        index_.reserve(n);
    }
    void remove(const Locator& at) {
        std::size_t i = index_.locate(at);
        index_.erase(i);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void clear() noexcept {
        items_.clear();
        index_.clear();
    }

    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }

private:
    std::vector<V> items_;
    detail::KeyIndex index_;
};

extern template class BasicCollection<Variant>;

// The late-bound Collection object: members Add(Item, [Key], [Before], [After]), Item(Index),
// Remove(Index), Count and _NewEnum (the items as an array, for rt::enumerate).
class Collection : public Object, public BasicCollection<Variant> {
public:
    std::string className() const override { return "Collection"; }
    const MemberTable& memberTable() const override;
    VariantArray toArray() const { return VariantArray(begin(), end()); }
};

// A collection of records of one class, with the same semantics.
template <class T>
class TypedCollection : public BasicCollection<std::shared_ptr<T>> {
public:
    // The records as an array of objects, for a _NewEnum member (T must be an rt::Object).
    VariantArray toArray() const {
        static_assert(std::is_base_of_v<Object, T>, "toArray needs records that are rt::Object");
        VariantArray out;
        out.reserve(static_cast<std::size_t>(this->count()));
        for (const auto& r : *this) out.emplace_back(ObjectRef(r));
        return out;
    }
};

}  // namespace rt
