// The extra fields a module defines, in their order (OrderNbr, then the order they were made):
// the engine class "BaltrumLib.clsModuleExtraFields". Given the engine (Baltrum), Load(ModuleID)
// reads the module's live definitions; enumerated they come in that order, and indexed by a
// field name (case ignored) they give that definition, or Nothing when no field has that name.
// A second definition of the same name is listed but not found by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Object.h"

namespace engine {

class DataLayer;
class clsModuleExtraField;

class clsModuleExtraFields : public rt::Object {
public:
    // The engine whose data layer Load reads (late-bound property "Baltrum").
    rt::ObjectRef Baltrum;

    // Reads the module's definitions through Baltrum's data layer; raises 91 without Baltrum.
    void Load(std::int32_t moduleID);
    // The same over a data layer. The list is emptied first.
    void load(DataLayer& db, std::int32_t moduleID);

    // Appends a definition (a list made in memory).
    void add(std::shared_ptr<clsModuleExtraField> field) { items_.push_back(std::move(field)); }
    const std::vector<std::shared_ptr<clsModuleExtraField>>& items() const noexcept { return items_; }
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // The definition of that name, or null.
    std::shared_ptr<clsModuleExtraField> find(std::string_view fieldName) const;

    std::string className() const override { return "clsModuleExtraFields"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::vector<std::shared_ptr<clsModuleExtraField>> items_;
};

}  // namespace engine
