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
};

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

    Columns(std::initializer_list<Col> cols) : ptrs_(cols), set_(definitions(cols)) {}

    const ColumnSet& set() const noexcept { return set_; }
    // The declaration of a column (0-based), with its field.
    const Col& col(int i) const { return ptrs_[static_cast<std::size_t>(i)]; }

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
