// The column table of a record class: each column declared once with its ordinal, name,
// field and conversion rule. A record class lists its columns in one table:
//
//   static const model::Columns<clsThing> kColumns{
//       {1, "ThingID", &clsThing::ThingID},
//       {2, "Name", &clsThing::Name},
//       {3, "CreatedOn", &clsThing::CreatedOn, model::Rule::EngineDate},
//   };
//
// The field's C++ type gives the column's kind (32-bit, 16-bit, double, Boolean, text or a free
// value); the rule adjusts how a value written through Value is converted and how a read gives
// it back. The conversion code itself is shared (RecordColumns.cpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Variant.h"

namespace model {

enum class FieldKind : std::uint8_t { Long, Integer, Double, Boolean, Text, Free };

enum class Rule : std::uint8_t {
    // Numbers: Null and empty give 0, then the field's type. Text: the text form, Null and
    // empty giving ""; reads back Null when empty. Flags: converted to a Boolean (Null fails).
    // Free values: stored and read back unchanged.
    Standard,
    // Text read back as it is, the empty text included.
    TextKeepEmpty,
    // A flag written as a number first (Null and empty give false).
    FlagFromNumber,
    // Text written as a number's text when empty or Null ("0"), read back as held.
    TextFromNumber,
    // A free value read back as Null when its text is blank, else as "YYYY-MM-DD hh:nn:ss".
    DateTime,
    // A free value read back as Null when it is empty or Null, else as stored.
    NullWhenBlank,
    // A free value read back through the engine's date form for date columns.
    EngineDate,
    // Text read back as its first 254 characters (Null when empty), for columns of that width.
    TextFirst254,
    // A number held in single precision: the value written is rounded to the nearest float.
    Single,
    // An amount, price or quantity: held as worked out, but compared with the stored row and
    // written at the stored precision (kAmountDecimals), so that a value worked out again with
    // a different binary tail (100 x 9.2 = 919.9999999999999) is not a change of the row.
    Amount,
};

// The decimals an Amount column keeps: the finest the decimals settings allow (unit prices,
// costs) and the quantities' rounding.
inline constexpr int kAmountDecimals = 6;
// storedAmount's rounding, for any value.
double roundedAmount(double x);
// An Amount column's value as it is compared and written: rounded half away from zero to
// kAmountDecimals, a negative zero made zero.
inline double storedAmount(double x) {
    // A whole number (most quantities and many prices) is its own rounding, told without a call.
    if (x > -0x1p52 && x < 0x1p52 && x == static_cast<double>(static_cast<std::int64_t>(x))) return x + 0.0;
    return roundedAmount(x);
}

struct ColumnDef {
    std::string name;
    FieldKind kind;
    Rule rule;
};

// The columns of one record class in Value order (ordinal = position + 1).
class ColumnSet {
public:
    explicit ColumnSet(std::vector<ColumnDef> defs);

    int size() const noexcept { return static_cast<int>(defs_.size()); }
    const ColumnDef& at(int i) const { return defs_[static_cast<std::size_t>(i)]; }
    // 0-based position of the column with exactly this name (case counts), or -1.
    int find(std::string_view name) const;
    // The same without regard to case: how a stored row's columns meet the record's.
    int findNoCase(std::string_view name) const;

    // How an index given to Value reads: a number, or text that reads as a number, is an
    // ordinal; any other text is a name.
    struct Index {
        bool isOrdinal = false;
        double ordinal = 0;
        std::string name;
        bool valid = false;  // false for values that are neither (objects, arrays, Null)
    };
    static Index parseIndex(const rt::Variant& index);
    // The 0-based column an index addresses, or -1.
    int resolve(const Index& index) const;

private:
    std::vector<ColumnDef> defs_;
    std::unordered_map<std::string_view, int> exact_;
    std::unordered_map<std::string, int> folded_;
};

// The shared conversions. `field` points at a field of the kind given.
void assignField(void* field, FieldKind kind, Rule rule, const rt::Variant& value);
rt::Variant readField(const void* field, FieldKind kind, Rule rule);
// The raw field as a late-bound caller sees the public field (no Value rules).
rt::Variant fieldAsVariant(const void* field, FieldKind kind);
// Assignment to the public field with the language's conversions (Null raises).
void setFieldFromVariant(void* field, FieldKind kind, const rt::Variant& value);

// The column table with the fields of record class R.
template <class R>
class Columns {
public:
    struct Col {
        int ordinal;
        const char* name;
        FieldKind kind;
        Rule rule;
        union Ptr {
            std::int32_t R::*l;
            std::int16_t R::*i;
            double R::*d;
            bool R::*b;
            std::string R::*s;
            rt::Variant R::*v;
        } p;

        Col(int ord, const char* n, std::int32_t R::*m, Rule r = Rule::Standard)
            : ordinal(ord), name(n), kind(FieldKind::Long), rule(r) {
            p.l = m;
        }
        Col(int ord, const char* n, std::int16_t R::*m, Rule r = Rule::Standard)
            : ordinal(ord), name(n), kind(FieldKind::Integer), rule(r) {
            p.i = m;
        }
        Col(int ord, const char* n, double R::*m, Rule r = Rule::Standard)
            : ordinal(ord), name(n), kind(FieldKind::Double), rule(r) {
            p.d = m;
        }
        Col(int ord, const char* n, bool R::*m, Rule r = Rule::Standard)
            : ordinal(ord), name(n), kind(FieldKind::Boolean), rule(r) {
            p.b = m;
        }
        Col(int ord, const char* n, std::string R::*m, Rule r = Rule::Standard)
            : ordinal(ord), name(n), kind(FieldKind::Text), rule(r) {
            p.s = m;
        }
        Col(int ord, const char* n, rt::Variant R::*m, Rule r = Rule::Standard)
            : ordinal(ord), name(n), kind(FieldKind::Free), rule(r) {
            p.v = m;
        }
    };

    // The columns of one field type, each with its position (0-based), for loops over the
    // record's fields that need no test of the kind per column.
    template <class F>
    struct Slot {
        int column;
        F R::*member;
    };
    template <class F>
    using Slots = std::vector<Slot<F>>;

    Columns(std::initializer_list<Col> cols) : ptrs_(cols), set_(definitions(cols)) {
        for (int i = 0; i < static_cast<int>(ptrs_.size()); ++i) {
            const Col& c = ptrs_[static_cast<std::size_t>(i)];
            switch (c.kind) {
                case FieldKind::Long:
                    longs_.push_back({i, c.p.l});
                    break;
                case FieldKind::Integer:
                    integers_.push_back({i, c.p.i});
                    break;
                case FieldKind::Double:
                    doubles_.push_back({i, c.p.d});
                    if (c.rule == Rule::Amount) amounts_.push_back({i, c.p.d});
                    break;
                case FieldKind::Boolean:
                    flags_.push_back({i, c.p.b});
                    break;
                case FieldKind::Text:
                    texts_.push_back({i, c.p.s});
                    break;
                case FieldKind::Free:
                    free_.push_back({i, c.p.v});
                    break;
            }
        }
    }

    const ColumnSet& set() const noexcept { return set_; }
    // The declaration of a column (0-based), with its field.
    const Col& col(int i) const { return ptrs_[static_cast<std::size_t>(i)]; }
    const Slots<std::int32_t>& longs() const noexcept { return longs_; }
    const Slots<std::int16_t>& integers() const noexcept { return integers_; }
    const Slots<double>& doubles() const noexcept { return doubles_; }
    // The doubles of rule Amount (also among doubles()).
    const Slots<double>& amounts() const noexcept { return amounts_; }
    const Slots<bool>& flags() const noexcept { return flags_; }
    const Slots<std::string>& texts() const noexcept { return texts_; }
    const Slots<rt::Variant>& freeValues() const noexcept { return free_; }

    // The usual cases of assignField, written straight into the field: a stored row's number of
    // the field's own kind, Null into a number, text into text. False (nothing written) for any
    // other case and for free values, which take the general conversion.
    static bool assignAsIs(R& r, const Col& c, const rt::Variant& v) {
        const rt::VarType type = v.type();
        const bool none = type == rt::VarType::Null || type == rt::VarType::Empty;
        switch (c.kind) {
            case FieldKind::Long:
                if (type == rt::VarType::Long) {
                    r.*c.p.l = v.longValue();
                    return true;
                }
                if (none) {
                    r.*c.p.l = 0;
                    return true;
                }
                return false;
            case FieldKind::Integer:
                if (type == rt::VarType::Long && v.longValue() >= -32768 && v.longValue() <= 32767) {
                    r.*c.p.i = static_cast<std::int16_t>(v.longValue());
                    return true;
                }
                if (none) {
                    r.*c.p.i = 0;
                    return true;
                }
                return false;
            case FieldKind::Double:
                if (none) {
                    r.*c.p.d = 0;
                    return true;
                }
                if (c.rule == Rule::Single) return false;
                if (type == rt::VarType::Double) {
                    r.*c.p.d = v.doubleValue();
                    return true;
                }
                if (type == rt::VarType::Long) {
                    r.*c.p.d = v.longValue();
                    return true;
                }
                return false;
            case FieldKind::Boolean:
                if (c.rule == Rule::Standard && type == rt::VarType::Boolean) {
                    r.*c.p.b = v.boolValue();
                    return true;
                }
                return false;
            case FieldKind::Text:
                if (c.rule == Rule::TextFromNumber) return false;
                if (type == rt::VarType::String) {
                    r.*c.p.s = v.str();
                    return true;
                }
                if (none) {
                    (r.*c.p.s).clear();
                    return true;
                }
                return false;
            case FieldKind::Free:
                return false;
        }
        return false;
    }

    // The usual cases of readField, from the field itself: numbers and flags, and text but for
    // the rule that cuts it. False (out untouched) for the others and for free values.
    static bool readAsIs(const R& r, const Col& c, rt::Variant& out) {
        switch (c.kind) {
            case FieldKind::Long:
                out = rt::Variant(r.*c.p.l);
                return true;
            case FieldKind::Integer:
                out = rt::Variant(r.*c.p.i);
                return true;
            case FieldKind::Double:
                out = rt::Variant(c.rule == Rule::Amount ? storedAmount(r.*c.p.d) : r.*c.p.d);
                return true;
            case FieldKind::Boolean:
                out = rt::Variant(r.*c.p.b);
                return true;
            case FieldKind::Text: {
                if (c.rule == Rule::TextFirst254) return false;
                const std::string& s = r.*c.p.s;
                out = s.empty() && c.rule == Rule::Standard ? rt::Variant::null() : rt::Variant(s);
                return true;
            }
            case FieldKind::Free:
                return false;
        }
        return false;
    }

    void* address(R& r, int i) const {
        const Col& c = ptrs_[static_cast<std::size_t>(i)];
        switch (c.kind) {
            case FieldKind::Long:
                return &(r.*c.p.l);
            case FieldKind::Integer:
                return &(r.*c.p.i);
            case FieldKind::Double:
                return &(r.*c.p.d);
            case FieldKind::Boolean:
                return &(r.*c.p.b);
            case FieldKind::Text:
                return &(r.*c.p.s);
            case FieldKind::Free:
                return &(r.*c.p.v);
        }
        return nullptr;
    }

private:
    static std::vector<ColumnDef> definitions(std::initializer_list<Col> cols);

    std::vector<Col> ptrs_;
    ColumnSet set_;
    Slots<std::int32_t> longs_;
    Slots<std::int16_t> integers_;
    Slots<double> doubles_;
    Slots<double> amounts_;
    Slots<bool> flags_;
    Slots<std::string> texts_;
    Slots<rt::Variant> free_;
};

// Raises std::logic_error when a table's ordinals do not run 1, 2, 3 ... in order.
void checkOrdinal(int expected, int declared, const char* name);

template <class R>
std::vector<ColumnDef> Columns<R>::definitions(std::initializer_list<Col> cols) {
    std::vector<ColumnDef> defs;
    defs.reserve(cols.size());
    int n = 0;
    for (const Col& c : cols) {
        checkOrdinal(++n, c.ordinal, c.name);
        defs.push_back(ColumnDef{c.name, c.kind, c.rule});
    }
    return defs;
}

}  // namespace model
