// The rows of a server's query gathered as the language's values.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {

// The rows of a query: the column names as the server gives them and each row's values
// (int2/int4 -> Long, int8 -> Long or Double, float/numeric -> Double, bool -> Boolean,
// NULL -> Null, anything else -> String), with each column's origin: the number (oid) of the
// table or view it comes from and its column number there (0 and 0 for an expression).
struct PgRows {
    std::vector<std::string> names;
    std::vector<std::vector<rt::Variant>> rows;
    std::vector<unsigned> tables;
    std::vector<int> tableColumns;

    PgRows() = default;
    PgRows(const PgRows&) = default;
    PgRows(PgRows&&) noexcept = default;
    PgRows& operator=(const PgRows&) = default;
    PgRows& operator=(PgRows&&) noexcept = default;
    // Its vectors' room is kept by the thread for the next query's rows (a few of each, none
    // large), so that a look-up in a loop does not allocate it again (PgSpareRows).
    ~PgRows();
};

}  // namespace engine
