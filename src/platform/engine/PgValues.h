// A server's answer read where libpq holds it, each value made as a PgRows would hold it when
// asked: for a caller that reads each value once, into a place of its own.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/engine/RowValues.h"
#include "runtime/Variant.h"

namespace engine {

class PgValues {
public:
    using Found = RowValues::Found;
    PgValues() = default;
    // `result`, libpq's result; `reads`, how each of its columns is read (a PgRead each).
    PgValues(const void* result, const unsigned char* reads, std::size_t rows) noexcept
        : result_(result), reads_(reads), rows_(rows) {}
    std::size_t rows() const noexcept { return rows_; }
    rt::Variant value(std::size_t row, std::size_t column) const;
    // A text value where libpq holds it, when value() would give a text (see RowValues).
    Found text(std::size_t row, std::size_t column, std::string_view& out) const;
    // The same values with how each column is read kept in `room`: they stay readable while
    // other statements run on the connection (which may drop this statement's own).
    PgValues keptIn(std::vector<unsigned char>& room) const;
    const void* result() const noexcept { return result_; }
    const unsigned char* reads() const noexcept { return reads_; }

private:
    const void* result_ = nullptr;
    const unsigned char* reads_ = nullptr;  // how each column is read
    std::size_t rows_ = 0;
};

}  // namespace engine
