// The currency-name cache: which currency the user chose for each currency text of a CFDi that
// names no currency of the suite. Unlike the record lists, Item fails on a miss (5), and an
// entry may be held without a key. One instance (moduleCache) serves the whole library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clsMoneda.h"
#include "runtime/Collection.h"
#include "runtime/Object.h"

namespace model {

class clsMonedas : public rt::Object {
public:
    // A new entry whose Key field is Key, held under sKey when it is given and not empty, else
    // without a key. An sKey already held fails (457).
    std::shared_ptr<clsMoneda> Add(const std::string& Key, const std::string& sKey = {});
    // The entry at a 1-based position or under a key; none there fails (5).
    std::shared_ptr<clsMoneda> Item(const rt::Variant& index) const;
    std::int32_t Count() const noexcept { return items_.count(); }
    // A position or key that names nothing fails (5).
    void Remove(const rt::Variant& index);
    rt::VariantArray NewEnum() const { return items_.toArray(); }

    rt::TypedCollection<clsMoneda>::const_iterator begin() const noexcept { return items_.begin(); }
    rt::TypedCollection<clsMoneda>::const_iterator end() const noexcept { return items_.end(); }

    // The library's cache, created on first use and kept while the library is loaded.
    static const std::shared_ptr<clsMonedas>& moduleCache();

    std::string className() const override { return "clsMonedas"; }
    const rt::MemberTable& memberTable() const override;

private:
    rt::Variant enumerated() const { return rt::Variant(NewEnum()); }

    rt::TypedCollection<clsMoneda> items_;
};

}  // namespace model
