// One module parameter: a row of engModuleParameter as a document window holds it in memory.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace document {

class clsModuleParameter : public rt::Object {
public:
    // The key under which the record sits in its collection (not a column).
    std::string Key;
    std::int32_t ModuleParameterID = 0;
    std::int32_t ModuleID = 0;
    std::string Section;
    std::string ParameterKey;
    bool UserEditable = false;
    bool Hide = false;
    std::string ParameterCaption;
    std::string ParameterValue;  // column Value
    bool Custom = false;

    // Column access by position 1 to 9 or by column name (exact, case-sensitive). Reading an
    // empty text gives Null; an unknown position or name reads Empty and is ignored when set.
    rt::Variant Value(const rt::Variant& index) const;
    void setValue(const rt::Variant& index, const rt::Variant& value);

    // ParameterValue as a whole number (half to even); 0 for an empty text, a text that is not
    // a number, or a number outside the 32-bit range.
    std::int32_t NumericParameterValue() const;

    // Writes the record to its row (a new row when ModuleParameterID is 0; its id comes back).
    void Save();
    // Reads the record's row again; nothing when ModuleParameterID is 0 or the row is gone.
    void Load();
    // Deletes the record's row.
    void Delete();

    std::string className() const override { return "clsModuleParameter"; }
    // Key, ModuleParameterID, ModuleID, Section, ParameterKey, UserEditable, Hide,
    // ParameterCaption, ParameterValue, Custom (fields), then Value (Let, Get),
    // NumericParameterValue, Save, Load, Delete.
    const rt::MemberTable& memberTable() const override;
};

}  // namespace document
