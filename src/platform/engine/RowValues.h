// One row of a query's result, read where the database's answer holds it: for a caller that reads
// each value once, into a place of its own (a record's fields), without a recordset's cells in
// between. Valid only during the call that hands it over (DataLayer::forEachRow).
#pragma once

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
};

}  // namespace engine
