// Moving values between rt::Variant and SQLite (data layer internals).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "platform/engine/Recordset.h"
#include "runtime/Variant.h"

namespace engine::sql {

// Binds a value: Empty/Null -> NULL, Boolean -> -1/0, Date -> "YYYY-MM-DD HH:MM:SS",
// Currency -> double; an object or array raises 13. Text is bound without a copy: the caller
// keeps `v` alive until the statement has been stepped and reset, and binds every placeholder
// again before the next step.
// The usual kinds (Null, whole numbers, numbers, flags, texts) inline: a recordset's write binds
// every value of every row it writes through it; the others by bindOther.
void bindOther(sqlite3_stmt* stmt, int index, const rt::Variant& v);
[[gnu::always_inline]] inline void bind(sqlite3_stmt* stmt, int index, const rt::Variant& v) {
    switch (v.type()) {
        case rt::VarType::Empty:
        case rt::VarType::Null:
            sqlite3_bind_null(stmt, index);
            return;
        case rt::VarType::Long:
            sqlite3_bind_int(stmt, index, v.longValue());
            return;
        case rt::VarType::Double:
            sqlite3_bind_double(stmt, index, v.doubleValue());
            return;
        case rt::VarType::Boolean:
            sqlite3_bind_int(stmt, index, v.boolValue() ? -1 : 0);
            return;
        case rt::VarType::String: {
            // Not copied: the statement is stepped and reset while the value lives (see above).
            const std::string& text = v.str();
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            return;
        }
        default:
            bindOther(stmt, index, v);
    }
}
// An INTEGER value as the language sees it: Long, or Double when it does not fit 32 bits.
inline rt::Variant integerValue(sqlite3_int64 i) {
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
        return rt::Variant(static_cast<std::int32_t>(i));
    return rt::Variant(static_cast<double>(i));
}
// A function argument or column value as the language sees it: INTEGER -> Long (Double when
// it does not fit 32 bits), REAL -> Double, TEXT/BLOB -> String, NULL -> Null.
rt::Variant value(sqlite3_value* v);
// The same for a value whose storage class (sqlite3_value_type) is known.
rt::Variant valueOf(sqlite3_value* v, int storage);
rt::Variant column(sqlite3_stmt* stmt, int i);
// Sets a function result from a Variant (same rules as bind).
void result(sqlite3_context* ctx, const rt::Variant& v);

// Field type code (FieldType) from a declared column type; 0 when it says nothing.
int typeFromDeclared(const char* declared);
// A value of a Date field: text that reads as a date as a Date, anything else as it is.
rt::Variant dateValueOf(sqlite3_value* v, int storage);
// A value read as a field of that type: Booleans as Boolean, dates as Date. Inline: a recordset
// reads every column of every row through it.
[[gnu::always_inline]] inline rt::Variant valueAs(sqlite3_value* v, int storage, int fieldType) {
    if (storage == SQLITE_NULL) return rt::Variant::null();
    switch (fieldType) {
        case static_cast<int>(FieldType::Boolean):
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return rt::Variant(sqlite3_value_double(v) != 0);
            break;
        case static_cast<int>(FieldType::Date):
            return dateValueOf(v, storage);
        case static_cast<int>(FieldType::Double):
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return rt::Variant(sqlite3_value_double(v));
            break;
        default:
            break;
    }
    // Numbers (mostly keys and amounts) as valueOf reads them, without the call.
    if (storage == SQLITE_INTEGER) return integerValue(sqlite3_value_int64(v));
    if (storage == SQLITE_FLOAT) return rt::Variant(sqlite3_value_double(v));
    return valueOf(v, storage);
}
// The same for column `i` of the statement's row.
[[gnu::always_inline]] inline rt::Variant columnAs(sqlite3_stmt* stmt, int i, int fieldType) {
    sqlite3_value* v = sqlite3_column_value(stmt, i);
    return valueAs(v, sqlite3_value_type(v), fieldType);
}
// The same value put into `cell` in place of what it holds: a text into the storage of a text
// no other value shares (rt::Variant::refillText) rather than into one made anew.
[[gnu::always_inline]] inline void columnInto(rt::Variant& cell, sqlite3_stmt* stmt, int i, int fieldType) {
    sqlite3_value* v = sqlite3_column_value(stmt, i);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_TEXT && fieldType != static_cast<int>(FieldType::Date) && cell.isString()) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        if (cell.refillText(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))))) return;
    }
    cell = valueAs(v, storage, fieldType);
}

// Text of a number as the language writes it (12, 12.5; not 12.0).
std::string numberText(double d);

}  // namespace engine::sql
