/*
 * Maps one parameter record between memory and its row in engModuleParameter. Save and Load walk
 * the recordset's columns and pass each name, stripped of blanks, through Value or setValue, so
 * the column list and the two switches decide together what is stored. The id steers the work: a
 * positive one addresses an existing row, while any other makes Save add a row and Load do
 * nothing. Recordsets are disposed on success and on failure alike.
 */
#include "host/clsModuleParameter.h"

#include <cmath>
#include <limits>

#include "host/ModuleState.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace document {

namespace {

// The order is a contract: the place in this list plus one is the case number in Value and
// setValue. A new column needs an entry here, a case in both switches and a higher limit in
// columnOf.
constexpr const char* kColumns[] = {"ModuleParameterID", "ModuleID", "Section", "ParameterKey", "UserEditable", "Hide",
                                    "ParameterCaption",  "Value",    "Custom"};

// 1 to 9 for a position or an exact column name; 0 for anything else.
int columnOf(const rt::Variant& index) {
    if (index.isString()) {
        for (int i = 0; i < 9; ++i)
            if (index.str() == kColumns[i]) return i + 1;
        return 0;
    }
    if (!index.isNumber()) return 0;
    const double d = rt::CDbl(index);
    if (!std::isfinite(d)) return 0;
    // Positions are rounded half to even before the range check: 2.5 gives 2, 3.5 gives 4, and 9.5
    // gives 10, which is no column. The check also keeps the cast within range.
    const double r = rt::roundHalfEven(d);
    return r >= 1 && r <= 9 ? static_cast<int>(r) : 0;
}

// Lets Save write Null instead of an empty text, since Save takes its column values from Value.
rt::Variant textOrNull(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }

using engine::textOf;

std::int32_t idOf(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }

// A column called "Parameter Key" is thus found under "ParameterKey", the spelling used in
// kColumns.
std::string withoutBlanks(std::string name) {
    std::erase(name, ' ');
    return name;
}

using engine::requireOpen;

}  // namespace

rt::Variant clsModuleParameter::Value(const rt::Variant& index) const {
    switch (columnOf(index)) {
        case 1:
            return rt::Variant(ModuleParameterID);
        case 2:
            return rt::Variant(ModuleID);
        case 3:
            return textOrNull(Section);
        case 4:
            return textOrNull(ParameterKey);
        case 5:
            return rt::Variant(UserEditable);
        case 6:
            return rt::Variant(Hide);
        case 7:
            return textOrNull(ParameterCaption);
        case 8:
            return textOrNull(ParameterValue);
        case 9:
            return rt::Variant(Custom);
        default:
            return rt::Variant();
    }
}

void clsModuleParameter::setValue(const rt::Variant& index, const rt::Variant& value) {
    switch (columnOf(index)) {
        case 1:
            ModuleParameterID = idOf(value);
            break;
        case 2:
            ModuleID = idOf(value);
            break;
        case 3:
            Section = textOf(value);
            break;
        case 4:
            ParameterKey = textOf(value);
            break;
        case 5:
            // Goes through engine::getValue first, unlike Hide and Custom, which convert the raw
            // value.
            UserEditable = rt::CBool(engine::getValue(value));
            break;
        case 6:
            Hide = rt::CBool(value);
            break;  // a Null fails, as the flag must be set
        case 7:
            ParameterCaption = textOf(value);
            break;
        case 8:
            ParameterValue = textOf(value);
            break;
        case 9:
            Custom = rt::CBool(value);
            break;
        default:
            break;
    }
}

std::int32_t clsModuleParameter::NumericParameterValue() const {
    if (ParameterValue.empty()) return 0;
    double d = 0;
    if (!rt::parseNumber(ParameterValue, d) || !std::isfinite(d)) return 0;
    const double r = rt::roundHalfEven(d);
    // Tested after rounding and before the cast: 2147483647.4 rounds to 2147483647 and fits, while
    // 2147483647.5 rounds to 2147483648 and gives 0.
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(r);
}

void clsModuleParameter::Save() {
    engine::DataLayer& db = engineDataLayer();
    engine::RecordsetRef rs;
    if (ModuleParameterID > 0) {
        rs = db.GetRecordset("SELECT * FROM [engModuleParameter] WHERE [ModuleParameterID] = ?",
                             engine::Access::Updatable, {rt::Variant(ModuleParameterID)});
        requireOpen(db, rs);
    } else {
        // Opened for its columns, so that AddNew has a recordset in which to start the row.
        rs = db.GetRecordset("SELECT * FROM [engModuleParameter] WHERE [ModuleParameterID] is Null",
                             engine::Access::Updatable);
        requireOpen(db, rs);
        rs->AddNew();
    }
    try {
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const std::string name = withoutBlanks(rs->fieldName(i));
            if (name == "ModuleParameterID") {
                // The id is read from the row, not written to it. For a new record this is how it
                // takes the id the row holds after AddNew, and a later Save then updates that same
                // row.
                ModuleParameterID = idOf(rs->value(i));
            } else {
                // A column that is not in kColumns receives the Empty that Value returns for
                // unknown names.
                rs->setValue(i, Value(rt::Variant(name)));
            }
        }
        rs->Update();
    } catch (...) {
        // Disposes before rethrowing, so a failed conversion or update does not leave the
        // recordset open.
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

void clsModuleParameter::Load() {
    if (ModuleParameterID <= 0) return;
    engine::DataLayer& db = engineDataLayer();
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM [engModuleParameter] WHERE [ModuleParameterID] = ?",
                                              {rt::Variant(ModuleParameterID)});
    requireOpen(db, rs);
    try {
        // With no row found, the fields keep what they held before.
        if (!rs->eof())
            for (int i = 0; i < rs->fieldCount(); ++i)
                setValue(rt::Variant(withoutBlanks(rs->fieldName(i))), rs->value(i));
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

void clsModuleParameter::Delete() {
    // The object keeps its fields and its id after the row has gone.
    engineDataLayer().ExecuteNonQuery("DELETE FROM [engModuleParameter] WHERE [ModuleParameterID] = ?",
                                      {rt::Variant(ModuleParameterID)});
}

const rt::MemberTable& clsModuleParameter::memberTable() const {
    using C = clsModuleParameter;
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),
        rt::field("ModuleParameterID", &C::ModuleParameterID),
        rt::field("ModuleID", &C::ModuleID),
        rt::field("Section", &C::Section),
        rt::field("ParameterKey", &C::ParameterKey),
        rt::field("UserEditable", &C::UserEditable),
        rt::field("Hide", &C::Hide),
        rt::field("ParameterCaption", &C::ParameterCaption),
        rt::field("ParameterValue", &C::ParameterValue),
        rt::field("Custom", &C::Custom),
        rt::propertyLet("Value", &C::setValue),
        rt::propertyGet("Value", &C::Value),
        rt::method("NumericParameterValue", &C::NumericParameterValue),
        rt::method("Save", &C::Save),
        rt::method("Load", &C::Load),
        rt::method("Delete", &C::Delete),
    };
    return table;
}

}  // namespace document
