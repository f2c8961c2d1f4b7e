/*
 * Holds one record class's column table at run time and moves values between a record's fields and
 * variants. An index is first parsed into an ordinal or a name, then resolved to a 0-based
 * position. The field at that position is then written or read by its kind and rule. Two pairs of
 * conversions exist: assignField and readField apply the column's rule, while setFieldFromVariant
 * and fieldAsVariant treat the field as a plain public member. Fields are passed as untyped
 * pointers, so the kind given must match the field's real type.
 */
#include "model/RecordColumns.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/EngineAccess.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

double roundedAmount(double x) {
    // Infinities and NaN have no decimals to round and come back unchanged.
    if (!std::isfinite(x)) return x;
    // Adding 0.0 turns a negative zero into zero: -0.0000001 rounds to -0.0 at six decimals and
    // leaves as 0.0.
    return rt::roundHalfAway(x, kAmountDecimals) + 0.0;
}

// Columns::definitions calls this for each column as it builds the table. Ordinals declared 1, 3
// throw at the second column, with 3 declared and 2 expected, so a position always equals its
// ordinal minus one.
void checkOrdinal(int expected, int declared, const char* name) {
    if (expected != declared)
        throw std::logic_error(std::string("column ") + name + " declared with ordinal " + std::to_string(declared) +
                               ", expected " + std::to_string(expected));
}

// The keys of exact_ are views into the names held in defs_, so they are taken from the member
// after the move, and defs_ must not change afterwards. The folded_ map owns its keys, since
// folding makes new strings.
ColumnSet::ColumnSet(std::vector<ColumnDef> defs) : defs_(std::move(defs)) {
    exact_.reserve(defs_.size());
    folded_.reserve(defs_.size());
    for (int i = 0; i < size(); ++i) {
        // The first declaration of a name wins, as the first match of Value does.
        exact_.emplace(std::string_view(defs_[static_cast<std::size_t>(i)].name), i);
        // Names that differ only in case share one folded key, and emplace keeps the earlier
        // position.
        folded_.emplace(rt::foldCase(defs_[static_cast<std::size_t>(i)].name), i);
    }
}

int ColumnSet::find(std::string_view name) const {
    auto it = exact_.find(name);
    return it == exact_.end() ? -1 : it->second;
}

int ColumnSet::findNoCase(std::string_view name) const {
    // The exact spelling is tried first, so that of two names differing only in case each still
    // finds its own column. It also spares the folding when the case already matches.
    int i = find(name);
    if (i >= 0) return i;
    auto it = folded_.find(rt::foldCase(name));
    return it == folded_.end() ? -1 : it->second;
}

ColumnSet::Index ColumnSet::parseIndex(const rt::Variant& index) {
    Index out;
    switch (index.type()) {
        case rt::VarType::Integer:
        case rt::VarType::Long:
        case rt::VarType::Double:
        case rt::VarType::Currency:
        case rt::VarType::Boolean:
            out.isOrdinal = true;
            out.ordinal = index.toDouble();
            out.valid = true;
            break;
        case rt::VarType::String: {
            double n = 0;
            // Text "3" therefore means the third column, and a column whose own name reads as a
            // number cannot be reached by that name here.
            if (rt::parseNumber(index.str(), n)) {
                out.isOrdinal = true;
                out.ordinal = n;
            } else {
                out.name = index.str();
            }
            out.valid = true;
            break;
        }
        default:
            break;
    }
    return out;
}

int ColumnSet::resolve(const Index& index) const {
    if (!index.valid) return -1;
    if (index.isOrdinal) {
        double n = index.ordinal;
        if (n != static_cast<double>(static_cast<long long>(n))) return -1;
        // Ordinals count from 1: with three columns, 3 gives position 2, while 0 and 4 give -1.
        if (n < 1 || n > size()) return -1;
        return static_cast<int>(n) - 1;
    }
    return find(index.name);
}

namespace {

// Null and empty give 0; other values go through the engine's getValue and then the field's
// type, so a text that is not a number fails the conversion as a write of it should.
double numberOf(const rt::Variant& v) { return rt::CDbl(engineGetValue(v)); }

// The number rounded to single precision; beyond its range an overflow.
double singleOf(const rt::Variant& v) {
    const double d = numberOf(v);
    // The range is tested before the cast, because converting a double beyond float's range is
    // undefined in C++.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) rt::raise(rt::err::Overflow);
    return static_cast<double>(static_cast<float>(d));
}

bool blankText(const rt::Variant& v) {
    if (v.isEmpty() || v.isNull()) return true;
    // Text is looked at where it is, without a trimmed copy.
    if (v.isString()) return v.str().find_first_not_of(' ') == std::string::npos;
    return rt::Trim(v.toString()).empty();
}

}  // namespace

// The field must be an int32, int16, double, bool, std::string or Variant, according to kind; the
// casts check nothing. Columns::assignAsIs handles the common cases by itself, so a change to a
// rule has to be made in both places.
void assignField(void* field, FieldKind kind, Rule rule, const rt::Variant& value) {
    // A number of the field's own kind, as a row read brings it, needs no conversion.
    const rt::VarType type = value.type();
    if (kind == FieldKind::Long && type == rt::VarType::Long) {
        *static_cast<std::int32_t*>(field) = value.longValue();
        return;
    }
    // A Single column is kept out of this shortcut because even a double must still be rounded to
    // float.
    if (kind == FieldKind::Double && rule != Rule::Single && type == rt::VarType::Double) {
        *static_cast<double*>(field) = value.doubleValue();
        return;
    }
    switch (kind) {
        case FieldKind::Long:
            *static_cast<std::int32_t*>(field) = rt::CLng(engineGetValue(value));
            return;
        case FieldKind::Integer:
            *static_cast<std::int16_t*>(field) = rt::CInt(engineGetValue(value));
            return;
        case FieldKind::Double:
            *static_cast<double*>(field) = rule == Rule::Single ? singleOf(value) : numberOf(value);
            return;
        case FieldKind::Boolean:
            // Any number other than zero gives true, 0.5 included.
            if (rule == Rule::FlagFromNumber)
                *static_cast<bool*>(field) = numberOf(value) != 0;
            else
                *static_cast<bool*>(field) = rt::CBool(value);
            return;
        case FieldKind::Text:
            if (rule == Rule::TextFromNumber)
                *static_cast<std::string*>(field) = rt::CStr(engineGetValue(value));
            else
                *static_cast<std::string*>(field) = value.toString();
            return;
        // The rule plays no part in writing a free value; DateTime, NullWhenBlank and EngineDate
        // act only in readField.
        case FieldKind::Free:
            *static_cast<rt::Variant*>(field) = value;
            return;
    }
}

rt::Variant readField(const void* field, FieldKind kind, Rule rule) {
    switch (kind) {
        case FieldKind::Long:
            return rt::Variant(*static_cast<const std::int32_t*>(field));
        case FieldKind::Integer:
            return rt::Variant(*static_cast<const std::int16_t*>(field));
        case FieldKind::Double:
            return rt::Variant(*static_cast<const double*>(field));
        case FieldKind::Boolean:
            return rt::Variant(*static_cast<const bool*>(field));
        case FieldKind::Text: {
            const std::string& s = *static_cast<const std::string*>(field);
            if (s.empty() && (rule == Rule::Standard || rule == Rule::TextFirst254)) return rt::Variant::null();
            // The cut applies to the value returned; the field keeps its whole text.
            if (rule == Rule::TextFirst254) return rt::Variant(rt::Left(s, 254));
            return rt::Variant(s);
        }
        case FieldKind::Free: {
            const rt::Variant& v = *static_cast<const rt::Variant*>(field);
            switch (rule) {
                case Rule::DateTime: {
                    // Blank values are caught before CDate, so a text of spaces reads as Null
                    // instead of going through the date conversion.
                    if (blankText(v)) return rt::Variant::null();
                    return rt::Variant(rt::isoDateTime(rt::CDate(v)));
                }
                case Rule::NullWhenBlank:
                    // Unlike DateTime, this rule does not look at the text: an empty string or one
                    // of spaces comes back as stored.
                    if (v.isEmpty() || v.isNull()) return rt::Variant::null();
                    return v;
                case Rule::EngineDate:
                    return engineFormattedDate(v);
                default:
                    return v;
            }
        }
    }
    // Reached only when kind holds a value outside the enumeration.
    return {};
}

// With no rule to apply, an empty text stays an empty text here, where readField gives Null for a
// Standard column, and long text is never cut.
rt::Variant fieldAsVariant(const void* field, FieldKind kind) {
    switch (kind) {
        case FieldKind::Long:
            return rt::Variant(*static_cast<const std::int32_t*>(field));
        case FieldKind::Integer:
            return rt::Variant(*static_cast<const std::int16_t*>(field));
        case FieldKind::Double:
            return rt::Variant(*static_cast<const double*>(field));
        case FieldKind::Boolean:
            return rt::Variant(*static_cast<const bool*>(field));
        case FieldKind::Text:
            return rt::Variant(*static_cast<const std::string*>(field));
        case FieldKind::Free:
            return *static_cast<const rt::Variant*>(field);
    }
    return {};
}

// Values go straight to the conversion functions without engineGetValue, which is why Null is not
// turned into 0 as it is in assignField.
void setFieldFromVariant(void* field, FieldKind kind, const rt::Variant& value) {
    switch (kind) {
        case FieldKind::Long:
            *static_cast<std::int32_t*>(field) = rt::CLng(value);
            return;
        case FieldKind::Integer:
            *static_cast<std::int16_t*>(field) = rt::CInt(value);
            return;
        case FieldKind::Double:
            *static_cast<double*>(field) = rt::CDbl(value);
            return;
        case FieldKind::Boolean:
            *static_cast<bool*>(field) = rt::CBool(value);
            return;
        case FieldKind::Text:
            *static_cast<std::string*>(field) = rt::CStr(value);
            return;
        // Nothing is converted here, so a free field takes Null as well.
        case FieldKind::Free:
            *static_cast<rt::Variant*>(field) = value;
            return;
    }
}

}  // namespace model
