/*
 * Implements the key and position bookkeeping behind the collections, and the late-bound members
 * of Collection. KeyIndex keeps a vector of folded keys in element order and a map from folded key
 * to index; every insertion or removal has to update both, and the caller changes its value vector
 * to match. The late-bound functions turn Variant arguments into a Locator and then call the same
 * typed methods as direct callers.
 */
#include "runtime/Collection.h"

#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace rt {

// Pairs with the extern template declaration in the header, so the Variant form is compiled only
// here.
template class BasicCollection<Variant>;

// Text is a key even when it looks like a number: "2" looks up a key, while 2 is a position.
// Fractions are rounded by CLng, so 2.5 means position 2.
Locator Locator::fromVariant(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Error:  // an omitted optional argument
            return {};
        case VarType::String:
            return Locator(v.str());
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Currency:
        case VarType::Boolean:
        case VarType::Date:
        case VarType::Null:  // CLng raises 94
            return Locator(static_cast<int>(CLng(v)));
        default:
            raise(err::TypeMismatch);
    }
}

namespace detail {

std::size_t KeyIndex::find(std::string_view key) const {
    // Elements without a key are stored as "" in keys_ and have no map entry, so an empty key must
    // not match them.
    if (key.empty()) return npos;
    auto it = index_.find(foldCase(key));
    return it == index_.end() ? npos : it->second;
}

std::size_t KeyIndex::locate(const Locator& at) const {
    if (at.isKey()) {
        std::size_t i = find(at.key());
        if (i == npos) raise(err::InvalidProcedureCall);
        return i;
    }
    if (!at.given() || at.position() < 1 || at.position() > static_cast<std::int64_t>(keys_.size()))
        raise(err::InvalidProcedureCall);
    // Position 1 is index 0; the check above has ruled out 0, negatives and anything past the end.
    return static_cast<std::size_t>(at.position() - 1);
}

// With three elements, before 2 gives index 1, after 2 gives index 2, and neither gives 3. A
// duplicate key is reported ahead of a bad before or after.
std::size_t KeyIndex::insertionPoint(std::string_view key, const Locator& before, const Locator& after) const {
    if (before.given() && after.given()) raise(err::InvalidProcedureCall);
    if (!key.empty() && find(key) != npos) raise(err::DuplicateKey);
    if (before.given()) return locate(before);
    if (after.given()) return locate(after) + 1;
    return keys_.size();
}

// Runs after keys_ has changed, so from counts in the new layout. Erasing the first of A, B, C
// leaves B, C, and their stored indexes go from 1 and 2 to 0 and 1.
void KeyIndex::shift(std::size_t from, bool up) noexcept {
    for (std::size_t i = from; i < keys_.size(); ++i) {
        if (keys_[i].empty()) continue;
        auto it = index_.find(keys_[i]);
        if (it != index_.end()) up ? ++it->second : --it->second;
    }
}

// The key must be known to be absent, which insertionPoint checks. The map entry is taken back if
// the vector cannot grow, so both stay in step.
void KeyIndex::insert(std::size_t at, std::string_view key) {
    std::string folded = key.empty() ? std::string() : foldCase(key);
    if (!folded.empty()) index_.emplace(folded, at);
    try {
        keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(at), folded);
    } catch (...) {
        if (!folded.empty()) index_.erase(folded);
        throw;
    }
    shift(at + 1, true);
}

void KeyIndex::append(std::string_view key) {
    std::string folded = key.empty() ? std::string() : foldCase(key);
    // One try_emplace both detects a duplicate and records the index; nothing follows the new
    // element, so no shift is needed.
    if (!folded.empty() && !index_.try_emplace(folded, keys_.size()).second) raise(err::DuplicateKey);
    try {
        keys_.push_back(std::move(folded));
    } catch (...) {
        if (!key.empty()) index_.erase(foldCase(key));
        throw;
    }
}

void KeyIndex::reserve(std::size_t n) {
    keys_.reserve(n);
    index_.reserve(n);
}

void KeyIndex::erase(std::size_t at) {
    // The map entry goes first because its key is read from the vector slot erased next.
    if (!keys_[at].empty()) index_.erase(keys_[at]);
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
    shift(at, false);
}

void KeyIndex::clear() noexcept {
    keys_.clear();
    index_.clear();
}

}  // namespace detail

namespace {

Variant collectionAdd(Object& self, Args& args) {
    detail::checkArguments(args, 1, 4);
    auto& c = static_cast<Collection&>(self);
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : missingArgument(); };
    Variant key = arg(1);
    // An Empty or omitted key means no key; a number becomes its text, and Null raises in CStr.
    std::string keyText = key.isEmpty() || key.isMissing() ? std::string() : CStr(key);
    c.add(args[0], keyText, Locator::fromVariant(arg(2)), Locator::fromVariant(arg(3)));
    return {};
}

Variant collectionItem(Object& self, Args& args) {
    detail::checkArguments(args, 1, 1);
    return static_cast<Collection&>(self).item(Locator::fromVariant(args[0]));
}

Variant collectionRemove(Object& self, Args& args) {
    detail::checkArguments(args, 1, 1);
    static_cast<Collection&>(self).remove(Locator::fromVariant(args[0]));
    return {};
}

Variant collectionCount(Object& self, Args& args) {
    detail::checkArguments(args, 0, 0);
    return static_cast<Collection&>(self).count();
}

// The array is a copy, so adding or removing elements during an enumeration does not disturb it.
Variant collectionEnum(Object& self, Args& args) {
    detail::checkArguments(args, 0, 0);
    return static_cast<Collection&>(self).toArray();
}

}  // namespace

const MemberTable& Collection::memberTable() const {
    static const MemberTable table{
        Member{"Add", CallKind::Method, collectionAdd},       Member{"Count", CallKind::Get, collectionCount},
        Member{"Item", CallKind::Method, collectionItem},     Member{"Remove", CallKind::Method, collectionRemove},
        Member{"_NewEnum", CallKind::Method, collectionEnum},
    };
    return table;
}

}  // namespace rt
