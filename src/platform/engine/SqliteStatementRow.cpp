/*
 * Serves the row that a SQLite statement stands on through typed reads taken straight from
 * SQLite's storage. stepped() has to run after each step that gave a row: it settles in current_
 * the types this row is read by, while types_ already moves on to those of later rows. The typed
 * readers fetch the value and its storage class and answer Null, Value or Other, writing their
 * output only for Value. Row values are not copied here, so a view given by text() holds only
 * until the statement steps on or is reset.
 */
#include "platform/engine/SqliteStatementRow.h"

#include <limits>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/SqlValue.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace engine {

namespace {

constexpr int kBoolean = static_cast<int>(FieldType::Boolean);
constexpr int kDate = static_cast<int>(FieldType::Date);
constexpr int kDouble = static_cast<int>(FieldType::Double);

bool isNumber(int storage) { return storage == SQLITE_INTEGER || storage == SQLITE_FLOAT; }

bool fitsInLong(sqlite3_int64 i) {
    return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
}

// The text call has to come before the byte count: it may convert the value to UTF-8, and the
// count then matches that form. The length comes from SQLite, so an embedded NUL does not cut the
// view short.
std::string_view storedText(sqlite3_value* v) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return {p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

}  // namespace

// Members are built in the order the class declares them: types_ reads columns_ once the parameter
// has been moved into it, and current_ then copies types_.
SqliteStatementRow::SqliteStatementRow(sqlite3_stmt* stmt, std::shared_ptr<const ColumnSet> columns)
    : stmt_(stmt), columns_(std::move(columns)), types_(columns_->declaredTypes), current_(types_) {
    // With no expressions the list stays empty, so stepped() has nothing to do and a column of
    // type 0 keeps that type on every row.
    if (!columns_->expressions) return;
    for (std::size_t i = 0; i < types_.size(); ++i)
        if (types_[i] == 0) untyped_.push_back(i);
}

void SqliteStatementRow::stepped() {
    // A column without a type reads this row untyped and takes the type of its value, if any,
    // for the rows after it (the others keep their declared type).
    for (const std::size_t i : untyped_) {
        // The row gets the type known before it, and only then is its own value looked at. For the
        // values NULL, 5, 7 the first two rows read untyped, the second sets Integer, and the
        // third reads as Integer.
        current_[i] = types_[i];
        if (types_[i] != 0) continue;
        // Asked before the row is read, because SQLite no longer defines a column's type after a
        // conversion of its value.
        switch (sqlite3_column_type(stmt_, static_cast<int>(i))) {
            case SQLITE_INTEGER:
                types_[i] = static_cast<int>(FieldType::Integer);
                break;
            case SQLITE_FLOAT:
                types_[i] = kDouble;
                break;
            case SQLITE_TEXT:
                types_[i] = static_cast<int>(FieldType::Text);
                break;
            // NULL and blobs teach no type, so the column is tried again on the next row.
            default:
                break;
        }
    }
}

void SqliteStatementRow::refuseIndex(int index) {
    rt::raise(ItemNotFound, "No existe el campo número " + std::to_string(index), "DataLayer");
}

rt::Variant SqliteStatementRow::value(int index) const {
    const int type = current_[checked(index)];
    if (type == 0) return sql::column(stmt_, index);
    if (type == kDate) return dateValue(index);
    return sql::columnAs(stmt_, index, type);
}

rt::Variant SqliteStatementRow::dateValue(int index) const {
    sqlite3_value* v = sqlite3_column_value(stmt_, index);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_TEXT) {
        // Read as dateValueOf reads it, up to a terminator: a text without one, whole.
        const std::string_view t = storedText(v);
        double serial = 0;
        // Text with an embedded NUL or that does not read as a date falls through to valueAs, as
        // numbers and NULL do.
        if (t.find('\0') == std::string_view::npos && dates_.read(t, serial)) return rt::Variant::date(serial);
    }
    return sql::valueAs(v, storage, kDate);
}

RowValues::Found SqliteStatementRow::wholeNumber(int index, std::int32_t& out) const {
    const int type = current_[checked(index)];
    sqlite3_value* v = sqlite3_column_value(stmt_, index);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return Found::Null;
    // Storage decides first: a stored 5.0 is Other even though it is whole. An integer in a
    // Boolean or Double column is Other too, since its cell would hold a flag or a double.
    if (storage != SQLITE_INTEGER || type == kBoolean || type == kDouble) return Found::Other;
    const sqlite3_int64 i = sqlite3_value_int64(v);
    if (!fitsInLong(i)) return Found::Other;
    out = static_cast<std::int32_t>(i);
    return Found::Value;
}

RowValues::Found SqliteStatementRow::number(int index, double& out) const {
    const int type = current_[checked(index)];
    sqlite3_value* v = sqlite3_column_value(stmt_, index);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return Found::Null;
    if (!isNumber(storage) || type == kBoolean) return Found::Other;
    if (storage == SQLITE_INTEGER && type != kDouble) {
        // As a whole number's cell holds it: 32 bits as they are, beyond them as a double.
        const sqlite3_int64 i = sqlite3_value_int64(v);
        out = fitsInLong(i) ? static_cast<double>(static_cast<std::int32_t>(i)) : static_cast<double>(i);
        return Found::Value;
    }
    out = sqlite3_value_double(v);
    return Found::Value;
}

RowValues::Found SqliteStatementRow::text(int index, std::string_view& out) const {
    const int type = current_[checked(index)];
    sqlite3_value* v = sqlite3_column_value(stmt_, index);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return Found::Null;
    // Only numbers are turned away here; a blob goes on and is handed over as its bytes.
    if (isNumber(storage)) return Found::Other;
    const std::string_view t = storedText(v);
    if (type == kDate && storage == SQLITE_TEXT) {
        // A date column's text that reads as a date is a date.
        double serial = 0;
        // A bare pointer carries no length, so the parse relies on the terminator that SQLite puts
        // after the text. The date itself is read through value().
        if (rt::parseDate(t.data(), serial)) return Found::Other;
    }
    out = t;
    return Found::Value;
}

RowValues::Found SqliteStatementRow::flag(int index, bool& out) const {
    const int type = current_[checked(index)];
    sqlite3_value* v = sqlite3_column_value(stmt_, index);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return Found::Null;
    if (type != kBoolean || !isNumber(storage)) return Found::Other;
    // Compared as a double so that a fraction counts: -1 and 0.5 are true, only zero is false.
    out = sqlite3_value_double(v) != 0;
    return Found::Value;
}

std::size_t SqliteStatementRow::readStraight(const Straight* columns, std::size_t n, void* base, bool skipNull) const {
    // The typed reads above, called directly (the class is final).
    return readStraightBy(*this, columns, n, base, skipNull);
}

}  // namespace engine
