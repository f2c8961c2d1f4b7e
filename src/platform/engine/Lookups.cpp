/*
 * Answers questions about stored data and its shape: single values, the presence of tables and
 * columns, and column types. The value lookups go straight to the data layer. The column questions
 * take a variant and follow one of two paths: a Recordset of the data layer is asked directly,
 * another object is read late bound through its Fields list.
 */
#include "platform/engine/Lookups.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

rt::Variant DLookup(DataLayer& db, std::string_view expression, std::string_view domain, std::string_view criteria,
                    const Params& params) {
    return db.DLookup(expression, domain, criteria, params);
}

rt::Variant Dlookupvalue(DataLayer& db, std::string_view expression, std::string_view domain, std::string_view criteria,
                         const Params& params) {
    rt::Variant v = db.DLookup(expression, domain, criteria, params);
    // No row, Null and Empty all become 0, so the caller cannot tell them from a stored 0.
    if (v.isNull() || v.isEmpty()) return rt::Variant(std::int32_t{0});
    return v;
}

bool TableExists(DataLayer& db, std::string_view name) {
    // sqlite_master lists indexes and triggers too, hence the filter on the type.
    const rt::Variant n = db.ExecuteScalar(
        "SELECT Count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND UCase(name) = UCase(?)",
        {rt::Variant(name)});
    return toNumber(n) > 0;
}

bool FieldExistsInTable(DataLayer& db, std::string_view column, std::string_view table) {
    RecordsetRef rs = db.GetRecordset("SELECT name FROM pragma_table_info(?)", {rt::Variant(table)});
    bool found = false;
    if (rs->isOpen()) {
        for (; !rs->eof(); rs->MoveNext()) {
            if (rt::iequals(rs->value(0).toString(), column)) {
                found = true;
                break;
            }
        }
    }
    // The failure text is copied before the recordset is disposed of, and raised only afterwards,
    // so that the recordset is given back on this path too.
    const std::string failure = rs->isOpen() ? std::string() : rs->failure();
    db.Dispose(rs);
    if (!failure.empty()) rt::raise(DatabaseError, failure);
    return found;
}

namespace {

// The recordset a value holds, or null for another object; raises 13 for a non-object.
std::shared_ptr<Recordset> asRecordset(const rt::Variant& v) {
    if (!v.isObject()) rt::raise(rt::err::TypeMismatch);
    // The cast gives null for an object of another class, which is the callers' sign to go on with
    // lateBoundField.
    return std::dynamic_pointer_cast<Recordset>(v.obj());
}

// Index of a column among the late-bound Fields of another object; -1 when absent.
rt::Variant lateBoundField(const rt::Variant& recordset, std::string_view column) {
    // The result is the Field object itself, or Nothing when no name matches. Positions here run
    // from 0 to Count - 1.
    const rt::Variant fields = rt::getProperty(recordset, "Fields");
    const std::int32_t count = rt::CLng(rt::getProperty(fields, "Count"));
    for (std::int32_t i = 0; i < count; ++i) {
        rt::Variant field = rt::callMethod(fields, "Item", {rt::Variant(i)});
        if (rt::iequals(rt::CStr(rt::getProperty(field, "Name")), column)) return field;
    }
    return rt::Variant::nothing();
}

}  // namespace

bool FieldExists(std::string_view column, const rt::Variant& recordset) {
    // Nothing is answered before asRecordset is asked; a value that is no object, such as a
    // number, raises a type mismatch there.
    if (recordset.isNothing()) return false;
    if (auto rs = asRecordset(recordset)) return rs->hasField(column);
    return !lateBoundField(recordset, column).isNothing();
}

// Several recordset codes share one engine code, so the original cannot be recovered from the
// result. A code not listed gives Unknown, whose 0 is also what GetFieldType returns for a missing
// column or for Nothing.
EngineFieldType engineFieldType(std::int32_t recordsetType) {
    switch (recordsetType) {
        case 11:
            return EngineFieldType::YesNo;
        case 2:
        case 3:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return EngineFieldType::Integer;
        case 4:
        case 5:
        case 6:
        case 14:
        case 131:
            return EngineFieldType::Floating;
        case 8:
        case 129:
        case 130:
        case 200:
        case 201:
        case 202:
        case 203:
            return EngineFieldType::Text;
        case 7:
        case 133:
        case 134:
        case 135:
            return EngineFieldType::Date;
        default:
            return EngineFieldType::Unknown;
    }
}

std::int32_t GetFieldType(const rt::Variant& recordset, std::string_view column) {
    if (recordset.isNothing()) return 0;
    std::int32_t type = 0;
    if (auto rs = asRecordset(recordset)) {
        const int i = rs->fieldIndex(column);
        if (i < 0) return 0;
        type = rs->fieldType(i);
    } else {
        const rt::Variant field = lateBoundField(recordset, column);
        if (field.isNothing()) return 0;
        type = rt::CLng(rt::getProperty(field, "Type"));
    }
    // A column of recordset type 202 gives 4 here, one of type 135 gives 5.
    return static_cast<std::int32_t>(engineFieldType(type));
}

}  // namespace engine
