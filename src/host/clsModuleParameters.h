// The module parameters of one module as a document window holds them: clsModuleParameter
// records keyed by ParameterKey (without regard to case), also reachable by 1-based position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/clsModuleParameter.h"
#include "runtime/Collection.h"
#include "runtime/Object.h"

namespace document {

class clsModuleParameters : public rt::Object {
public:
    // A new record under Key; a key already present raises 457.
    std::shared_ptr<clsModuleParameter> Add(const std::string& Key);
    // The record at a position or under a key. A record that is not there is added under the
    // index written as text with the value "0" and returned, so a parameter the module does not
    // have reads "0" (and 0). Never returns an empty reference.
    std::shared_ptr<clsModuleParameter> Item(const rt::Variant& index);
    std::int32_t Count() const noexcept { return records_.count(); }
    // Removes a record from the collection (not from the table).
    void Remove(const rt::Variant& index);
    rt::Variant NewEnum() const { return rt::Variant(records_.toArray()); }
    void Clear() noexcept { records_.clear(); }
    // Reads the module's rows; nothing for a ModuleID of 0 or less. Rows without a key are
    // skipped; a later row whose key differs only in case overwrites the earlier record.
    void Load(std::int32_t ModuleID);
    // Save of every record in turn.
    void Save();
    // Delete of every record in turn: deletes the row of every record in the collection.
    void RemoveDeleted();

    // The record under a key, or nullptr, without adding anything.
    std::shared_ptr<clsModuleParameter> find(const std::string& key) const;

    std::string className() const override { return "clsModuleParameters"; }
    // Add, Item (default member), Count, Remove, NewEnum (also _NewEnum), Clear, Load, Save,
    // RemoveDeleted.
    const rt::MemberTable& memberTable() const override;

private:
    rt::TypedCollection<clsModuleParameter> records_;
};

}  // namespace document
