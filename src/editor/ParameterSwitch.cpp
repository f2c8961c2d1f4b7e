/*
 * Indexes the group's permission rows by lower-cased key and combines them, with a second
 * permission the caller has already looked up, into one Boolean for a parameter row.
 */
#include "editor/ParameterSwitch.h"

#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// A Permission as a Boolean; Null (or anything that is not a truth value) reads false.
bool permissionOf(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return false;
    double n = 0;
    return engine::readNumber(v, n) && n != 0;
}

}  // namespace

PermissionRows::PermissionRows(std::vector<PermissionRow> rows) : rows_(std::move(rows)) {
    // emplace keeps an existing entry, so of rows "Tax" and "TAX" the index holds the first. It
    // stores positions, not pointers, which stay right when the object is copied.
    for (std::size_t i = 0; i < rows_.size(); ++i) first_.emplace(rt::LCase(rows_[i].ParameterKey), i);
}

const rt::Variant* PermissionRows::find(std::string_view key) const {
    auto it = first_.find(rt::LCase(key));
    return it == first_.end() ? nullptr : &rows_[it->second].Permission;
}

bool GetParameterPermission(const PermissionRows& rows, std::string_view key, std::int32_t groupID) {
    if (groupID == 1) return true;
    const rt::Variant* permission = rows.find(key);
    return permission && permissionOf(*permission);
}

bool parameterSwitch(const ParameterRow& row, std::int32_t groupID, const PermissionRows& permissions,
                     const rt::Variant& looked) {
    bool on = engine::toNumber(row.Value) != 0;
    if (on && row.UserEditable) on = GetParameterPermission(permissions, row.ParameterKey, groupID);
    if (row.UserEditable && groupID != 1) {
        // Absence works in opposite ways: a key without a row has already turned the switch off
        // above, while a Null or Empty lookup leaves it unchanged.
        const bool permitted = looked.isNull() || looked.isEmpty() ? true : permissionOf(looked);
        on = permitted && on;
    }
    return on;
}

}  // namespace editor
