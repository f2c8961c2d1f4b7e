// Moving values between rt::Variant and SQLite (data layer internals).
#pragma once

#include <string>

#include <sqlite3.h>

#include "runtime/Variant.h"

namespace engine::sql {

// Binds a value: Empty/Null -> NULL, Boolean -> -1/0, Date -> "YYYY-MM-DD HH:MM:SS",
// Currency -> double; an object or array raises 13. Text is bound without a copy: the caller
// keeps `v` alive until the statement has been stepped and reset, and binds every placeholder
// again before the next step.
void bind(sqlite3_stmt* stmt, int index, const rt::Variant& v);
// A function argument or column value as the language sees it: INTEGER -> Long (Double when
// it does not fit 32 bits), REAL -> Double, TEXT/BLOB -> String, NULL -> Null.
rt::Variant value(sqlite3_value* v);
rt::Variant column(sqlite3_stmt* stmt, int i);
// Sets a function result from a Variant (same rules as bind).
void result(sqlite3_context* ctx, const rt::Variant& v);

// Field type code (FieldType) from a declared column type; 0 when it says nothing.
int typeFromDeclared(const char* declared);
// A column value read as a field of that type: Booleans as Boolean, dates as Date.
rt::Variant columnAs(sqlite3_stmt* stmt, int i, int fieldType);

// Text of a number as the language writes it (12, 12.5; not 12.0).
std::string numberText(double d);

}  // namespace engine::sql
