#include "platform/engine/SqlValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace engine::sql {

void bind(sqlite3_stmt* stmt, int index, const rt::Variant& v) {
    switch (v.type()) {
        case rt::VarType::Empty:
        case rt::VarType::Null:
            sqlite3_bind_null(stmt, index);
            break;
        case rt::VarType::Boolean:
            sqlite3_bind_int(stmt, index, v.boolValue() ? -1 : 0);
            break;
        case rt::VarType::Integer:
            sqlite3_bind_int(stmt, index, v.intValue());
            break;
        case rt::VarType::Long:
            sqlite3_bind_int(stmt, index, v.longValue());
            break;
        case rt::VarType::Double:
            sqlite3_bind_double(stmt, index, v.doubleValue());
            break;
        case rt::VarType::Currency:
            sqlite3_bind_double(stmt, index, static_cast<double>(v.currencyScaled()) / 10000.0);
            break;
        case rt::VarType::Date: {
            std::string iso = rt::isoDateTime(v.dateValue());
            sqlite3_bind_text(stmt, index, iso.data(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
            break;
        }
        case rt::VarType::String:
            // Not copied: the statement is stepped and reset while the value lives (see the header).
            sqlite3_bind_text(stmt, index, v.str().data(), static_cast<int>(v.str().size()), SQLITE_STATIC);
            break;
        default:
            rt::raise(rt::err::TypeMismatch);
    }
}

namespace {
rt::Variant fromInteger(sqlite3_int64 i) {
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
        return rt::Variant(static_cast<std::int32_t>(i));
    return rt::Variant(static_cast<double>(i));
}
}  // namespace

rt::Variant value(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return fromInteger(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return rt::Variant(sqlite3_value_double(v));
        case SQLITE_NULL:
            return rt::Variant::null();
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return rt::Variant(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
        }
    }
}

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
            sqlite3_result_text(ctx, v.str().data(), static_cast<int>(v.str().size()), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_result_error(ctx, "type mismatch", -1);
            break;
    }
}

int typeFromDeclared(const char* declared) {
    if (!declared || !*declared) return 0;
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
    return 0;
}

rt::Variant columnAs(sqlite3_stmt* stmt, int i, int fieldType) {
    sqlite3_value* v = sqlite3_column_value(stmt, i);
    int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return rt::Variant::null();
    switch (fieldType) {
        case static_cast<int>(FieldType::Boolean):
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return rt::Variant(sqlite3_value_double(v) != 0);
            break;
        case static_cast<int>(FieldType::Date): {
            if (storage == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                double serial = 0;
                if (p && rt::parseDate(p, serial)) return rt::Variant::date(serial);
            }
            break;
        }
        case static_cast<int>(FieldType::Double):
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return rt::Variant(sqlite3_value_double(v));
            break;
        default:
            break;
    }
    return value(v);
}

std::size_t numberTextInto(double d, char* out) noexcept {
    if (!std::isfinite(d)) return 0;
    // A whole number of up to 15 digits is its digits.
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return static_cast<std::size_t>(std::to_chars(out, out + kNumberTextSize, static_cast<long long>(d)).ptr - out);
    // An amount or a rate (up to four decimals) is its digits with the point put back: the decimal
    // that reads back as the number has at most 15 digits, so it is the text below too.
    if (const double a = std::fabs(d); a >= 1e-4 && a < 1e11) {
        double scale = 10;
        for (int decimals = 1; decimals <= 4; ++decimals, scale *= 10) {
            const double scaled = std::nearbyint(d * scale);
            if (scaled / scale != d) continue;
            char whole[24];
            const char* end = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(std::fabs(scaled))).ptr;
            const int length = static_cast<int>(end - whole);
            int last = length;  // without the decimals' trailing zeros
            while (last > length - decimals && last > 0 && whole[last - 1] == '0') --last;
            char* o = out;
            if (d < 0) *o++ = '-';
            if (length > decimals) {
                std::memcpy(o, whole, static_cast<std::size_t>(length - decimals));
                o += length - decimals;
            } else {
                *o++ = '0';
            }
            if (last > length - decimals) {
                *o++ = '.';
                for (int i = length; i < decimals; ++i) *o++ = '0';
                const int from = std::max(0, length - decimals);
                std::memcpy(o, whole + from, static_cast<std::size_t>(last - from));
                o += last - from;
            }
            return static_cast<std::size_t>(o - out);
        }
    }
    // The 15 significant digits, rounded as rt::numberToString rounds them: "-d.dddddddddddddde+XX".
    // The shortest digits that read back as the number are those digits whenever there are 15 or
    // fewer of them: the number lies closer to them than half a unit of its 15th digit (not so
    // below the smallest normal number, where a double holds fewer digits).
    char sci[kNumberTextSize];
    auto written = std::fabs(d) >= std::numeric_limits<double>::min()
                       ? std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific)
                       : std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific, 14);
    char digits[kNumberTextSize];
    int n = 0;
    const char* p = sci;
    for (int pass = 0; pass < 2; ++pass) {
        if (written.ec != std::errc()) return 0;
        p = sci;
        if (*p == '-') ++p;
        n = 0;
        for (; p != written.ptr && *p != 'e'; ++p)
            if (*p != '.') digits[n++] = *p;
        if (n <= 15) break;
        written = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific, 14);
    }
    const bool negative = sci[0] == '-';
    int exponent = 0;
    if (p != written.ptr) std::from_chars(p[1] == '+' ? p + 2 : p + 1, written.ptr, exponent);
    while (n > 0 && digits[n - 1] == '0') --n;  // the leading digit is never 0 but for zero itself
    if (n == 0 || digits[0] == '0') {
        out[0] = '0';
        return 1;
    }
    char* o = out;
    if (negative) *o++ = '-';
    auto copy = [&o](const char* from, int count) {
        std::memcpy(o, from, static_cast<std::size_t>(count));
        o += count;
    };
    if (exponent >= 15 || exponent < -4) {  // "1E+20", "1.5E-05"
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            copy(digits + 1, n - 1);
        }
        *o++ = 'E';
        *o++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *o++ = '0';
        o = std::to_chars(o, out + kNumberTextSize, magnitude).ptr;
    } else if (const int point = exponent + 1; point <= 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = point; i < 0; ++i) *o++ = '0';
        copy(digits, n);
    } else if (point >= n) {
        copy(digits, n);
        for (int i = n; i < point; ++i) *o++ = '0';
    } else {
        copy(digits, point);
        *o++ = '.';
        copy(digits + point, n - point);
    }
    return static_cast<std::size_t>(o - out);
}

std::string numberText(double d) {
    char text[kNumberTextSize];
    const std::size_t length = numberTextInto(d, text);
    return length ? std::string(text, length) : rt::numberToString(d);
}

}  // namespace engine::sql
