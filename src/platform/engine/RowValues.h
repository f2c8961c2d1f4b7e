// One row of a query's result, read where the database's answer holds it: for a caller that reads
// each value once, into a place of its own (a record's fields), without a recordset's cells in
// between. Valid only during the call that hands it over (DataLayer::forEachRow).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace engine {

class RowValues {
public:
    // What a typed read found: Null (nothing written), the value (written), or a value of another
    // kind (nothing written: value() gives it).
    enum class Found : unsigned char { Null, Value, Other };

    RowValues() = default;
    RowValues(const RowValues&) = delete;
    RowValues& operator=(const RowValues&) = delete;
    virtual ~RowValues() = default;

    // Columns: 0-based, named as a recordset over the same statement names them.
    virtual int fieldCount() const = 0;
    virtual const std::string& fieldName(int index) const = 0;
    // The first column of that name (case ignored), or -1.
    virtual int fieldIndex(std::string_view name) const noexcept = 0;
    // The column list as an object of its own, as Recordset::columnList gives it.
    virtual std::shared_ptr<const void> columnList() const noexcept = 0;

    // The value as a recordset's cell over the same statement holds it.
    virtual rt::Variant value(int index) const = 0;
    // The value when that cell would hold a whole number (Long) / a number (Double, or a whole
    // number as a double) / a text (String: where the row holds it, valid while it is current) /
    // a flag (Boolean), else Null or Other.
    virtual Found wholeNumber(int index, std::int32_t& out) const = 0;
    virtual Found number(int index, double& out) const = 0;
    virtual Found text(int index, std::string_view& out) const = 0;
    virtual Found flag(int index, bool& out) const = 0;

    // A column read straight into a field of the caller's (a record's), by one of the typed reads
    // above (a whole number of 32 or 16 bits, a number, a text, a flag) or as its value (a field
    // that holds any value). Stop: the caller reads that column itself.
    enum class Into : unsigned char { Stop, WholeNumber, Short, Number, Text, Flag, Value };
    struct Straight {
        std::int32_t field;    // the column
        Into into;             // the field's kind
        std::uint32_t offset;  // the field's place from the caller's base address
    };
    // Reads the columns in order into their fields: the value written; Null leaves the field as it
    // is with skipNull, else makes it 0 or empty. Stops before a Stop, a value of another kind, a
    // whole number beyond a Short's 16 bits and a Null flag read without skipNull (the caller's
    // conversions say what those are). Returns how many were read.
    virtual std::size_t readStraight(const Straight* columns, std::size_t n, void* base, bool skipNull) const {
        return readStraightBy(*this, columns, n, base, skipNull);
    }

protected:
    // The loop of readStraight over `read`'s typed reads (a final class's own, called directly).
    template <class Read>
    static std::size_t readStraightBy(const Read& read, const Straight* columns, std::size_t n, void* base,
                                      bool skipNull) {
        char* const b = static_cast<char*>(base);
        for (std::size_t k = 0; k < n; ++k) {
            const Straight& s = columns[k];
            void* const at = b + s.offset;
            switch (s.into) {
                case Into::WholeNumber: {
                    auto& f = *static_cast<std::int32_t*>(at);
                    const Found found = read.wholeNumber(s.field, f);
                    if (found == Found::Other) return k;
                    if (found == Found::Null && !skipNull) f = 0;
                    break;
                }
                case Into::Short: {
                    std::int32_t x = 0;
                    const Found found = read.wholeNumber(s.field, x);
                    if (found == Found::Other) return k;
                    if (found == Found::Value) {
                        if (x < -32768 || x > 32767) return k;
                        *static_cast<std::int16_t*>(at) = static_cast<std::int16_t>(x);
                    } else if (!skipNull) {
                        *static_cast<std::int16_t*>(at) = 0;
                    }
                    break;
                }
                case Into::Number: {
                    auto& f = *static_cast<double*>(at);
                    const Found found = read.number(s.field, f);
                    if (found == Found::Other) return k;
                    if (found == Found::Null && !skipNull) f = 0;
                    break;
                }
                case Into::Text: {
                    auto& f = *static_cast<std::string*>(at);
                    std::string_view t;
                    const Found found = read.text(s.field, t);
                    if (found == Found::Other) return k;
                    if (found == Found::Value)
                        f.assign(t);
                    else if (!skipNull)
                        f.clear();
                    break;
                }
                case Into::Flag: {
                    const Found found = read.flag(s.field, *static_cast<bool*>(at));
                    if (found == Found::Other || (found == Found::Null && !skipNull)) return k;
                    break;
                }
                case Into::Value: {
                    rt::Variant v = read.value(s.field);
                    if (!skipNull || !v.isNull()) *static_cast<rt::Variant*>(at) = std::move(v);
                    break;
                }
                case Into::Stop:
                    return k;
            }
        }
        return n;
    }
};

}  // namespace engine
