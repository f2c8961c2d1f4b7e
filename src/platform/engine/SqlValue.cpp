/*
 * Converts values both ways between Variants and SQLite. Outward, bindOther completes the inline
 * bind for statement parameters, and result does the same job for SQL function results. Inward,
 * column goes through value to valueOf, which chooses by storage class alone; dateValueOf first
 * tries to read text as a date. typeFromDeclared supplies the field type codes by which the
 * header's valueAs refines what is read.
 */
#include "platform/engine/SqlValue.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace engine::sql {

void bindOther(sqlite3_stmt* stmt, int index, const rt::Variant& v) {
    switch (v.type()) {
        case rt::VarType::Integer:
            sqlite3_bind_int(stmt, index, v.intValue());
            break;
        case rt::VarType::Currency:
            // Currency is a whole number of ten-thousandths: 125000 is bound as 12.5.
            sqlite3_bind_double(stmt, index, static_cast<double>(v.currencyScaled()) / 10000.0);
            break;
        case rt::VarType::Date: {
            std::string iso = rt::isoDateTime(v.dateValue());
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because iso ends with
            // this block, before the statement is stepped.
            sqlite3_bind_text(stmt, index, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            rt::raise(rt::err::TypeMismatch);
    }
}

rt::Variant valueOf(sqlite3_value* v, int storage) {
    switch (storage) {
        case SQLITE_INTEGER:
            return integerValue(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return rt::Variant(sqlite3_value_double(v));
        case SQLITE_NULL:
            return rt::Variant::null();
        default: {
            // Text and blobs both come here. The text is fetched before its length, since fetching
            // may convert the value and change its byte count; the explicit length keeps embedded
            // zero bytes.
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return rt::Variant(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
        }
    }
}

// The storage class is read before valueOf fetches anything, because SQLite leaves it undefined
// after a conversion.
rt::Variant value(sqlite3_value* v) { return valueOf(v, sqlite3_value_type(v)); }

// The column's value object is read directly: the connection is used by one thread at a time
// (opened without SQLite's mutexes), and one call per column replaces a locked call per part.
rt::Variant column(sqlite3_stmt* stmt, int i) { return value(sqlite3_column_value(stmt, i)); }

void result(sqlite3_context* ctx, const rt::Variant& v) {
    switch (v.type()) {
        case rt::VarType::Empty:
        case rt::VarType::Null:
            sqlite3_result_null(ctx);
            break;
        case rt::VarType::Boolean:
            sqlite3_result_int(ctx, v.boolValue() ? -1 : 0);
            break;
        case rt::VarType::Integer:
            sqlite3_result_int(ctx, v.intValue());
            break;
        case rt::VarType::Long:
            sqlite3_result_int(ctx, v.longValue());
            break;
        case rt::VarType::Double:
            sqlite3_result_double(ctx, v.doubleValue());
            break;
        case rt::VarType::Currency:
            sqlite3_result_double(ctx, static_cast<double>(v.currencyScaled()) / 10000.0);
            break;
        case rt::VarType::Date: {
            std::string iso = rt::isoDateTime(v.dateValue());
            sqlite3_result_text(ctx, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
            break;
        }
        case rt::VarType::String:
            // Copied, as SQLite reads the result after this call returns, when v may be gone.
            sqlite3_result_text(ctx, v.str().data(), static_cast<int>(v.str().size()), SQLITE_TRANSIENT);
            break;
        default:
            // Reported through the context rather than raised as in bindOther, so this case sends
            // no C++ exception through SQLite's C frames. The calling statement fails instead.
            sqlite3_result_error(ctx, "type mismatch", -1);
            break;
    }
}

namespace {
// Matches by substring and the first group that fits wins, so reordering the tests can change a
// type. For example, "nvarchar(50)" is uppercased, passes the Boolean, Date and Integer tests and
// stops at CHAR as Text.
int classifyDeclared(const char* declared) {
    std::string u(declared);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&](const char* s) { return u.find(s) != std::string::npos; };
    if (has("BOOL") || has("BIT") || has("YESNO") || has("LOGICAL")) return static_cast<int>(FieldType::Boolean);
    if (has("DATE") || has("TIME")) return static_cast<int>(FieldType::Date);
    if (has("INT") || has("COUNTER") || has("AUTOINCREMENT") || has("LONG") || has("BYTE"))
        return static_cast<int>(FieldType::Integer);
    if (has("CHAR") || has("CLOB") || has("TEXT") || has("MEMO") || has("STRING") || has("GUID"))
        return static_cast<int>(FieldType::Text);
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC") || has("MONEY") || has("CURRENCY") ||
        has("SINGLE"))
        return static_cast<int>(FieldType::Double);
    // A type such as BLOB ends here; SqliteBackend::open then types the column by its first value
    // that is not Null.
    return 0;
}
}  // namespace

int typeFromDeclared(const char* declared) {
    // SQLite gives a null declared type for an expression column.
    if (!declared || !*declared) return 0;
    // A schema declares few distinct types, and every statement prepared and table read asks
    // for each of its columns: each text is classified once a thread.
    thread_local std::unordered_map<std::string, int> known;
    // Kept between calls so that a look-up reuses its buffer instead of building a new string.
    thread_local std::string key;
    key.assign(declared);
    if (auto it = known.find(key); it != known.end()) return it->second;
    const int type = classifyDeclared(declared);
    // Bounds the memory held: once full, nothing is evicted and new texts are classified on every
    // call.
    if (known.size() < 1024) known.emplace(key, type);
    return type;
}

rt::Variant dateValueOf(sqlite3_value* v, int storage) {
    if (storage == SQLITE_TEXT) {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        double serial = 0;
        if (p && rt::parseDate(p, serial)) return rt::Variant::date(serial);
    }
    // Numbers stay Long or Double, and text that parseDate refuses stays a String, so unreadable
    // dates are kept rather than lost.
    return valueOf(v, storage);
}

std::string numberText(double d) { return rt::numberToString(d); }

}  // namespace engine::sql
