// The on/off value of one module parameter row for the signed-in user (its switch).
//
// A parameter that is not user-editable, and any parameter for a user of group 1, is on exactly
// when its value read as a number is not 0. A user-editable parameter is on for any other user
// only when its value is not 0, the first permission row of the user's group with the
// parameter's key (case ignored) has Permission true, and the group's permission for the
// parameter's functionality id (looked up; a missing row counts as true) is true as well. A
// missing permission row therefore leaves it off.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/ParameterRow.h"

namespace editor {

// The group's permission rows in their order, found by key in lower case (the first row of a key
// wins). Built once per load, so that each parameter is looked up without a scan.
class PermissionRows {
public:
    PermissionRows() = default;
    PermissionRows(std::vector<PermissionRow> rows);  // implicit: a list of rows is its natural form
    // The Permission of the first row with that key (case ignored); nullptr when none has it.
    const rt::Variant* find(std::string_view key) const;
    std::size_t size() const noexcept { return rows_.size(); }

private:
    std::vector<PermissionRow> rows_;
    std::unordered_map<std::string, std::size_t> first_;  // key in lower case -> row
};

// The permission of the user's group for a parameter key: true for group 1; otherwise the
// Permission of the first row whose key equals the key, both in lower case; false when no row
// has it or that Permission is Null.
bool GetParameterPermission(const PermissionRows& rows, std::string_view key, std::int32_t groupID);

// looked: the group's Permission for the row's ModuleParameterID (Null when there is no row).
bool parameterSwitch(const ParameterRow& row, std::int32_t groupID, const PermissionRows& permissions,
                     const rt::Variant& looked);

}  // namespace editor
