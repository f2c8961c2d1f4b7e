// The switch of a parameter row for the signed-in user: its value, whether the user's group may
// switch it off, and the group's permission rows (by key, case ignored, first row deciding) and
// permission row for its functionality (looked up).
#include <gtest/gtest.h>

#include "editor/ParameterSwitch.h"

namespace {

using editor::PermissionRow;

const rt::Variant kNull = rt::Variant::null();
const rt::Variant kTrue(true);
const rt::Variant kFalse(false);

struct Case {
    const char* what;
    std::int32_t group;
    bool userEditable;
    rt::Variant value;
    std::vector<PermissionRow> permissions;  // the group's rows by key
    rt::Variant looked;                      // the group's row for the functionality (Null: none)
    bool on;
};

}  // namespace

TEST(ParameterSwitch, ValueEditabilityGroupAndPermissionRowsGiveTheSwitch) {
    const std::vector<Case> cases = {
        // Group 1 sees every parameter by its value alone, with or without permission rows.
        {"group 1, editable, value 1, no rows", 1, true, rt::Variant("1"), {}, kNull, true},
        {"group 1, editable, value 1, row false", 1, true, rt::Variant("1"), {{"Title", kFalse}}, kFalse, true},
        {"group 1, not editable, value 0", 1, false, rt::Variant("0"), {}, kNull, false},
        {"group 1, value Null", 1, false, kNull, {}, kNull, false},
        {"group 1, value empty", 1, false, rt::Variant(""), {}, kNull, false},
        // Not user-editable: the value alone, whatever the rows say.
        {"group 5, not editable, value 1, row false", 5, false, rt::Variant("1"), {{"Title", kFalse}}, kFalse, true},
        {"group 5, not editable, value 0", 5, false, rt::Variant("0"), {{"Title", kTrue}}, kTrue, false},
        {"group 5, not editable, Null", 5, false, kNull, {}, kNull, false},
        {"group 5, not editable, empty", 5, false, rt::Variant(""), {}, kNull, false},
        // User-editable for a group other than 1: on only with a true permission row.
        {"editable, value 1, row true", 5, true, rt::Variant("1"), {{"Title", kTrue}}, kTrue, true},
        {"editable, value 1, row false", 5, true, rt::Variant("1"), {{"Title", kFalse}}, kFalse, false},
        {"editable, value 1, Permission Null", 5, true, rt::Variant("1"), {{"Title", kNull}}, kNull, false},
        {"editable, value 1, no row (the lookup alone reads true)", 5, true, rt::Variant("1"), {}, kNull, false},
        {"editable, value 1, row under the key in another case",
         5,
         true,
         rt::Variant("1"),
         {{"title", kTrue}},
         kTrue,
         true},
        {"editable, value 1, a row of another key", 5, true, rt::Variant("1"), {{"Totals", kTrue}}, kNull, false},
        {"editable, value 1, two rows, the first true",
         5,
         true,
         rt::Variant("1"),
         {{"Title", kTrue}, {"TITLE", kFalse}},
         kTrue,
         true},
        {"editable, value 1, two rows, the first false",
         5,
         true,
         rt::Variant("1"),
         {{"Title", kFalse}, {"Title", kTrue}},
         kFalse,
         false},
        {"editable, value 0, row true", 5, true, rt::Variant("0"), {{"Title", kTrue}}, kTrue, false},
        {"editable, Null, row true", 5, true, kNull, {{"Title", kTrue}}, kTrue, false},
        {"editable, empty, row true", 5, true, rt::Variant(""), {{"Title", kTrue}}, kTrue, false},
        // The looked-up functionality row also has a say.
        {"editable, key row true, functionality row false",
         5,
         true,
         rt::Variant("1"),
         {{"Title", kTrue}},
         kFalse,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::ParameterRow row{"Title", c.value, c.userEditable, 7};
        EXPECT_EQ(editor::parameterSwitch(row, c.group, c.permissions, c.looked), c.on);
    }
}

TEST(ParameterSwitch, PermissionIsFoundByKeyInAnyCaseAndIsFalseWithoutARow) {
    const std::vector<PermissionRow> rows = {{"showrate", kTrue}, {"Legend", kNull}, {"ShowRate", kFalse}};
    EXPECT_TRUE(editor::GetParameterPermission(rows, "ShowRate", 4));
    EXPECT_FALSE(editor::GetParameterPermission(rows, "Legend", 4));
    EXPECT_FALSE(editor::GetParameterPermission(rows, "Title", 4));
    EXPECT_FALSE(editor::GetParameterPermission({}, "Title", 4));
    EXPECT_TRUE(editor::GetParameterPermission({}, "Title", 1));
}
